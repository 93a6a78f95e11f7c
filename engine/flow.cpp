// The states of a game in time: reset, new game, the timers' handler with the
// gravity step and the end of the game, and the two rules applied at paint
// time (speed and settle).
#include <windows.h>
#include <mmsystem.h>

#include "engine/game.h"

namespace {

// Speed levels repeat every ten thousand points.
UINT GravityInterval(int32_t score) {
    int32_t level = score / 1000;
    return GRAVITY_START_MS - 80 * static_cast<UINT>(level % 10);
}

}  // namespace

// Starts the background loop when sound is on. The image is taken even with
// sound off, the way the loop would take it.
void Game::PlayBackgroundLoop() {
    if (musicWave == NULL) return;
    LPCSTR image = static_cast<LPCSTR>(LockResource(musicWave));
    if (soundSetting == CMD_SOUND_ON) sndPlaySoundA(image, SND_ASYNC | SND_MEMORY | SND_LOOP);
}

// A fresh attract-mode game without pieces; callers follow it with ChooseNext
// and ChooseFirst. landed and paused survive it on purpose.
void Game::Reset() {
    InitShapes();
    sndPlaySoundA(NULL, 0);
    PlayBackgroundLoop();
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        liveGrid[i] = CELL_EMPTY;
        flashGrid[i] = CELL_EMPTY;
    }
    score = 0;
    speedMark = 0;
    active = true;
    started = false;
    gameOver = false;
    userStarted = false;
    attractArmed = false;
}

// A running fast drop (timer 3) is left alone until the next release.
void Game::NewGame(HWND window) {
    KillTimer(window, TIMER_GRAVITY);
    KillTimer(window, TIMER_ATTRACT);
    Reset();
    ChooseNext();
    ChooseFirst();
    InvalidateRect(window, NULL, TRUE);
}

// Ends the game where it stands: gravity stops, moves are no longer accepted,
// the background loop stops (sound on), the thread waits 500 ms whatever the
// sound setting, and the game-over sound plays to its end (sound on and the
// sound loaded). It touches neither the grid, the pieces, the score, landed
// nor any other timer, and requests no repaint: the caller sets landed and
// asks for the repaint that shows the final well. Used by the gravity step
// and by the settle step when the next piece has no room.
void Game::EndGame(HWND window) {
    KillTimer(window, TIMER_GRAVITY);
    active = false;
    gameOver = true;
    if (soundSetting == CMD_SOUND_ON) sndPlaySoundA(NULL, 0);
    Sleep(GAME_OVER_PAUSE_MS);
    if (overWave != NULL && soundSetting == CMD_SOUND_ON) {
        sndPlaySoundA(static_cast<LPCSTR>(LockResource(overWave)), SND_MEMORY);
    }
}

// Timer 2 only clocks the attract blink; every other timer is a gravity step,
// which runs whatever the state flags say. It never settles the piece: the
// following paint does.
void Game::Tick(HWND window, UINT_PTR timerId) {
    if (timerId == TIMER_ATTRACT) {
        InvalidateRect(window, NULL, FALSE);
        return;
    }
    landed = false;
    Erase();
    if (CanFall()) {
        pieceY += 1;
        Stamp();
        InvalidateRect(window, NULL, FALSE);
        return;
    }
    KillTimer(window, TIMER_FASTDROP);
    Stamp();
    // Judged with the resting piece in place, before any of its rows go.
    if (!NextFits()) EndGame(window);
    landed = true;
    InvalidateRect(window, NULL, FALSE);
}

// Acts once each time the score enters a new thousand, however big the step.
void Game::UpdateSpeed(HWND window) {
    if (score / 1000 == speedMark / 1000) return;
    KillTimer(window, TIMER_GRAVITY);
    SetTimer(window, TIMER_GRAVITY, GravityInterval(score), NULL);
    speedMark = score;
}

// A piece that cannot fall settles at once when it can neither shift nor turn
// either way; otherwise only after a gravity step has found it resting.
bool Game::SettleDue() {
    Erase();
    bool due;
    if (gameOver || CanFall()) {
        due = false;
    } else if (CanShiftRight() || CanShiftLeft() || CanTurn() || CanTurnBack()) {
        due = landed;
    } else {
        due = true;
    }
    Stamp();
    return due;
}
