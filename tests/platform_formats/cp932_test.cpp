// Code page 932 both ways, as Windows-31J and not as Shift-JIS.
#include <gtest/gtest.h>
#include <string>

#include "platform/core/formats.h"

namespace {

std::string ToUtf8(const std::string &cp932) {
    return plat::Cp932ToUtf8(cp932.data(), cp932.size());
}

const char kReplacement[] = "\xEF\xBF\xBD";

TEST(Cp932, RoundTripsTheProgramsText) {
    struct Case {
        const char *cp932;
        const char *utf8;
    } cases[] = {
        {"tumbra\x82\xDD\x82\xC9", "tumbraみに"},
        {"\x96\xBC\x91\x4F\x82\xF0\x93\xFC\x97\xCD", "名前を入力"},  // kanji and hiragana
        {"\xCA\xB2\xBD\xBA\xB1", "ﾊｲｽｺｱ"},                           // half-width kana
        {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "ＭＳ Ｐゴシック"},
        {"\x95\x5C\x8E\xA6", "表示"},           // 0x5C as a trail byte
        {"\x5C\x7E", "\\~"},                    // backslash and tilde, not yen and overline
        {"\x81\x60\x81\x61\x81\x7C", "～∥－"},  // where Shift-JIS would differ
        {"\x87\x40\x87\x54\x87\x90", "①Ⅰ≒"},    // NEC row 13
        {"\xFA\x40\xFA\x55", "ⅰ￤"},            // IBM extensions
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ToUtf8(c.cp932), c.utf8) << c.utf8;
    }
    // Back to 932: the same bytes, except that Windows writes the IBM
    // small roman numerals and the NEC "≒" in their preferred forms.
    for (const Case &c : cases) {
        std::string back = plat::Utf8ToCp932(c.utf8);
        if (std::string(c.utf8) == "①Ⅰ≒") {
            EXPECT_EQ(back, "\x87\x40\x87\x54\x81\xE0");
        } else {
            EXPECT_EQ(back, c.cp932) << c.utf8;
        }
    }
}

TEST(Cp932, InvalidBytesBecomeReplacementsWithoutEatingTheNext) {
    struct Case {
        std::string cp932;
        std::string utf8;
    } cases[] = {
        {"a\x80z", std::string("a") + kReplacement + "z"},
        {"a\xA0z", std::string("a") + kReplacement + "z"},
        {"a\xFDz", std::string("a") + kReplacement + "z"},
        // A lead byte followed by what cannot be a trail byte: only the lead is bad.
        {"\x82\x20x", std::string(kReplacement) + " x"},
        // A lone lead byte at the very end.
        {"ok\x82", std::string("ok") + kReplacement},
        {"\x82\xDD\x82", std::string("み") + kReplacement},
        // Embedded NULs are text like any other byte.
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ToUtf8(c.cp932), c.utf8);
    }
}

TEST(Cp932, UnmappableOrBrokenUtf8BecomesAQuestionMark) {
    EXPECT_EQ(plat::Utf8ToCp932("a😀b"), "a?b");
    EXPECT_EQ(plat::Utf8ToCp932("a\xC3z"), "a?z");       // lead byte without its continuation
    EXPECT_EQ(plat::Utf8ToCp932("a\xE3\x81"), "a?");     // cut off at the end
    EXPECT_EQ(plat::Utf8ToCp932("\xFF\xFEok"), "??ok");  // bytes that start nothing
    EXPECT_EQ(plat::Utf8ToCp932("ą"), "?");              // not in the code page
}

TEST(Cp932, Utf16Converts) {
    const uint16_t title[] = {'t', 'u', 'm', 'b', 'r', 'a', 0x307F, 0x306B};
    EXPECT_EQ(plat::Utf16ToCp932(title, 8), "tumbra\x82\xDD\x82\xC9");
    const uint16_t surrogates[] = {0xD83D, 0xDE00, 'x', 0xDC00, 'y', 0xD800};
    EXPECT_EQ(plat::Utf16ToCp932(surrogates, 6), "?x?y?");
}

TEST(Cp932, FitNeverSplitsADoubleByteCharacter) {
    // "aみbに" then a half-width kana: a lead byte may follow a trail byte
    // that looks like a lead byte (0x82 0x82), so boundaries come from the start.
    const std::string text =
        "a\x82\xDD"
        "b\x82\x82\x82\xC9\xB1";
    struct Case {
        size_t maxBytes;
        size_t fit;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 4},
                 {6, 6}, {7, 6}, {8, 8}, {9, 9}, {50, 9}};
    for (const Case &c : cases) {
        EXPECT_EQ(plat::Cp932Fit(text.data(), text.size(), c.maxBytes), c.fit) << c.maxBytes;
    }
    // A trail byte of 0x5C is not a character of its own.
    const std::string table = "\x95\x5C\x95\x5C";
    EXPECT_EQ(plat::Cp932Fit(table.data(), table.size(), 3), 2u);
    // A lone lead byte at the end counts as one byte.
    const std::string lone = "ab\x82";
    EXPECT_EQ(plat::Cp932Fit(lone.data(), lone.size(), 9), 3u);
}

}  // namespace
