/*
 * Checks how SkipProgramName splits a command line: the program name and the blanks after it go,
 * and the rest must come back unchanged. Each table row becomes a test of its own, run through the
 * one parameterised body.
 */
#include "runtime/win32/command_line.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct CommandLineCase {
    const char *what;
    const char *line;
    // Expected remainder, trailing blanks included: "tumbravu.exe /x" leaves "/x", and a name
    // alone leaves an empty string.
    const char *tail;
    // gtest finds this by argument-dependent lookup and shows the label for a failing case;
    // without it the struct would print as raw bytes.
    friend void PrintTo(const CommandLineCase &c, std::ostream *os) { *os << c.what; }
};

class SkipProgramNameTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(SkipProgramNameTest, LeavesWhatFollowsTheName) {
    // The std::string makes this compare characters; two plain char pointers would be compared by
    // address.
    EXPECT_EQ(std::string(SkipProgramName(GetParam().line)), GetParam().tail);
}

// With no name generator given, gtest numbers the cases from 0 in this order, so inserting one
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Lines, SkipProgramNameTest,
    testing::Values(
        CommandLineCase{"empty line", "", ""}, CommandLineCase{"name alone", "tumbravu.exe", ""},
        CommandLineCase{"name and blanks", "tumbravu.exe   ", ""},
        CommandLineCase{"one argument", "tumbravu.exe /x", "/x"},
        CommandLineCase{"tab and spaces before, blanks kept inside and after",
                        "tumbravu.exe \t two  words ", "two  words "},
        CommandLineCase{"path, then a tab", "C:\\GAMES\\TUMBRAVU.EXE\t/x", "/x"},
        // Quoted, the name's own blanks do not end it.
        CommandLineCase{"quoted name with a blank", "\"C:\\My Games\\tumbravu.exe\" /x", "/x"},
        CommandLineCase{"quoted name alone", "\"C:\\My Games\\tumbravu.exe\"", ""},
        CommandLineCase{"quote ends the name without a blank", "\"tumbravu.exe\"/x", "/x"},
        CommandLineCase{"unclosed quote", "\"C:\\My Games\\tumbravu.exe", ""},
        CommandLineCase{"empty quoted name", "\"\" /x", "/x"},
        // Quotes inside the arguments are theirs to keep.
        CommandLineCase{"quoted argument", "tumbravu.exe \"a b\" c", "\"a b\" c"},
        // Shift-JIS folder names: no trail byte is a quote or a blank.
        CommandLineCase{"Japanese folder, quoted", "\"C:\\\x83\x51\x81\x5b\x83\x80\\t.exe\" /x",
                        "/x"},
        CommandLineCase{"Japanese folder", "C:\\\x83\x51\x81\x5b\x83\x80\\t.exe /x", "/x"}));

}  // namespace
