// The menu bar's layout, hit-testing and navigation, the key table and the
// modal layout functions, all without a display.
#include "platform/widgets/menu_logic.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/sdl/keymap.h"
#include "platform/widgets/modal_logic.h"
#include "res/resource.h"

using namespace sdlplat;
using namespace widgets;

namespace {

// Every byte 6 pixels wide: easy sums.
int Measure(const std::string &s) {
    return 6 * static_cast<int>(s.size());
}

plat::MenuNode Item(const char *text, UINT id, bool checked = false) {
    plat::MenuNode n;
    n.text = text;
    n.id = id;
    n.checked = checked;
    return n;
}

plat::MenuNode Separator() {
    plat::MenuNode n;
    n.separator = true;
    return n;
}

// The game's own menu, in the texts the core hands over.
std::vector<plat::MenuNode> GameMenu() {
    plat::MenuNode file;
    file.text = "ﾌｧｲﾙ(&F)";
    file.children = {Item("新しいｹﾞｰﾑ(&N)", CMD_NEW_GAME), Item("ﾊｲｽｺｱ(&S)", CMD_HIGH_SCORE),
                     Separator(), Item("終了(&Q)", CMD_QUIT)};
    plat::MenuNode options;
    options.text = "ｵﾌﾟｼｮﾝ(&O)";
    options.children = {
        Item("ｶﾗｰ(&C)", CMD_SCHEME_COLOUR),         Item("ﾓﾉｸﾛ(&M)", CMD_SCHEME_MONO),
        Item("ﾊﾟｽﾃﾙ(&P)", CMD_SCHEME_PASTEL, true), Separator(),
        Item("ｻｳﾝﾄﾞｵﾝ(&O)", CMD_SOUND_ON, true),    Item("ｻｳﾝﾄﾞｵﾌ(&F)", CMD_SOUND_OFF)};
    plat::MenuNode help;
    help.text = "ﾍﾙﾌﾟ(&H)";
    help.children = {Item("ﾊﾞｰｼﾞｮﾝ(&A)", CMD_ABOUT)};
    return {file, options, help};
}

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override { layout.Build(GameMenu(), Measure, MenuMetrics(), 239); }

    // Just right of the last title: the bar's empty end.
    int BarEnd() const { return layout.BarItem(2).x + layout.BarItem(2).w + 3; }

    // Centre of a rectangle.
    static int Cx(const Rect &r) { return r.x + r.w / 2; }
    static int Cy(const Rect &r) { return r.y + r.h / 2; }

    MenuLayout layout;
    MenuTracker tracker{&layout};
};

}  // namespace

TEST(ParseLabel, TakesOutTheAmpersandAndFindsTheMnemonic) {
    struct Case {
        const char *in;
        const char *text;
        int byte;
        char mnemonic;
    } cases[] = {
        {"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ(F)", 13, 'F'},  // four half-width kana of 3 bytes, then '('
        {"&Quit", "Quit", 0, 'Q'},
        {"e&xit", "exit", 1, 'X'},
        {"Fish && Chips", "Fish & Chips", -1, 0},
        {"&&a&b", "&ab", 2, 'B'},
        {"none", "none", -1, 0},
        {"end&", "end", -1, 0},
        {"&終", "終", 0, 0},  // a non-Latin mnemonic is underlined but no key chooses it
    };
    for (const Case &c : cases) {
        Label l = ParseLabel(c.in);
        EXPECT_EQ(l.text, c.text) << c.in;
        EXPECT_EQ(l.mnemonicByte, c.byte) << c.in;
        EXPECT_EQ(l.mnemonic, c.mnemonic) << c.in;
    }
    EXPECT_EQ(ParseLabel("&終").mnemonicBytes, 3);
}

TEST_F(MenuTest, LaysOutTheBarLeftToRightAndPopupsBelowTheirTitles) {
    ASSERT_EQ(layout.BarCount(), 3);
    const MenuMetrics m;
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        Rect r = layout.BarItem(i);
        EXPECT_EQ(r.x, x);
        EXPECT_EQ(r.w, Measure(layout.BarLabel(i).text) + 2 * m.barPadding);
        EXPECT_EQ(r.h, m.barHeight);
        x += r.w;
        EXPECT_EQ(layout.Popup(i).y, m.barHeight);
    }
    // File: three items and a separator, stacked inside the frame.
    Rect p = layout.Popup(0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.h, 2 * m.border + 3 * m.itemHeight + m.separatorHeight);
    EXPECT_EQ(layout.ItemRect(0, 3).y, p.y + m.border + 2 * m.itemHeight + m.separatorHeight);
    // A popup never leaves the window: Options is wider than the room right of its title.
    for (int i = 0; i < 3; ++i) EXPECT_LE(layout.Popup(i).x + layout.Popup(i).w, 239) << i;
}

TEST_F(MenuTest, HitTestsTitlesAndItems) {
    EXPECT_EQ(layout.HitBar(Cx(layout.BarItem(1)), 5), 1);
    EXPECT_EQ(layout.HitBar(BarEnd(), 5), -1);
    EXPECT_EQ(layout.HitBar(5, 40), -1);
    Rect quit = layout.ItemRect(0, 3);
    EXPECT_EQ(layout.HitItem(0, Cx(quit), Cy(quit)), 3);
    EXPECT_FALSE(layout.Choosable(0, 2));  // the separator
    EXPECT_TRUE(layout.Choosable(0, 3));
}

TEST_F(MenuTest, MouseClickOnTitleThenItemChoosesIt) {
    Rect title = layout.BarItem(0);
    MenuResult r = tracker.MouseDown(Cx(title), Cy(title));
    EXPECT_TRUE(r.consumed);
    EXPECT_EQ(tracker.mode(), MenuTracker::PopupOpen);
    EXPECT_EQ(tracker.itemIndex(), -1);
    EXPECT_TRUE(tracker.MouseUp(Cx(title), Cy(title)).consumed);
    EXPECT_EQ(tracker.mode(), MenuTracker::PopupOpen);  // a click leaves it open

    Rect quit = layout.ItemRect(0, 3);
    EXPECT_TRUE(tracker.MouseMove(Cx(quit), Cy(quit)).changed);
    EXPECT_EQ(tracker.itemIndex(), 3);
    tracker.MouseDown(Cx(quit), Cy(quit));
    r = tracker.MouseUp(Cx(quit), Cy(quit));
    EXPECT_EQ(r.command, static_cast<UINT>(CMD_QUIT));
    EXPECT_EQ(tracker.mode(), MenuTracker::Idle);
}

TEST_F(MenuTest, PressOnTitleDragToItemAndReleaseChoosesIt) {
    Rect title = layout.BarItem(1);
    tracker.MouseDown(Cx(title), Cy(title));
    Rect mono = layout.ItemRect(1, 1);
    tracker.MouseMove(Cx(mono), Cy(mono));
    EXPECT_EQ(tracker.MouseUp(Cx(mono), Cy(mono)).command, static_cast<UINT>(CMD_SCHEME_MONO));
}

TEST_F(MenuTest, MouseCasesThatChooseNothing) {
    // Released on a separator: nothing chosen, the popup stays.
    Rect title = layout.BarItem(0);
    tracker.MouseDown(Cx(title), Cy(title));
    Rect sep = layout.ItemRect(0, 2);
    MenuResult r = tracker.MouseUp(Cx(sep), Cy(sep));
    EXPECT_EQ(r.command, 0u);
    EXPECT_EQ(tracker.mode(), MenuTracker::PopupOpen);
    // Moving along the bar switches popups.
    Rect help = layout.BarItem(2);
    EXPECT_TRUE(tracker.MouseMove(Cx(help), Cy(help)).changed);
    EXPECT_EQ(tracker.barIndex(), 2);
    // Its own title again closes it.
    r = tracker.MouseDown(Cx(help), Cy(help));
    EXPECT_TRUE(r.consumed);
    EXPECT_EQ(tracker.mode(), MenuTracker::Idle);
    EXPECT_TRUE(tracker.MouseUp(Cx(help), Cy(help)).consumed);

    // A click in the client area while a popup is open only closes it:
    // neither press nor release reaches the window.
    tracker.MouseDown(Cx(title), Cy(title));
    tracker.MouseUp(Cx(title), Cy(title));
    EXPECT_TRUE(tracker.MouseDown(200, 250).consumed);
    EXPECT_EQ(tracker.mode(), MenuTracker::Idle);
    EXPECT_TRUE(tracker.MouseUp(200, 250).consumed);
    // With the menu idle, the client area's clicks are the window's.
    EXPECT_FALSE(tracker.MouseDown(200, 250).consumed);
    EXPECT_FALSE(tracker.MouseUp(200, 250).consumed);
    // The bar's empty end is not the client area.
    EXPECT_TRUE(tracker.MouseDown(BarEnd(), 5).consumed);
    EXPECT_EQ(tracker.mode(), MenuTracker::Idle);
    EXPECT_TRUE(tracker.MouseUp(BarEnd(), 5).consumed);
}

// A key script and the command it ends in.
struct KeyStep {
    UINT vk;
    bool down;
    bool alt;
};

struct KeyCase {
    const char *name;
    std::vector<KeyStep> steps;
    UINT command;
    MenuTracker::Mode mode;
};

TEST_F(MenuTest, KeyboardNavigation) {
    const KeyStep altDown{VK_MENU, true, true}, altUp{VK_MENU, false, false};
    auto press = [](UINT vk, bool alt = false) { return KeyStep{vk, true, alt}; };
    const KeyCase cases[] = {
        {"Alt+F then Q",
         {altDown, press('F', true), press('Q', true)},
         CMD_QUIT,
         MenuTracker::Idle},
        {"Alt+O, mnemonic without Alt",
         {altDown, press('O', true), altUp, press('M')},
         CMD_SCHEME_MONO,
         MenuTracker::Idle},
        {"F10, Right, Down, Enter",
         {press(VK_F10), press(VK_RIGHT), press(VK_DOWN), press(VK_RETURN)},
         CMD_SCHEME_COLOUR,
         MenuTracker::Idle},
        {"Down skips the separator",
         {press(VK_F10), press(VK_RETURN), press(VK_DOWN), press(VK_DOWN), press(VK_RETURN)},
         CMD_QUIT,
         MenuTracker::Idle},
        {"Up wraps to the last item",
         {press(VK_F10), press(VK_DOWN), press(VK_UP), press(VK_RETURN)},
         CMD_QUIT,
         MenuTracker::Idle},
        {"Left wraps from the first popup to the last",
         {press(VK_F10), press(VK_DOWN), press(VK_LEFT), press(VK_RETURN)},
         CMD_ABOUT,
         MenuTracker::Idle},
        {"Alt alone enters the bar, letters open",
         {altDown, altUp, press('H'), press('A')},
         CMD_ABOUT,
         MenuTracker::Idle},
        {"Esc closes the popup, leaves the bar lit",
         {press(VK_F10), press(VK_DOWN), press(VK_ESCAPE)},
         0,
         MenuTracker::BarFocus},
        {"second Esc leaves the menu",
         {press(VK_F10), press(VK_DOWN), press(VK_ESCAPE), press(VK_ESCAPE)},
         0,
         MenuTracker::Idle},
        {"F10 twice leaves the menu", {press(VK_F10), press(VK_F10)}, 0, MenuTracker::Idle},
        {"Alt again leaves the popup",
         {altDown, press('F', true), altUp, altDown, altUp},
         0,
         MenuTracker::Idle},
        {"Alt+unknown letter opens nothing", {altDown, press('Z', true)}, 0, MenuTracker::Idle},
        {"Alt+key then Alt up does not enter the bar",
         {altDown, press('Z', true), altUp},
         0,
         MenuTracker::Idle},
    };
    for (const KeyCase &c : cases) {
        tracker.Cancel();
        UINT command = 0;
        for (const KeyStep &s : c.steps) {
            MenuResult r = s.down ? tracker.KeyDown(s.vk, s.alt) : tracker.KeyUp(s.vk, s.alt);
            if (r.command) command = r.command;
        }
        EXPECT_EQ(command, c.command) << c.name;
        EXPECT_EQ(tracker.mode(), c.mode) << c.name;
    }
}

TEST_F(MenuTest, WhichKeysReachTheWindow) {
    // Idle: ordinary keys are the game's, presses and releases alike.
    EXPECT_FALSE(tracker.KeyDown(VK_LEFT, false).consumed);
    EXPECT_FALSE(tracker.KeyUp(VK_LEFT, false).consumed);
    EXPECT_FALSE(tracker.KeyDown('A', false).consumed);
    // Alt and what is pressed with it, and F10, are the menu's.
    EXPECT_TRUE(tracker.KeyDown(VK_MENU, true).consumed);
    EXPECT_TRUE(tracker.KeyDown('Z', true).consumed);
    EXPECT_TRUE(tracker.KeyUp('Z', true).consumed);
    EXPECT_TRUE(tracker.KeyUp(VK_MENU, false).consumed);
    EXPECT_TRUE(tracker.KeyDown(VK_F10, false).consumed);
    // While the menu is active even arrows stay in it.
    EXPECT_TRUE(tracker.KeyDown(VK_LEFT, false).consumed);
    EXPECT_TRUE(tracker.KeyUp(VK_LEFT, false).consumed);
    // Alt+F4 closes the window.
    tracker.Cancel();
    MenuResult r = tracker.KeyDown(0x73, true);
    EXPECT_TRUE(r.close);
    EXPECT_TRUE(r.consumed);
}

TEST(MenuEvents, CloseGoesBeforeTheChosenCommand) {
    struct Case {
        bool close;
        UINT command;
        std::vector<plat::InputEvent::Type> types;
    } cases[] = {
        {false, 0, {}},
        {true, 0, {plat::InputEvent::Close}},
        {false, CMD_ABOUT, {plat::InputEvent::Command}},
        {true, CMD_QUIT, {plat::InputEvent::Close, plat::InputEvent::Command}},
    };
    for (const Case &c : cases) {
        MenuResult r;
        r.consumed = r.changed = true;
        r.close = c.close;
        r.command = c.command;
        std::vector<plat::InputEvent> events = MenuEvents(r);
        ASSERT_EQ(events.size(), c.types.size()) << c.close << " " << c.command;
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].type, c.types[i]);
            if (events[i].type == plat::InputEvent::Command) {
                EXPECT_EQ(events[i].id, c.command);
            }
        }
    }
}

TEST_F(MenuTest, ChangedMenuKeepsCheckMarksInTheLayout) {
    std::vector<plat::MenuNode> bar = GameMenu();
    bar[1].children[2].checked = false;
    bar[1].children[0].checked = true;
    layout.Build(bar, Measure, MenuMetrics(), 239);
    EXPECT_TRUE(layout.Item(1, 0).checked);
    EXPECT_FALSE(layout.Item(1, 2).checked);
}

TEST(KeyMap, GivesWin32VirtualKeys) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scan;
        unsigned vk;
    } cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
        {SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU},
        {SDLK_F1, SDL_SCANCODE_F1, 0x70},
        {SDLK_F10, SDL_SCANCODE_F10, VK_F10},
        {SDLK_F12, SDL_SCANCODE_F12, 0x7B},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
        {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
        {SDLK_END, SDL_SCANCODE_END, VK_END},
        {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, 0x64},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, 0xBC},
        // A Cyrillic layout's letter key falls back to its position.
        {0x0444, SDL_SCANCODE_A, 'A'},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(VirtualKey(c.sym, c.scan), c.vk) << c.sym;
}

TEST(WrapText, BreaksAtSpacesAndInsideLongWords) {
    EXPECT_EQ(WrapText("Game Over", 1000, Measure), (std::vector<std::string>{"Game Over"}));
    EXPECT_EQ(WrapText(" 1 : 0 : a\n 2 : 0 : b", 1000, Measure),
              (std::vector<std::string>{" 1 : 0 : a", " 2 : 0 : b"}));
    EXPECT_EQ(WrapText("aaa bbb", 24, Measure), (std::vector<std::string>{"aaa ", "bbb"}));
    // Japanese text has no spaces: it breaks between characters (3 bytes, 18 px each).
    EXPECT_EQ(WrapText("名前を入力", 40, Measure),
              (std::vector<std::string>{"名前", "を入", "力"}));
    // A character wider than the line still gets a line.
    EXPECT_EQ(WrapText("名", 5, Measure), (std::vector<std::string>{"名"}));
    EXPECT_EQ(WrapText("", 50, Measure), (std::vector<std::string>{""}));
}

TEST(LayoutMessageBox, CentresOneButtonBelowTheText) {
    BoxLayout box = LayoutMessageBox("Game Over", "Game Over", 13, Measure);
    EXPECT_EQ(box.lines.size(), 1u);
    EXPECT_EQ(box.ok.w, 75);
    EXPECT_EQ(box.ok.x, (box.width - 75) / 2);
    EXPECT_GE(box.ok.y, box.textY + 13);
    EXPECT_EQ(box.height, box.ok.y + box.ok.h + 12);
    BoxLayout table = LayoutMessageBox(" 1 :    0 : nobody\n 2 :    0 : nobody\n 3 :    0 : nobody",
                                       "High Score", 13, Measure);
    EXPECT_EQ(table.lines.size(), 3u);
    EXPECT_GE(table.width, Measure(" 1 :    0 : nobody") + 24);
    EXPECT_GT(table.ok.y, box.ok.y);
}

// A box is at least as wide as its title bar needs for the whole caption:
// the caption's width in the title's font beside the bar's icon and buttons.
struct CaptionCase {
    const char *text, *caption;
    widgets::TitleBar bar;
    int width;  // with 6 px a byte
};

TEST(LayoutMessageBox, IsWideEnoughForItsWholeCaption) {
    const CaptionCase cases[] = {
        // Short text, a caption as long: the window manager's bar decides.
        {"Game Over", "Game Over", widgets::kWindowManagerTitleBar, 54 * 125 / 100 + 1 + 120},
        {"Game Over", "Game Over", widgets::kClassicTitleBar, 99},
        {"ok", "High Score", widgets::kWindowManagerTitleBar, 60 * 125 / 100 + 120},
        {"ok", "High Score", widgets::kClassicTitleBar, 100},
        // A text wider than the caption needs decides itself.
        {"a line of text of some sixty bytes, wider than any title bar", "Box",
         widgets::kWindowManagerTitleBar, 60 * 6 + 24},
    };
    for (const CaptionCase &c : cases) {
        BoxLayout box = LayoutMessageBox(c.text, c.caption, 13, Measure, c.bar);
        EXPECT_EQ(box.width, c.width) << c.caption << ", extras " << c.bar.extras;
        EXPECT_EQ(box.ok.x, (box.width - 75) / 2) << c.caption;
    }
}

TEST(LayoutEdit, CaretSelectionCompositionAndScroll) {
    // Selection of everything: caret at its end, highlight over all.
    EditView v = LayoutEdit("abc", 0, -1, "", 0, 100, 0, Measure);
    EXPECT_EQ(v.caretX, 18);
    EXPECT_EQ(v.selFromX, 0);
    EXPECT_EQ(v.selToX, 18);
    // A composition stands in place of the selection, caret inside it.
    v = LayoutEdit("abcd", 1, 3, "xyz", 2, 100, 0, Measure);
    EXPECT_EQ(v.shown, "axyzd");
    EXPECT_EQ(v.compFromX, 6);
    EXPECT_EQ(v.compToX, 24);
    EXPECT_EQ(v.caretX, 18);
    EXPECT_EQ(v.selFromX, v.selToX);
    // Text longer than the box scrolls so that the caret stays inside.
    v = LayoutEdit("abcdefghij", 10, 10, "", 0, 30, 0, Measure);
    EXPECT_EQ(v.caretX, 60);
    EXPECT_EQ(v.scroll, 31);
    v = LayoutEdit("abcdefghij", 0, 0, "", 0, 30, 31, Measure);
    EXPECT_EQ(v.scroll, 0);
    // An offset inside a multi-byte character is taken back to its start.
    v = LayoutEdit("名前", 4, 4, "", 0, 100, 0, Measure);
    EXPECT_EQ(v.caretX, 18);
}

TEST(BlinkCaret, FlipsWhenDueAndWaitsNoLongerThanTheNextBlink) {
    struct Case {
        uint32_t now, nextBlink;
        int timeout;  // before
        bool flips;
        int timeoutAfter;
        uint32_t nextAfter;
    } cases[] = {
        {100, 300, -1, false, 200, 300},       // no other limit: the blink's
        {100, 300, 50, false, 50, 300},        // a sooner deadline stays
        {100, 300, 900, false, 200, 300},      // a later one is cut short
        {300, 300, -1, true, 530, 830},        // due to the millisecond
        {400, 300, 100, true, 100, 930},       // overdue: counted from now
        {5, 0xFFFFFFFBu, -1, true, 530, 535},  // due across the clock's wrap
    };
    for (const Case &c : cases) {
        bool on = true;
        uint32_t next = c.nextBlink;
        int timeout = c.timeout;
        EXPECT_EQ(BlinkCaret(c.now, &on, &next, &timeout), c.flips) << c.now;
        EXPECT_EQ(on, !c.flips) << c.now;
        EXPECT_EQ(next, c.nextAfter) << c.now;
        EXPECT_EQ(timeout, c.timeoutAfter) << c.now;
    }
}

TEST(ButtonPress, PressesOnlyWhenLetGoOverTheButtonHeld) {
    // Button 1 is held; the pointer then visits the controls `moves` (-1:
    // none) and the mouse is let go over `release`.
    struct Case {
        std::vector<int> moves;
        std::vector<bool> redraws;  // one a move
        int release;
        int pressed;
    } cases[] = {
        {{}, {}, 1, 1},
        {{1, 1}, {false, false}, 1, 1},           // staying over it changes nothing
        {{2, -1, 1}, {true, false, true}, 1, 1},  // off and back on
        {{2}, {true}, 2, -1},                     // let go over another control
        {{-1}, {true}, -1, -1},                   // let go over nothing
        {{2}, {true}, 1, 1},                      // the release's place counts
    };
    for (const Case &c : cases) {
        ButtonPress press;
        EXPECT_FALSE(press.Held());
        press.Begin(1);
        EXPECT_TRUE(press.LooksPressed(1));
        for (size_t i = 0; i < c.moves.size(); ++i) {
            EXPECT_EQ(press.Move(c.moves[i]), c.redraws[i]) << c.release << " move " << i;
            EXPECT_EQ(press.LooksPressed(1), c.moves[i] == 1) << c.release << " move " << i;
        }
        EXPECT_EQ(press.End(c.release), c.pressed) << c.release;
        EXPECT_FALSE(press.Held());
        EXPECT_FALSE(press.LooksPressed(1));
    }
    // Nothing held: the pointer and a release do nothing.
    ButtonPress idle;
    EXPECT_FALSE(idle.Move(1));
    EXPECT_EQ(idle.End(1), -1);
}

TEST(EditOffsetAt, PutsTheCaretAtTheNearestWholeCharacter) {
    // Measure makes every byte 6 pixels wide: 名 is 18 pixels, "a" 6.
    const struct {
        const char *text;
        int x;
        int offset;
    } cases[] = {
        {"abc", -5, 0}, {"abc", 2, 0},  {"abc", 4, 1},  {"abc", 99, 3},
        {"名a", 8, 0},  {"名a", 10, 3}, {"名a", 20, 3}, {"名a", 22, 4},
        {"", 10, 0},    {"a名", 16, 4}, {"a名", 14, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditOffsetAt(c.text, c.x, Measure), c.offset) << c.text << " at " << c.x;
}
