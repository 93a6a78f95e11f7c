/*
 * Provides the windows and the message loop that the runtime tests share. The test procedure logs
 * each message in the one static recorder, then offers it to the handler a test has installed
 * there, and goes on to its own painting or DefWindowProcA if the handler declines. Since that
 * recorder outlives a test, it must be reset before the next one, or old messages and a handler
 * with dangling captures stay in it. RunFor dispatches messages on the calling thread until its
 * own timer fires.
 */
#include "tests/platform_runtime/test_window.h"

#include <algorithm>

#include "res/resource.h"

namespace runtime_test {

namespace {

const char kClassName[] = "RuntimeTestWindow";
const char kMenuClassName[] = "RuntimeMenuWindow";

LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Recorder &r = Record();
    r.seen.push_back({msg, wParam, lParam});
    LRESULT result = 0;
    // A result counts only when the handler returns true; after false, whatever it wrote there is
    // overwritten by the paths below or ignored.
    if (r.handler && r.handler(hwnd, msg, wParam, lParam, &result)) return result;
    if (msg == WM_PAINT && r.paintWithBeginPaint) {
        PAINTSTRUCT ps;
        // BeginPaint may send WM_ERASEBKGND back into this procedure, which appends to `seen`. An
        // index survives the reallocation that this can cause; an iterator would not.
        size_t before = r.seen.size();
        BeginPaint(hwnd, &ps);
        for (size_t i = before; i < r.seen.size(); ++i) {
            if (r.seen[i].message == WM_ERASEBKGND) ++r.erasesInPaint;
        }
        r.paintErase.push_back(ps.fErase);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

std::vector<UINT> Recorder::Messages() const {
    std::vector<UINT> out;
    for (const Seen &s : seen) out.push_back(s.message);
    return out;
}

int Recorder::Count(UINT message) const {
    return static_cast<int>(std::count_if(
        seen.begin(), seen.end(), [message](const Seen &s) { return s.message == message; }));
}

Recorder &Record() {
    static Recorder recorder;
    return recorder;
}

HWND CreateTestWindow(bool visible) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = TestProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);  // fails harmlessly when already registered
    HWND hwnd = CreateWindowExA(0, kClassName, "test", WS_CAPTION | WS_SYSMENU, 0, 0, 250, 315,
                                NULL, NULL, wc.hInstance, NULL);
    if (hwnd && visible) ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

HWND CreateMenuWindow(const char *title) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
    wc.lpszClassName = kMenuClassName;
    RegisterClassExA(&wc);  // fails harmlessly when already registered
    return CreateWindowExA(0, kMenuClassName, title, WS_CAPTION, 0, 0, 250, 315, NULL, NULL,
                           wc.hInstance, NULL);
}

void PresetNameEdit(HWND dialog) {
    HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
    SendMessageA(edit, WM_SETTEXT, 0, (LPARAM) "\x83\x65\x83\x58XY");  // テスXY
    SendMessageA(edit, EM_SETSEL, 2, 4);
    SetFocus(edit);
}

bool RunFor(HWND hwnd, UINT ms) {
    SetTimer(hwnd, kStopTimer, ms, NULL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // Tested after the dispatch, so the window's procedure records the stop timer as well.
        if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kStopTimer) {
            KillTimer(hwnd, kStopTimer);
            return true;
        }
    }
    return false;
}

std::vector<UINT> Only(const std::vector<UINT> &messages, const std::vector<UINT> &keep) {
    std::vector<UINT> out;
    for (UINT m : messages) {
        if (std::find(keep.begin(), keep.end(), m) != keep.end()) out.push_back(m);
    }
    return out;
}

}  // namespace runtime_test
