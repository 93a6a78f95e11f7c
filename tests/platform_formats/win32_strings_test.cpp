// LoadStringA on the program's string table: UTF-16 into code page 932,
// cut to the buffer without splitting a double-byte character.
#include <windows.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "res/resource.h"

namespace {

// "tumbra" and the two kana of the title in code page 932.
const char kTitle[] = "tumbra\x82\xDD\x82\xC9";

TEST(LoadStringA, DeliversTheTitleInCodePage932) {
    char buffer[100];
    std::memset(buffer, 'X', sizeof buffer);
    int n = LoadStringA(GetModuleHandleA(nullptr), IDS_APP_TITLE, buffer, sizeof buffer);
    EXPECT_EQ(n, 10);
    EXPECT_STREQ(buffer, kTitle);
}

TEST(LoadStringA, DeliversTheClassName) {
    char buffer[100];
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), IDS_CLASS_NAME, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "ZODEVUD");
}

TEST(LoadStringA, CutsAtTheBufferWithoutSplittingACharacter) {
    struct Case {
        int bufferSize;
        const char *expected;
    } cases[] = {
        {11, kTitle},            // exactly fits with the terminator
        {10, "tumbra\x82\xDD"},  // the last kana would need two more bytes
        {9, "tumbra\x82\xDD"},   // 8 bytes of text: the first kana fits
        {8, "tumbra"},           // 7 bytes: half of the first kana is dropped
        {7, "tumbra"},          {2, "t"}, {1, ""},
    };
    for (const Case &c : cases) {
        char buffer[32];
        std::memset(buffer, 'X', sizeof buffer);
        int n = LoadStringA(GetModuleHandleA(nullptr), IDS_APP_TITLE, buffer, c.bufferSize);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected))) << "size " << c.bufferSize;
        EXPECT_STREQ(buffer, c.expected) << "size " << c.bufferSize;
        EXPECT_EQ(buffer[c.bufferSize], 'X') << "wrote past the buffer, size " << c.bufferSize;
    }
}

TEST(LoadStringA, MissingStringsGiveZeroAndAnEmptyBuffer) {
    // 104 shares the block of 103 but is not defined; 5000 has no block at all.
    for (UINT id : {104u, 96u, 5000u}) {
        char buffer[16] = "unchanged";
        EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer), 0) << id;
        EXPECT_EQ(buffer[0], '\0') << id;
    }
}

TEST(LoadStringA, AnotherModuleHasNoStrings) {
    char buffer[16] = "unchanged";
    HINSTANCE other = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x12340000));
    EXPECT_EQ(LoadStringA(other, IDS_CLASS_NAME, buffer, sizeof buffer), 0);
}

}  // namespace
