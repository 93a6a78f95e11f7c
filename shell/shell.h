// The program's frame: entry point, main window and menu commands.
#ifndef TUMBRAVU_SHELL_SHELL_H
#define TUMBRAVU_SHELL_SHELL_H

#include <windows.h>
#include <stdint.h>

// Window class name and title, loaded from the string table at start.
extern char className[100];
extern char appTitle[100];

void RegisterMainClass(HINSTANCE instance);
bool CreateMainWindow(HINSTANCE instance, int showCommand);
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool OnCreate(HWND hwnd);
void OnPaint(HWND hwnd);
void OnDestroy(HWND hwnd);

// Kills the gravity, attract and fast-drop timers, in that order.
void StopTimers(HWND hwnd);

// The menu command handler; `id` is the command number.
void OnCommand(HWND hwnd, int32_t id);

#endif
