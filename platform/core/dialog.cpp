// DialogBoxParamA from a classic DIALOG template: the dialog window, its
// controls, the dialog procedure and the nested loop.
#include <algorithm>

#include "platform/core/core.h"
#include "platform/core/formats.h"

namespace plat {

namespace {

// Dialog base units of the 9-point font: 6 x 12 pixels for 4 x 8 units.
int UnitsToX(int units) {
    // Multiplying before dividing keeps the fraction until the end: 50 units give 300 / 4 = 75
    // pixels, and 5 units give 30 / 4 = 7, the rest being cut off.
    return units * 6 / 4;
}
int UnitsToY(int units) {
    return units * 12 / 8;
}

// Accepts the dialog itself or one of its direct children; the search goes up a single parent, and
// anything else gives null.
Window *DialogOf(HWND hwnd) {
    Window *w = LookupWindow(hwnd);
    if (w && w->builtin != Builtin::Dialog) w = LookupWindow(w->parent);
    return w && w->builtin == Builtin::Dialog ? w : nullptr;
}

}  // namespace

// The dialog procedure sees each message first, and a nonzero answer ends the handling there; only
// what it declines reaches the defaults below.
LRESULT DefDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *dialog = LookupWindow(hwnd);
    if (!dialog) return 0;
    INT_PTR handled = FALSE;
    if (dialog->dialogProc) handled = dialog->dialogProc(hwnd, msg, wParam, lParam);
    // Returned as it came, even when zero, because DialogBoxParamA reads it to decide whether to
    // set the initial focus.
    if (msg == WM_INITDIALOG) return handled;
    if (handled) return TRUE;
    switch (msg) {
        case WM_CLOSE:
            // Closing a dialog is its Cancel.
            PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0),
                         reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
            return 0;
        case WM_SETTEXT:
            MarkModalChanged(hwnd);
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        case WM_COMMAND:
        case WM_PAINT:
        case WM_ERASEBKGND:
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTEXT) MarkModalChanged(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace plat

using namespace plat;

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                               LPARAM param) {
    (void)instance;
    // Only an integer resource can be journaled as a number; a template given by name is recorded
    // as 0.
    int64_t templateId = templateName && IS_INTRESOURCE(templateName)
                             ? LOWORD(reinterpret_cast<ULONG_PTR>(templateName))
                             : 0;
    JournalCall("DialogBoxParamA", {templateId});
    const ResEntry *entry = templateName ? FindProgramResource(RT_DIALOG, templateName) : nullptr;
    DialogTemplate tmpl;
    if (!entry || !ParseDialogTemplate(entry->data, entry->size, &tmpl)) return -1;
    if (owner && !LookupWindow(owner)) return 0;

    // Created hidden whatever the template says; visible is set only once WM_INITDIALOG has been
    // handled.
    DWORD style = tmpl.style & ~static_cast<DWORD>(WS_VISIBLE);
    HWND hwnd = CreateWindowInternal("#32770", Builtin::Dialog, nullptr, tmpl.caption.c_str(),
                                     style, UnitsToX(tmpl.x), UnitsToY(tmpl.y), UnitsToX(tmpl.cx),
                                     UnitsToY(tmpl.cy), owner, 0, nullptr);
    Window *dialog = LookupWindow(hwnd);
    if (!dialog) return -1;
    dialog->font = tmpl.font;
    dialog->pointSize = tmpl.pointSize;
    HWND firstStop = nullptr;
    for (const DialogItemTemplate &item : tmpl.items) {
        Builtin builtin = BuiltinClassOf(item.className);
        // The modal is not on the list yet, so destroying the half-built window is all there is to
        // undo.
        if (builtin == Builtin::None) {
            DestroyWindow(hwnd);
            return -1;  // a control class this layer does not know
        }
        HWND control =
            CreateWindowInternal(item.className.c_str(), builtin, nullptr, item.text.c_str(),
                                 item.style | WS_CHILD, UnitsToX(item.x), UnitsToY(item.y),
                                 UnitsToX(item.cx), UnitsToY(item.cy), hwnd, item.id, nullptr);
        Window *w = LookupWindow(control);
        if (!w) continue;
        w->visible = (item.style & WS_VISIBLE) != 0;
        if (!firstStop && (item.style & WS_TABSTOP)) firstStop = control;
    }

    Modal modal;
    modal.isDialog = true;
    modal.dialog = hwnd;
    modal.owner = owner;
    // The list holds a pointer to this local, so it must be taken off again before the function
    // returns.
    State().modals.push_back(&modal);
    // The procedure is attached only now, so nothing sent while the controls were being created
    // reaches it before WM_INITDIALOG.
    dialog = LookupWindow(hwnd);
    if (dialog) dialog->dialogProc = proc;
    // A zero answer leaves the focus wherever the procedure put it.
    if (SendMessageA(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstStop), param) &&
        firstStop) {
        SetFocus(firstStop);
        modal.managerFocus = firstStop;
    }
    // Looked up afresh, since the procedure may have destroyed the window meanwhile.
    dialog = LookupWindow(hwnd);
    if (dialog) dialog->visible = true;
    RefreshModalView(&modal);
    modal.changed = false;
    ShowModal(&modal);
    RunModalLoop(&modal);

    // The result lives in the window, so it is read before DestroyWindow. It stays 0 when the loop
    // ended without EndDialog, as on a quit.
    dialog = LookupWindow(hwnd);
    INT_PTR result = dialog && dialog->dialogEnded ? dialog->dialogResult : 0;
    auto &modals = State().modals;
    modals.erase(std::remove(modals.begin(), modals.end(), &modal), modals.end());
    DestroyWindow(hwnd);
    ModalGone(&modal);
    return result;
}

// Only marks the dialog as ended: the window lives on until DialogBoxParamA leaves its loop, and a
// second call replaces the result.
BOOL WINAPI EndDialog(HWND hwnd, INT_PTR result) {
    JournalCall("EndDialog", {static_cast<int64_t>(result)});
    Window *dialog = LookupWindow(hwnd);
    if (!dialog || dialog->builtin != Builtin::Dialog) return FALSE;
    dialog->dialogEnded = true;
    dialog->dialogResult = result;
    return TRUE;
}

// Finds direct children only, the earliest created winning when ids repeat. Ids are compared by
// their low 16 bits, so -1 matches 65535.
HWND WINAPI GetDlgItem(HWND hwnd, int id) {
    if (!LookupWindow(hwnd)) return nullptr;
    for (HWND other : State().windowOrder) {
        Window *w = LookupWindow(other);
        if (w && w->parent == hwnd && (w->style & WS_CHILD) &&
            (w->controlId & 0xFFFF) == (id & 0xFFFF)) {
            return other;
        }
    }
    return nullptr;
}

LRESULT WINAPI SendDlgItemMessageA(HWND hwnd, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(hwnd, id);
    return control ? SendMessageA(control, msg, wParam, lParam) : 0;
}

// Focus is kept in two places: each dialog remembers its own control, and topFocus serves windows
// outside dialogs. Passing null clears topFocus alone.
HWND WINAPI SetFocus(HWND hwnd) {
    static HWND topFocus = nullptr;
    if (!hwnd) {
        HWND previous = topFocus;
        topFocus = nullptr;
        return previous;
    }
    Window *w = LookupWindow(hwnd);
    if (!w) return nullptr;
    Window *dialog = DialogOf(hwnd);
    if (!dialog) {
        // A window destroyed since it got the focus is reported as null.
        HWND previous = LookupWindow(topFocus) ? topFocus : nullptr;
        topFocus = hwnd;
        return previous;
    }
    HWND previous = dialog->focus;
    // Focusing the same control again sends no messages and marks nothing changed.
    if (previous == hwnd) return previous;
    if (previous) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    dialog->focus = hwnd;
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    MarkModalChanged(hwnd);
    return previous;
}

}  // extern "C"
