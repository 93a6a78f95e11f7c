// Reading replay scripts: the events, comments, and errors with line numbers.
#include <gtest/gtest.h>
#include <sstream>

#include "tools/replay/script.h"

using replay::Event;

namespace {

// Feeds the text to the parser as a stream, byte for byte, so a NUL or a carriage return in a
// std::string reaches it unchanged.
bool Parse(const std::string &text, replay::Script *script, std::string *error) {
    std::istringstream in(text);
    return replay::ParseScript(in, script, error);
}

}  // namespace

TEST(ReplayScript, ReadsEveryKindOfEvent) {
    replay::Script s;
    std::string error;
    ASSERT_TRUE(
        Parse("# a comment line\n"
              "\n"
              "0 down left\n"
              "10 up LEFT   # trailing comment\n"
              "10 down 65\r\n"
              "  20\tclick 150 -3\n"
              "30 release 0 0\n"
              "40 menu 32779\n"
              "50 name \xe3\x81\xbf # kept\n"
              "50 name\n"
              "60 name-cancel\n"
              "70 close\n",
              &s, &error))
        << error;
    ASSERT_EQ(s.events.size(), 10u);
    EXPECT_EQ(s.events[0].type, Event::KeyDown);
    EXPECT_EQ(s.events[0].vk, 0x25u);
    EXPECT_EQ(s.events[0].line, 3);
    EXPECT_EQ(s.events[1].type, Event::KeyUp);
    // LEFT in capitals gives the same key as left, and the comment after it is dropped.
    EXPECT_EQ(s.events[1].vk, 0x25u);
    // The line ends in CR LF; the CR must not become part of the number.
    EXPECT_EQ(s.events[2].vk, 65u);
    EXPECT_EQ(s.events[3].type, Event::Click);
    // Leading spaces and a tab between words are accepted as separators.
    EXPECT_EQ(s.events[3].at, 20u);
    EXPECT_EQ(s.events[3].x, 150);
    EXPECT_EQ(s.events[3].y, -3);
    EXPECT_EQ(s.events[4].type, Event::Release);
    EXPECT_EQ(s.events[5].type, Event::Menu);
    EXPECT_EQ(s.events[5].id, 32779u);
    EXPECT_EQ(s.events[6].type, Event::Name);
    EXPECT_EQ(s.events[6].text, "\xe3\x81\xbf # kept") << "a name is the rest of its line";
    EXPECT_EQ(s.events[7].type, Event::Name);
    // A name with nothing after it is an empty answer, a different event from name-cancel.
    EXPECT_EQ(s.events[7].text, "");
    EXPECT_EQ(s.events[8].type, Event::NameCancel);
    EXPECT_EQ(s.events[9].type, Event::Close);
    EXPECT_TRUE(s.closes);
    // The time of the last event, which here is the close.
    EXPECT_EQ(s.lastTime, 70u);
}

// The edges of what a line may hold: coordinates of signed 16 bits, and a
// time equal to the one before.
TEST(ReplayScript, TakesTheLargestCoordinatesAndEqualTimes) {
    // Both ends of the range are tried for X and for Y; one step beyond, 32768 and -32769 are
    // refused in the bad-line cases. The second event repeats time 5, as only an earlier time is
    // an error.
    replay::Script s;
    std::string error;
    ASSERT_TRUE(Parse("5 click 32767 -32768\n5 release -32768 32767\n", &s, &error)) << error;
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0].x, 32767);
    EXPECT_EQ(s.events[0].y, -32768);
    EXPECT_EQ(s.events[1].at, 5u);
    EXPECT_EQ(s.events[1].x, -32768);
    EXPECT_EQ(s.events[1].y, 32767);
}

// A key is one of the known words or a decimal number from 1 to 255.
TEST(ReplayScript, KeyNames) {
    struct {
        const char *word;
        unsigned vk;
    } cases[] = {{"left", 0x25},   {"right", 0x27}, {"up", 0x26}, {"down", 0x28},
                 {"escape", 0x1B}, {"space", 0x20}, {"13", 13},   {"255", 255}};
    for (const auto &c : cases) {
        unsigned vk = 0;
        EXPECT_TRUE(replay::ParseKey(c.word, &vk)) << c.word;
        EXPECT_EQ(vk, c.vk) << c.word;
    }
    // 0 and 256 lie just outside the range; an unknown word, a sign, hexadecimal and an empty word
    // are refused as well.
    for (const char *bad : {"0", "256", "enter", "-1", "0x25", ""}) {
        unsigned vk = 0;
        EXPECT_FALSE(replay::ParseKey(bad, &vk)) << bad;
    }
}

TEST(ReplayScript, AByteOrderMarkBeginsOnlyTheFirstLine) {
    replay::Script s;
    std::string error;
    ASSERT_TRUE(
        Parse("\xef\xbb\xbf"
              "100 down left\r\n200 close\r\n",
              &s, &error))
        << error;
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0].at, 100u);
    EXPECT_EQ(s.events[0].vk, 0x25u);
    // On the second line the same three bytes are no longer skipped and spoil the time. Only the
    // error is looked at after this call, so reusing s does no harm.
    EXPECT_FALSE(
        Parse("100 down left\n\xef\xbb\xbf"
              "200 close\n",
              &s, &error));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

// A script with no events is valid: parsing succeeds and the last time stays 0.
TEST(ReplayScript, AnEmptyScriptHasNoEvents) {
    replay::Script s;
    std::string error;
    ASSERT_TRUE(Parse("# nothing\n", &s, &error));
    EXPECT_TRUE(s.events.empty());
    EXPECT_FALSE(s.closes);
    EXPECT_EQ(s.lastTime, 0u);
}

// Each case must fail, name the right line and mention what is wrong with it. Where good lines
// come first, the number shows that comments and earlier events are counted.
TEST(ReplayScript, BadLinesAreNamedByNumber) {
    struct {
        const char *script;
        const char *linePrefix;
        const char *mentions;
    } cases[] = {
        {"100 down left\n50 up left\n", "line 2:", "earlier"},
        {"100 down left\n99 up left\n", "line 2:", "earlier"},
        {"# ok\n10 jump\n", "line 2:", "jump"},
        {"ten down left\n", "line 1:", "ten"},
        {"-5 close\n", "line 1:", "-5"},
        {"10\n", "line 1:", "missing"},
        {"10 down\n", "line 1:", "key"},
        {"10 down enter\n", "line 1:", "enter"},
        {"0 close\n1 click 5\n", "line 2:", "X Y"},
        {"1 click a b\n", "line 1:", "a b"},
        {"1 click 40000 1\n", "line 1:", "40000"},
        {"1 click 32768 1\n", "line 1:", "32768"},
        {"1 click 1 -32769\n", "line 1:", "-32769"},
        {"1 release 32768 0\n", "line 1:", "32768"},
        {"1 menu 70000\n", "line 1:", "70000"},
        {"1 menu\n", "line 1:", "command"},
        {"1 close now\n", "line 1:", "now"},
        {"1 down left right\n", "line 1:", "right"},
        {"99999999999 close\n", "line 1:", "99999999999"},
    };
    for (const auto &c : cases) {
        // A fresh script and error for each case, so a message left from the one before cannot
        // satisfy the checks.
        replay::Script s;
        std::string error;
        EXPECT_FALSE(Parse(c.script, &s, &error)) << c.script;
        EXPECT_EQ(error.rfind(c.linePrefix, 0), 0u) << c.script << " -> " << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.script << " -> " << error;
    }
}

// An error quotes a bad word as a short excerpt with every byte a terminal
// could act on escaped: a long word, escape sequences and NUL bytes stay out
// (a line of more than 4096 bytes is refused whole, see below).
TEST(ReplayScript, ErrorsQuoteAShortEscapedExcerptOfTheBadWord) {
    // With "1 down " before it the line has 4007 bytes, still under the limit of 4096, so the bad
    // word is reported and not the length of the line.
    const std::string huge(4000, 'x');
    // The script is a std::string because one case holds a NUL; its length of 11 is given so the
    // text does not stop there. That literal is split so that \0 and the 2 after it are not read
    // as one octal escape.
    struct {
        std::string script;
        const char *shown;
    } cases[] = {
        {"1 down " + huge + "\n", "'xxxxxxxxxxxxxxxxxxxxxxxx' (4000 bytes)"},
        {"1 \x1b[2Jdance\n", "'\\x1b[2Jdance'"},
        {std::string("1 menu 3\0"
                     "2\n",
                     11),
         "'3\\x002'"},
        {"1 click \x07 \xe3\x81\xbf\n", "'\\x07 \\xe3\\x81\\xbf'"},
        {"1 close it's\\\n", "'it\\'s\\\\'"},
        {huge + " close\n", "(4000 bytes)"},
    };
    for (const auto &c : cases) {
        replay::Script s;
        std::string error;
        ASSERT_FALSE(Parse(c.script, &s, &error));
        EXPECT_NE(error.find(c.shown), std::string::npos) << error.substr(0, 200);
        EXPECT_LT(error.size(), 200u) << error.substr(0, 200);
        // Only printable ASCII may appear, so even valid UTF-8 is escaped in an error. The cast
        // gives the byte's value from 0 to 255 where char is signed.
        for (char ch : error) {
            unsigned char b = static_cast<unsigned char>(ch);
            EXPECT_TRUE(b >= 0x20 && b < 0x7F) << "byte " << int(b) << " in " << error;
        }
    }
}

// The name is 1048576 escape bytes long. Comparing the whole message shows that none of them are
// quoted, and the valid first line shows that the number is counted.
TEST(ReplayScript, ALineTooLongForAnyEventIsRefusedByNumber) {
    std::string script = "1 down left\n2 name " + std::string(1 << 20, '\x1b') + "\n3 close\n";
    replay::Script s;
    std::string error;
    ASSERT_FALSE(Parse(script, &s, &error));
    EXPECT_EQ(error, "line 2: longer than 4096 bytes");
}
