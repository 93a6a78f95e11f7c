// Sleep and the calendar clock.
#include "platform/core/core.h"

using namespace plat;

extern "C" {

void WINAPI Sleep(DWORD milliseconds) {
    JournalCall("Sleep", {static_cast<int64_t>(milliseconds)});
    // What was drawn is seen while the thread sleeps.
    for (HWND hwnd : State().windowOrder) PresentIfDirty(LookupWindow(hwnd));
    if (Backend *backend = CurrentBackend()) backend->Sleep(milliseconds);
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME time) {
    if (!time) return;
    Backend *backend = CurrentBackend();
    int64_t seconds = backend ? backend->UnixSeconds() : 0;
    // FILETIME counts 100 ns steps from 1601-01-01.
    uint64_t ticks = static_cast<uint64_t>(seconds + 11644473600LL) * 10000000ULL;
    time->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

}  // extern "C"
