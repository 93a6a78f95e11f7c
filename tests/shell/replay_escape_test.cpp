// What the replay tool prints of the text it reads: no byte of it may drive
// the terminal it prints to.
#include <gtest/gtest.h>
#include <string>

#include "tools/replay/script.h"

// A backslash is doubled, so printed escapes stay unambiguous. The C1 cases mark the edge: C2 9B
// is a control and is escaped, while C2 A0 is left alone.
TEST(ReplayEscaping, ControlCharactersAreWrittenOutAndTextIsLeftAsItIs) {
    struct {
        const char *what;
        // A std::string can hold the NUL case, given its length of 4. Literals are split before
        // "2J" because a hex escape would otherwise take in the digit 2.
        std::string text;
        std::string printed;
    } cases[] = {
        {"plain text", "High Score", "High Score"},
        {"Japanese text", "\xe3\x83\x86\xef\xbe\x8a", "\xe3\x83\x86\xef\xbe\x8a"},
        {"line breaks as the box lines write them", "a\nb\r", "a\\nb\\r"},
        {"a backslash, so that an escape cannot be forged", "a\\x1b", "a\\\\x1b"},
        {"a title change", "\x1b]2;owned\x07", "\\x1b]2;owned\\x07"},
        {"a screen clear", "\x1b[2J", "\\x1b[2J"},
        {"backspace, tab, NUL and DEL", std::string("\b\t\0\x7f", 4), "\\x08\\x09\\x00\\x7f"},
        {"C1 controls in UTF-8 (CSI, NEL)",
         "\xc2\x9b"
         "2J\xc2\x85",
         "\\xc2\\x9b"
         "2J\\xc2\\x85"},
        {"the first character past them", "\xc2\xa0", "\xc2\xa0"},
        {"a lone byte that a terminal may take as CSI",
         "\x9b"
         "2J",
         "\\x9b"
         "2J"},
        {"bytes that are no UTF-8 character", "\xff\xc0\xaf\xed\xa0\x80",
         "\\xff\\xc0\\xaf\\xed\\xa0\\x80"},
        {"a character cut short at the end", "ab\xe3\x83", "ab\\xe3\\x83"},
    };
    // EXPECT_EQ lets the remaining cases run after a failure, and what names the failing one.
    for (const auto &c : cases) EXPECT_EQ(replay::Escaped(c.text), c.printed) << c.what;
}
