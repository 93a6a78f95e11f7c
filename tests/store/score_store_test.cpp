// The score store against real files in the virtual backend's Windows
// directory: the bytes it writes, the settings it loads, the boxes it shows
// and the name dialog.
#include <windows.h>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "engine/game.h"
#include "platform/virtual/vt.h"
#include "store/score_file.h"
#include "store/score_io.h"

namespace {

using Bytes = std::vector<uint8_t>;

const int32_t COLOUR = CMD_SCHEME_COLOUR;
const int32_t MONO = CMD_SCHEME_MONO;
const int32_t PASTEL = CMD_SCHEME_PASTEL;
const int32_t SOUND_ON = CMD_SOUND_ON;
const int32_t SOUND_OFF = CMD_SOUND_OFF;

// What a first start writes, spelled out byte by byte.
const Bytes kFreshFile = {
    0x10, 0xF0,                                                  // header
    0,    0,    0, 0, 'n', 'o', 'b', 'o', 'd', 'y', 0, 0, 0, 0,  // entry 1
    0,    0,    0, 0, 'n', 'o', 'b', 'o', 'd', 'y', 0, 0, 0, 0,  // entry 2
    0,    0,    0, 0, 'n', 'o', 'b', 'o', 'd', 'y', 0, 0, 0, 0,  // entry 3
    0x08, 0x80, 0, 0,                                            // pastel
    0x09, 0x80, 0, 0,                                            // sound on
};

const char kFreshTable[] = " 1 :    0 : nobody\n 2 :    0 : nobody\n 3 :    0 : nobody";

// One entry as the file holds it; `field` is the name field's bytes, padded
// with zeros to 10.
struct Entry {
    int32_t score;
    std::string field;
};

void PutInt32(Bytes &bytes, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back((uint8_t)((uint32_t)value >> (8 * i)));
}

Bytes MakeFile(const std::array<Entry, 3> &entries, int32_t scheme, int32_t sound,
               uint8_t head0 = 0x10, uint8_t head1 = 0xF0) {
    Bytes bytes = {head0, head1};
    for (const Entry &e : entries) {
        PutInt32(bytes, e.score);
        std::string field = e.field;
        field.resize(10, '\0');
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    PutInt32(bytes, scheme);
    PutInt32(bytes, sound);
    return bytes;
}

int32_t Int32At(const Bytes &bytes, size_t offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= (uint32_t)bytes[offset + i] << (8 * i);
    return (int32_t)u;
}

// The name stored at `offset`, up to its terminator or the field's end.
std::string NameAt(const Bytes &bytes, size_t offset) {
    std::string name;
    for (size_t i = 0; i < 10 && bytes[offset + i] != 0; ++i) name += (char)bytes[offset + i];
    return name;
}

std::string ScorePath() {
    return vt::WindowsDir() + "/Vuzarivo.hsc";
}

bool ScoreFileExists() {
    return std::filesystem::exists(ScorePath());
}

Bytes ReadScoreFile() {
    std::ifstream in(ScorePath(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteScoreFile(const Bytes &bytes) {
    std::ofstream out(ScorePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
}

class ScoreStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vt::Reset();
        savedScheme = 0;
        savedSound = 0;
        std::memset(playerName, 0, sizeof playerName);
        hInst = GetModuleHandleA(NULL);
        // The store reads only the finished game's score; a game with no
        // window behind it is enough.
        theGame = new Game(hInst, NULL);
    }
    void TearDown() override {
        delete theGame;
        theGame = NULL;
    }

    void Record(int32_t score) {
        theGame->score = score;
        RecordHighScore(NULL);
    }

    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const vt::Call &c : vt::JournalOf("MessageBoxA")) texts.push_back(c.text);
        return texts;
    }
    static size_t Dialogs() { return vt::JournalOf("DialogBoxParamA").size(); }
};

TEST_F(ScoreStoreTest, FirstStartCreatesTheFreshFileAndTheDefaults) {
    ASSERT_FALSE(ScoreFileExists());
    LoadScoreFile();
    EXPECT_EQ(ReadScoreFile(), kFreshFile);
    EXPECT_EQ(savedScheme, PASTEL);
    EXPECT_EQ(savedSound, SOUND_ON);

    ShowHighScores(NULL);
    std::vector<vt::Call> boxes = vt::JournalOf("MessageBoxA");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kFreshTable);
    EXPECT_EQ(boxes[0].caption, "High Score");
    ASSERT_EQ(boxes[0].args.size(), 1u);
    EXPECT_EQ(boxes[0].args[0], (int64_t)MB_OK);
    EXPECT_EQ(ReadScoreFile(), kFreshFile);
}

struct SettingsCase {
    int32_t schemeField;
    int32_t soundField;
    int32_t scheme;
    int32_t sound;
};

TEST_F(ScoreStoreTest, LoadValidatesEachSettingOnItsOwn) {
    const SettingsCase cases[] = {
        {7, SOUND_OFF, PASTEL, SOUND_OFF},
        {MONO, 0, MONO, SOUND_ON},
        {COLOUR, SOUND_OFF, COLOUR, SOUND_OFF},
        {PASTEL, SOUND_ON, PASTEL, SOUND_ON},
        {SOUND_ON, PASTEL, PASTEL, SOUND_ON},
        {COLOUR - 1, SOUND_OFF + 1, PASTEL, SOUND_ON},
        {(int32_t)0x80008006u, (int32_t)0x00018009u, PASTEL, SOUND_ON},
    };
    for (const SettingsCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.schemeField << " / " << c.soundField);
        vt::Reset();
        Bytes file =
            MakeFile({{{300, "ann"}, {200, "bob"}, {100, "cy"}}}, c.schemeField, c.soundField);
        WriteScoreFile(file);
        LoadScoreFile();
        EXPECT_EQ(savedScheme, c.scheme);
        EXPECT_EQ(savedSound, c.sound);
        // Corrections wait for the exit write.
        EXPECT_EQ(ReadScoreFile(), file);
    }
}

struct BestThreeCase {
    int32_t score;
    bool entered;
    std::array<Entry, 3> after;
    const char *box;
};

TEST_F(ScoreStoreTest, NewScoreTakesTheFirstEntryItBeats) {
    const std::array<Entry, 3> before = {{{100, "ann"}, {50, "bobby"}, {0, "cy"}}};
    // A name moves as a string: the bytes after its terminator keep those of
    // the name it replaced.
    const BestThreeCase cases[] = {
        {120,
         true,
         {{{120, "zed"}, {100, std::string("ann\0y", 5)}, {50, "bobby"}}},
         " 1 :  120 : zed\n 2 :  100 : ann\n 3 :   50 : bobby"},
        {100,
         true,
         {{{100, "ann"}, {100, std::string("zed\0y", 5)}, {50, "bobby"}}},
         " 1 :  100 : ann\n 2 :  100 : zed\n 3 :   50 : bobby"},
        {60,
         true,
         {{{100, "ann"}, {60, std::string("zed\0y", 5)}, {50, "bobby"}}},
         " 1 :  100 : ann\n 2 :   60 : zed\n 3 :   50 : bobby"},
        {10,
         true,
         {{{100, "ann"}, {50, "bobby"}, {10, "zed"}}},
         " 1 :  100 : ann\n 2 :   50 : bobby\n 3 :   10 : zed"},
        {99999,
         true,
         {{{99999, "zed"}, {100, std::string("ann\0y", 5)}, {50, "bobby"}}},
         " 1 : 99999 : zed\n 2 :  100 : ann\n 3 :   50 : bobby"},
        {0, false, before, nullptr},
    };
    for (const BestThreeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        vt::Reset();
        std::memset(playerName, 0, sizeof playerName);
        const Bytes file = MakeFile(before, COLOUR, SOUND_OFF);
        WriteScoreFile(file);
        if (c.entered) vt::AnswerDialog("zed");
        Record(c.score);

        EXPECT_EQ(ReadScoreFile(), MakeFile(c.after, COLOUR, SOUND_OFF));
        std::vector<std::string> boxes = BoxTexts();
        if (c.entered) {
            EXPECT_EQ(Dialogs(), 1u);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.box);
            EXPECT_EQ(vt::JournalOf("MessageBoxA")[0].caption, "High Score");
        } else {
            EXPECT_EQ(Dialogs(), 0u);
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// Another running copy writes the file while the name dialog is open; the new
// score goes into what the file holds when the dialog ends.
struct MeanwhileCase {
    const char *what;
    bool fileRemains;          // false: the file is deleted meanwhile
    std::array<Entry, 3> now;  // the file's entries when the dialog ends
    int32_t scheme, sound;     // and its settings
    bool written;              // whether the pass writes
    std::array<Entry, 3> after;
    const char *box;
};

TEST_F(ScoreStoreTest, NameDialogEntersIntoTheFileAsItIsWhenItEnds) {
    const std::array<Entry, 3> before = {{{100, "ann"}, {50, "bob"}, {0, "cy"}}};
    const MeanwhileCase cases[] = {
        {"a better score came",
         true,
         {{{200, "bee"}, {100, "ann"}, {50, "bob"}}},
         COLOUR,
         SOUND_OFF,
         true,
         {{{200, "bee"}, {100, "ann"}, {60, "zed"}}},
         " 1 :  200 : bee\n 2 :  100 : ann\n 3 :   60 : zed"},
        {"a lower score came",
         true,
         {{{100, "ann"}, {55, "bee"}, {50, "bob"}}},
         COLOUR,
         SOUND_OFF,
         true,
         {{{100, "ann"}, {60, "zed"}, {55, "bee"}}},
         " 1 :  100 : ann\n 2 :   60 : zed\n 3 :   55 : bee"},
        {"no longer beats any",
         true,
         {{{300, "bee"}, {200, "bee"}, {60, "bee"}}},
         COLOUR,
         SOUND_OFF,
         false,
         {{{300, "bee"}, {200, "bee"}, {60, "bee"}}},
         " 1 :  300 : bee\n 2 :  200 : bee\n 3 :   60 : bee"},
        {"settings changed",
         true,
         before,
         MONO,
         SOUND_ON,
         true,
         {{{100, "ann"}, {60, "zed"}, {50, "bob"}}},
         " 1 :  100 : ann\n 2 :   60 : zed\n 3 :   50 : bob"},
        {"the file was deleted",
         false,
         {},
         0,
         0,
         false,
         {},
         " 1 :  100 : ann\n 2 :   60 : zed\n 3 :   50 : bob"},
    };
    for (const MeanwhileCase &c : cases) {
        SCOPED_TRACE(c.what);
        vt::Reset();
        std::memset(playerName, 0, sizeof playerName);
        WriteScoreFile(MakeFile(before, COLOUR, SOUND_OFF));
        const Bytes now = MakeFile(c.now, c.scheme, c.sound);
        vt::AnswerDialog("zed", [&c, &now]() {
            if (c.fileRemains) {
                WriteScoreFile(now);
            } else {
                std::filesystem::remove(ScorePath());
            }
        });
        Record(60);

        EXPECT_EQ(Dialogs(), 1u);
        EXPECT_EQ(ScoreFileExists(), c.fileRemains);
        if (c.fileRemains) {
            EXPECT_EQ(ReadScoreFile(), c.written ? MakeFile(c.after, c.scheme, c.sound) : now);
        }
        EXPECT_EQ(vt::JournalOf("WriteFile").empty(), !c.written);
        ASSERT_EQ(BoxTexts().size(), 1u);
        EXPECT_EQ(BoxTexts()[0], c.box);
    }
}

TEST_F(ScoreStoreTest, FreshTableIgnoresAScoreOfZero) {
    LoadScoreFile();
    Record(0);
    EXPECT_EQ(Dialogs(), 0u);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(ReadScoreFile(), kFreshFile);
}

TEST_F(ScoreStoreTest, StoredNegativeScoreIsNeverBeaten) {
    struct Case {
        std::array<Entry, 3> before;
        int32_t score;
        std::array<Entry, 3> after;  // score 0 in the first entry: nothing entered
        const char *box;
    };
    const Case cases[] = {
        {{{{-1, "top"}, {-2, "mid"}, {-3, "low"}}}, 99999, {}, nullptr},
        {{{{100, "ann"}, {-7, "neg"}, {0, "cy"}}},
         50,
         {{{100, "ann"}, {-7, "neg"}, {50, "new"}}},
         " 1 :  100 : ann\n 2 :   -7 : neg\n 3 :   50 : new"},
        // Shifted down and dropped, but never displaced by the new score.
        {{{{500, "ann"}, {(int32_t)0x80000000u, "neg"}, {7, "cy"}}},
         600,
         {{{600, "new"}, {500, std::string("ann", 3)}, {(int32_t)0x80000000u, "neg"}}},
         " 1 :  600 : new\n 2 :  500 : ann\n 3 : -2147483648 : neg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        vt::Reset();
        const Bytes file = MakeFile(c.before, MONO, SOUND_ON);
        WriteScoreFile(file);
        if (c.box != nullptr) vt::AnswerDialog("new");
        Record(c.score);
        if (c.box == nullptr) {
            EXPECT_EQ(Dialogs(), 0u);
            EXPECT_TRUE(BoxTexts().empty());
            EXPECT_EQ(ReadScoreFile(), file);
        } else {
            EXPECT_EQ(ReadScoreFile(), MakeFile(c.after, MONO, SOUND_ON));
            ASSERT_EQ(BoxTexts().size(), 1u);
            EXPECT_EQ(BoxTexts()[0], c.box);
        }
    }
}

struct TypedCase {
    const char *label;
    std::string typed;  // code page 932 bytes
    std::string kept;
};

TEST_F(ScoreStoreTest, NameKeepsAtMostNineBytesOfWholeCharacters) {
    const std::string a = "\x82\xA0";      // a hiragana letter, lead byte first
    const std::string kanji = "\x88\x9F";  // its trail byte lies in the lead range
    const TypedCase cases[] = {
        {"twelve letters", "ABCDEFGHIJKL", "ABCDEFGHI"},
        {"nine letters", "ABCDEFGHI", "ABCDEFGHI"},
        {"double-byte across the limit", "ABCDEFGH" + a, "ABCDEFGH"},
        {"double-byte ending at the limit", "ABCDEFG" + a + "Z", "ABCDEFG" + a},
        {"trail byte at the limit", "A" + kanji + kanji + kanji + kanji + "X",
         "A" + kanji + kanji + kanji + kanji},
        {"five double-byte", kanji + kanji + kanji + kanji + kanji, kanji + kanji + kanji + kanji},
        {"half-width kana", std::string(12, '\xB1'), std::string(9, '\xB1')},
        {"nothing typed", "", ""},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.label);
        vt::Reset();
        std::memset(playerName, 0, sizeof playerName);
        LoadScoreFile();
        vt::AnswerDialog(c.typed);
        Record(500);
        Bytes file = ReadScoreFile();
        ASSERT_EQ(file.size(), 52u);
        EXPECT_EQ(Int32At(file, 2), 500);
        EXPECT_EQ(NameAt(file, 6), c.kept);
        // The name is copied as a string over "nobody": the bytes after its
        // terminator keep what they held. playerName ends in zeros.
        std::string field(file.begin() + 6, file.begin() + 16);
        std::string expectedField = std::string("nobody\0\0\0\0", 10);
        expectedField.replace(0, c.kept.size() + 1, c.kept + '\0');
        EXPECT_EQ(field, expectedField);
        std::string expectedName = c.kept;
        expectedName.resize(10, '\0');
        EXPECT_EQ(std::string(playerName, sizeof playerName), expectedName);
        ASSERT_EQ(BoxTexts().size(), 1u);
        EXPECT_EQ(BoxTexts()[0],
                  " 1 :  500 : " + c.kept + "\n 2 :    0 : nobody\n 3 :    0 : nobody");
    }
}

// The fitting itself, on text no edit control would hand over: a lead byte
// whose partner is missing is never kept, at the end of the text or of the
// bytes there are.
TEST(NameLength, KeepsWholeCharactersOnly) {
    struct Case {
        const char *label;
        std::string text;  // code page 932 bytes, the NUL included where there is one
        int size;
        int length;
    } cases[] = {
        {"a lone lead byte after letters", std::string("ABC\x82\0", 5), 64, 3},
        {"a lone lead byte alone", std::string("\x82\0", 2), 64, 0},
        {"a lone lead byte after a whole one", std::string("AB\x82\xA0\x82\0", 7), 64, 4},
        {"a lone lead byte at the ninth byte", std::string("ABCDEFGH\x82\0", 10), 64, 8},
        {"a lead byte at the end of the bytes", "abcdefghi\x82", 10, 9},
        {"a lead byte as the last of the bytes", "ABC\x82", 4, 3},
        {"a whole pair at the end of the bytes", "12345678\x82\xA0", 10, 8},
        {"a trail byte in the lead range", std::string("\x88\x9F\x88\0", 4), 64, 2},
        {"a whole pair", std::string("\x82\xA0\0", 3), 64, 2},
        {"letters only", std::string("ABCDEFGHIJKL\0", 13), 64, 9},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NameLength(c.text.data(), c.size), c.length) << c.label;
    }
}

// The lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC: at the ninth byte, one of
// them starts a pair that does not fit and is left out, any other byte is a
// character of its own and stays.
TEST(NameLength, EachLeadRangeEndToEndStartsAPair) {
    const struct {
        uint8_t byte;
        bool lead;
    } cases[] = {{0x80, false}, {0x81, true},  {0x9F, true}, {0xA0, false},
                 {0xDF, false}, {0xE0, true},  {0xEF, true}, {0xF0, true},
                 {0xFC, true},  {0xFD, false}, {0xFF, false}};
    for (const auto &c : cases) {
        std::string text = std::string("ABCDEFGH") + static_cast<char>(c.byte) + "@";
        text.push_back('\0');
        EXPECT_EQ(NameLength(text.data(), 64), c.lead ? 8 : 9) << std::hex << int(c.byte);
    }
}

TEST_F(ScoreStoreTest, CancelInTheFirstDialogGivesAnEmptyName) {
    LoadScoreFile();
    vt::CancelDialog();
    Record(250);
    Bytes file = ReadScoreFile();
    EXPECT_EQ(Int32At(file, 2), 250);
    EXPECT_EQ(NameAt(file, 6), "");
    EXPECT_EQ(playerName[0], 0);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], " 1 :  250 : \n 2 :    0 : nobody\n 3 :    0 : nobody");
}

TEST_F(ScoreStoreTest, LaterDialogsOfARunOfferTheLastName) {
    LoadScoreFile();
    vt::AnswerDialog("alice");
    Record(120);
    // The dialog opens with "alice" selected: typing replaces it.
    vt::AnswerDialog("bo");
    Record(130);
    // Cancel keeps the name of this run for the new entry too.
    vt::CancelDialog();
    Record(140);
    EXPECT_EQ(Dialogs(), 3u);
    Bytes file = ReadScoreFile();
    EXPECT_EQ(Int32At(file, 2), 140);
    EXPECT_EQ(NameAt(file, 6), "bo");
    EXPECT_EQ(Int32At(file, 16), 130);
    EXPECT_EQ(NameAt(file, 20), "bo");
    EXPECT_EQ(Int32At(file, 30), 120);
    EXPECT_EQ(NameAt(file, 34), "alice");
    EXPECT_STREQ(playerName, "bo");
}

TEST_F(ScoreStoreTest, EnterAloneTakesTheNameTheDialogOpensWith) {
    LoadScoreFile();
    vt::AnswerDialog("carol");
    Record(120);
    // The player only presses Enter: the edit control already holds the
    // last name, and it has the focus.
    vt::LeaveDialogsToInput(true);
    vt::KeyDown(vt::Now() + 10, VK_RETURN);
    Record(130);
    // End and Backspace edit the name offered rather than replace it.
    vt::KeyDown(vt::Now() + 10, VK_END);
    vt::KeyDown(vt::Now() + 20, VK_BACK);
    vt::KeyDown(vt::Now() + 30, VK_RETURN);
    Record(140);
    vt::LeaveDialogsToInput(false);
    EXPECT_EQ(Dialogs(), 3u);
    Bytes file = ReadScoreFile();
    EXPECT_EQ(NameAt(file, 34), "carol");
    EXPECT_EQ(NameAt(file, 20), "carol");
    EXPECT_EQ(NameAt(file, 6), "caro") << "End, then Backspace removes one letter";
    EXPECT_STREQ(playerName, "caro");
}

TEST_F(ScoreStoreTest, NameDialogButtonsAreKnownByTheLowWordAlone) {
    // Both buttons end the dialog with 1, whatever the notification code in
    // the high word; Cancel leaves the name as it was.
    std::strcpy(playerName, "kept");
    EXPECT_EQ(NameDlgProc(NULL, WM_COMMAND, MAKEWPARAM(IDCANCEL, 7), 0), TRUE);
    EXPECT_STREQ(playerName, "kept");
    EXPECT_EQ(NameDlgProc(NULL, WM_COMMAND, MAKEWPARAM(IDOK, 1), 0), TRUE);
    std::vector<vt::Call> ends = vt::JournalOf("EndDialog");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].args, (std::vector<int64_t>{1}));
    EXPECT_EQ(ends[1].args, (std::vector<int64_t>{1}));
}

TEST_F(ScoreStoreTest, NameDialogIgnoresOtherCommandsAndMessages) {
    EXPECT_EQ(NameDlgProc(NULL, WM_COMMAND, 3, 0), FALSE);
    EXPECT_EQ(NameDlgProc(NULL, WM_COMMAND, IDC_NAME_EDIT, 0), FALSE);
    EXPECT_EQ(NameDlgProc(NULL, WM_TIMER, 1, 0), FALSE);
    EXPECT_EQ(NameDlgProc(NULL, WM_PAINT, 0, 0), FALSE);
    EXPECT_TRUE(vt::JournalOf("EndDialog").empty());
}

TEST_F(ScoreStoreTest, FileDeletedWhileRunning) {
    LoadScoreFile();
    ASSERT_TRUE(std::filesystem::remove(ScorePath()));
    vt::ClearJournal();
    vt::AnswerDialog("lost");
    Record(700);
    EXPECT_EQ(Dialogs(), 0u);
    EXPECT_TRUE(BoxTexts().empty());
    savedScheme = MONO;
    SaveSettings();
    EXPECT_FALSE(ScoreFileExists());
    EXPECT_TRUE(vt::JournalOf("WriteFile").empty());
    // The table box still comes, with the empty table.
    ShowHighScores(NULL);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], kFreshTable);
    EXPECT_FALSE(ScoreFileExists());
    // The next start makes a fresh file.
    LoadScoreFile();
    EXPECT_EQ(ReadScoreFile(), kFreshFile);
}

TEST_F(ScoreStoreTest, EntryPassKeepsTheFileSettingsAndTheExitPassStoresNewOnes) {
    const std::array<Entry, 3> table = {{{300, "ann"}, {200, "bob"}, {100, "cy"}}};
    WriteScoreFile(MakeFile(table, COLOUR, SOUND_OFF));
    LoadScoreFile();
    ASSERT_EQ(savedScheme, COLOUR);
    ASSERT_EQ(savedSound, SOUND_OFF);
    savedScheme = MONO;
    savedSound = SOUND_ON;
    vt::AnswerDialog("dee");
    Record(150);
    const std::array<Entry, 3> after = {{{300, "ann"}, {200, "bob"}, {150, "dee"}}};
    EXPECT_EQ(ReadScoreFile(), MakeFile(after, COLOUR, SOUND_OFF));
    SaveSettings();
    EXPECT_EQ(ReadScoreFile(), MakeFile(after, MONO, SOUND_ON));
}

TEST_F(ScoreStoreTest, WrongHeaderIsReadAndPutRightByEveryWrite) {
    const std::array<Entry, 3> table = {{{300, "ann"}, {200, "bob"}, {100, "cy"}}};
    const Bytes damaged = MakeFile(table, MONO, SOUND_OFF, 0xAB, 0x00);

    WriteScoreFile(damaged);
    LoadScoreFile();
    EXPECT_EQ(savedScheme, MONO);
    EXPECT_EQ(savedSound, SOUND_OFF);
    EXPECT_EQ(ReadScoreFile(), damaged);
    ShowHighScores(NULL);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], " 1 :  300 : ann\n 2 :  200 : bob\n 3 :  100 : cy");
    SaveSettings();
    EXPECT_EQ(ReadScoreFile(), MakeFile(table, MONO, SOUND_OFF));

    WriteScoreFile(damaged);
    vt::AnswerDialog("eve");
    Record(150);
    EXPECT_EQ(ReadScoreFile(),
              MakeFile({{{300, "ann"}, {200, "bob"}, {150, "eve"}}}, MONO, SOUND_OFF));
}

TEST_F(ScoreStoreTest, NameWithoutTerminatorIsReadAsItsFirstNineBytes) {
    // The second field's last byte is a lead byte whose partner would lie in
    // the next field; the third field holds a character across bytes 8 and 9.
    const std::array<Entry, 3> table = {
        {{300, "ABCDEFGHIJ"}, {200, "abcdefghi\x82"}, {100, "12345678\x82\xA0"}}};
    WriteScoreFile(MakeFile(table, COLOUR, SOUND_ON));
    ShowHighScores(NULL);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], " 1 :  300 : ABCDEFGHI\n 2 :  200 : abcdefghi\n 3 :  100 : 12345678");
    savedScheme = COLOUR;
    savedSound = SOUND_ON;
    SaveSettings();
    EXPECT_EQ(
        ReadScoreFile(),
        MakeFile({{{300, "ABCDEFGHI"}, {200, "abcdefghi"}, {100, "12345678"}}}, COLOUR, SOUND_ON));
}

// Every pass opens the file for reading and writing without sharing, moves
// one field per call from the start, and closes it before it returns; a pass
// that writes what it read goes back to the start in between, holding the
// file all the while.
TEST_F(ScoreStoreTest, PassesMoveOneFieldPerCallAndClose) {
    auto fileCalls = []() {
        std::string out;
        for (const vt::Call &c : vt::Journal()) {
            if (c.name == "CreateFileA") {
                EXPECT_EQ((uint32_t)c.args[0], (uint32_t)(GENERIC_READ | GENERIC_WRITE));
                EXPECT_EQ(c.args[1], 0);
                out += c.args[2] == OPEN_EXISTING ? "open"
                       : c.args[2] == CREATE_NEW  ? "create"
                                                  : "?";
                out += c.args[3] ? " " : "-failed ";
            } else if (c.name == "SetFilePointer") {
                out += c.args[0] == 0 && c.args[1] == FILE_BEGIN ? "rewind " : "seek ";
            } else if (c.name == "ReadFile") {
                out += "r" + std::to_string(c.args[0]) + " ";
            } else if (c.name == "WriteFile") {
                out += "w" + std::to_string(c.args[0]) + " ";
            } else if (c.name == "CloseHandle") {
                out += "close ";
            } else if (c.name == "DialogBoxParamA") {
                out += "dialog" + std::to_string(c.args[0]) + " ";
            } else if (c.name == "MessageBoxA") {
                out += "box ";
            }
        }
        vt::ClearJournal();
        return out;
    };
    const std::string reads = "r2 r4 r10 r4 r10 r4 r10 ";
    const std::string writes = "w2 w4 w10 w4 w10 w4 w10 w4 w4 ";

    LoadScoreFile();
    EXPECT_EQ(fileCalls(), "open-failed create " + writes + "close ");
    LoadScoreFile();
    EXPECT_EQ(fileCalls(), "open " + reads + "r4 r4 close ");
    ShowHighScores(NULL);
    EXPECT_EQ(fileCalls(), "open " + reads + "close box ");
    vt::AnswerDialog("fay");
    Record(10);
    EXPECT_EQ(fileCalls(), "open " + reads + "r4 r4 close dialog131 open " + reads +
                               "r4 r4 rewind " + writes + "close box ");
    SaveSettings();
    EXPECT_EQ(fileCalls(), "open " + reads + "rewind " + writes + "close ");
}

// A model of a short file: the bytes it holds, and for the rest what each
// pass is meant to take instead.
struct ShortFile {
    Bytes full;  // a well-formed file followed by a tail
    size_t length;

    bool Holds(size_t offset) const { return offset < length; }
    uint8_t Or(size_t offset, uint8_t fill) const { return Holds(offset) ? full[offset] : fill; }
    Bytes Mixed(const Bytes &fill) const {
        Bytes out(52);
        for (size_t i = 0; i < 52; ++i) out[i] = Or(i, fill[i]);
        return out;
    }
};

int32_t ValidScheme(int32_t v) {
    return v == COLOUR || v == MONO || v == PASTEL ? v : PASTEL;
}
int32_t ValidSound(int32_t v) {
    return v == SOUND_ON || v == SOUND_OFF ? v : SOUND_ON;
}

TEST_F(ScoreStoreTest, FilesOfEveryLengthUpToSixty) {
    Bytes full = MakeFile({{{(int32_t)0x01020304, "alpha"},
                            {(int32_t)0x00000200, "betagamma"},
                            {(int32_t)0x00000100, "om"}}},
                          MONO, SOUND_OFF);
    const std::string tail = "TAILtail";
    full.insert(full.end(), tail.begin(), tail.end());
    const Bytes zero(52, 0);

    for (size_t n = 0; n <= 60; ++n) {
        SCOPED_TRACE(testing::Message() << n << " bytes");
        const ShortFile file = {full, n};
        const Bytes original(full.begin(), full.begin() + n);
        const size_t writtenLength = n > 52 ? n : 52;

        // Start-up: missing settings bytes count as zero, then validation.
        vt::Reset();
        WriteScoreFile(original);
        LoadScoreFile();
        const Bytes zeroFilled = file.Mixed(zero);
        EXPECT_EQ(savedScheme, ValidScheme(Int32At(zeroFilled, 44)));
        EXPECT_EQ(savedSound, ValidSound(Int32At(zeroFilled, 48)));
        EXPECT_EQ(ReadScoreFile(), original);

        // The table shows the empty table's bytes where the file has none.
        const Bytes withEmpty = file.Mixed(kFreshFile);
        ShowHighScores(NULL);
        ASSERT_EQ(BoxTexts().size(), 1u);
        char expectedBox[128];
        std::snprintf(
            expectedBox, sizeof expectedBox, " 1 : %4d : %s\n 2 : %4d : %s\n 3 : %4d : %s",
            Int32At(withEmpty, 2), NameAt(withEmpty, 6).c_str(), Int32At(withEmpty, 16),
            NameAt(withEmpty, 20).c_str(), Int32At(withEmpty, 30), NameAt(withEmpty, 34).c_str());
        EXPECT_EQ(BoxTexts()[0], expectedBox);

        // The exit write: a whole 52-byte start, the entries as the table
        // above, the settings in effect, any tail kept.
        SaveSettings();
        Bytes expected = withEmpty;
        expected[0] = 0x10;
        expected[1] = 0xF0;
        Bytes settings;
        PutInt32(settings, savedScheme);
        PutInt32(settings, savedSound);
        std::copy(settings.begin(), settings.end(), expected.begin() + 44);
        if (n > 52) expected.insert(expected.end(), full.begin() + 52, full.begin() + n);
        EXPECT_EQ(ReadScoreFile(), expected);

        // The entry pass: the same entries, the settings bytes the file held
        // and the defaults' bytes for the rest.
        vt::Reset();
        WriteScoreFile(original);
        vt::AnswerDialog("new");
        Record(0x7FFFFFFF);
        Bytes written = ReadScoreFile();
        ASSERT_EQ(written.size(), writtenLength);
        EXPECT_EQ(written[0], 0x10);
        EXPECT_EQ(written[1], 0xF0);
        EXPECT_EQ(Int32At(written, 2), 0x7FFFFFFF);
        EXPECT_EQ(NameAt(written, 6), "new");
        EXPECT_EQ(Int32At(written, 16), Int32At(withEmpty, 2));
        EXPECT_EQ(NameAt(written, 20), NameAt(withEmpty, 6));
        EXPECT_EQ(Int32At(written, 30), Int32At(withEmpty, 16));
        EXPECT_EQ(NameAt(written, 34), NameAt(withEmpty, 20));
        EXPECT_EQ(Bytes(written.begin() + 44, written.begin() + 52),
                  Bytes(withEmpty.begin() + 44, withEmpty.begin() + 52));
        EXPECT_EQ(Bytes(written.begin() + 52, written.end()),
                  Bytes(original.begin() + (n > 52 ? 52 : n), original.end()));
        for (size_t field : {6u, 20u, 34u}) {
            EXPECT_LT(NameAt(written, field).size(), 10u) << "name at " << field;
        }
    }
}

// The score file held open, as another running copy holds it during its
// pass: taken with share mode 0, let go once the store has slept `sleeps`
// times (never with -1). Every call the store makes is kept in `calls`.
class HeldFile {
  public:
    explicit HeldFile(int sleeps) : sleeps_(sleeps) {
        vt::JournalTo([this](const vt::Call &c) { Note(c); });
    }
    ~HeldFile() {
        vt::JournalTo(nullptr);
        Release();
    }
    void Take() {
        char dir[MAX_PATH];
        UINT length = GetWindowsDirectoryA(dir, MAX_PATH);
        std::string path = std::string(dir, length) + "\\Vuzarivo.hsc";
        handle_ = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(handle_, INVALID_HANDLE_VALUE);
        slept_ = 0;
        sleptMs_ = 0;
    }
    void Release() {
        if (handle_ == INVALID_HANDLE_VALUE) return;
        HANDLE h = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        CloseHandle(h);
    }
    uint32_t sleptMs() const { return sleptMs_; }
    size_t Count(const std::string &name) const {
        size_t n = 0;
        for (const vt::Call &c : calls) n += c.name == name;
        return n;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const vt::Call &c : calls)
            if (c.name == "MessageBoxA") texts.push_back(c.text);
        return texts;
    }
    std::vector<vt::Call> calls;

  private:
    void Note(const vt::Call &c) {
        calls.push_back(c);
        if (c.name != "Sleep" || handle_ == INVALID_HANDLE_VALUE) return;
        sleptMs_ += (uint32_t)c.args[0];
        if (++slept_ == sleeps_) Release();
    }
    int sleeps_;
    int slept_ = 0;
    uint32_t sleptMs_ = 0;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

TEST_F(ScoreStoreTest, BusyFileIsTriedAgainForAWhileThenLeftAsItIs) {
    const std::array<Entry, 3> table = {{{300, "ann"}, {200, "bob"}, {100, "cy"}}};
    const Bytes file = MakeFile(table, MONO, SOUND_OFF);
    const std::string shown = " 1 :  300 : ann\n 2 :  200 : bob\n 3 :  100 : cy";
    const std::string entered = " 1 :  300 : ann\n 2 :  250 : eve\n 3 :  200 : bob";
    const Bytes withEntry = MakeFile({{{300, "ann"}, {250, "eve"}, {200, "bob"}}}, MONO, SOUND_OFF);
    enum Pass { Load, Show, Entry, EntryAfterDialog, Save };
    struct Case {
        const char *what;
        Pass pass;
        int releaseAfter;  // sleeps of the store; -1: held all the time
        Bytes after;
        std::string box;  // the box shown, if any
    };
    const Bytes saved = MakeFile(table, COLOUR, SOUND_ON);
    const Case cases[] = {
        {"start-up, let go", Load, 3, file, ""},
        {"start-up, held", Load, -1, file, ""},
        {"table, let go", Show, 3, file, shown},
        {"table, held", Show, -1, file, kFreshTable},
        {"entry, let go", Entry, 3, withEntry, entered},
        {"entry, held", Entry, -1, file, ""},
        {"entry after the dialog, let go", EntryAfterDialog, 3, withEntry, entered},
        {"entry after the dialog, held", EntryAfterDialog, -1, file, entered},
        {"exit, let go", Save, 3, saved, ""},
        {"exit, held", Save, -1, file, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vt::Reset();
        std::memset(playerName, 0, sizeof playerName);
        WriteScoreFile(file);
        HeldFile held(c.releaseAfter);
        if (c.pass != EntryAfterDialog) held.Take();
        switch (c.pass) {
            case Load:
                LoadScoreFile();
                EXPECT_EQ(savedScheme, c.releaseAfter < 0 ? PASTEL : MONO);
                EXPECT_EQ(savedSound, c.releaseAfter < 0 ? SOUND_ON : SOUND_OFF);
                break;
            case Show:
                ShowHighScores(NULL);
                break;
            case Entry:
                vt::AnswerDialog("eve");
                Record(250);
                EXPECT_EQ(held.Count("DialogBoxParamA"), c.releaseAfter < 0 ? 0u : 1u);
                break;
            case EntryAfterDialog:
                vt::AnswerDialog("eve", [&held]() { held.Take(); });
                Record(250);
                break;
            case Save:
                savedScheme = COLOUR;
                savedSound = SOUND_ON;
                SaveSettings();
                break;
        }
        if (c.releaseAfter < 0) {
            // A second or two of waiting in all, in short steps, before the
            // pass gives up.
            EXPECT_GE(held.sleptMs(), 500u);
            EXPECT_LE(held.sleptMs(), 3000u);
            EXPECT_EQ(held.Count("WriteFile"), 0u);
        }
        held.Release();
        EXPECT_EQ(ReadScoreFile(), c.after);
        std::vector<std::string> boxes = held.BoxTexts();
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.box);
        }
    }
}

// A start-up that cannot open the file creates one only where there is
// none: a file that turns up after the failed open, or a folder in the
// file's place, is left as it is, and the defaults hold for the run.
TEST_F(ScoreStoreTest, StartUpNeverCreatesOverWhatIsThere) {
    const Bytes file = MakeFile({{{300, "ann"}, {200, "bob"}, {100, "cy"}}}, MONO, SOUND_OFF);
    struct Case {
        const char *what;
        bool folderInPlace;
    };
    for (const Case &c : {Case{"a file written by another copy meanwhile", false},
                          Case{"a folder of that name", true}}) {
        SCOPED_TRACE(c.what);
        vt::Reset();
        if (c.folderInPlace) std::filesystem::create_directory(ScorePath());
        bool written = false;
        vt::JournalTo([&](const vt::Call &call) {
            // Right after the failed open, as another copy would.
            if (!c.folderInPlace && !written && call.name == "CreateFileA" &&
                call.args[2] == OPEN_EXISTING && call.args[3] == 0) {
                written = true;
                WriteScoreFile(file);
            }
        });
        LoadScoreFile();
        vt::JournalTo(nullptr);
        EXPECT_EQ(savedScheme, PASTEL);
        EXPECT_EQ(savedSound, SOUND_ON);
        if (c.folderInPlace) {
            EXPECT_TRUE(std::filesystem::is_directory(ScorePath()));
        } else {
            EXPECT_TRUE(written);
            EXPECT_EQ(ReadScoreFile(), file);
        }
    }
}

TEST_F(ScoreStoreTest, FileHeldElsewhereThroughoutIsLeftAlone) {
    const Bytes file = MakeFile({{{300, "ann"}, {200, "bob"}, {100, "cy"}}}, MONO, SOUND_OFF);
    WriteScoreFile(file);
    char path[MAX_PATH];
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    ASSERT_GT(length, 0u);
    std::string fullPath = std::string(path, length) + "\\Vuzarivo.hsc";
    HANDLE held = CreateFileA(fullPath.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    // Neither opened nor created over: the defaults hold for the run.
    LoadScoreFile();
    EXPECT_EQ(savedScheme, PASTEL);
    EXPECT_EQ(savedSound, SOUND_ON);
    vt::AnswerDialog("no");
    Record(99999);
    EXPECT_EQ(Dialogs(), 0u);
    ShowHighScores(NULL);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], kFreshTable);
    SaveSettings();
    EXPECT_TRUE(vt::JournalOf("WriteFile").empty());

    CloseHandle(held);
    EXPECT_EQ(ReadScoreFile(), file);
}

TEST_F(ScoreStoreTest, WindowsDirectoryTooLongForThePath) {
    // "\Vuzarivo.hsc" and the terminator take 14 of the path's 260 bytes.
    struct Case {
        size_t dirLength;
        bool usable;
    };
    const Case cases[] = {{246, true}, {247, false}, {259, false}, {300, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dirLength << " bytes");
        vt::Reset();
        std::string base = vt::WindowsDir();
        ASSERT_LT(base.size() + 2, c.dirLength);
        // Made of folders of at most 100 bytes, each name within the host's limit.
        std::string dir = base;
        while (dir.size() < c.dirLength) {
            size_t left = c.dirLength - dir.size() - 1;
            size_t part = left < 100 ? left : 100;
            if (left - part == 1) --part;  // no empty last folder
            dir += "/" + std::string(part, 'w');
        }
        std::filesystem::create_directories(dir);
        vt::SetWindowsDir(dir);
        char got[512];
        ASSERT_EQ(vt::WindowsDir(), dir);
        UINT length = GetWindowsDirectoryA(got, sizeof got);
        ASSERT_EQ(length, c.dirLength);

        LoadScoreFile();
        EXPECT_EQ(savedScheme, PASTEL);
        EXPECT_EQ(savedSound, SOUND_ON);
        EXPECT_EQ(ScoreFileExists(), c.usable);
        if (c.usable) {
            EXPECT_EQ(ReadScoreFile(), kFreshFile);
        } else {
            EXPECT_TRUE(vt::JournalOf("CreateFileA").empty());
        }
        ShowHighScores(NULL);
        EXPECT_EQ(BoxTexts().size(), 1u);
    }
}

}  // namespace
