// The menu bar a backend draws above the client area (SDL's, the web's): its
// layout, its hit-testing and the state of mouse and keyboard navigation.
// Nothing here draws, so the behaviour can be tested without a display.
#ifndef TUMBRAVU_PLATFORM_WIDGETS_MENU_LOGIC_H
#define TUMBRAVU_PLATFORM_WIDGETS_MENU_LOGIC_H

#include <functional>
#include <string>
#include <vector>

#include "platform/core/backend.h"

namespace widgets {

// Width in pixels of a UTF-8 text in the menu font.
using MeasureFn = std::function<int(const std::string &)>;

// An item text with its '&' taken out. "&&" stands for a literal '&'.
struct Label {
    std::string text;
    int mnemonicByte = -1;  // byte offset of the underlined character in `text`
    int mnemonicBytes = 0;  // its length in UTF-8 bytes
    char mnemonic = 0;      // upper-case ASCII letter or digit, 0 when none
};
Label ParseLabel(const std::string &withAmpersands);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// Sizes at 1x, in the look of the classic Windows menu.
struct MenuMetrics {
    int barHeight = 19;
    int barPadding = 7;  // left and right of a bar item's text
    int itemHeight = 17;
    int separatorHeight = 9;
    int border = 3;        // popup frame
    int checkColumn = 17;  // left of an item's text: room for the check mark
    int rightColumn = 17;  // right of the text
    int minPopupWidth = 60;
};

// Positions of everything, in the main window's coordinates at 1x (the bar
// at the top, the client area below it).
class MenuLayout {
  public:
    void Build(const std::vector<plat::MenuNode> &bar, const MeasureFn &measure,
               const MenuMetrics &metrics, int windowWidth);

    const MenuMetrics &Metrics() const { return metrics_; }
    int BarCount() const { return static_cast<int>(bar_.size()); }
    const plat::MenuNode &BarNode(int i) const { return bar_[i]; }
    const Label &BarLabel(int i) const { return barLabels_[i]; }
    Rect BarItem(int i) const { return barRects_[i]; }
    int ItemCount(int popup) const;
    const plat::MenuNode &Item(int popup, int item) const { return bar_[popup].children[item]; }
    const Label &ItemLabel(int popup, int item) const { return itemLabels_[popup][item]; }
    Rect Popup(int popup) const { return popupRects_[popup]; }
    Rect ItemRect(int popup, int item) const { return itemRects_[popup][item]; }

    int HitBar(int x, int y) const;  // -1 when not on a bar item
    // -1 when not on an item; separators count as items here.
    int HitItem(int popup, int x, int y) const;
    // Whether an item can be chosen (not a separator, not a sub-popup).
    bool Choosable(int popup, int item) const;

  private:
    MenuMetrics metrics_;
    std::vector<plat::MenuNode> bar_;
    std::vector<Label> barLabels_;
    std::vector<Rect> barRects_;
    std::vector<std::vector<Label>> itemLabels_;
    std::vector<Rect> popupRects_;
    std::vector<std::vector<Rect>> itemRects_;
};

// What an input did to the menu.
struct MenuResult {
    bool consumed = false;  // the input belongs to the menu, not to the window
    bool changed = false;   // the menu's look changed: redraw
    UINT command = 0;       // an item was chosen
    bool close = false;     // Alt+F4
};

// The input a menu result hands to the window, in the order the window
// takes it: Alt+F4's close, then the item chosen.
std::vector<plat::InputEvent> MenuEvents(const MenuResult &r);

// Navigation: the bar is idle, has the keyboard focus (F10 or Alt) with
// one item highlighted, or shows one popup.
class MenuTracker {
  public:
    enum Mode { Idle, BarFocus, PopupOpen };

    explicit MenuTracker(const MenuLayout *layout) : layout_(layout) {}

    // Mouse, left button, in the coordinates of MenuLayout.
    MenuResult MouseDown(int x, int y);
    MenuResult MouseMove(int x, int y);
    MenuResult MouseUp(int x, int y);
    // Keys by virtual-key code; `alt` tells whether Alt is held.
    MenuResult KeyDown(UINT vk, bool alt);
    MenuResult KeyUp(UINT vk, bool alt);
    // Back to idle (window lost focus, a modal box opened, the bar changed).
    bool Cancel();

    Mode mode() const { return mode_; }
    int barIndex() const { return bar_; }    // highlighted bar item, -1 when idle
    int itemIndex() const { return item_; }  // highlighted popup item or -1

  private:
    void Open(int bar, bool highlightFirst);
    int Step(int popup, int from, int direction) const;
    int MnemonicBar(char letter) const;
    int MnemonicItem(int popup, char letter) const;
    void ToggleBarFocus();
    bool OpenByMnemonic(char letter);
    int NeighbourBar(UINT vk) const;
    MenuResult Choose(int popup, int item);

    const MenuLayout *layout_;
    Mode mode_ = Idle;
    int bar_ = -1;
    int item_ = -1;
    bool altAlone_ = false;   // Alt is down and nothing else was pressed since
    bool swallowUp_ = false;  // the button's release belongs to the menu
};

// Whether two bars have the same items in the same places, so that a menu
// being navigated can stay open across the change (a check mark moved).
bool SameShape(const std::vector<plat::MenuNode> &a, const std::vector<plat::MenuNode> &b);

// Upper-case ASCII letter or digit for a virtual-key code, 0 otherwise.
char MnemonicOfKey(UINT vk);

}  // namespace widgets

#endif
