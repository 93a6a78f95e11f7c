// wsprintfA's conversions, the table text of the high scores, and its
// 1024-byte bound.
#include <windows.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "tests/win32/under_wine.h"

namespace {

TEST(WsprintfA, FormatsTheHighScoreTable) {
    char buffer[1024];
    int n = wsprintfA(buffer, " 1 : %4d : %s\n 2 : %4d : %s\n 3 : %4d : %s", 12340, "Aki", 5,
                      "nobody", -7, "\x96\xBC\x91\x4F");
    const char expected[] = " 1 : 12340 : Aki\n 2 :    5 : nobody\n 3 :   -7 : \x96\xBC\x91\x4F";
    EXPECT_STREQ(buffer, expected);
    EXPECT_EQ(n, static_cast<int>(sizeof expected - 1));
}

TEST(WsprintfA, Conversions) {
    struct Case {
        const char *format;
        int value;
        const char *expected;
    } cases[] = {
        {"%d", 0, "0"},
        {"%d", -2147483647 - 1, "-2147483648"},
        {"%i", 42, "42"},
        {"%u", -1, "4294967295"},
        {"%x", 0xBEEF, "beef"},
        {"%X", 0xBEEF, "BEEF"},
        {"%#x", 255, "0xff"},
        {"%4d", -12, " -12"},
        {"%-4d|", -12, "-12 |"},
        {"%05d", -12, "-0012"},
        {"%-05d|", 7, "7    |"},
        {"%08X", 0x1A2B, "00001A2B"},
        {"%ld", -5, "-5"},
        {"%lu", 5, "5"},  // no %h with numbers: Windows gives it no meaning
        {"%2d", 12345, "12345"},
        {"%c", 'Q', "Q"},
        {"%3c|", 'Q', "  Q|"},
        {"100%%", 0, "100%"},
        {"%.3d", 7, "007"},
        // Unlike printf, precision 0 keeps the digit of a zero.
        {"[%.0d]", 0, "[0]"},
        {"[%3.0d]", 0, "[  0]"},
        {"[%.0u]", 0, "[0]"},
        {"[%.0x]", 0, "[0]"},
        {"[%.d]", 0, "[0]"},
        {"[%.0d]", 5, "[5]"},
        {"[%.0d]", -5, "[-5]"},
    };
    for (const Case &c : cases) {
        char buffer[64];
        int n = wsprintfA(buffer, c.format, c.value);
        EXPECT_STREQ(buffer, c.expected) << c.format;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected))) << c.format;
    }
}

TEST(WsprintfA, Strings) {
    char buffer[64];
    EXPECT_EQ(wsprintfA(buffer, "[%s]", ""), 2);
    EXPECT_STREQ(buffer, "[]");
    wsprintfA(buffer, "[%6s]", "ab");
    EXPECT_STREQ(buffer, "[    ab]");
    wsprintfA(buffer, "[%-6s]", "ab");
    EXPECT_STREQ(buffer, "[ab    ]");
    wsprintfA(buffer, "[%.2s]", "abcdef");
    EXPECT_STREQ(buffer, "[ab]");
    // Copying a name between table slots.
    char name[10];
    EXPECT_EQ(wsprintfA(name, "%s", "\x82\xDD\x82\xC9"), 4);
    EXPECT_STREQ(name, "\x82\xDD\x82\xC9");
    const WCHAR wide[] = {0x307F, 0x306B, 'x', 0};
    wsprintfA(buffer, "%ls", wide);
    EXPECT_STREQ(buffer, "\x82\xDD\x82\xC9x");
}

// What wsprintfA reports when it had to cut: the 1023 bytes it stored on our
// layer; Wine stores the same but reports 1024.
int CutCount() {
    return UnderWine() ? 1024 : 1023;
}

TEST(WsprintfA, OutputStopsAt1023BytesAndATerminator) {
    std::string big(2000, 'a');
    char buffer[2048];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(wsprintfA(buffer, "%s", big.c_str()), CutCount());
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], 'X');
    EXPECT_EQ(std::strlen(buffer), 1023u);

    // The bound holds for literal text and padding too.
    std::string format(1500, 'b');
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(wsprintfA(buffer, format.c_str()), CutCount());
    EXPECT_EQ(buffer[1024], 'X');
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(wsprintfA(buffer, "%1500d", 1), CutCount());
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], 'X');
}

}  // namespace
