// Which recordings stay beside the score file: one for each entry a write
// brings into the table, removed when the entry leaves it, and the run's
// own as the last game's; all of them whole recordings.
#include "platform/record/keeper.h"

#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/record/recorder.h"
#include "platform/record/zlib_pack.h"
#include "tests/temp_folder.h"

namespace {

// Builds the 14 bytes of one table entry: the score in four bytes, lowest first, then the name
// filled up with zeros to ten. 500 becomes F4 01 00 00. A name over ten characters would be cut.
std::string Entry(int32_t score, const std::string &name) {
    std::string e;
    for (int i = 0; i < 4; ++i)
        e.push_back(static_cast<char>(static_cast<uint32_t>(score) >> (8 * i)));
    std::string n = name;
    n.resize(10, '\0');
    return e + n;
}

// With three entries the file is 2 + 3 * 14 + 8 = 52 bytes, the last eight being the settings.
// Callers have to pass three for the offsets to hold.
std::string ScoreFile(const std::vector<std::string> &entries) {
    std::string f("\x10\xF0", 2);
    for (const std::string &e : entries) f += e;
    return f + std::string(8, '\0');
}

// Names are sorted because readdir gives them in no set order. Those starting with a dot,
// including "." and "..", are left out, and a folder that can't be opened gives an empty list.
std::vector<std::string> Files(const std::string &dir) {
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (struct dirent *e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The order of the members matters: the keeper is built from the recorder's address and the
// folder's path, so both come before it and are destroyed after it.
class KeeperTest : public ::testing::Test {
  protected:
    testfiles::TempFolder folder{"keeper"};
    record::Recorder recorder{nullptr};
    record::Keeper keeper{&recorder, folder.path()};
};

TEST_F(KeeperTest, EntriesComingAndGoingKeepTheirRecordings) {
    const std::string nobody = Entry(0, "nobody");
    const std::string a = Entry(500, "ann"), b = Entry(300, "bob"), c = Entry(900, "cy"),
                      d = Entry(700, "di"), e = Entry(100, "ed");
    const std::string na = record::EntryRecordingName(a), nb = record::EntryRecordingName(b),
                      nc = record::EntryRecordingName(c), nd = record::EntryRecordingName(d),
                      ne = record::EntryRecordingName(e);
    // The score comes first in the name, and what follows has to tell apart entries of equal
    // score, as the next check shows with "ann" and "anne".
    EXPECT_EQ(na.compare(0, 9, "best-500-"), 0) << na;
    EXPECT_NE(na, record::EntryRecordingName(Entry(500, "anne"))) << "names tell entries apart";
    const std::string last = record::kLastGameName;

    struct Step {
        const char *what;
        std::string before, after;
        std::vector<std::string> files;
    };
    // The steps share one folder and run in order, each starting from the table the one before
    // left, so `files` is the folder's whole contents and not just what the step adds. When `d`
    // comes in, `a` moves from second place to third and keeps its recording; only `b`, pushed
    // out, loses its own. The settings begin at byte 44, which is 2 + 3 * 14.
    const std::vector<Step> steps = {
        {"the file made: empty places keep nothing",
         "",
         ScoreFile({nobody, nobody, nobody}),
         {last}},
        {"a first entry",
         ScoreFile({nobody, nobody, nobody}),
         ScoreFile({a, nobody, nobody}),
         {last, na}},
        {"a second", ScoreFile({a, nobody, nobody}), ScoreFile({a, b, nobody}), {last, na, nb}},
        {"a third on top", ScoreFile({a, b, nobody}), ScoreFile({c, a, b}), {last, na, nb, nc}},
        {"one in between pushes the last out",
         ScoreFile({c, a, b}),
         ScoreFile({c, d, a}),
         {last, na, nc, nd}},
        {"the settings alone changed",
         ScoreFile({c, d, a}),
         ScoreFile({c, d, a}).substr(0, 44) + std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8),
         {last, na, nc, nd}},
        {"a table written over by hand",
         ScoreFile({c, d, a}),
         ScoreFile({e, nobody, nobody}),
         {last, ne}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        keeper.FileWritten(record::kScoreFileName, step.before, step.after);
        std::vector<std::string> want = step.files;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Files(folder.path()), want);
    }
    // Another file's writes are none of the keeper's.
    keeper.FileWritten("other.hsc", ScoreFile({e, nobody, nobody}), ScoreFile({a, b, c}));
    // Had the name been ignored, this write would have removed the recording of `e` and added
    // three. Files returns sorted names, so the list here has to be in that order too.
    EXPECT_EQ(Files(folder.path()), (std::vector<std::string>{ne, last}));
}

// Keeps a recording with no score file written at all, then unpacks it and compares it with the
// recorder's own body, which shows that keeping one leaves the recorder's body as it was.
TEST_F(KeeperTest, WhatIsKeptIsAWholeRecording) {
    ASSERT_TRUE(keeper.KeepLast());
    std::string file, body, why;
    ASSERT_TRUE(record::ReadWholeFile(folder.path() + "/" + record::kLastGameName, &file));
    ASSERT_TRUE(record::UnpackRecording(file, &body, &why)) << why;
    EXPECT_EQ(body, recorder.Body());
}

}  // namespace
