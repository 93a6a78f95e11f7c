// The program's entry: class, main window and the message loop.
#include <windows.h>
#include <mmsystem.h>

#include "engine/game.h"
#include "res/resource.h"
#include "shell/shell.h"
#include "store/score_file.h"

// Filled at the start of WinMain. The window is created by looking up the class under this name,
// so it must not change between registration and creation.
char className[100];
char appTitle[100];

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    (void)previous;
    (void)commandLine;
    LoadStringA(instance, IDS_APP_TITLE, appTitle, sizeof appTitle);
    LoadStringA(instance, IDS_CLASS_NAME, className, sizeof className);
    RegisterMainClass(instance);
    // Leaves before the loop, so the settings are not saved when there is no window.
    if (!CreateMainWindow(instance, showCommand)) return 0;

    MSG msg;
    // WM_QUIT makes GetMessageA return 0; its wParam becomes the exit code below.
    while (GetMessageA(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Both ways out arrive here: stop the sound and keep the settings.
    sndPlaySoundA(NULL, 0);
    SaveSettings();
    return (int)msg.wParam;
}

void RegisterMainClass(HINSTANCE instance) {
    WNDCLASSEXA wc;
    wc.cbSize = sizeof wc;
    // A change of width or height repaints the whole client area, not just the uncovered strip.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TUMBRAVU));
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    // A system colour is passed as its index plus one, so that index 0 differs from a null brush.
    wc.hbrBackground = (HBRUSH)(ULONG_PTR)(COLOR_WINDOW + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
    wc.lpszClassName = className;
    wc.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TUMBRAVU_SMALL));
    RegisterClassExA(&wc);
}

bool CreateMainWindow(HINSTANCE instance, int showCommand) {
    // The window's creation already loads resources through hInst.
    hInst = instance;
    // The size is that of the whole window, frame and menu included. With CW_USEDEFAULT for x,
    // Windows chooses the position and the 0 is no coordinate.
    HWND hwnd = CreateWindowExA(0, className, appTitle,
                                WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                                CW_USEDEFAULT, 0, 250, 315, NULL, NULL, instance, NULL);
    if (hwnd == NULL) return false;
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    return true;
}
