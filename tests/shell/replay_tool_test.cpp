// The replay tool run as a player of the game would run it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/temp_folder.h"
#include "tests/tool_run.h"

namespace fs = std::filesystem;

namespace {

using testfiles::ReadAll;
using Result = testfiles::ToolResult;

class ReplayTool : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = folder.path();
        ASSERT_FALSE(dir.empty());
    }

    fs::path Script(const std::string &text) {
        fs::path path = dir / "script.txt";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // `feed`, when given, is a command whose output is piped to the tool.
    Result Run(const std::string &args, const std::string &feed = "") {
        return testfiles::RunTool(REPLAY_TOOL, args, dir, feed);
    }

    testfiles::TempFolder folder{"replay-test"};
    fs::path dir;
};

bool IsPng(const fs::path &path) {
    std::string bytes = ReadAll(path);
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

}  // namespace

TEST_F(ReplayTool, PlaysAScriptAndReportsBoxesShotAndExit) {
    fs::path script = Script(
        "# shift the first piece, look at the About box, leave\n"
        "100 down left\n"
        "150 up left\n"
        "500 menu 32779\n"
        "2000 close\n");
    fs::path shot = dir / "shot.png";
    fs::path windows = dir / "windows";
    Result r = Run("--clock 1000000000 --box-ms 300 --windows-dir " + windows.string() +
                   " --shot 1000=" + shot.string() + " " + script.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "box About Tumbra\xe3\x81\xbf\xe3\x81\xab | Tumbra\xe3\x81\xbf\xe3\x81\xab for "
              "Windows9x/NT ver 0.10\n"
              "exit 0\n");
    EXPECT_TRUE(IsPng(shot));
    // The score file stays in the folder given.
    EXPECT_EQ(fs::file_size(windows / "Vuzarivo.hsc"), 52u);
}

TEST_F(ReplayTool, AScriptWithoutCloseEndsASecondAfterItsLastEvent) {
    fs::path script = Script("300 menu 32775\n");
    fs::path frames = dir / "frames";
    Result r = Run("--frames " + frames.string() + " " + script.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "exit 0\n");

    // Frame files carry their virtual time; the blink paints every 400 ms
    // until the close at 1300.
    std::vector<unsigned> times;
    for (const auto &entry : fs::directory_iterator(frames)) {
        std::string name = entry.path().filename().string();
        unsigned number = 0, ms = 0;
        ASSERT_EQ(std::sscanf(name.c_str(), "frame-%u-%ums.png", &number, &ms), 2) << name;
        EXPECT_TRUE(IsPng(entry.path())) << name;
        times.push_back(ms);
    }
    ASSERT_GE(times.size(), 4u);
    unsigned last = 0;
    for (unsigned t : times) last = t > last ? t : last;
    EXPECT_GE(last, 1200u);
    EXPECT_LT(last, 1300u);
}

TEST_F(ReplayTool, AShotIsTheLastFramePresentedAtOrBeforeItsTime) {
    // The blink repaints every 400 ms; the scheme change repaints at 1000.
    fs::path script = Script("1000 menu 32775\n1500 close\n");
    fs::path frames = dir / "frames";
    fs::path before = dir / "before.png", at = dir / "at.png";
    Result r = Run("--frames " + frames.string() + " --shot 999=" + before.string() +
                   " --shot 1000=" + at.string() + " " + script.string());
    ASSERT_EQ(r.status, 0) << r.err;

    // The frame files, by their virtual time; the later of two at one time.
    auto latest = [&](unsigned limit) {
        unsigned bestNumber = 0;
        fs::path best;
        for (const auto &entry : fs::directory_iterator(frames)) {
            unsigned number = 0, ms = 0;
            std::string name = entry.path().filename().string();
            if (std::sscanf(name.c_str(), "frame-%u-%ums.png", &number, &ms) != 2) continue;
            if (ms <= limit && (best.empty() || number > bestNumber)) {
                best = entry.path();
                bestNumber = number;
            }
        }
        return best;
    };
    fs::path frameBefore = latest(999), frameAt = latest(1000);
    ASSERT_FALSE(frameBefore.empty());
    ASSERT_FALSE(frameAt.empty());
    EXPECT_EQ(ReadAll(before), ReadAll(frameBefore));
    EXPECT_EQ(ReadAll(at), ReadAll(frameAt));
    EXPECT_NE(ReadAll(before), ReadAll(at)) << "the monochrome sheet is drawn at 1000";
}

TEST_F(ReplayTool, TypedNamesReachTheScoreFileInCodePage932) {
    // The answer for the first name dialog, then Down again and again,
    // which piles the pieces up until the game ends.
    std::string text = "0 name \xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88\n";
    for (int t = 100; t < 30000; t += 40) text += std::to_string(t) + " down down\n";
    text += "30000 up down\n";
    fs::path script = Script(text);
    fs::path windows = dir / "windows";
    Result r = Run("--windows-dir " + windows.string() + " " + script.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("box Game Over | Game Over\nbox High Score |  1 : ", 0), 0u) << r.out;
    EXPECT_NE(
        r.out.find(" : \xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88\\n 2 :    0 : nobody\\n 3 :    0 : "
                   "nobody\nexit 0\n"),
        std::string::npos)
        << r.out;

    std::string file = ReadAll(windows / "Vuzarivo.hsc");
    ASSERT_EQ(file.size(), 52u);
    EXPECT_EQ(file.substr(6, 7), std::string("\x83\x65\x83\x58\x83\x67\0", 7));
}

TEST_F(ReplayTool, APipedScriptPlaysAsTheSameScriptInAFile) {
    // A file is read again as the run goes; a pipe cannot be, and is held
    // whole: both give the same run. Names answer dialogs whatever their
    // place, so the one written last still serves the first dialog.
    std::string text;
    for (int t = 100; t < 30000; t += 40) text += std::to_string(t) + " down down\n";
    text += "30000 up down\n30500 menu 32775\n31000 name late\n";
    fs::path script = Script(text);
    Result fromFile = Run("--box-ms 500 " + script.string());
    Result fromPipe = Run("--box-ms 500 /dev/stdin", "cat " + script.string());
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_NE(fromFile.out.find(" : late\\n"), std::string::npos) << fromFile.out;
    EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, fromFile.out);
}

TEST_F(ReplayTool, BadScriptsAndOptionsExitWithTwo) {
    struct {
        const char *script;
        const char *options;
        const char *mentions;
    } cases[] = {
        {"100 down left\n50 up left\n", "", "line 2"},
        {"1 close\n2 dance\n3 close\n", "", "line 2"},
        // A name is typed in code page 932, which has no e with an accent and
        // no emoji; a byte that is not UTF-8 is no character at all.
        {"1 name caf\xc3\xa9\n", "", "line 1"},
        {"1 close\n2 name smile \xf0\x9f\x98\x80\n", "", "line 2"},
        {"1 close\n2 name ok\n3 name \xff\xfe\n", "", "line 3"},
        {"1 close\n", "--shot 1000", "--shot"},
        {"1 close\n", "--box-ms soon", "--box-ms"},
        {"1 close\n", "--colour", "--colour"},
    };
    for (const auto &c : cases) {
        fs::path script = Script(c.script);
        Result r = Run(std::string(c.options) + " " + script.string());
        EXPECT_EQ(r.status, 2) << c.script << c.options;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "nothing runs";
    }
    Result missing = Run((dir / "no-such-script").string());
    EXPECT_EQ(missing.status, 2);
    Result ofAFolder = Run(dir.string());
    EXPECT_EQ(ofAFolder.status, 2);
    EXPECT_NE(ofAFolder.err.find("cannot be read"), std::string::npos) << ofAFolder.err;
    EXPECT_EQ(ofAFolder.out, "");
}

namespace {

// Whether `text` holds a byte that drives a terminal: a control character
// other than the line feed that ends each line, DEL, or a C1 control.
bool HasRawControl(const std::string &text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
        if (c >= 0x80 && c <= 0x9F && (i == 0 || static_cast<unsigned char>(text[i - 1]) == 0xC2))
            return true;
    }
    return false;
}

}  // namespace

TEST_F(ReplayTool, NothingItReadsReachesTheTerminalRaw) {
    // A score file made to retitle and clear the terminal through its names;
    // a name holds at most nine bytes.
    fs::path windows = dir / "windows";
    ASSERT_EQ(Run("--windows-dir " + windows.string() + " " + Script("0 close\n").string()).status,
              0);
    std::string file = ReadAll(windows / "Vuzarivo.hsc");
    ASSERT_EQ(file.size(), 52u);
    file.replace(6, 10, std::string("\x1b]2;X\x07\x1b[J\0", 10));
    std::ofstream(windows / "Vuzarivo.hsc", std::ios::binary) << file;
    Result table = Run("--box-ms 50 --windows-dir " + windows.string() + " " +
                       Script("100 menu 32772\n1000 close\n").string());
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_FALSE(HasRawControl(table.out)) << table.out;
    EXPECT_NE(table.out.find("\\x1b]2;X\\x07\\x1b[J"), std::string::npos) << table.out;

    // Paths in the error messages: the script, the score file's folder, a
    // picture. Single quotes keep the shell from reading them.
    fs::path blocker = Script("0 close\n");  // a file, so no folder can be made under it
    struct {
        const char *what;
        std::string args;
    } cases[] = {
        {"a script that cannot be read", "'" + (dir / "no\x1b]2;X\x07").string() + "'"},
        {"a folder that cannot be made",
         "--windows-dir '" + (blocker / "\x1b[2J").string() + "' " + blocker.string()},
        {"a picture that cannot be written",
         "--shot '500=" + (blocker / "\x08\x7f.png").string() + "' " + blocker.string()},
        {"a frames folder that cannot be made", "--frames '" +
                                                    (blocker / "\xc2\x9b"
                                                               "2J")
                                                        .string() +
                                                    "' " + blocker.string()},
    };
    for (const auto &c : cases) {
        Result r = Run(c.args);
        EXPECT_NE(r.status, 0) << c.what;
        EXPECT_NE(r.err, "") << c.what;
        EXPECT_FALSE(HasRawControl(r.err)) << c.what << ": " << r.err;
        EXPECT_FALSE(HasRawControl(r.out)) << c.what << ": " << r.out;
    }
}

TEST_F(ReplayTool, ALineThatNeverEndsIsRefusedAtItsByteBeyondTheLimit) {
    // The longest line still read, and one byte more, as a file and from a
    // stream that never ends.
    Result longest = Run(Script("100 close" + std::string(4096 - 9, ' ') + "\n").string());
    EXPECT_EQ(longest.status, 0) << longest.err;
    Result over = Run(Script("100 close" + std::string(4096 - 8, ' ') + "\n").string());
    EXPECT_EQ(over.status, 2);
    EXPECT_NE(over.err.find("line 1: longer than 4096 bytes"), std::string::npos) << over.err;

    // Reading on to the line's end would never finish: timeout's 124 says so.
    std::string command =
        "timeout 20 " + std::string(REPLAY_TOOL) + " /dev/zero 2>" + (dir / "err").string();
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2) << "124: still reading after 20 s";
    EXPECT_NE(ReadAll(dir / "err").find("/dev/zero: line 1: longer than 4096 bytes"),
              std::string::npos);
}
