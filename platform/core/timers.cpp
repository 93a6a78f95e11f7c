// Window timers. A timer keeps the phase of its arming: armed at t with
// interval i it is due at t + i, t + 2i, ... Periods that pass while the
// program is busy make one WM_TIMER, and a timer never has more than one
// waiting, because the message is made when the loop asks for it.
#include "platform/core/core.h"

namespace plat {

namespace {

// Windows raises shorter intervals to this (USER_TIMER_MINIMUM).
const uint32_t kMinimumInterval = 10;
const uint32_t kMaximumInterval = 0x7FFFFFFF;

bool Passed(uint32_t moment, uint32_t now) {
    return static_cast<int32_t>(now - moment) >= 0;
}

}  // namespace

bool TakeDueTimer(MSG *msg) {
    Core &core = State();
    uint32_t now = Now();
    Timer *best = nullptr;
    for (Timer &timer : core.timers) {
        if (timer.window && !LookupWindow(timer.window)) continue;
        if (!Passed(timer.due, now)) continue;
        if (!best || static_cast<int32_t>(timer.due - best->due) < 0) best = &timer;
    }
    if (!best) return false;
    uint32_t periods = (now - best->due) / best->interval + 1;
    best->due += periods * best->interval;
    *msg = MSG{};
    msg->hwnd = best->window;
    msg->message = WM_TIMER;
    msg->wParam = best->id;
    msg->lParam = reinterpret_cast<LPARAM>(best->proc);
    msg->time = now;
    return true;
}

uint32_t NextTimerDeadline() {
    Core &core = State();
    uint32_t now = Now();
    uint32_t best = kNoDeadline;
    bool any = false;
    for (const Timer &timer : core.timers) {
        if (timer.window && !LookupWindow(timer.window)) continue;
        if (!any || static_cast<int32_t>(timer.due - now) < static_cast<int32_t>(best - now)) {
            best = timer.due;
            any = true;
        }
    }
    return best;
}

void RemoveTimersOf(HWND hwnd) {
    auto &timers = State().timers;
    for (size_t i = 0; i < timers.size();) {
        if (timers[i].window == hwnd) {
            timers.erase(timers.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace plat

using namespace plat;

extern "C" {

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    JournalCall("SetTimer", {static_cast<int64_t>(id), static_cast<int64_t>(elapse)});
    if (hwnd && !LookupWindow(hwnd)) return 0;
    Core &core = State();
    uint32_t interval = elapse;
    if (interval < kMinimumInterval) interval = kMinimumInterval;
    if (interval > kMaximumInterval) interval = kMaximumInterval;
    if (!hwnd) {
        // A thread timer gets a fresh id unless it names one of its own.
        bool known = false;
        for (const Timer &timer : core.timers) known = known || (!timer.window && timer.id == id);
        if (!known) id = 0x7F00 + core.nextThreadTimer++;
    }
    for (Timer &timer : core.timers) {
        if (timer.window == hwnd && timer.id == id) {
            // Re-arming restarts the timer from now; a waiting WM_TIMER goes.
            timer.interval = interval;
            timer.due = Now() + interval;
            timer.proc = proc;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    Timer timer;
    timer.window = hwnd;
    timer.id = id;
    timer.interval = interval;
    timer.due = Now() + interval;
    timer.proc = proc;
    core.timers.push_back(timer);
    return hwnd ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
    JournalCall("KillTimer", {static_cast<int64_t>(id)});
    auto &timers = State().timers;
    for (size_t i = 0; i < timers.size(); ++i) {
        if (timers[i].window == hwnd && timers[i].id == id) {
            timers.erase(timers.begin() + static_cast<long>(i));
            return TRUE;
        }
    }
    return FALSE;
}

}  // extern "C"
