// On Windows every test starts with the thread's queue emptied of what an
// earlier case left behind (a timer's last message, a paint of a window
// that is gone) and a fresh recorder.
#include <windows.h>

#include "tests/platform_runtime/test_window.h"

namespace runtime_test {

void FreshPlatform() {
    MSG msg;
    // Bounded: a window that stays invalid would hand out WM_PAINT forever.
    for (int i = 0; i < 1000 && PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); ++i) {
        if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    }
    Record() = Recorder();
}

void KeyToModal(bool down, UINT vk) {
    // Repeat count 1; a release also has the previous-state and transition bits.
    LPARAM flags = down ? 1 : (LPARAM)0xC0000001u;
    PostMessageA(GetFocus(), down ? WM_KEYDOWN : WM_KEYUP, vk, flags);
}

}  // namespace runtime_test
