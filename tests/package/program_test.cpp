// The native program as built and as packaged: its options, and the .deb
// unpacked into a temporary root, started the way its menu entry starts it.
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/res/readers.h"
#include "tests/sdl/xsession.h"

namespace {

const std::string kAppId = TUMBRAVU_APP_ID;
const std::string kVersion = TUMBRAVU_VERSION;

struct Answer {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program args...` and keeps its standard output and error apart.
Answer Ask(const std::string &program, const std::vector<std::string> &args) {
    const std::string errPath = testing::TempDir() + "/options-stderr-" + std::to_string(getpid());
    std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" 2>\"" + errPath + "\"",
                                     program};
    argv.insert(argv.end(), args.begin(), args.end());
    Answer a;
    a.out = xtest::Run(argv, 10000, &a.status, {"DISPLAY=", "WAYLAND_DISPLAY="});
    const std::vector<uint8_t> err = xtest::ReadFile(errPath);
    a.err.assign(err.begin(), err.end());
    std::remove(errPath.c_str());
    return a;
}

size_t Lines(const std::string &text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

bool IsFile(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Shell(const std::string &command) {
    return xtest::Run({"sh", "-c", command}, 30000);
}

// ---- Options ------------------------------------------------------------------

TEST(Options, AnswerOrRefuseWithoutOpeningAWindow) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string outStart;  // what standard output starts with
        size_t errLines;
    };
    const Case cases[] = {
        {{"--version"}, 0, "tumbravu " + kVersion + "\n", 0},
        {{"-V"}, 0, "tumbravu " + kVersion + "\n", 0},
        {{"--help"}, 0, "Usage: tumbravu", 0},
        {{"-h"}, 0, "Usage: tumbravu", 0},
        {{"--fullscreen"}, 2, "", 1},
        {{"-x"}, 2, "", 1},
        {{"game.txt"}, 2, "", 1},
        {{"--help", "more"}, 2, "", 1},
        {{"--version", "--help"}, 2, "", 1},
    };
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const Answer a = Ask(TUMBRAVU_PROGRAM, c.args);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.out.compare(0, c.outStart.size(), c.outStart), 0) << a.out;
        if (c.status != 0) {
            EXPECT_TRUE(a.out.empty()) << a.out;
        }
        EXPECT_EQ(Lines(a.err), c.errLines) << a.err;
        // Without a display the game itself would have said so: these never
        // reach it.
        EXPECT_EQ(a.err.find("display"), std::string::npos) << a.err;
    }
    EXPECT_EQ(Lines(Ask(TUMBRAVU_PROGRAM, {"--version"}).out), 1u);
    const Answer help = Ask(TUMBRAVU_PROGRAM, {"--help"});
    for (const char *word : {"--help", "--version", "Vuzarivo.hsc"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// ---- The unpacked package -------------------------------------------------------

class UnpackedPackage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char dir[] = "/tmp/tumbravu-deb-XXXXXX";
        if (mkdtemp(dir) == nullptr) return;
        root_ = dir;
        int status = -1;
        xtest::Run({"dpkg-deb", "-x", TUMBRAVU_DEB, root_}, 30000, &status);
        if (status != 0) root_.clear();
    }
    static void TearDownTestSuite() {
        if (!root_.empty()) Shell("rm -rf '" + root_ + "'");
    }
    void SetUp() override {
        if (access(TUMBRAVU_DEB, F_OK) != 0)
            GTEST_SKIP() << "no " << TUMBRAVU_DEB << " yet (scripts/package.sh writes it)";
        ASSERT_FALSE(root_.empty())
            << "cannot unpack " << TUMBRAVU_DEB << " (scripts/package.sh writes it)";
    }
    // The value of one key of the installed menu entry, "" without it.
    std::string MenuEntry(const std::string &key) {
        std::ifstream desktop(root_ + "/usr/share/applications/" + kAppId + ".desktop");
        std::string line, value;
        while (std::getline(desktop, line))
            if (line.rfind(key + "=", 0) == 0) value = line.substr(key.size() + 1);
        return value;
    }
    // The program the menu entry's Exec line names, looked up in the PATH a
    // Debian user has, under the unpacked root.
    std::string MenuProgram() {
        const std::string exec = MenuEntry("Exec");
        EXPECT_FALSE(exec.empty()) << "no Exec line";
        const std::string command = exec.substr(0, exec.find(' '));
        for (const char *dir : {"/usr/local/bin", "/usr/bin", "/usr/games"}) {
            const std::string path = root_ + dir + "/" + command;
            if (IsFile(path)) return path;
        }
        ADD_FAILURE() << "Exec=" << exec << " is in none of the PATH's folders";
        return std::string();
    }
    static std::string root_;
};

std::string UnpackedPackage::root_;

TEST_F(UnpackedPackage, ControlFieldsAndProgram) {
    const std::string fields =
        Shell(std::string("dpkg-deb -f '") + TUMBRAVU_DEB + "' Package Version Maintainer Depends");
    EXPECT_NE(fields.find("Package: tumbravu\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Version: " + kVersion + "\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Maintainer: The Tumbravu developers <"), std::string::npos) << fields;
    // Computed from the binary's libraries, with the font the menus need.
    for (const char *dep : {"libc6 (>=", "libsdl2-2.0-0 (>=", "libsdl2-ttf-2.0-0", "libx11-6",
                            "zlib1g", "fonts-ipafont-gothic"})
        EXPECT_NE(fields.find(dep), std::string::npos) << dep << " in " << fields;

    const std::string program = root_ + "/usr/games/tumbravu";
    ASSERT_TRUE(IsFile(program));
    const std::string dynamic = Shell("readelf -d '" + program + "'");
    EXPECT_NE(dynamic.find("NEEDED"), std::string::npos);
    EXPECT_EQ(dynamic.find("RPATH"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("RUNPATH"), std::string::npos) << dynamic;
    const std::string sections = Shell("readelf -S -W '" + program + "'");
    EXPECT_NE(sections.find(".text"), std::string::npos);
    EXPECT_EQ(sections.find(".symtab"), std::string::npos) << "not stripped";
    EXPECT_EQ(sections.find(".debug"), std::string::npos) << "not stripped";

    const Answer version = Ask(program, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tumbravu " + kVersion + "\n");
}

// Started where no window can open, the installed game says so for a player
// in one line, and names no replay tool: the package installs none.
TEST_F(UnpackedPackage, SaysInOneLineThatThereIsNoDisplay) {
    const std::string program = MenuProgram();
    ASSERT_FALSE(program.empty());
    const Answer a = Ask(program, {});
    EXPECT_EQ(a.status, 1);
    EXPECT_TRUE(a.out.empty()) << a.out;
    EXPECT_EQ(Lines(a.err), 1u) << a.err;
    EXPECT_NE(a.err.find("no display to open the game's window on"), std::string::npos) << a.err;
    EXPECT_EQ(a.err.find("replay"), std::string::npos) << a.err;
    EXPECT_EQ(a.err.find("README"), std::string::npos) << a.err;
}

TEST_F(UnpackedPackage, StartsFromTheMenuEntryShowsTheTitleAndQuits) {
    const std::string program = MenuProgram();
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(IsFile(root_ + "/usr/share/icons/hicolor/48x48/apps/" + kAppId + ".png"));

    // The title graphic as the pastel sheet holds it, the scheme of a first
    // start: 94 x 39 from (1, 157), drawn at (145, 15) of the client area,
    // below the 19 rows of the menu bar.
    restest::Bytes sheetFile;
    ASSERT_TRUE(restest::ReadWholeFile(std::string(RES_DIR) + "/sheet_pastel.bmp", &sheetFile));
    restest::Indexed sheet;
    std::string why;
    ASSERT_TRUE(restest::ReadBmp(sheetFile, &sheet, &why)) << why;
    const int w = 94, h = 39, bar = 19;
    auto titleShown = [&](const xtest::Image &shot, int *wrong) {
        *wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                *wrong += shot.At(145 + x, bar + 15 + y) != sheet.Rgb(1 + x, 157 + y);
        return *wrong == 0;
    };

    xtest::Session x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.Start(program)) << "no window from " << program;
    int wrong = w * h;
    for (int waited = 0; waited <= 5000; waited += 50) {
        const xtest::Image shot = x.Screenshot(x.mainWindow());
        if (shot.ok() && shot.width >= 145 + w && shot.height >= bar + 15 + h &&
            titleShown(shot, &wrong))
            break;
        usleep(50 * 1000);
    }
    EXPECT_EQ(wrong, 0) << "pixels of the title graphic not as in the sheet";

    // A dock finds the launcher of a window by its WM_CLASS class (the second
    // of its two words), which the menu entry must name.
    const std::string wmClass = x.Property(x.mainWindow(), "WM_CLASS");
    const size_t classStart = wmClass.find("\", \"");
    ASSERT_NE(classStart, std::string::npos) << wmClass;
    const std::string className =
        wmClass.substr(classStart + 4, wmClass.rfind('"') - (classStart + 4));
    EXPECT_EQ(MenuEntry("StartupWMClass"), className) << wmClass;

    x.Key("alt+f");
    x.Key("q");
    EXPECT_EQ(x.WaitExit(5000), 0);
    // Where the README says: $XDG_DATA_HOME/tumbravu/Vuzarivo.hsc.
    const std::vector<uint8_t> scores = xtest::ReadFile(x.dataHome() + "/tumbravu/Vuzarivo.hsc");
    ASSERT_EQ(scores.size(), 52u);
    EXPECT_EQ(scores[0], 0x10);
    EXPECT_EQ(scores[1], 0xF0);
}

// ---- The AppStream screenshot -------------------------------------------------

// Between `open` and `close` in `text`, after `from`; "" when either is missing.
std::string Between(const std::string &text, const std::string &open, const std::string &close,
                    size_t from = 0) {
    const size_t start = text.find(open, from);
    if (start == std::string::npos) return std::string();
    const size_t end = text.find(close, start + open.size());
    if (end == std::string::npos) return std::string();
    return text.substr(start + open.size(), end - start - open.size());
}

// The picture software centres show: the whole window at twice its size, the
// frame and the menu bar included, in the colour scheme its caption names.
TEST(AppStreamScreenshot, ShowsTheWholeWindowAtTwiceItsSizeInTheSchemeItsCaptionNames) {
    const std::vector<uint8_t> metainfoBytes = xtest::ReadFile(TUMBRAVU_METAINFO);
    const std::string metainfo(metainfoBytes.begin(), metainfoBytes.end());
    const std::string caption = Between(metainfo, "<caption>", "</caption>");
    const std::string url = Between(metainfo, "\">", "</image>", metainfo.find("<image"));
    const std::string tail = "/docs/pictures/screenshot.png";
    ASSERT_GE(url.size(), tail.size()) << metainfo;
    EXPECT_EQ(url.substr(url.size() - tail.size()), tail)
        << "the picture tested is not the one shown";

    struct Scheme {
        const char *name;
        const char *sheet;
    };
    // Named as the Options menu names them, capitalised: "colour" alone is
    // a common word.
    const Scheme schemes[] = {{"Colour", "sheet_colour.bmp"},
                              {"Monochrome", "sheet_mono.bmp"},
                              {"Pastel", "sheet_pastel.bmp"}};
    const Scheme *named = nullptr;
    for (const Scheme &scheme : schemes) {
        if (caption.find(scheme.name) == std::string::npos) continue;
        EXPECT_EQ(named, nullptr) << "the caption names two schemes: " << caption;
        named = &scheme;
    }
    ASSERT_NE(named, nullptr) << "the caption names no scheme: " << caption;

    // The size the metainfo gives is the picture's own (from its IHDR).
    const std::vector<uint8_t> png = xtest::ReadFile(TUMBRAVU_SCREENSHOT);
    ASSERT_GE(png.size(), 24u);
    auto be32 = [&](size_t at) {
        return int(png[at]) << 24 | int(png[at + 1]) << 16 | int(png[at + 2]) << 8 |
               int(png[at + 3]);
    };
    const int width = be32(16), height = be32(20);
    EXPECT_EQ(Between(metainfo, "width=\"", "\"", metainfo.find("<image")), std::to_string(width));
    EXPECT_EQ(Between(metainfo, "height=\"", "\"", metainfo.find("<image")),
              std::to_string(height));

    const std::string rgb =
        xtest::Run({"convert", TUMBRAVU_SCREENSHOT, "-depth", "8", "rgb:-"}, 30000);
    ASSERT_EQ(rgb.size(), size_t(width) * height * 3);
    auto at = [&](int x, int y) {
        const size_t i = (size_t(y) * width + x) * 3;
        return uint32_t(uint8_t(rgb[i])) << 16 | uint32_t(uint8_t(rgb[i + 1])) << 8 |
               uint8_t(rgb[i + 2]);
    };

    // The scheme's title graphic (94 x 39 from (1, 157) of its sheet), each
    // pixel a 2 x 2 block: where it is places the client area.
    restest::Bytes sheetFile;
    ASSERT_TRUE(restest::ReadWholeFile(std::string(RES_DIR) + "/" + named->sheet, &sheetFile));
    restest::Indexed sheet;
    std::string why;
    ASSERT_TRUE(restest::ReadBmp(sheetFile, &sheet, &why)) << why;
    const int w = 94, h = 39;
    auto titleAt = [&](int left, int top) {
        for (int y = 0; y < 2 * h; ++y)
            for (int x = 0; x < 2 * w; ++x)
                if (at(left + x, top + y) != sheet.Rgb(1 + x / 2, 157 + y / 2)) return false;
        return true;
    };
    int titleLeft = -1, titleTop = -1;
    for (int top = 0; top + 2 * h <= height && titleLeft < 0; ++top)
        for (int left = 0; left + 2 * w <= width; ++left)
            if (titleAt(left, top)) {
                titleLeft = left;
                titleTop = top;
                break;
            }
    ASSERT_GE(titleLeft, 0) << "no " << named->name << " title at 2x in the picture";

    // At 1x the title lies at (145, 15) of the client area, below the menu
    // bar's 19 rows; the client area is 239 x 268.
    const int bar = 19;
    const int clientLeft = titleLeft - 2 * 145, clientTop = titleTop - 2 * (bar + 15);
    EXPECT_GT(clientLeft, 0) << "no frame at the left";
    EXPECT_GT(clientTop, 0) << "no title bar";
    EXPECT_LT(clientLeft + 2 * 239, width) << "no frame at the right";
    EXPECT_LT(clientTop + 2 * (bar + 268), height) << "no frame at the bottom";
    // The menu bar: the system's menu colour down its left end.
    int notMenu = 0;
    for (int y = 0; y < 2 * bar; ++y)
        for (int x = 0; x < 4; ++x) notMenu += at(clientLeft + x, clientTop + y) != 0xC0C0C0u;
    EXPECT_EQ(notMenu, 0) << "no menu bar above the client area";
}

}  // namespace
