// The message loop: posted messages and input in arrival order, then paints,
// then timers; idle time is spent in the backend's Wait.
#include "platform/core/core.h"

namespace plat {

namespace {

const WPARAM kLeftButton = 0x0001;  // MK_LBUTTON

bool PostedWaiting(const Core &core) {
    for (const QueueEntry &entry : core.queue) {
        if (!entry.isInput) return true;
    }
    return false;
}

// The earlier of two moments not yet come, seen from `now`.
uint32_t Earlier(uint32_t a, uint32_t b, uint32_t now) {
    if (a == kNoDeadline) return b;
    if (b == kNoDeadline) return a;
    return static_cast<int32_t>(a - now) <= static_cast<int32_t>(b - now) ? a : b;
}

// Turns a user's input into a message of the main window. Other input for an
// open modal is handled by it; the message is then WM_NULL.
bool RouteInput(const InputEvent &event, MSG *msg) {
    Core &core = State();
    *msg = MSG{};
    msg->time = Now();
    // The key state follows the input wherever it goes, as GetKeyState does.
    if ((event.type == InputEvent::KeyDown || event.type == InputEvent::KeyUp) && event.vk < 256)
        core.keyDown[event.vk] = event.type == InputEvent::KeyDown;
    // A menu choice was made on the main window's bar before any modal
    // opened (backends offer none while one is open): it stays the main
    // window's, as a command waiting in its queue would.
    if (event.type == InputEvent::End) {
        core.ending = true;
        if (event.id == 1) core.windowGone = true;
    } else if (event.type == InputEvent::Exposed) {
        // As Windows does for a window uncovered or, with CS_HREDRAW and
        // CS_VREDRAW, resized; paints go on under a modal too.
        if (LookupWindow(core.mainWindow)) InvalidateRect(core.mainWindow, nullptr, event.id == 1);
        msg->message = WM_NULL;
        return true;
    }
    Modal *modal = CurrentModal();
    if (modal && event.type != InputEvent::Command) {
        HandleModalInput(modal, event);
        msg->message = WM_NULL;
        return true;
    }
    if (!LookupWindow(core.mainWindow)) return false;
    msg->hwnd = core.mainWindow;
    switch (event.type) {
        case InputEvent::KeyDown:
            msg->message = WM_KEYDOWN;
            msg->wParam = event.vk;
            msg->lParam = static_cast<LPARAM>(1u | (event.repeat ? 0x40000000u : 0u));
            break;
        case InputEvent::KeyUp:
            msg->message = WM_KEYUP;
            msg->wParam = event.vk;
            msg->lParam = static_cast<LPARAM>(static_cast<DWORD>(0xC0000001u));
            break;
        case InputEvent::MouseDown:
            msg->message = WM_LBUTTONDOWN;
            msg->wParam = kLeftButton;
            msg->lParam = MAKELPARAM(event.x, event.y);
            break;
        case InputEvent::MouseUp:
            msg->message = WM_LBUTTONUP;
            msg->wParam = 0;
            msg->lParam = MAKELPARAM(event.x, event.y);
            break;
        case InputEvent::Command:
            msg->message = WM_COMMAND;
            msg->wParam = MAKEWPARAM(event.id, 0);
            msg->lParam = 0;
            break;
        case InputEvent::Close:
            msg->message = WM_CLOSE;
            break;
        case InputEvent::End:
            msg->message = WM_NULL;  // served by TakeEndRequest
            break;
        case InputEvent::Text:
        case InputEvent::ModalButton:
        case InputEvent::Exposed:
        case InputEvent::EditPress:
        case InputEvent::EditDrag:
        case InputEvent::EditPaste:
            return false;  // nothing open to take them
    }
    msg->pt.x = event.x;
    msg->pt.y = event.y;
    return true;
}

// Once an end has been asked for and no modal is open any more, the main
// window is closed as its close button would, or, when the window has gone,
// destroyed, which runs the program's own destroy path.
bool TakeEndRequest(MSG *msg) {
    Core &core = State();
    if (!core.ending || core.endServed || CurrentModal()) return false;
    core.endServed = true;
    if (!LookupWindow(core.mainWindow)) return false;
    if (core.windowGone) {
        DestroyWindow(core.mainWindow);
        return false;
    }
    *msg = MSG{};
    msg->hwnd = core.mainWindow;
    msg->message = WM_CLOSE;
    msg->time = Now();
    return true;
}

}  // namespace

bool NextMessage(MSG *msg, uint32_t limit, bool *quit) {
    Core &core = State();
    Backend *backend = CurrentBackend();
    *quit = false;
    if (!backend) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        *quit = true;
        return false;
    }
    bool polled = false;
    for (;;) {
        while (true) {
            if (TakeEndRequest(msg)) return true;
            if (core.quitPosted && !PostedWaiting(core)) {
                *msg = MSG{};
                msg->message = WM_QUIT;
                msg->wParam = static_cast<WPARAM>(core.quitCode);
                msg->time = Now();
                core.quitPosted = false;
                *quit = true;
                return false;
            }
            if (core.queue.empty()) break;
            QueueEntry entry = core.queue.front();
            core.queue.pop_front();
            if (!entry.isInput) {
                if (entry.msg.hwnd && !LookupWindow(entry.msg.hwnd)) continue;
                *msg = entry.msg;
                return true;
            }
            if (RouteInput(entry.input, msg)) return true;
        }
        if (!polled) {
            polled = true;
            backend->Wait(backend->NowMs());
            if (!core.queue.empty()) continue;
        }
        HWND window = nullptr;
        if (PaintPending(&window)) {
            *msg = MSG{};
            msg->hwnd = window;
            msg->message = WM_PAINT;
            msg->time = Now();
            return true;
        }
        if (TakeDueTimer(msg)) return true;
        uint32_t now = backend->NowMs();
        uint32_t deadline = NextTimerDeadline();
        if (limit != kNoDeadline) {
            if (static_cast<int32_t>(now - limit) >= 0) return false;
            deadline = Earlier(deadline, limit, now);
        }
        backend->Wait(deadline);
    }
}

Modal *CurrentModal() {
    Core &core = State();
    return core.modals.empty() ? nullptr : core.modals.back();
}

void ForceQuit(int code) {
    State().quitPosted = true;
    State().quitCode = code;
}

void PumpUntil(uint32_t until) {
    MSG msg;
    bool quit = false;
    while (NextMessage(&msg, until, &quit)) DispatchMessageA(&msg);
}

void RunModalLoop(Modal *modal) {
    for (;;) {
        if (State().ending) {
            InputEvent end;
            end.type = InputEvent::End;
            HandleModalInput(modal, end);
        }
        FlushModal(modal);
        if (modal->isDialog) {
            Window *dialog = LookupWindow(modal->dialog);
            if (!dialog || dialog->dialogEnded) break;
        } else if (modal->closed) {
            break;
        }
        MSG msg;
        bool quit = false;
        if (!NextMessage(&msg, kNoDeadline, &quit)) {
            // The quit message ends the modal loop and is left for the
            // loop outside it, as on Windows.
            if (quit) ForceQuit(static_cast<int>(msg.wParam));
            break;
        }
        DispatchMessageA(&msg);
    }
}

}  // namespace plat

using namespace plat;

extern "C" {

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    // The program reads every message of its thread; filters are not kept.
    (void)hwnd, (void)filterMin, (void)filterMax;
    MSG local;
    if (!msg) msg = &local;
    bool quit = false;
    if (!NextMessage(msg, kNoDeadline, &quit)) return FALSE;
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI TranslateMessage(const MSG *msg) {
    // The program reads key codes only; no WM_CHAR is made from them.
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (msg->hwnd && !LookupWindow(msg->hwnd)) return 0;
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd || !LookupWindow(msg->hwnd)) return 0;
    if (msg->message == WM_PAINT) {
        DispatchPaint(msg->hwnd);
        return 0;
    }
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    JournalCall("PostQuitMessage", {exitCode});
    ForceQuit(exitCode);
}

}  // extern "C"
