// Layout of the message box and of a dialog's edit control as a backend
// draws them. Nothing here draws: text is measured through a function.
#ifndef TUMBRAVU_PLATFORM_WIDGETS_MODAL_LOGIC_H
#define TUMBRAVU_PLATFORM_WIDGETS_MODAL_LOGIC_H

#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/widgets/menu_logic.h"

namespace widgets {

// Breaks UTF-8 text into lines no wider than `width`: at line feeds, after
// spaces, and between any two characters of a word that does not fit (as
// Japanese text breaks). A line never stays empty for want of room: a
// single character wider than `width` gets a line of its own.
std::vector<std::string> WrapText(const std::string &text, int width, const MeasureFn &measure);

// What a box's title bar takes beside its caption: the room of its icon,
// buttons and padding, and the caption's width in the title's font, in
// percent of its width in the box's own font.
struct TitleBar {
    int extras = 40;
    int textPercent = 100;
};
// Drawn by the backend itself in the classic look: a close button, the
// box's own font.
const TitleBar kClassicTitleBar = {40, 100};
// Drawn by an X window manager: an icon and up to three buttons (openbox
// shows iconify and maximize even where a dialog cannot use them), and a
// bold font a size up.
const TitleBar kWindowManagerTitleBar = {120, 125};

// A message box: its text and one OK button, sized around the text in the
// manner of Windows: margins, a centred 75 x 23 button; and wide enough
// for its whole caption in the title bar.
struct BoxLayout {
    int width = 0, height = 0;  // client area
    std::vector<std::string> lines;
    int textX = 0, textY = 0, lineHeight = 0;
    Rect ok;
};
BoxLayout LayoutMessageBox(const std::string &text, const std::string &caption, int lineHeight,
                           const MeasureFn &measure, const TitleBar &titleBar = kClassicTitleBar);

// An open modal window as drawn: a message box gets its text laid out and
// its one OK button (the core's, when it gives one); a dialog keeps its
// controls and is large enough for all of them.
struct ModalLayout {
    std::vector<plat::ModalControl> controls;
    BoxLayout box;              // empty for a dialog
    int width = 0, height = 0;  // client area, at least 1 x 1
};
ModalLayout LayoutModal(const plat::ModalView &view, int lineHeight, const MeasureFn &measure,
                        const TitleBar &titleBar = kClassicTitleBar);

// Whether a control is of the window class `name` (compared as Windows does,
// without case).
bool IsClass(const plat::ModalControl &control, const char *name);

// A modal's button held down by the mouse. As on Windows it looks pressed
// while the pointer is over it, and is pressed for good only when the mouse
// is let go there.
class ButtonPress {
  public:
    void Begin(int button) {
        held_ = button;
        over_ = true;
    }
    // The pointer is over control `hit` (-1: none). True when the button's
    // look changed.
    bool Move(int hit);
    // The mouse is let go over `hit`: the press ends. Returns the button
    // pressed (let go over it), or -1.
    int End(int hit);
    bool Held() const { return held_ >= 0; }
    bool LooksPressed(int control) const { return held_ == control && over_; }

  private:
    int held_ = -1;
    bool over_ = false;
};

// The input a button pressed for good hands to the core.
plat::InputEvent ButtonPressed(const plat::ModalControl &button);

// What an edit control shows: its text with an input method's composition
// put in place of the selection, the caret and the highlighted range, all in
// pixels from the text's start, and the horizontal scroll that keeps the
// caret inside `innerWidth` (automatic horizontal scrolling).
struct EditView {
    std::string shown;
    int caretX = 0;
    int selFromX = 0, selToX = 0;    // highlighted selection (none when equal)
    int compFromX = 0, compToX = 0;  // underlined composition
    int scroll = 0;
};
EditView LayoutEdit(const std::string &text, int selStart, int selEnd,
                    const std::string &composition, int compositionCursor, int innerWidth,
                    int previousScroll, const MeasureFn &measure);

// The text of an edit control starts this far right of its left edge: the
// 2-pixel sunken frame, then a 1-pixel margin.
const int kEditTextInset = 3;

// The character boundary of `text` (a UTF-8 byte offset) nearest to `x`
// pixels from the text's start: where a click puts the caret.
int EditOffsetAt(const std::string &text, int x, const MeasureFn &measure);

// Clamps a byte offset into `text` to a character boundary at or before it.
int Utf8Boundary(const std::string &text, int offset);

// Flips a focused edit's caret when its blink is due at `now`, and shortens
// `*timeout` (milliseconds, -1: none) to the next blink. True when it flipped:
// the edit must be drawn again.
bool BlinkCaret(uint32_t now, bool *caretOn, uint32_t *nextBlink, int *timeout);

}  // namespace widgets

#endif
