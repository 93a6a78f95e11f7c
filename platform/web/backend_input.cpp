// Input from the page: keys and the pointer for the main window and its
// menu bar (an open modal window takes them instead), the input method's
// text, and what the page itself asks for (a new canvas, a press beside the
// game). The page is told which keys the program takes now.
#include "platform/web/web_backend.h"
#include "platform/web/web_look.h"

namespace webplat {

using namespace widgets;

void WebBackend::SetWatching(bool watching) {
    watching_ = watching;
    UpdateNameField();
    TellKeyMode();
}

void WebBackend::Handle(const PageEvent &event) {
    switch (event.type) {
        case PageEvent::KeyDown:
        case PageEvent::KeyUp:
            HandleKey(event);
            break;
        case PageEvent::MouseDown:
        case PageEvent::MouseUp:
        case PageEvent::MouseMove:
            if (watching_)
                break;
            else if (modal_)
                HandleModalMouse(event);
            else
                HandleMainMouse(event);
            break;
        case PageEvent::Text:
            if (modal_ && FocusedEdit() && !watching_) {
                modal_->composition.clear();
                plat::InputEvent e;
                e.type = plat::InputEvent::Text;
                e.text = event.text;
                Queue(e);
            }
            break;
        case PageEvent::Composition:
            if (modal_ && FocusedEdit() && !watching_) {
                modal_->composition = event.text;
                modal_->compositionCursor = static_cast<int>(event.text.size());
                DrawOverlay();
            }
            break;
        case PageEvent::FocusLost:
        case PageEvent::PressOutside:
            // As on the desktop: a menu closes when the window loses the
            // focus or the pointer goes down elsewhere.
            if (tracker_.Cancel()) Render();
            break;
        case PageEvent::Redraw:
            windowDrawn_ = false;
            Render();
            break;
        case PageEvent::Leaving:
        case PageEvent::None:
            break;  // Wait ends the program while the page is left
    }
}

void WebBackend::TellKeyMode() {
    PageKeyMode mode = PageKeyMode::Game;
    if (watching_)
        mode = PageKeyMode::Watch;
    else if (modal_)
        mode = FocusedEdit() ? PageKeyMode::Field : PageKeyMode::Box;
    else if (tracker_.mode() != MenuTracker::Idle)
        mode = PageKeyMode::Menu;
    std::string letters;
    for (int i = 0; i < layout_.BarCount(); ++i)
        if (layout_.BarLabel(i).mnemonic) letters += layout_.BarLabel(i).mnemonic;
    if (mode == keyMode_ && letters == keyLetters_) return;
    keyMode_ = mode;
    keyLetters_ = letters;
    PageSetKeyMode(mode, letters);
}

void WebBackend::QueueMenuResult(const MenuResult &r) {
    if (r.changed) Render();
    for (const plat::InputEvent &c : widgets::MenuEvents(r)) Queue(c);
}

void WebBackend::HandleKey(const PageEvent &event) {
    bool down = event.type == PageEvent::KeyDown;
    plat::InputEvent e;
    e.type = down ? plat::InputEvent::KeyDown : plat::InputEvent::KeyUp;
    e.vk = event.vk;
    e.repeat = event.repeat;
    if (watching_) {
        Queue(e);
        return;
    }
    if (modal_) {
        // Keys the input method is composing with are its own.
        if (!modal_->composition.empty()) return;
        Queue(e);
        return;
    }
    MenuResult r =
        down ? tracker_.KeyDown(event.vk, event.alt) : tracker_.KeyUp(event.vk, event.alt);
    QueueMenuResult(r);
    if (!r.consumed) Queue(e);
}

void WebBackend::HandleMainMouse(const PageEvent &event) {
    // Menu coordinates have the bar at the top; the client area is below it.
    int mx = event.x - kBorder, my = event.y - kBorder - kCaption;
    int barH = BarHeight();
    bool inClient = mx >= 0 && mx < clientW_ && my >= barH && my < barH + clientH_;
    if (event.type == PageEvent::MouseMove) {
        if (tracker_.MouseMove(mx, my).changed) Render();
        return;
    }
    plat::InputEvent e;
    e.x = mx;
    e.y = my - barH;
    if (event.type == PageEvent::MouseDown) {
        MenuResult r = tracker_.MouseDown(mx, my);
        QueueMenuResult(r);
        if (r.consumed || !inClient) return;
        e.type = plat::InputEvent::MouseDown;
        Queue(e);
        return;
    }
    bool popupOpen = tracker_.mode() == MenuTracker::PopupOpen;
    MenuResult r = tracker_.MouseUp(mx, my);
    QueueMenuResult(r);
    // The menu takes every release above its bar; the close box there is
    // the window's own, unless a popup was open to take the click.
    if (!popupOpen &&
        CloseBox(Rect{0, 0, WindowWidth(), WindowHeight()}).Contains(event.x, event.y)) {
        plat::InputEvent c;
        c.type = plat::InputEvent::Close;
        Queue(c);
        return;
    }
    // A release outside the client area is not the window's: no capture.
    if (r.consumed || !inClient) return;
    e.type = plat::InputEvent::MouseUp;
    Queue(e);
}

}  // namespace webplat
