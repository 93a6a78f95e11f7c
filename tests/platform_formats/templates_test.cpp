// The menu and dialog templates of the program as windres writes them, and
// damaged copies.
#include <windows.h>
#include <gtest/gtest.h>

#include "platform/core/formats.h"
#include "res/resource.h"
#include "tests/platform_formats/cuts.h"
#include "tests/platform_formats/test_resources.h"

namespace {

using formats_test::TestResource;

// Turns the numeric id into the resource name that the lookup takes. A resource that is not found
// is a non-fatal failure, and the caller gets a reference to a static default entry, so it may use
// the result without a null check and then reports its own failures as well.
const plat::ResEntry &Program(LPCSTR type, int id) {
    const plat::ResEntry *e = plat::FindProgramResource(type, MAKEINTRESOURCEA(id));
    EXPECT_NE(e, nullptr) << id;
    static plat::ResEntry none;
    return e ? *e : none;
}

// One expected menu item. The end flag has no field here because ExpectItems works it out from the
// item's place in the list.
struct ItemWant {
    const char *text;
    uint16_t id;
    bool separator;
};

// Compares one popup's items with the wanted ones in order, and requires that none of them opens a
// further popup.
void ExpectItems(const std::vector<plat::MenuItemTemplate> &items,
                 std::initializer_list<ItemWant> wants) {
    // The sizes must agree before the loop, which indexes `items` by the position in `wants`. An
    // ASSERT in a helper leaves only the helper, so the calling test still goes on to its next
    // popup.
    ASSERT_EQ(items.size(), wants.size());
    size_t i = 0;
    for (const ItemWant &w : wants) {
        // The index moves on here, so below this line `i` is the item's number counted from one:
        // the failure messages print 1 for the first item, and `i == wants.size()` holds for the
        // last item alone.
        const plat::MenuItemTemplate &item = items[i++];
        EXPECT_EQ(item.text, w.text) << i;
        EXPECT_EQ(item.id, w.id) << w.text;
        EXPECT_EQ(item.separator, w.separator) << w.text;
        EXPECT_TRUE(item.children.empty()) << w.text;
        // Bit 0x80 closes a list in the template, so it must be set on the last item and clear on
        // those before it. With four wanted items it is expected only when `i` is 4.
        EXPECT_EQ((item.flags & 0x80) != 0, i == wants.size()) << "end flag of " << w.text;
    }
}

TEST(MenuTemplate, TheMainMenuHasThreePopupsAndNineCommands) {
    const plat::ResEntry &menu = Program(RT_MENU, IDM_MAIN);
    std::vector<plat::MenuItemTemplate> bar;
    ASSERT_TRUE(plat::ParseMenuTemplate(menu.data, menu.size, &bar));
    // Fatal, because the checks below index the bar up to 2.
    ASSERT_EQ(bar.size(), 3u);
    // Texts in code page 932: half-width katakana, kanji, and '&' kept.
    EXPECT_EQ(bar[0].text, "\xCC\xA7\xB2\xD9(&F)");
    EXPECT_EQ(bar[1].text, "\xB5\xCC\xDF\xBC\xAE\xDD(&O)");
    EXPECT_EQ(bar[2].text, "\xCD\xD9\xCC\xDF(&H)");
    // Bit 0x10 marks an item that opens a popup. Such an item has children in place of a command
    // id, which is why no id is compared here.
    for (const plat::MenuItemTemplate &popup : bar) EXPECT_TRUE(popup.flags & 0x10);
    EXPECT_FALSE(bar[0].flags & 0x80);
    // The bar is a list like any popup, so its own last entry carries the end flag too.
    EXPECT_TRUE(bar[2].flags & 0x80);

    // A hex escape takes in as many hex digits as follow it. These strings work because each
    // escape is followed by another backslash, a parenthesis or the closing quote; a letter from A
    // to F or a digit put straight after one would change the byte.
    ExpectItems(bar[0].children,
                {{"\x90\x56\x82\xB5\x82\xA2\xB9\xDE\xB0\xD1(&N)", CMD_NEW_GAME, false},
                 {"\xCA\xB2\xBD\xBA\xB1(&S)", CMD_HIGH_SCORE, false},
                 {"", 0, true},
                 {"\x8F\x49\x97\xB9(&Q)", CMD_QUIT, false}});
    ExpectItems(bar[1].children, {{"\xB6\xD7\xB0(&C)", CMD_SCHEME_COLOUR, false},
                                  {"\xD3\xC9\xB8\xDB(&M)", CMD_SCHEME_MONO, false},
                                  {"\xCA\xDF\xBD\xC3\xD9(&P)", CMD_SCHEME_PASTEL, false},
                                  {"", 0, true},
                                  {"\xBB\xB3\xDD\xC4\xDE\xB5\xDD(&O)", CMD_SOUND_ON, false},
                                  {"\xBB\xB3\xDD\xC4\xDE\xB5\xCC(&F)", CMD_SOUND_OFF, false}});
    ExpectItems(bar[2].children, {{"\xCA\xDE\xB0\xBC\xDE\xAE\xDD(&A)", CMD_ABOUT, false}});
}

TEST(MenuTemplate, NestedPopups) {
    // Type 4 is the number behind RT_MENU. The test image is searched by plain numbers, so no
    // MAKEINTRESOURCE is needed.
    const plat::ResEntry *menu = TestResource(4, 20);
    ASSERT_NE(menu, nullptr);
    std::vector<plat::MenuItemTemplate> bar;
    ASSERT_TRUE(plat::ParseMenuTemplate(menu->data, menu->size, &bar));
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].text, "\x8A\x4F");  // 外
    ASSERT_EQ(bar[0].children.size(), 3u);
    // The path down is bar, outer popup, inner popup, command 7: one level more than the program's
    // own menu has.
    const plat::MenuItemTemplate &inner = bar[0].children[0];
    EXPECT_EQ(inner.text, "\x93\xE0");  // 内
    ASSERT_EQ(inner.children.size(), 1u);
    EXPECT_EQ(inner.children[0].id, 7);
    EXPECT_EQ(inner.children[0].text, "\x90\x5B\x82\xA2");  // 深い
    // The separator and command 8 come after the inner popup in the outer list. Finding them here
    // shows that the inner list's end flag closed that list only and that parsing went on one
    // level up.
    EXPECT_TRUE(bar[0].children[1].separator);
    EXPECT_EQ(bar[0].children[2].id, 8);
}

TEST(DialogTemplate, TheNameDialog) {
    const plat::ResEntry &dialog = Program(RT_DIALOG, IDD_NAME);
    plat::DialogTemplate t;
    ASSERT_TRUE(plat::ParseDialogTemplate(dialog.data, dialog.size, &t));
    // The whole style word is compared, so a bit too many fails as well. DS_SETFONT is the bit
    // that says a point size and a font name follow the caption.
    EXPECT_EQ(t.style, static_cast<uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                             DS_SETFONT));
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    // Sizes and positions in a dialog template are dialog units, not pixels.
    EXPECT_EQ(t.cx, 107);
    EXPECT_EQ(t.cy, 51);
    EXPECT_EQ(t.caption, "\xCA\xB2\xBD\xBA\xB1");
    EXPECT_EQ(t.pointSize, 9);
    // The second byte of a two-byte character can fall in the ASCII range, as 6C and 53 do here,
    // so the name has to be compared as bytes and not looked at letter by letter.
    EXPECT_EQ(t.font, "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E");

    // The expected controls in template order; the loop below pairs them with the parsed items by
    // index. The id 0xFFFF is -1 held in 16 bits, the usual id of a label that no code refers to.
    struct Want {
        uint16_t id;
        const char *cls;
        const char *text;
        uint32_t style;
        int16_t x, y, cx, cy;
    } wants[] = {
        {IDOK, "Button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 71, 7, 29,
         14},
        {IDCANCEL, "Button", "\xB7\xAC\xDD\xBE\xD9",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 71, 24, 29, 14},
        {0xFFFF, "Static",
         "\x96\xBC\x91\x4F\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"
         "\x81\x42",
         WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 7, 7, 48, 17},
        {IDC_NAME_EDIT, "Edit", "",
         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 7, 29, 55, 14},
    };
    // Fatal, so that the loop cannot index past a shorter list.
    ASSERT_EQ(t.items.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const plat::DialogItemTemplate &item = t.items[i];
        const Want &w = wants[i];
        EXPECT_EQ(item.id, w.id) << i;
        EXPECT_EQ(item.className, w.cls) << i;
        EXPECT_EQ(item.text, w.text) << i;
        EXPECT_EQ(item.style, w.style) << i;
        EXPECT_EQ(item.exStyle, 0u) << i;
        EXPECT_EQ(item.x, w.x) << i;
        EXPECT_EQ(item.y, w.y) << i;
        EXPECT_EQ(item.cx, w.cx) << i;
        EXPECT_EQ(item.cy, w.cy) << i;
    }
}

TEST(DialogTemplate, WithoutAFontAndWithOtherClasses) {
    // Type 5 is the number behind RT_DIALOG.
    const plat::ResEntry *dialog = TestResource(5, 30);
    ASSERT_NE(dialog, nullptr);
    plat::DialogTemplate t;
    ASSERT_TRUE(plat::ParseDialogTemplate(dialog->data, dialog->size, &t));
    // Without this bit the template holds no size or font words at all. The parser must leave both
    // fields at zero and empty and go straight on to the items; taking two fields that are not
    // there would spoil everything after the caption.
    EXPECT_EQ(t.style & DS_SETFONT, 0u);
    EXPECT_EQ(t.pointSize, 0);
    EXPECT_EQ(t.font, "");
    EXPECT_EQ(t.caption, "No font");
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    ASSERT_EQ(t.items.size(), 2u);
    EXPECT_EQ(t.items[0].className, "ListBox");
    EXPECT_EQ(t.items[1].className, "ComboBox");
    EXPECT_EQ(t.items[1].cy, 8);
}

TEST(DialogTemplate, ClassAtomsAndTheExtendedForm) {
    // A classic template with one item whose class is the atom 0x0082.
    const uint8_t atom[] = {
        0,    0,    0,    0x80, 0,   0, 0,   0, 1, 0, 0, 0, 0, 0, 9, 0, 9, 0,  // header
        0,    0,    0,    0,    0,   0,                                        // menu, class, title
        0,    0,    0,    0x50, 0,   0, 0,   0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0,  // item
        0xFF, 0xFF, 0x82, 0,    'h', 0, 'i', 0, 0, 0, 0, 0};
    plat::DialogTemplate t;
    // The header takes 18 bytes and the three empty words 6, so the item starts at 24, already a
    // multiple of 4. Its fixed part ends at 42, where FFFF announces an atom in place of a class
    // name; the text starts at 46 and the zero creation size is at 52.
    ASSERT_TRUE(plat::ParseDialogTemplate(atom, sizeof atom, &t));
    ASSERT_EQ(t.items.size(), 1u);
    EXPECT_EQ(t.items[0].className, "Static");
    EXPECT_EQ(t.items[0].text, "hi");
    EXPECT_EQ(t.items[0].id, 5);
    uint8_t unknown[sizeof atom];
    std::memcpy(unknown, atom, sizeof atom);
    // Byte 44 is the low byte of the atom: 24 for the item's start, 18 for its fixed part and 2
    // for the FFFF marker.
    unknown[44] = 0x90;  // not a predefined class
    EXPECT_FALSE(plat::ParseDialogTemplate(unknown, sizeof unknown, &t));
    // A leading 1 and then FFFF mark the extended form. Read as a classic template, these 30 bytes
    // would be whole and hold no items, so the refusal has to come from those two words and not
    // from running out of data.
    const uint8_t extended[] = {1, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(plat::ParseDialogTemplate(extended, sizeof extended, &t));
}

TEST(DialogTemplate, CreationDataCountsItsOwnSizeWord) {
    // Two items; the first carries creation data whose leading word gives
    // its size with that word included. The second item follows it at the
    // next DWORD boundary.
    const std::vector<uint8_t> header = {
        0, 0, 0, 0x80, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 9, 0, 9, 0,  // two items
        0, 0, 0, 0,    0, 0,                                      // menu, class, title
    };
    // This item stops after its empty text, without a creation size: each entry of `creationData`
    // supplies that word. Header and item take 24 bytes each, so the creation data starts at
    // offset 48.
    const std::vector<uint8_t> first = {0,    0,    0,    0x50, 0, 0, 0, 0, 1,
                                        0,    2,    0,    3,    0, 4, 0, 5, 0,  // item 5
                                        0xFF, 0xFF, 0x82, 0,    0, 0};
    const std::vector<uint8_t> second = {0,    0,    0,    0x50, 0,   0, 0,   0, 6, 0, 7, 0,
                                         8,    0,    9,    0,    10,  0,  // item 10
                                         0xFF, 0xFF, 0x80, 0,    'o', 0, 'k', 0, 0, 0, 0, 0};
    // Size 4 ends at 52, where the second item starts at once; a parser that left the size word
    // out of the count would end at 54 and look for the item at 56. Size 6 ends at 54 and needs
    // two bytes of padding to reach 56.
    const std::vector<uint8_t> creationData[] = {{4, 0, 0xAA, 0xBB}, {6, 0, 1, 2, 3, 4}};
    for (const std::vector<uint8_t> &data : creationData) {
        std::vector<uint8_t> bytes = header;
        bytes.insert(bytes.end(), first.begin(), first.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        bytes.insert(bytes.end(), second.begin(), second.end());
        plat::DialogTemplate t;
        ASSERT_TRUE(plat::ParseDialogTemplate(bytes.data(), bytes.size(), &t)) << data[0];
        ASSERT_EQ(t.items.size(), 2u);
        EXPECT_EQ(t.items[0].id, 5);
        EXPECT_EQ(t.items[1].id, 10) << data[0];
        EXPECT_EQ(t.items[1].className, "Button") << data[0];
        EXPECT_EQ(t.items[1].text, "ok") << data[0];
    }
}

TEST(Templates, CutOrDamagedTemplatesAreNeverReadPastTheirEnd) {
    const plat::ResEntry &dialog = Program(RT_DIALOG, IDD_NAME);
    size_t accepted = 0;
    // Prefixes that parse are counted, not failed one by one, so a broken parser gives a single
    // number.
    cuts::ForEachPrefix(dialog.data, dialog.size, 1, [&](const uint8_t *data, size_t n) {
        plat::DialogTemplate t;
        if (plat::ParseDialogTemplate(data, n, &t)) ++accepted;
    });
    // The last item's text ends the template: no shorter copy is whole.
    EXPECT_EQ(accepted, 0u);
    // A changed byte can still leave a template that parses, so the result is not checked. The
    // point is that the parser comes back without reading outside the bytes it was given.
    cuts::ForEachCorruption(dialog.data, dialog.size, dialog.size,
                            [](const uint8_t *data, size_t n) {
                                plat::DialogTemplate t;
                                plat::ParseDialogTemplate(data, n, &t);
                            });

    const plat::ResEntry &menu = Program(RT_MENU, IDM_MAIN);
    accepted = 0;
    cuts::ForEachPrefix(menu.data, menu.size, 1, [&](const uint8_t *data, size_t n) {
        std::vector<plat::MenuItemTemplate> bar;
        if (plat::ParseMenuTemplate(data, n, &bar)) ++accepted;
        // The list has to be empty after a refusal, so that a caller who overlooks the result does
        // not show half a menu.
        if (bar.empty()) return;
        ADD_FAILURE() << "a refused menu keeps items";
    });
    EXPECT_EQ(accepted, 0u);
    cuts::ForEachCorruption(menu.data, menu.size, menu.size, [](const uint8_t *data, size_t n) {
        std::vector<plat::MenuItemTemplate> bar;
        plat::ParseMenuTemplate(data, n, &bar);
    });
    // Popups nested far deeper than any menu: refused, not recursed into.
    std::vector<uint8_t> deep = {0, 0, 0, 0};
    // Six bytes a level: the popup flag without the end bit, the letter p and its terminator, with
    // no id word because popups have none. Each popup is therefore the first child of the one
    // before it, 5000 levels down in 30004 bytes.
    for (int i = 0; i < 5000; ++i) deep.insert(deep.end(), {0x10, 0, 'p', 0, 0, 0});
    std::vector<plat::MenuItemTemplate> bar;
    EXPECT_FALSE(plat::ParseMenuTemplate(deep.data(), deep.size(), &bar));
}

}  // namespace
