// The player's controls: arrow keys, Escape and the control pad.
#include "engine/game.h"
#include "engine/pad.h"

namespace {

bool InRange(int value, int32_t first, int32_t end) {
    return value >= first && value < end;
}

void StepLeft(Game &game) {
    game.pieceX -= 1;
}

void StepRight(Game &game) {
    game.pieceX += 1;
}

void TurnOnce(Game &game) {
    game.Turn();
}

// A refused move puts the piece back as it was and asks for no repaint.
void TryMove(Game &game, HWND window, bool (Game::*allowed)(), void (*apply)(Game &)) {
    game.Erase();
    bool moves = (game.*allowed)();
    if (moves) apply(game);
    game.Stamp();
    if (moves) InvalidateRect(window, NULL, FALSE);
}

}  // namespace

// Every input after a reset starts play, also one that does nothing else.
void Game::StartFirstInput(HWND window) {
    if (userStarted) return;
    userStarted = true;
    KillTimer(window, TIMER_ATTRACT);
}

void Game::ShiftLeft(HWND window) {
    TryMove(*this, window, &Game::CanShiftLeft, StepLeft);
}

void Game::ShiftRight(HWND window) {
    TryMove(*this, window, &Game::CanShiftRight, StepRight);
}

void Game::TurnClockwise(HWND window) {
    TryMove(*this, window, &Game::CanTurn, TurnOnce);
}

// One row at once, then timer 3 goes on every 20 ms until a release or rest.
// The repaint is asked for even when the piece could not move.
void Game::FastDrop(HWND window) {
    Erase();
    if (CanFall()) {
        KillTimer(window, TIMER_FASTDROP);
        SetTimer(window, TIMER_FASTDROP, FASTDROP_MS, NULL);
        pieceY += 1;
    }
    Stamp();
    InvalidateRect(window, NULL, FALSE);
}

void Game::OnKey(HWND window, WPARAM keyCode) {
    StartFirstInput(window);
    if (!active) return;
    UINT key = static_cast<UINT>(keyCode & 0xFF);
    if (key == VK_ESCAPE) {
        if (!paused) {
            paused = true;
            KillTimer(window, TIMER_GRAVITY);
        } else {
            SetTimer(window, TIMER_GRAVITY, GRAVITY_START_MS, NULL);
            paused = false;
        }
        return;
    }
    if (paused) return;
    switch (key) {
        case VK_LEFT:
            ShiftLeft(window);
            break;
        case VK_RIGHT:
            ShiftRight(window);
            break;
        case VK_DOWN:
            FastDrop(window);
            break;
        case VK_UP:
            TurnClockwise(window);
            break;
        default:
            InvalidateRect(window, NULL, FALSE);
            break;
    }
}

// The column is chosen by x alone; the pad acts while paused.
void Game::OnClick(HWND window, int x, int y) {
    StartFirstInput(window);
    if (!active) return;
    if (InRange(x, PAD_LEFT_X0, PAD_LEFT_X1)) {
        if (InRange(y, PAD_TOP_Y, PAD_BOTTOM_Y)) {
            ShiftLeft(window);
        } else {
            InvalidateRect(window, NULL, FALSE);
        }
    } else if (InRange(x, PAD_MIDDLE_X1, PAD_RIGHT_X1)) {
        if (InRange(y, PAD_TOP_Y, PAD_BOTTOM_Y)) {
            ShiftRight(window);
        } else {
            InvalidateRect(window, NULL, FALSE);
        }
    } else if (InRange(x, PAD_LEFT_X1, PAD_MIDDLE_X1)) {
        if (InRange(y, PAD_SPLIT_Y, PAD_BOTTOM_Y)) {
            FastDrop(window);
        } else if (InRange(y, PAD_TOP_Y, PAD_SPLIT_Y)) {
            TurnClockwise(window);
        } else {
            InvalidateRect(window, NULL, FALSE);
        }
    } else {
        InvalidateRect(window, NULL, FALSE);
    }
}

// Any key or button release ends a fast drop.
void Game::OnRelease(HWND window) {
    KillTimer(window, TIMER_FASTDROP);
}
