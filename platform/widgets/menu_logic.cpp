/*
 * Turns a tree of menu nodes into labels and rectangles, and mouse and key input into moves
 * between the tracker's three modes. MenuLayout keeps its own copy of the tree, with parallel
 * vectors indexed by bar title and by item. MenuTracker reads that layout through a pointer and
 * holds just indices into it, so Build has to run before input arrives. Each input returns a
 * MenuResult saying whether the menu took it, and MenuEvents turns that into input for the window.
 */
#include "platform/widgets/menu_logic.h"

#include <algorithm>

namespace widgets {

namespace {

// The lead byte alone gives the length. A stray continuation byte counts as one, so the caller
// still moves forward.
int Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

char UpperAscii(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
}

}  // namespace

// Copies the text while taking out the '&' signs, and notes where the first marked character lands
// in the output. "Save && E&xit" becomes "Save & Exit" with mnemonicByte 8, mnemonicBytes 1 and
// mnemonic 'X'.
Label ParseLabel(const std::string &in) {
    Label label;
    for (size_t i = 0; i < in.size();) {
        if (in[i] == '&' && i + 1 < in.size()) {
            if (in[i + 1] == '&') {
                label.text += '&';
                i += 2;
                continue;
            }
            // The first single '&' marks the mnemonic; later ones are dropped
            // as Windows does.
            size_t len = Utf8Length(static_cast<unsigned char>(in[i + 1]));
            // A sequence cut off by the end of the string is shortened, or mnemonicBytes would
            // reach past the label's text.
            len = std::min(len, in.size() - (i + 1));
            if (label.mnemonicByte < 0) {
                label.mnemonicByte = static_cast<int>(label.text.size());
                label.mnemonicBytes = static_cast<int>(len);
                // A character of several bytes still gets its position and length for the
                // underline, but 0 here means no key selects it.
                label.mnemonic = len == 1 ? UpperAscii(in[i + 1]) : 0;
            }
            label.text.append(in, i + 1, len);
            i += 1 + len;
            continue;
        }
        if (in[i] == '&') {  // a trailing '&' shows nothing
            ++i;
            continue;
        }
        label.text += in[i];
        ++i;
    }
    return label;
}

// Virtual-key codes of letters and digits equal their upper-case ASCII codes, so the result
// compares directly with Label::mnemonic.
char MnemonicOfKey(UINT vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<char>(vk);
    return 0;
}

// ---- Layout -----------------------------------------------------------------

void MenuLayout::Build(const std::vector<plat::MenuNode> &bar, const MeasureFn &measure,
                       const MenuMetrics &metrics, int windowWidth) {
    // Everything from an earlier Build is dropped first, since the vectors are filled by push_back
    // and must stay in step with bar_.
    metrics_ = metrics;
    bar_ = bar;
    barLabels_.clear();
    barRects_.clear();
    itemLabels_.clear();
    popupRects_.clear();
    itemRects_.clear();

    int x = 0;
    for (const plat::MenuNode &node : bar_) {
        Label label = ParseLabel(node.text);
        Rect r;
        r.x = x;
        r.y = 0;
        // A text 24 pixels wide with a padding of 7 gives a title 38 wide, and the next title
        // starts right at its edge.
        r.w = measure(label.text) + 2 * metrics.barPadding;
        r.h = metrics.barHeight;
        x += r.w;
        barLabels_.push_back(label);
        barRects_.push_back(r);

        std::vector<Label> labels;
        int widest = 0;
        for (const plat::MenuNode &child : node.children) {
            // A separator still gets an empty label, so that label, rectangle and child share one
            // index.
            Label l = child.separator ? Label() : ParseLabel(child.text);
            if (!child.separator) widest = std::max(widest, measure(l.text));
            labels.push_back(l);
        }
        Rect popup;
        // With the default metrics a widest text of 50 gives 50 + 17 + 17 + 6 = 90, while one of
        // 10 gives 50 and is raised to the minimum of 60.
        popup.w = std::max(metrics.minPopupWidth,
                           widest + metrics.checkColumn + metrics.rightColumn + 2 * metrics.border);
        // The popup starts under its title's left edge. A windowWidth of 0 turns off the shift
        // that follows.
        popup.x = r.x;
        // A popup that would leave the window moves left, as far as the window's edge.
        if (windowWidth > 0 && popup.x + popup.w > windowWidth)
            popup.x = std::max(0, windowWidth - popup.w);
        popup.y = metrics.barHeight;
        std::vector<Rect> items;
        int y = popup.y + metrics.border;
        for (const plat::MenuNode &child : node.children) {
            Rect ir;
            ir.x = popup.x + metrics.border;
            ir.y = y;
            ir.w = popup.w - 2 * metrics.border;
            ir.h = child.separator ? metrics.separatorHeight : metrics.itemHeight;
            y += ir.h;
            items.push_back(ir);
        }
        // Here y is just below the last item. Two plain items at the default sizes take it from 22
        // to 56, so the height is 56 + 3 - 19 = 40.
        popup.h = y + metrics.border - popup.y;
        itemLabels_.push_back(labels);
        popupRects_.push_back(popup);
        itemRects_.push_back(items);
    }
}

int MenuLayout::ItemCount(int popup) const {
    // An index such as -1 counts as an empty popup, which lets HitItem and Choosable take it
    // without touching the vectors.
    if (popup < 0 || popup >= BarCount()) return 0;
    return static_cast<int>(bar_[popup].children.size());
}

int MenuLayout::HitBar(int x, int y) const {
    for (int i = 0; i < BarCount(); ++i)
        if (barRects_[i].Contains(x, y)) return i;
    return -1;
}

int MenuLayout::HitItem(int popup, int x, int y) const {
    for (int i = 0; i < ItemCount(popup); ++i)
        if (itemRects_[popup][i].Contains(x, y)) return i;
    return -1;
}

bool MenuLayout::Choosable(int popup, int item) const {
    // HitItem's -1 may be passed straight in, and callers rely on that when the pointer is on the
    // popup's frame.
    if (item < 0 || item >= ItemCount(popup)) return false;
    const plat::MenuNode &node = bar_[popup].children[item];
    return !node.separator && node.children.empty();
}

// ---- Navigation -------------------------------------------------------------

void MenuTracker::Open(int bar, bool highlightFirst) {
    mode_ = PopupOpen;
    bar_ = bar;
    // Keyboard opening highlights the first choosable item. Opening by mouse highlights nothing
    // until the pointer is over an item.
    item_ = highlightFirst ? Step(bar, -1, +1) : -1;
}

// The next choosable item from `from` in `direction`, wrapping around; -1
// when the popup has none.
int MenuTracker::Step(int popup, int from, int direction) const {
    int n = layout_->ItemCount(popup);
    if (n == 0) return -1;
    int i = from;
    // With no highlight the search starts just outside the list, so Down tries item 0 first and Up
    // tries item n - 1.
    if (i < 0) i = direction > 0 ? -1 : n;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the remainder from going negative: from item 0 of 3, Up gives (0 - 1 + 3)
        // % 3 = 2. After n steps the starting item itself has been tried, so a lone choosable item
        // is found again.
        i = (i + direction + n) % n;
        if (layout_->Choosable(popup, i)) return i;
    }
    return -1;
}

int MenuTracker::MnemonicBar(char letter) const {
    // Titles without a key also hold 0, so a 0 letter has to be refused here or it would match
    // them.
    if (letter == 0) return -1;
    for (int i = 0; i < layout_->BarCount(); ++i)
        if (layout_->BarLabel(i).mnemonic == letter) return i;
    return -1;
}

int MenuTracker::MnemonicItem(int popup, char letter) const {
    if (letter == 0) return -1;
    // When two items share a letter the first choosable one wins; the later one cannot be reached
    // by that letter.
    for (int i = 0; i < layout_->ItemCount(popup); ++i)
        if (layout_->Choosable(popup, i) && layout_->ItemLabel(popup, i).mnemonic == letter)
            return i;
    return -1;
}

MenuResult MenuTracker::Choose(int popup, int item) {
    MenuResult r;
    r.consumed = true;
    // Something that cannot be chosen leaves the popup open, though the input still counts as the
    // menu's.
    if (!layout_->Choosable(popup, item)) return r;
    r.command = layout_->Item(popup, item).id;
    Cancel();
    r.changed = true;
    return r;
}

std::vector<plat::InputEvent> MenuEvents(const MenuResult &r) {
    std::vector<plat::InputEvent> events;
    if (r.close) {
        plat::InputEvent c;
        c.type = plat::InputEvent::Close;
        events.push_back(c);
    }
    // An id of 0 means no choice, so an item with that id closes the menu without sending a
    // command.
    if (r.command) {
        plat::InputEvent c;
        c.type = plat::InputEvent::Command;
        c.id = r.command;
        events.push_back(c);
    }
    return events;
}

// Tells whether a menu was active, so the caller knows if its look changed. It leaves swallowUp_
// alone, because the release of a button already pressed may still belong to the menu.
bool MenuTracker::Cancel() {
    bool was = mode_ != Idle;
    mode_ = Idle;
    bar_ = -1;
    item_ = -1;
    altAlone_ = false;
    return was;
}

MenuResult MenuTracker::MouseDown(int x, int y) {
    MenuResult r;
    // The cases run in order: inside the open popup, on its own title, on another title, anywhere
    // else with a menu active, and last with the menu idle.
    int hitBar = layout_->HitBar(x, y);
    if (mode_ == PopupOpen) {
        if (layout_->Popup(bar_).Contains(x, y)) {
            // The choice is made on release, over whichever item is there then.
            r.consumed = true;
            swallowUp_ = true;
            int hit = layout_->HitItem(bar_, x, y);
            // A press on a separator or on the frame clears the highlight instead of keeping the
            // old item.
            int want = layout_->Choosable(bar_, hit) ? hit : -1;
            r.changed = want != item_;
            item_ = want;
            return r;
        }
        if (hitBar == bar_) {  // the open popup's own title closes it
            Cancel();
            r.consumed = r.changed = true;
            swallowUp_ = true;
            return r;
        }
    }
    if (hitBar >= 0) {
        Open(hitBar, false);
        swallowUp_ = true;
        r.consumed = r.changed = true;
        return r;
    }
    if (mode_ != Idle) {
        // A click elsewhere only closes the menu.
        Cancel();
        swallowUp_ = true;
        r.consumed = r.changed = true;
        return r;
    }
    // A press on the bar's empty part is not the client area's either.
    r.consumed = y < layout_->Metrics().barHeight;
    // The matching release is claimed or passed on together with this press, so the window does
    // not get half a click.
    swallowUp_ = r.consumed;
    return r;
}

MenuResult MenuTracker::MouseMove(int x, int y) {
    MenuResult r;
    // Moves matter just while a popup is open, and they are never marked as consumed.
    if (mode_ != PopupOpen) return r;
    int hitBar = layout_->HitBar(x, y);
    if (hitBar >= 0 && hitBar != bar_) {
        // Sliding along the bar switches popups without another click.
        Open(hitBar, false);
        r.changed = true;
        return r;
    }
    if (layout_->Popup(bar_).Contains(x, y)) {
        int hit = layout_->HitItem(bar_, x, y);
        int want = layout_->Choosable(bar_, hit) ? hit : -1;
        if (want != item_) {
            item_ = want;
            r.changed = true;
        }
    } else if (item_ >= 0 && hitBar < 0) {
        // The highlight goes when the pointer leaves the menu, but stays while it is over the open
        // popup's own title.
        item_ = -1;
        r.changed = true;
    }
    return r;
}

MenuResult MenuTracker::MouseUp(int x, int y) {
    MenuResult r;
    // Read and cleared at once, so one press claims no more than one release.
    bool swallow = swallowUp_;
    swallowUp_ = false;
    if (mode_ == PopupOpen) {
        r.consumed = true;
        if (layout_->Popup(bar_).Contains(x, y)) {
            int hit = layout_->HitItem(bar_, x, y);
            // This also serves press, drag and release: a button pressed on a title and let go
            // over an item chooses that item.
            if (layout_->Choosable(bar_, hit)) return Choose(bar_, hit);
            return r;
        }
        // Released on a title or off the menu: the popup stays open, as on Windows.
        return r;
    }
    // After a click that closed the menu from outside, the mode is already Idle and the remembered
    // flag is what keeps this release from the window.
    r.consumed = swallow || y < layout_->Metrics().barHeight;
    return r;
}

// F10, or Alt pressed and released alone, enters the bar or leaves the menu.
void MenuTracker::ToggleBarFocus() {
    if (mode_ == Idle && layout_->BarCount() > 0) {
        mode_ = BarFocus;
        bar_ = 0;
        item_ = -1;
    } else {
        Cancel();
    }
}

// The bar title beside the highlighted one, round the ends, for Left or Right.
int MenuTracker::NeighbourBar(UINT vk) const {
    int n = layout_->BarCount();
    // Left adds n - 1 instead of subtracting 1, so with 4 titles it goes from 0 to 3. It needs a
    // highlighted title, which both calling modes have.
    return (bar_ + (vk == VK_RIGHT ? 1 : n - 1)) % n;
}

// Opens the popup whose title has the letter underlined, if one has.
bool MenuTracker::OpenByMnemonic(char letter) {
    int b = MnemonicBar(letter);
    if (b < 0) return false;
    Open(b, true);
    return true;
}

MenuResult MenuTracker::KeyDown(UINT vk, bool alt) {
    MenuResult r;
    if (vk == VK_MENU) {
        // Alt does nothing on its press, since it may be the start of a combination; KeyUp
        // decides.
        altAlone_ = true;
        r.consumed = true;
        return r;
    }
    altAlone_ = false;
    const UINT kF4 = 0x73;
    // Tested before the mode, so Alt+F4 closes the window even with a popup open.
    if (alt && vk == kF4) {
        Cancel();
        r.consumed = r.close = r.changed = true;
        return r;
    }
    if (vk == VK_F10) {
        r.consumed = r.changed = true;
        ToggleBarFocus();
        return r;
    }
    char letter = MnemonicOfKey(vk);
    switch (mode_) {
        case Idle: {
            if (!alt) return r;  // an ordinary key: the window's
            r.consumed = true;   // Alt+key never reaches the window
            // Without a matching title nothing is redrawn, yet the key stays consumed.
            r.changed = OpenByMnemonic(letter);
            return r;
        }
        case BarFocus: {
            r.consumed = true;
            if (vk == VK_LEFT || vk == VK_RIGHT) {
                bar_ = NeighbourBar(vk);
                r.changed = true;
            } else if (vk == VK_DOWN || vk == VK_UP || vk == VK_RETURN) {
                Open(bar_, true);
                r.changed = true;
            } else if (vk == VK_ESCAPE) {
                Cancel();
                r.changed = true;
            } else {
                // With the bar focused a title's letter works without Alt, and other keys are
                // swallowed.
                r.changed = OpenByMnemonic(letter);
            }
            return r;
        }
        case PopupOpen: {
            r.consumed = true;
            if (vk == VK_DOWN || vk == VK_UP) {
                int next = Step(bar_, item_, vk == VK_DOWN ? +1 : -1);
                // Step may return the same item, or -1 in a popup with nothing to choose, and then
                // no redraw is asked for.
                r.changed = next != item_;
                item_ = next;
            } else if (vk == VK_LEFT || vk == VK_RIGHT) {
                Open(NeighbourBar(vk), true);
                r.changed = true;
            } else if (vk == VK_RETURN) {
                // With nothing highlighted, Return is consumed and the popup stays open.
                if (item_ >= 0) return Choose(bar_, item_);
            } else if (vk == VK_ESCAPE) {
                // Esc closes the popup and leaves its title highlighted.
                mode_ = BarFocus;
                item_ = -1;
                r.changed = true;
            } else {
                int i = MnemonicItem(bar_, letter);
                if (i >= 0) return Choose(bar_, i);
            }
            return r;
        }
    }
    return r;
}

MenuResult MenuTracker::KeyUp(UINT vk, bool alt) {
    MenuResult r;
    if (vk == VK_MENU) {
        r.consumed = true;
        // Alt+F opens a popup on the F press, which also clears the flag, so letting go of Alt
        // afterwards does not close it again.
        if (altAlone_) {
            altAlone_ = false;
            ToggleBarFocus();
            r.changed = true;
        }
        return r;
    }
    // With Alt held a release is the system's, as its press was.
    r.consumed = mode_ != Idle || vk == VK_F10 || alt;
    return r;
}

bool SameShape(const std::vector<plat::MenuNode> &a, const std::vector<plat::MenuNode> &b) {
    // Just the counts are compared, of titles and of each title's children; texts, ids and check
    // marks may differ. Equal counts keep the tracker's bar and item indices within range in the
    // new bar.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].children.size() != b[i].children.size()) return false;
    return true;
}

}  // namespace widgets
