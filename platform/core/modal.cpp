// What message boxes and dialogs share: input routing to the innermost one,
// and keeping the backend's picture of it current.
#include "platform/core/core.h"
#include "platform/core/formats.h"

namespace plat {

namespace {

const WORD kClicked = 0;  // BN_CLICKED
const DWORD kButtonTypeMask = 0x0000000F;

// The button type is a number in the low four bits, not a set of flags, so it is compared whole.
// BS_AUTOCHECKBOX is 3 and BS_DEFPUSHBUTTON is 1: a bit test would take that check box for a
// default button.
bool IsPushButton(const Window *w) {
    if (w->builtin != Builtin::Button) return false;
    DWORD type = w->style & kButtonTypeMask;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// The result follows windowOrder, which therefore sets the Tab order and which default button is
// found first. WS_CHILD keeps out other windows that merely have the dialog as parent.
std::vector<Window *> Controls(HWND dialog) {
    std::vector<Window *> out;
    for (HWND hwnd : State().windowOrder) {
        Window *w = LookupWindow(hwnd);
        if (w && w->parent == dialog && (w->style & WS_CHILD)) out.push_back(w);
    }
    return out;
}

// A push button that the dialog manager focused (Tab, or TRUE from
// WM_INITDIALOG) is the default one while it has the focus; SetFocus alone
// leaves the default where it was.
bool FocusIsDefault(const Modal *modal, const Window *focus) {
    return focus && IsPushButton(focus) && focus->handle == modal->managerFocus;
}

// Goes by style alone and ignores the focus, so callers ask FocusIsDefault first. IDOK is the
// answer even when the dialog has no control with that id.
int DefaultButtonId(HWND dialog) {
    for (Window *w : Controls(dialog)) {
        if (w->builtin == Builtin::Button && (w->style & kButtonTypeMask) == BS_DEFPUSHBUTTON) {
            return w->controlId;
        }
    }
    return IDOK;
}

// The command is sent whether or not a control has the id, so Escape works in a dialog without a
// Cancel button. The dialog procedure runs inside this call and may destroy windows, so look up
// Window pointers again before using them afterwards.
void Command(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, kClicked), reinterpret_cast<LPARAM>(control));
}

void MoveFocus(Modal *modal, Window *dialog) {
    std::vector<Window *> stops;
    for (Window *w : Controls(dialog->handle)) {
        if ((w->style & WS_TABSTOP) && (w->style & WS_VISIBLE)) stops.push_back(w);
    }
    if (stops.empty()) return;
    // Stays 0 when the focus is on none of the stops, so Tab then goes to the first. With three
    // stops and the focus on the last, (2 + 1) % 3 wraps to 0.
    size_t next = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        if (stops[i]->handle == dialog->focus) next = (i + 1) % stops.size();
    }
    SetFocus(stops[next]->handle);
    // This record is what makes a button reached by Tab the default one; FocusIsDefault compares
    // the focus with it.
    modal->managerFocus = stops[next]->handle;
    // The dialog manager selects the whole text of an edit reached by Tab.
    if (stops[next]->builtin == Builtin::Edit) {
        stops[next]->selStart = 0;
        stops[next]->selEnd = stops[next]->text.size();
    }
}

void DialogInput(Modal *modal, const InputEvent &event) {
    Window *dialog = LookupWindow(modal->dialog);
    if (!dialog) return;
    Window *focus = LookupWindow(dialog->focus);
    switch (event.type) {
        case InputEvent::KeyDown:
            if (event.vk == VK_RETURN) {
                // If Tab led to a Cancel button, Enter sends that button's id. If SetFocus alone
                // put the focus there, Enter sends the id of the default button instead.
                Command(dialog->handle, FocusIsDefault(modal, focus)
                                            ? focus->controlId
                                            : DefaultButtonId(dialog->handle));
            } else if (event.vk == VK_ESCAPE) {
                Command(dialog->handle, IDCANCEL);
            } else if (event.vk == VK_TAB) {
                MoveFocus(modal, dialog);
            } else if (event.vk == VK_SPACE && focus && IsPushButton(focus)) {
                // Space acts on release. The button is remembered here so that the release counts
                // only if the focus is still on it.
                modal->spaceButton = focus->handle;
            } else if (focus && focus->builtin == Builtin::Edit) {
                EditKey(focus, event.vk);
            }
            break;
        case InputEvent::KeyUp:
            if (event.vk == VK_SPACE && modal->spaceButton) {
                HWND pressed = modal->spaceButton;
                // Cleared before the command goes out, since the dialog procedure may run for long
                // or handle more input inside it.
                modal->spaceButton = nullptr;
                if (focus && focus->handle == pressed) Command(dialog->handle, focus->controlId);
            }
            break;
        case InputEvent::Text:
            if (focus && focus->builtin == Builtin::Edit) {
                // Events carry UTF-8, while window text is kept in code page 932.
                EditInsertText(focus, Utf8ToCp932(event.text));
            }
            break;
        case InputEvent::ModalButton:
            Command(dialog->handle, static_cast<int>(event.id));
            break;
        case InputEvent::EditPress:
        case InputEvent::EditDrag:
        case InputEvent::EditPaste: {
            Window *edit = LookupWindow(GetDlgItem(dialog->handle, static_cast<int>(event.id)));
            // An id that names no edit is dropped; the break leaves only the switch, so the modal
            // is still marked changed below.
            if (!edit || edit->builtin != Builtin::Edit) break;
            // A press gives the edit the focus; a drag stays with it.
            if (event.type == InputEvent::EditPress) {
                SetFocus(edit->handle);
                EditPress(edit, event.offset, event.clicks);
            } else if (event.type == InputEvent::EditPaste) {
                SetFocus(edit->handle);
                EditPastePrimary(edit, event.offset);
            } else if (dialog->focus == edit->handle) {
                EditDrag(edit, event.offset);
            }
            break;
        }
        case InputEvent::Close:
            Command(dialog->handle, IDCANCEL);
            break;
        case InputEvent::End:
            // What was typed is kept: the default button, as Enter would.
            Command(dialog->handle, DefaultButtonId(dialog->handle));
            // Looked up anew because the command may already have destroyed the dialog, which
            // would leave the earlier pointer dangling.
            if (Window *still = LookupWindow(modal->dialog)) {
                // A procedure that does not end on it is ended all the same.
                if (!still->dialogEnded) EndDialog(modal->dialog, IDCANCEL);
            }
            break;
        default:
            break;  // the main window's pointer and menu bar are not the dialog's
    }
    modal->changed = true;
}

// Enter and Escape close the box on the press, Space on the release. The release counts only after
// a press this box has seen, so a Space held down since before it opened does not dismiss it.
void BoxInput(Modal *modal, const InputEvent &event) {
    switch (event.type) {
        case InputEvent::KeyDown:
            if (event.vk == VK_RETURN || event.vk == VK_ESCAPE) modal->closed = true;
            if (event.vk == VK_SPACE) modal->spaceDown = true;
            break;
        case InputEvent::KeyUp:
            if (event.vk == VK_SPACE && modal->spaceDown) modal->closed = true;
            break;
        case InputEvent::ModalButton:
            if (event.id == IDOK || event.id == IDCANCEL) modal->closed = true;
            break;
        case InputEvent::Close:
        case InputEvent::End:
            modal->closed = true;
            break;
        default:
            break;
    }
}

}  // namespace

void HandleModalInput(Modal *modal, const InputEvent &event) {
    if (modal->isDialog) {
        DialogInput(modal, event);
    } else {
        BoxInput(modal, event);
    }
}

// Rebuilds a dialog's view from its windows. A message box has no windows behind it and keeps the
// view it was created with, hence the early return.
void RefreshModalView(Modal *modal) {
    if (!modal->isDialog) return;
    Window *dialog = LookupWindow(modal->dialog);
    if (!dialog) return;
    ModalView &view = modal->view;
    view.kind = ModalView::Dialog;
    view.captionUtf8 = Cp932ToUtf8(dialog->text.data(), dialog->text.size());
    view.x = dialog->x;
    view.y = dialog->y;
    view.width = dialog->clientWidth;
    view.height = dialog->clientHeight;
    view.fontUtf8 = Cp932ToUtf8(dialog->font.data(), dialog->font.size());
    view.pointSize = dialog->pointSize;
    view.controls.clear();
    // The thick default frame is on the button Enter would press.
    Window *focus = LookupWindow(dialog->focus);
    bool focusOnButton = FocusIsDefault(modal, focus);
    for (Window *w : Controls(dialog->handle)) {
        ModalControl control;
        control.id = w->controlId;
        control.className = w->builtin == Builtin::Button   ? "Button"
                            : w->builtin == Builtin::Edit   ? "Edit"
                            : w->builtin == Builtin::Static ? "Static"
                                                            : "";
        control.textUtf8 = Cp932ToUtf8(w->text.data(), w->text.size());
        control.x = w->x;
        control.y = w->y;
        control.width = w->clientWidth;
        control.height = w->clientHeight;
        // While a button focused by the dialog manager has the focus, it alone gets the frame, and
        // the button with the default style loses it until the focus moves on.
        control.defaultButton =
            focusOnButton
                ? w == focus
                : w->builtin == Builtin::Button && (w->style & kButtonTypeMask) == BS_DEFPUSHBUTTON;
        control.focused = dialog->focus == w->handle;
        if (w->builtin == Builtin::Edit) {
            // Selection offsets count code page 932 bytes, but the view needs UTF-8 ones, so the
            // text before each offset is converted and measured. After one full-width kana, offset
            // 2 becomes 3.
            control.selStart = static_cast<int>(Cp932ToUtf8(w->text.data(), w->selStart).size());
            control.selEnd = static_cast<int>(Cp932ToUtf8(w->text.data(), w->selEnd).size());
        }
        view.controls.push_back(control);
    }
}

// However many events set the flag, one call sends one update. A modal not yet shown has its view
// refreshed but sends nothing.
void FlushModal(Modal *modal) {
    if (!modal->changed) return;
    modal->changed = false;
    RefreshModalView(modal);
    Backend *backend = CurrentBackend();
    if (backend && modal->shown) backend->ModalChanged(modal->view);
}

// The shown flag records that the backend was told of the modal; FlushModal and ModalGone rely on
// it to send changes and the closing only for a modal that was opened there.
void ShowModal(Modal *modal) {
    Backend *backend = CurrentBackend();
    if (!backend || State().ending) return;
    modal->shown = true;
    backend->ModalOpened(modal->view);
}

void ModalGone(Modal *modal) {
    Backend *backend = CurrentBackend();
    if (backend && modal->shown) backend->ModalClosed();
    modal->shown = false;
}

// A control's change is charged to its parent, because modals are known by their dialog's handle.
// Only the flag is set here; the next FlushModal does the work.
void MarkModalChanged(HWND hwnd) {
    Window *w = LookupWindow(hwnd);
    if (!w) return;
    HWND dialog = w->builtin == Builtin::Dialog ? hwnd : w->parent;
    for (Modal *modal : State().modals) {
        if (modal->isDialog && modal->dialog == dialog) modal->changed = true;
    }
}

}  // namespace plat
