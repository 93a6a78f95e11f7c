// tumbravu-replay given a recording: the recorded run's boxes, pictures and
// score file; a file that is not a whole recording gets one line, status 2
// and nothing written; options for scripts alone are refused.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "platform/record/zlib_pack.h"
#include "platform/virtual/vt.h"
#include "res/resource.h"
#include "tests/record/replay_fixture.h"
#include "tests/temp_folder.h"
#include "tests/tool_run.h"

namespace fs = std::filesystem;

namespace {

using testfiles::ReadAll;
using Result = testfiles::ToolResult;

class RecordingReplay : public ReplayTest {
  protected:
    Result Tool(const std::string &args) { return testfiles::RunTool(REPLAY_TOOL, args, dir); }

    // The temporary stream is closed at the end of its statement, so the bytes are on disk before
    // a tool is started on the path. Writing a name again replaces the old content.
    fs::path Write(const std::string &name, const std::string &bytes) {
        fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Declared before dir, because members are initialised in order of declaration and dir takes
    // its path from here.
    testfiles::TempFolder folder{"record-tool"};
    fs::path dir = folder.path();
};

void AGameWithABox() {
    vt::SetBoxDelay(600);
    vt::AnswerDialog("tom");
    // Down is pressed every 40 ticks from 100 to 8980, which makes 223 presses, and is released at
    // 9000. The menu command and the close come later, at 10000 and 11000.
    for (uint32_t t = 100; t < 9000; t += 40) vt::KeyDown(t, VK_DOWN);
    vt::KeyUp(9000, VK_DOWN);
    vt::MenuCommand(10000, CMD_SCHEME_MONO);
    vt::CloseWindow(11000);
}

TEST_F(RecordingReplay, ARecordingPlaysToTheRecordedScoreFileBoxesAndPictures) {
    RunResult live = Record(AGameWithABox);
    ASSERT_EQ(live.scoreFile.size(), 52u);
    fs::path recording = Write("game.tumbrec", record::PackRecording(live.body));

    Result r =
        Tool("--windows-dir " + (dir / "win").string() + " --frames " + (dir / "frames").string() +
             " --shot 2147483647=" + (dir / "last.png").string() + " " + recording.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("box Game Over | Game Over\nbox High Score |  1 :"), 0u) << r.out;
    // The text sought is a backslash followed by an n, since the tool prints a line break inside a
    // box in escaped form.
    EXPECT_NE(r.out.find(" : tom\\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 7), "exit 0\n");
    EXPECT_EQ(ReadAll(dir / "win" / "Vuzarivo.hsc"), live.scoreFile);
    size_t frames = 0;
    for (const auto &f : fs::directory_iterator(dir / "frames")) frames += f.is_regular_file();
    EXPECT_EQ(frames, live.frameHashes.size());
    // The shot was asked for at 2147483647, far beyond the close at 11000, so it has to be served
    // by the end of the run.
    EXPECT_TRUE(fs::is_regular_file(dir / "last.png"));

    // A body one entry short of the run: the program goes on where the
    // recording has nothing more, and is stopped.
    std::vector<record::Entry> entries = Decode(live.body);
    record::BodyWriter writer;
    bool dropped = false;
    for (const record::Entry &e : entries) {
        // The old end entry is not copied, as the new body is closed by Finished(). Only the first
        // Sleep is left out, so the file still reads as a whole recording and the failure comes
        // from the run: status 1, not 2.
        if (e.kind == record::Entry::Finish) continue;
        if (!dropped && e.kind == record::Entry::Sleep) {
            dropped = true;
            continue;
        }
        writer.Add(e);
    }
    fs::path changed = Write("changed.tumbrec", record::PackRecording(writer.Finished()));
    r = Tool(changed.string());
    EXPECT_EQ(r.status, 1);
    // The message starts at 17 because "tumbravu-replay: " is 17 characters long.
    EXPECT_EQ(r.err.find(changed.string() + ": this recording does not match this program ("), 17u)
        << r.err;
}

TEST_F(RecordingReplay, FilesThatAreNoWholeRecordingWriteNothing) {
    RunResult live = Record(AGameWithABox);
    std::string good = record::PackRecording(live.body);
    // The "newer" case swaps the first 21 bytes, the length of the line "tumbravu recording 9\n".
    // The "damaged" case overwrites bytes 40 to 69 and keeps the length, so it cannot pass for a
    // short file.
    struct Case {
        const char *what;
        std::string bytes;
        const char *line;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "the recording is cut short"},
        {"newer", "tumbravu recording 9\n" + good.substr(21),
         "a recording of version 9, which this program does not read"},
        {"damaged", good.substr(0, 40) + std::string(30, '\x55') + good.substr(70),
         "the recording is damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::path file = Write("bad.tumbrec", c.bytes);
        Result r = Tool("--windows-dir " + (dir / "win").string() + " --frames " +
                        (dir / "frames").string() + " --shot 10=" + (dir / "s.png").string() + " " +
                        file.string());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tumbravu-replay: " + file.string() + ": " + c.line + "\n");
        EXPECT_FALSE(fs::exists(dir / "win"));
        EXPECT_FALSE(fs::exists(dir / "frames"));
        EXPECT_FALSE(fs::exists(dir / "s.png"));
    }
    // The recording itself is good here, so the refusal can only come from the option.
    fs::path file = Write("good.tumbrec", good);
    Result r = Tool("--clock 5 " + file.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.find("tumbravu-replay: --clock is for scripts"), 0u) << r.err;
}

}  // namespace
