// A small window of the tests' own, which records what reaches its
// procedure, and a loop that serves messages until a stop timer fires.
#ifndef TUMBRAVU_TESTS_PLATFORM_RUNTIME_TEST_WINDOW_H
#define TUMBRAVU_TESTS_PLATFORM_RUNTIME_TEST_WINDOW_H

#include <windows.h>
#include <functional>
#include <vector>

namespace runtime_test {

// Gives each test a platform with no windows, timers or messages.
void FreshPlatform();

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the test window's procedure saw, and what it does on each message:
// a handler returns true when it has answered the message with `result`.
struct Recorder {
    std::vector<Seen> seen;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)> handler;
    bool paintWithBeginPaint = true;
    int erasesInPaint = 0;
    std::vector<BOOL> paintErase;  // fErase of each BeginPaint

    std::vector<UINT> Messages() const;
    int Count(UINT message) const;
};

Recorder &Record();

const UINT_PTR kStopTimer = 99;

// Registers the test class (once per platform) and creates a visible or
// hidden top-level window of 250 x 315.
HWND CreateTestWindow(bool visible = true);

// Registers a class with the program's menu and no procedure of its own
// (once per platform) and creates a hidden 250 x 315 window of it.
HWND CreateMenuWindow(const char *title);

// From a name dialog's WM_INITDIALOG: its edit holds テスXY with ス (bytes 2
// to 4) selected, and has the focus.
void PresetNameEdit(HWND dialog);

// A key the user presses (`down`) or releases while a box or dialog of this
// thread has the keyboard focus; it reaches the focused control in turn.
void KeyToModal(bool down, UINT vk);

// Serves messages until the stop timer, armed now for `ms`, fires.
// Returns false when the loop ended for WM_QUIT instead.
bool RunFor(HWND hwnd, UINT ms);

// Messages of interest from `seen`: drops those the window system sends on
// its own (creation, focus, erase...) unless they are asked for.
std::vector<UINT> Only(const std::vector<UINT> &messages, const std::vector<UINT> &keep);

}  // namespace runtime_test

#endif
