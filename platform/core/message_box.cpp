// MessageBoxA: a box with the text and an OK button, in a nested loop that
// keeps serving the owner's timers and paints but none of its input.
#include <algorithm>

#include "platform/core/core.h"
#include "platform/core/formats.h"

namespace plat {

namespace {

// A rough layout in pixels for the backend: the box grows with its text.
const int kCharWidth = 6;
const int kLineHeight = 13;
const int kMargin = 12;
const int kButtonWidth = 75;
const int kButtonHeight = 23;

void Layout(ModalView *view, const std::string &text, HWND owner) {
    int lines = 1, longest = 0, current = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    view->width = std::max(kButtonWidth + 2 * kMargin, longest * kCharWidth + 2 * kMargin);
    view->height = lines * kLineHeight + kButtonHeight + 3 * kMargin;
    RECT area{0, 0, 0, 0};
    GetClientRect(owner, &area);
    view->x = (area.right - view->width) / 2;
    view->y = (area.bottom - view->height) / 2;
    ModalControl ok;
    ok.id = IDOK;
    ok.className = "Button";
    ok.textUtf8 = "OK";
    ok.width = kButtonWidth;
    ok.height = kButtonHeight;
    ok.x = (view->width - kButtonWidth) / 2;
    ok.y = view->height - kMargin - kButtonHeight;
    ok.defaultButton = true;
    ok.focused = true;
    view->controls.push_back(ok);
}

}  // namespace

}  // namespace plat

using namespace plat;

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::string body = text ? text : "";
    std::string title = caption ? caption : "Error";  // Windows' caption when none is given
    JournalCall("MessageBoxA", {static_cast<int64_t>(type)}, body, title);
    if (owner && !LookupWindow(owner)) return 0;
    // Only MB_OK is drawn: one OK button, whatever other style is asked.
    Modal modal;
    modal.owner = owner;
    modal.view.kind = ModalView::MessageBox;
    modal.view.captionUtf8 = Cp932ToUtf8(title.data(), title.size());
    modal.view.textUtf8 = Cp932ToUtf8(body.data(), body.size());
    Layout(&modal.view, body, owner ? owner : State().mainWindow);
    Core &core = State();
    core.modals.push_back(&modal);
    ShowModal(&modal);
    RunModalLoop(&modal);
    auto &modals = State().modals;
    modals.erase(std::remove(modals.begin(), modals.end(), &modal), modals.end());
    ModalGone(&modal);
    return modal.closed ? IDOK : 0;
}

}  // extern "C"
