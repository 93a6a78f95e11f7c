// Modal windows (message boxes and the name dialog): where they stand, what
// they say to assistive technology, the page's text field over the focused
// edit control, and the pointer on their buttons.
#include "platform/web/web_backend.h"
#include "platform/web/web_look.h"
#include "platform/widgets/look.h"

namespace webplat {

using namespace widgets;

const plat::ModalControl *WebBackend::FocusedEdit() const {
    if (!modal_) return nullptr;
    for (const plat::ModalControl &c : modal_->controls)
        if (c.focused && IsClass(c, "Edit")) return &c;
    return nullptr;
}

void WebBackend::BuildModal(const plat::ModalView &view) {
    Modal &m = *modal_;
    m.view = view;
    ModalLayout layout = LayoutModal(view, PageFontHeight(), Measure());
    m.controls = layout.controls;
    m.box = layout.box;
    m.width = layout.width;
    m.height = layout.height;
    std::string words = view.captionUtf8 + "\n" + view.textUtf8;
    for (const plat::ModalControl &c : m.controls)
        if (!IsClass(c, "Edit")) words += "\n" + c.textUtf8;
    PageAnnounce(words);
}

void WebBackend::PlaceModal() {
    Modal &m = *modal_;
    int outerW = m.width + 2 * kBorder, outerH = m.height + 2 * kBorder + kCaption;
    int x = 0, y = 0;
    if (m.view.kind == plat::ModalView::MessageBox) {
        // A message box stands centred over its owner, wider than it if
        // its text needs: it covers the page around the window.
        x = (WindowWidth() - outerW) / 2;
        y = (WindowHeight() - outerH) / 2;
    } else {
        // Its client area where the core put it, its frame around that.
        x = m.view.x;
        y = ClientTop() + m.view.y - kBorder - kCaption;
    }
    m.x = x + kBorder;
    m.y = y + kBorder + kCaption;
}

Rect WebBackend::ModalFrame() const {
    const Modal &m = *modal_;
    return Rect{m.x - kBorder, m.y - kBorder - kCaption, m.width + 2 * kBorder,
                m.height + 2 * kBorder + kCaption};
}

void WebBackend::ModalOpened(const plat::ModalView &view) {
    ModalClosed();
    tracker_.Cancel();
    modal_ = new Modal;
    BuildModal(view);
    modal_->nextBlink = NowMs() + kCaretBlinkMs;
    Render();  // the main caption turns inactive
    UpdateNameField();
    TellKeyMode();
}

void WebBackend::ModalChanged(const plat::ModalView &view) {
    if (!modal_) {
        ModalOpened(view);
        return;
    }
    BuildModal(view);
    modal_->caretOn = true;
    modal_->nextBlink = NowMs() + kCaretBlinkMs;
    DrawOverlay();
    UpdateNameField();
    TellKeyMode();
}

void WebBackend::ModalClosed() {
    if (!modal_) return;
    delete modal_;
    modal_ = nullptr;
    PageNameField(0, 0, 0, 0);
    PageAnnounce("");
    Render();
    TellKeyMode();
}

void WebBackend::UpdateNameField() {
    const plat::ModalControl *edit = watching_ ? nullptr : FocusedEdit();
    if (edit)
        PageNameField(modal_->x + edit->x, modal_->y + edit->y, edit->width, edit->height);
    else
        PageNameField(0, 0, 0, 0);
}

void WebBackend::HandleModalMouse(const PageEvent &event) {
    Modal &m = *modal_;
    int lx = event.x - m.x, ly = event.y - m.y;
    int hit = -1;
    for (size_t i = 0; i < m.controls.size(); ++i) {
        const plat::ModalControl &c = m.controls[i];
        if (Rect{c.x, c.y, c.width, c.height}.Contains(lx, ly)) hit = static_cast<int>(i);
    }
    if (event.type == PageEvent::MouseMove) {
        if (m.press.Move(hit)) DrawOverlay();
        return;
    }
    if (event.type == PageEvent::MouseDown) {
        if (hit >= 0 && IsClass(m.controls[hit], "Button")) {
            m.press.Begin(hit);
            DrawOverlay();
        }
        return;
    }
    if (!m.press.Held() && CloseBox(ModalFrame()).Contains(event.x, event.y)) {
        plat::InputEvent c;
        c.type = plat::InputEvent::Close;
        Queue(c);
        return;
    }
    if (!m.press.Held()) return;
    int pressed = m.press.End(hit);
    DrawOverlay();
    if (pressed >= 0) Queue(widgets::ButtonPressed(m.controls[pressed]));
}

}  // namespace webplat
