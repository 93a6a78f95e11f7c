#include "tests/screen/probe.h"

#include "platform/virtual/vt.h"
#include "shell/shell.h"

namespace screentest {

void (*paintInstead)(HWND window) = nullptr;

namespace {

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT && paintInstead != nullptr) {
        paintInstead(hwnd);
        return 0;
    }
    // The probe makes and frees the Game itself: creation and destruction
    // happen while there is none and stay out of the program's procedure.
    if (theGame == NULL) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return MainWndProc(hwnd, msg, wParam, lParam);
}

}  // namespace

HWND StartProbe(int32_t scheme) {
    vt::Reset();
    vt::SetCalendarTime(kFixedTime);
    savedScheme = scheme;
    savedSound = CMD_SOUND_OFF;
    hInst = GetModuleHandleA(NULL);
    // Paints show the well alone: the game-over box belongs to the shell's tests.
    announceArmed = false;

    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = hInst;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "ScreenProbe";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "ScreenProbe", "probe",
                                  WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                                  CW_USEDEFAULT, 0, 250, 315, NULL, NULL, hInst, NULL);
    if (window == NULL) return NULL;
    theGame = new Game(hInst, window);
    ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

void StopProbe(HWND window) {
    Game *game = theGame;
    theGame = NULL;
    delete game;
    if (window != NULL) DestroyWindow(window);
}

void PaintNow(HWND window, bool erase) {
    InvalidateRect(window, NULL, erase ? TRUE : FALSE);
    UpdateWindow(window);
}

}  // namespace screentest
