// The paint cycle: it draws the whole window from the chosen sheet and is
// also where the game advances: gravity is armed, the speed rule applied and
// a resting piece settled.
#include "engine/game.h"

namespace {

HBITMAP ThemeBitmap(const Game &game) {
    switch (savedScheme) {
        case CMD_SCHEME_COLOUR:
            return game.bmpColour;
        case CMD_SCHEME_MONO:
            return game.bmpMono;
        default:
            return game.bmpPastel;
    }
}

}  // namespace

void Game::Paint(HWND window) {
    PAINTSTRUCT ps;
    paintDC = BeginPaint(window, &ps);
    spriteDC = CreateCompatibleDC(paintDC);
    HGDIOBJ oldBitmap = SelectObject(spriteDC, ThemeBitmap(*this));

    if (!userStarted) {
        // Attract mode: timer 2 once per reset; every paint blinks the
        // waiting piece (flashGrid is still blank here).
        if (!attractArmed) {
            attractArmed = true;
            SetTimer(window, TIMER_ATTRACT, ATTRACT_BLINK_MS, NULL);
        }
        DrawPanel();
        DrawPreview();
        DrawGrid(flashGrid);
        Sleep(FRAME_MS);
        DrawGrid(liveGrid);
        Sleep(FRAME_MS);
    } else {
        if (!started) {
            // The first paint after the first input starts gravity at the
            // slowest speed; the speed rule waits for the next paint.
            started = true;
            active = true;
            SetTimer(window, TIMER_GRAVITY, GRAVITY_START_MS, NULL);
        } else if (!gameOver) {
            UpdateSpeed(window);
        }
        DrawPanel();
        DrawPreview();
        DrawGrid(liveGrid);
        if (SettleDue()) {
            Settle(window);
            DrawPanel();
            DrawPreview();
            DrawGrid(liveGrid);
        }
    }

    SelectObject(spriteDC, oldBitmap);
    DeleteDC(spriteDC);
    EndPaint(window, &ps);
}

void Game::Settle(HWND window) {
    // A piece can come to rest without a gravity step having seen it (boxed
    // in where it can neither shift nor turn). If the next piece has no room
    // then, the game ends here instead of stamping it over settled cells.
    if (!NextFits()) {
        EndGame(window);
        landed = true;
        return;
    }

    if (MarkFullRows() > 0) {
        // Four frames: marked, as they were, marked, as they were.
        for (int i = 0; i < 2; ++i) {
            DrawGrid(liveGrid);
            Sleep(FRAME_MS);
            DrawGrid(flashGrid);
            Sleep(FRAME_MS);
        }
        RemoveMarkedRows();
    }
    SpawnNext();
    ChooseNext();
}
