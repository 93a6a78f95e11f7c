// The main window's procedure: every event reaches the game through it.
#include <windows.h>
#include <new>
#include <stdlib.h>

#include "engine/game.h"
#include "shell/shell.h"
#include "store/score_file.h"

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return OnCreate(hwnd) ? 0 : -1;
        case WM_DESTROY:
            OnDestroy(hwnd);
            return 0;
        case WM_PAINT:
            OnPaint(hwnd);
            return 0;
        case WM_KEYDOWN:
            theGame->OnKey(hwnd, wParam);
            return 1;
        case WM_KEYUP:
        case WM_LBUTTONUP:
            // Any release ends a fast drop, whichever key or place started it.
            theGame->OnRelease(hwnd);
            return 1;
        case WM_COMMAND:
            OnCommand(hwnd, (int32_t)LOWORD(wParam));
            return 0;
        case WM_TIMER:
            theGame->Tick(hwnd, (UINT_PTR)wParam);
            return 0;
        case WM_LBUTTONDOWN:
            theGame->OnClick(hwnd, (int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam));
            return 0;
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void StopTimers(HWND hwnd) {
    KillTimer(hwnd, TIMER_GRAVITY);
    KillTimer(hwnd, TIMER_ATTRACT);
    KillTimer(hwnd, TIMER_FASTDROP);
}

bool OnCreate(HWND hwnd) {
    LoadScoreFile();
    for (int i = 0; i < (int)sizeof playerName; ++i) playerName[i] = 0;
    // The C heap and a placement construction: the C++ runtime's operator
    // new would bring its exception machinery into the Windows build.
    void *memory = malloc(sizeof(Game));
    if (memory == NULL) return false;
    theGame = new (memory) Game(hInst, hwnd);
    return true;
}

void OnPaint(HWND hwnd) {
    theGame->Paint(hwnd);
    if (theGame->gameOver && announceArmed) {
        StopTimers(hwnd);
        // Cleared before the box opens: the paints that arrive while it is
        // open must not announce the same game again.
        announceArmed = false;
        MessageBoxA(hwnd, "Game Over", "Game Over", MB_OK);
        RecordHighScore(hwnd);
    }
}

void OnDestroy(HWND hwnd) {
    StopTimers(hwnd);
    if (theGame != NULL) {
        theGame->~Game();
        free(theGame);
        theGame = NULL;
    }
    PostQuitMessage(0);
}
