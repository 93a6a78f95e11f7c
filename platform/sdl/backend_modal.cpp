// Message boxes and dialogs, each in a window of its own over the main one.
#include <algorithm>

#include "platform/sdl/classic_look.h"
#include "platform/sdl/scaling.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_window.h"

namespace sdlplat {

const plat::ModalControl *SdlBackend::FocusedEdit() const {
    if (!modal_) return nullptr;
    for (const plat::ModalControl &c : modal_->controls)
        if (c.focused && widgets::IsClass(c, "Edit")) return &c;
    return nullptr;
}

void SdlBackend::BuildModal(const plat::ModalView &view) {
    Modal &m = *modal_;
    m.view = view;
    // A box is sized around its text as this font measures it.
    widgets::ModalLayout layout = widgets::LayoutModal(view, font_.ok() ? font_.Height() : 13,
                                                       measure_, widgets::kWindowManagerTitleBar);
    m.controls = layout.controls;
    m.box = layout.box;
    m.width = layout.width;
    m.height = layout.height;
}

void SdlBackend::ModalOpened(const plat::ModalView &view) {
    // Keys pressed while the program was busy, before this box, were meant
    // for the main window: a menu choice among them is made now, as at the
    // next read of input; the rest reach the box as before.
    if (!modal_) TakeKeysBeforeModal();
    ModalClosed();
    if (tracker_.Cancel()) RenderMain();
    modal_ = new Modal;
    BuildModal(view);
    Modal &m = *modal_;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (window_) {
        int wx = 0, wy = 0, ww = 0, wh = 0;
        SDL_GetWindowPosition(window_, &wx, &wy);
        SDL_GetWindowSize(window_, &ww, &wh);
        if (m.box.width > 0) {
            // A message box stands centred over its owner.
            x = wx + (ww - m.width * dpiScale_) / 2;
            y = wy + (wh - m.height * dpiScale_) / 2;
        } else {
            // A dialog stands where its owner's picture puts it, also when
            // that picture is shown centred and larger.
            x = wx + canvas_.origin.x + view.x * scale_;
            y = wy + canvas_.origin.y + (BarHeight() + view.y) * scale_;
        }
    }
    // Without a display, or on the way out, the modal has no window: it
    // takes its input and ends all the same.
    if (display_.Connected()) OpenModalWindow(x, y);
    m.nextBlink = NowMs() + kCaretBlinkMs;
    Trace("modal %s at %d,%d size %d x %d", view.captionUtf8.c_str(), x, y, m.width, m.height);
    RenderModal();
    UpdateTextInput();
}

void SdlBackend::OpenModalWindow(int x, int y) {
    Modal &m = *modal_;
    // As Windows makes a dialog: owned by the main window, fixed in size,
    // not in the taskbar; shown once the window manager can know all that.
    m.window = SDL_CreateWindow(
        m.view.captionUtf8.c_str(), x, y, m.width * dpiScale_, m.height * dpiScale_,
        SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
    if (!m.window) return;
    display_.Track(&m.window, &m.renderer);
    // Each step may find the display broken, which lets go of the window.
    if (m.window && window_) SDL_SetWindowModalFor(m.window, window_);
    if (m.window) MarkAsDialog(m.window);
    if (m.window) SetLegacyTitle(m.window, m.view.captionUtf8);
    if (m.window) SetProgramIcon(m.window);
    if (m.window) m.renderer = SDL_CreateRenderer(m.window, -1, 0);
    // SDL waits for the window to be mapped, which a window destroyed by
    // then never is.
    if (m.window) DestroyedElsewhere(display_.FoundDestroyed(m.window));
    if (m.window) SDL_ShowWindow(m.window);
    if (m.window) SDL_RaiseWindow(m.window);
    if (m.window) SDL_SetWindowInputFocus(m.window);
}

void SdlBackend::ModalChanged(const plat::ModalView &view) {
    if (!modal_) {
        ModalOpened(view);
        return;
    }
    int oldW = modal_->width, oldH = modal_->height;
    BuildModal(view);
    if (modal_->window && (oldW != modal_->width || oldH != modal_->height))
        SDL_SetWindowSize(modal_->window, modal_->width * dpiScale_, modal_->height * dpiScale_);
    if (modal_->window) {
        SDL_SetWindowTitle(modal_->window, view.captionUtf8.c_str());
        SetLegacyTitle(modal_->window, view.captionUtf8);
    }
    modal_->caretOn = true;
    modal_->nextBlink = NowMs() + kCaretBlinkMs;
    RenderModal();
    UpdateTextInput();
}

void SdlBackend::ModalClosed() {
    if (!modal_) return;
    if (display_.Live() && SDL_IsTextInputActive()) SDL_StopTextInput();
    // A window that can no longer be used is left as it is, its pixels too.
    if (modal_->window && modal_->renderer) modal_->canvas.Free();
    display_.Destroy(&modal_->window, &modal_->renderer);
    delete modal_;
    modal_ = nullptr;
    Trace("modal-closed %u", static_cast<unsigned>(NowMs()));
    if (window_ && shown_ && display_.Live()) {
        // The owner is active again, as on Windows; without a window
        // manager nobody else would hand it the keyboard back.
        SDL_RaiseWindow(window_);
        SDL_SetWindowInputFocus(window_);
        RenderMain();
    }
}

void SdlBackend::UpdateTextInput() {
    if (!display_.Live()) return;
    const plat::ModalControl *edit = FocusedEdit();
    if (edit && modal_->window) {
        SDL_Rect r = {edit->x * dpiScale_, edit->y * dpiScale_, edit->width * dpiScale_,
                      edit->height * dpiScale_};
        SDL_SetTextInputRect(&r);
        if (!SDL_IsTextInputActive()) SDL_StartTextInput();
    } else if (SDL_IsTextInputActive()) {
        SDL_StopTextInput();
    }
}

int SdlBackend::ModalHit(int x, int y) const {
    for (size_t i = 0; i < modal_->controls.size(); ++i) {
        const plat::ModalControl &c = modal_->controls[i];
        if (Rect{c.x, c.y, c.width, c.height}.Contains(x, y)) return static_cast<int>(i);
    }
    return -1;
}

void SdlBackend::HandleModalMouse(const SDL_Event &event) {
    Modal &m = *modal_;
    int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
    int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
    int lx = 0, ly = 0;
    WindowToLogical(m.window, m.scale, SDL_Point{0, 0}, x, y, &lx, &ly);
    int hit = ModalHit(lx, ly);
    if (m.dragEdit >= 0 && event.type != SDL_MOUSEBUTTONDOWN) {
        // The edit control that took the press takes the drag, also outside it.
        if (event.type == SDL_MOUSEMOTION)
            QueueEditPointer(plat::InputEvent::EditDrag, m.dragEdit, lx, 1);
        else if (event.button.button == SDL_BUTTON_LEFT)
            m.dragEdit = -1;
        return;
    }
    if (event.type == SDL_MOUSEMOTION) {
        if (m.press.Move(hit)) RenderModal();
        return;
    }
    if (event.button.button == SDL_BUTTON_MIDDLE && event.type == SDL_MOUSEBUTTONDOWN && hit >= 0 &&
        widgets::IsClass(m.controls[hit], "Edit") && m.composition.empty()) {
        // As in X programs: the primary selection pasted where clicked.
        QueueEditPointer(plat::InputEvent::EditPaste, hit, lx, 1);
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (hit >= 0 && widgets::IsClass(m.controls[hit], "Edit") && m.composition.empty()) {
            m.dragEdit = hit;
            QueueEditPointer(plat::InputEvent::EditPress, hit, lx, event.button.clicks);
            return;
        }
        if (hit >= 0 && widgets::IsClass(m.controls[hit], "Button")) {
            m.press.Begin(hit);
            RenderModal();
        }
        return;
    }
    if (!m.press.Held()) return;
    int pressed = m.press.End(hit);
    RenderModal();
    if (pressed >= 0) Queue(widgets::ButtonPressed(m.controls[pressed]));
}

void SdlBackend::QueueEditPointer(plat::InputEvent::Type type, int control, int x, int clicks) {
    const plat::ModalControl &c = modal_->controls[control];
    plat::InputEvent e;
    e.type = type;
    e.id = static_cast<UINT>(c.id);
    e.offset = widgets::EditOffsetAt(
        c.textUtf8, x - (c.x + widgets::kEditTextInset) + modal_->editScroll, measure_);
    e.clicks = clicks;
    Queue(e);
}

void SdlBackend::PressDefaultButton() {
    const plat::ModalControl *chosen = nullptr;
    for (const plat::ModalControl &c : modal_->controls) {
        if (!widgets::IsClass(c, "Button")) continue;
        if (!chosen || c.defaultButton) chosen = &c;
        if (c.defaultButton) break;
    }
    if (chosen) {
        Queue(widgets::ButtonPressed(*chosen));
        return;
    }
    plat::InputEvent e;
    e.type = plat::InputEvent::Close;
    Queue(e);
}

void SdlBackend::RenderModal() {
    if (!modal_ || !modal_->window || !modal_->renderer || !display_.Live()) return;
    Modal &m = *modal_;
    m.scale = DeviceScale(m.window, m.renderer, dpiScale_);
    m.canvas.FitOutput(m.renderer, m.scale);
    if (!m.canvas.ok()) return;
    SDL_Surface *s = m.canvas.frame;
    Fill(s, 0, 0, s->w, s->h, kFace);
    if (!m.box.lines.empty()) {
        int y = m.box.textY;
        for (const std::string &line : m.box.lines) {
            font_.Draw(s, m.box.textX, y, line, kText);
            y += m.box.lineHeight;
        }
    }
    for (size_t i = 0; i < m.controls.size(); ++i) {
        const plat::ModalControl &c = m.controls[i];
        if (widgets::IsClass(c, "Button"))
            DrawButton(s, c, m.press.LooksPressed(static_cast<int>(i)));
        else if (widgets::IsClass(c, "Edit"))
            DrawEdit(s, c);
        else
            DrawStatic(s, c);
    }
    SDL_SetRenderDrawColor(m.renderer, kFace >> 16, (kFace >> 8) & 0xFF, kFace & 0xFF, 255);
    SDL_RenderClear(m.renderer);
    m.canvas.Show(m.renderer, m.scale);
}

}  // namespace sdlplat
