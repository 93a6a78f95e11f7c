// The real native program in an X server of its own: keys and clicks sent
// as X input events, the window's pixels read back, the score file checked
// after the program has ended its own way.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/sdl/xsession.h"

using xtest::Image;
using xtest::Int32At;
using xtest::NameAt;
using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;
const uint32_t kMenuGrey = 0xC0C0C0;

// Pixels of the main window at 1x, with the menu bar's 19 rows above the
// client area.
const int kBar = 19;

bool AnyDark(const Image &img, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t p = img.At(x, y);
            if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60)
                return true;
        }
    return false;
}

class NativePlay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.Start(kProgram)) << "no window";
    }
    // Ends through File > Quit by keyboard and returns the exit code.
    int QuitByMenu() {
        x.Key("alt+f");
        x.Key("q");
        return x.WaitExit(5000);
    }
    // OK in the open name dialog, OK on the High Score box, then Quit.
    int AcceptTheNameAndQuit() {
        x.Key("Return");
        if (!x.WaitTrace("modal High Score", 5000)) return -1;
        x.Key("Return");
        return QuitByMenu();
    }
    Session x;
};

}  // namespace

// The colour at (px, py) of the main window once it shows `want`, or the last
// one seen after `ms`: a loaded machine may take a moment to draw.
uint32_t PixelOnceShown(Session &x, int px, int py, uint32_t want, int ms = 3000) {
    uint32_t seen = 0;
    for (int waited = 0; waited <= ms; waited += 50) {
        Image shot = x.Screenshot(x.mainWindow());
        if (shot.ok()) {
            seen = shot.At(px, py);
            if (seen == want) break;
        }
        usleep(50 * 1000);
    }
    return seen;
}

// The colour at (px, py) of the main window once it is no longer `was`, or
// `was` after `ms`.
uint32_t PixelOnceChanged(Session &x, int px, int py, uint32_t was, int ms = 3000) {
    for (int waited = 0; waited <= ms; waited += 50) {
        Image shot = x.Screenshot(x.mainWindow());
        if (shot.ok() && shot.At(px, py) != was) return shot.At(px, py);
        usleep(50 * 1000);
    }
    return was;
}

TEST_F(NativePlay, ShowsTheMenuBarAndQuitsThroughItWritingTheScoreFile) {
    Image shot = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width, 239);
    EXPECT_EQ(shot.height, 268 + kBar);
    // The bar: grey to its right end, with dark text in its titles.
    EXPECT_EQ(shot.At(236, 3), kMenuGrey);
    EXPECT_TRUE(AnyDark(shot, 0, 0, 150, kBar));
    // The client area is the game's picture, not the bar's grey.
    uint32_t well = shot.At(20, kBar + 150);
    EXPECT_NE(well, kMenuGrey);

    // The File popup opens over the well under a click on its title...
    x.Click(x.mainWindow(), 20, 9);
    Image open = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(open.ok());
    EXPECT_EQ(open.At(10, kBar + 30), kMenuGrey);
    EXPECT_TRUE(AnyDark(open, 20, kBar + 3, 80, kBar + 20));  // its first item's text
    // ... and its last item, Quit, ends the program.
    x.Click(x.mainWindow(), 30, kBar + 3 + 17 + 17 + 9 + 8);
    EXPECT_EQ(x.WaitExit(5000), 0);

    std::vector<uint8_t> f = xtest::ReadFile(x.scoreFile());
    ASSERT_EQ(f.size(), 52u);
    EXPECT_EQ(f[0], 0x10);
    EXPECT_EQ(f[1], 0xF0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Int32At(f, 2 + 14 * i), 0);
        EXPECT_EQ(NameAt(f, 6 + 14 * i), "nobody");
    }
    EXPECT_EQ(Int32At(f, 44), 32776);
    EXPECT_EQ(Int32At(f, 48), 32777);
}

TEST_F(NativePlay, KeyboardMenuChangesTheSchemeAndTheCloseButtonKeepsIt) {
    const int px = 20, py = kBar + 150;
    uint32_t pastel = x.Screenshot(x.mainWindow()).At(px, py);
    // F10, Right to Options, Down opens it on its first item, Colour.
    x.Key("F10");
    x.Key("Right");
    x.Key("Down");
    EXPECT_EQ(PixelOnceShown(x, px + 100, kBar + 10, 0x000080), 0x000080u);  // the highlighted item
    x.Key("Return");
    uint32_t colour = PixelOnceChanged(x, px, py, pastel);
    EXPECT_NE(colour, pastel);
    // Alt+O, M: monochrome.
    x.Key("alt+o");
    x.Key("m");
    uint32_t mono = PixelOnceChanged(x, px, py, colour);
    EXPECT_NE(mono, colour);
    EXPECT_NE(mono, pastel);

    ASSERT_TRUE(x.CloseRequest(x.mainWindow()));
    EXPECT_EQ(x.WaitExit(5000), 0);
    std::vector<uint8_t> f = xtest::ReadFile(x.scoreFile());
    ASSERT_EQ(f.size(), 52u);
    EXPECT_EQ(Int32At(f, 44), 32775);
    EXPECT_EQ(Int32At(f, 48), 32777);
}

// The top of the well, where the first piece falls: left of any box.
bool SameWellTop(const Image &a, const Image &b) {
    for (int y = kBar; y < kBar + 80; ++y)
        for (int xx = 0; xx < 140; ++xx)
            if (a.At(xx, y) != b.At(xx, y)) return false;
    return true;
}

// Whether the waiting piece shows at the top of the well: the attract blink
// hides it for 20 ms every 400 ms.
bool PieceShows(const Image &a) {
    // Inside the well only (client x 3 to 142, y from 2); row 4 is empty.
    uint32_t ground = a.At(10, kBar + 70);
    for (int y = kBar + 2; y < kBar + 80; ++y)
        for (int xx = 3; xx < 140; ++xx)
            if (a.At(xx, y) != ground) return true;
    return false;
}

// Two screenshots in a row that agree and show the piece: not caught in the
// middle of a blink. A loaded machine takes screenshots slowly, so try for a
// few seconds.
Image Settled(Session &x) {
    Image last = x.Screenshot(x.mainWindow());
    for (int i = 0; i < 30; ++i) {
        Image next = x.Screenshot(x.mainWindow());
        if (next.ok() && last.ok() && PieceShows(next) && SameWellTop(next, last)) return next;
        last = next;
        usleep(50 * 1000);
    }
    return last;
}

TEST_F(NativePlay, AnEnlargedWindowKeepsItsPictureTopLeftOnTheClassBackground) {
    Image before = Settled(x);
    ASSERT_TRUE(before.ok());
    x.Xdo({"windowsize", "--sync", x.mainWindow(), "330", "340"});
    usleep(300 * 1000);
    Image after = Settled(x);
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after.width, 330);
    ASSERT_EQ(after.height, 340);
    EXPECT_TRUE(SameWellTop(before, after));
    EXPECT_EQ(after.At(200, kBar + 250), before.At(200, kBar + 250));  // the pad
    EXPECT_EQ(after.At(326, 4), kMenuGrey);                            // the bar spans the width
    EXPECT_EQ(after.At(300, 200), 0xFFFFFFu);  // COLOR_WINDOW beyond the picture
    EXPECT_EQ(after.At(100, 330), 0xFFFFFFu);
    EXPECT_EQ(QuitByMenu(), 0);
}

TEST_F(NativePlay, AboutBoxIsAWindowOfItsOwnAndTheGameGoesOnBehindIt) {
    x.Key("Up");  // play starts: gravity moves the piece from now on
    x.Key("alt+h");
    x.Key("a");
    std::string box = x.ModalWindow();
    ASSERT_FALSE(box.empty());
    // The box opens below the top of the well, which stays in sight.
    Image before = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(before.ok());
    Image shot = x.Screenshot(box);
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.At(2, 2), kMenuGrey);
    EXPECT_TRUE(AnyDark(shot, 0, 0, shot.width, shot.height / 2));  // the text
    // While it is open the main window takes no input: its menu does not open.
    x.Click(x.mainWindow(), 20, 9);
    EXPECT_NE(x.Screenshot(x.mainWindow()).At(10, kBar + 30), kMenuGrey);
    // The game goes on behind the box: the piece falls within a few gravity
    // steps (one a second at the first level).
    bool fell = false;
    for (long long end = xtest::NowMs() + 5000; !fell && xtest::NowMs() < end; usleep(50 * 1000)) {
        Image during = x.Screenshot(x.mainWindow());
        fell = during.ok() && !SameWellTop(before, during);
    }
    EXPECT_TRUE(fell);
    x.Key("Return");
    EXPECT_TRUE(x.WaitTrace("modal-closed", 3000));
    EXPECT_EQ(QuitByMenu(), 0);
}

TEST_F(NativePlay, AClickOnThePadMovesThePiece) {
    Image before = Settled(x);
    ASSERT_TRUE(before.ok());
    // The pad's left arrow, in the lower right of the client area.
    x.Click(x.mainWindow(), 160, kBar + 221);
    Image after = Settled(x);
    ASSERT_TRUE(after.ok());
    EXPECT_FALSE(SameWellTop(before, after));
    EXPECT_EQ(QuitByMenu(), 0);
}

TEST_F(NativePlay, GameOverAsksTheNameAndAJapaneseNameReachesTheFile) {
    std::string dialog = x.PlayToTheNameDialog();
    ASSERT_FALSE(dialog.empty());
    x.Xdo({"type", "--delay", "60", "abみに"});
    Image shot = x.Screenshot(dialog);
    ASSERT_TRUE(shot.ok());
    // The edit control's white field with the typed text in it.
    bool white = false;
    for (int y = 0; y < shot.height && !white; ++y)
        for (int xx = 0; xx < shot.width; ++xx)
            if (shot.At(xx, y) == 0xFFFFFF) white = true;
    EXPECT_TRUE(white);
    EXPECT_EQ(AcceptTheNameAndQuit(), 0);

    std::vector<uint8_t> f = xtest::ReadFile(x.scoreFile());
    ASSERT_EQ(f.size(), 52u);
    EXPECT_GT(Int32At(f, 2), 0);
    EXPECT_EQ(NameAt(f, 6), "ab\x82\xdd\x82\xc9");  // "みに" in code page 932
    EXPECT_EQ(NameAt(f, 20), "nobody");
}

TEST_F(NativePlay, AMenuChoiceByKeyboardInTheWaitAtTheEndOfAGameIsKept) {
    // Down held until the game ends; the program is stopped inside its 500 ms
    // wait, so that Alt+O, M surely come while it is busy, before any box.
    x.Xdo({"keydown", "Down"});
    bool waiting = x.WaitTrace("sleep 500", 60000);
    if (waiting) kill(x.pid(), SIGSTOP);
    x.Xdo({"keyup", "Down"});
    ASSERT_TRUE(waiting);
    std::vector<std::string> trace = x.Trace();
    bool boxBegun = false;
    for (const std::string &line : trace) boxBegun = boxBegun || line == "modal-opening";
    if (!boxBegun) {
        // Stopped, the program reads nothing: the keys wait for it.
        x.Key("alt+o", false);
        x.Key("m", false);
    }
    kill(x.pid(), SIGCONT);
    ASSERT_FALSE(boxBegun) << "the program was not stopped inside its wait";

    ASSERT_TRUE(x.WaitTrace("modal Game Over", 5000));
    x.Key("Return");
    ASSERT_TRUE(x.WaitTrace("modal ﾊｲｽｺｱ", 5000));
    EXPECT_EQ(AcceptTheNameAndQuit(), 0);
    std::vector<uint8_t> f = xtest::ReadFile(x.scoreFile());
    ASSERT_EQ(f.size(), 52u);
    EXPECT_EQ(Int32At(f, 44), 32775) << "monochrome, chosen in the wait";
}

TEST_F(NativePlay, AKeyPressIsPresentedByThePaintItRequests) {
    // Attract mode, then Left starts play; each press is followed by its paint.
    const int presses = 5;
    for (int i = 0; i < presses; ++i) x.Key(i % 2 ? "Left" : "Right");
    // Read the trace once the last press has had the time to be presented.
    auto presented = [&] {
        int n = 0;
        for (const std::string &line : x.Trace()) n += line.compare(0, 8, "present ") == 0;
        return n;
    };
    for (int waited = 0; waited < 2000 && presented() < presses; waited += 20) usleep(20 * 1000);
    std::vector<std::string> lines = x.Trace();
    int keys = 0, answered = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        unsigned vk = 0, at = 0, shown = 0;
        if (std::sscanf(lines[i].c_str(), "key %u %u", &vk, &at) != 2) continue;
        ++keys;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (std::sscanf(lines[j].c_str(), "present %u", &shown) == 1) {
                // Well before any timer (400 ms and more) could have led to
                // a paint: the press's own paint showed it.
                if (shown - at < 100) ++answered;
                break;
            }
            if (lines[j].compare(0, 4, "key ") == 0) break;
        }
    }
    EXPECT_EQ(keys, presses);
    EXPECT_EQ(answered, presses);
    EXPECT_EQ(QuitByMenu(), 0);
}

TEST(NativePlayHighDpi, ScalesByAWholeFactorAndMapsClicksBack) {
    Session x(192);
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.Start(kProgram));
    Image shot = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width, 2 * 239);
    EXPECT_EQ(shot.height, 2 * (268 + kBar));
    // Each 1x pixel is a 2 x 2 block.
    for (int y = 0; y < shot.height; y += 37)
        for (int xx = 0; xx < shot.width; xx += 29) {
            int bx = xx & ~1, by = y & ~1;
            EXPECT_EQ(shot.At(bx, by), shot.At(bx + 1, by + 1)) << bx << "," << by;
        }
    // A click on File's title at 2x opens it; Quit at 2x ends the program.
    x.Click(x.mainWindow(), 40, 18);
    EXPECT_EQ(PixelOnceShown(x, 20, 2 * (kBar + 30), kMenuGrey), kMenuGrey);
    x.Click(x.mainWindow(), 60, 2 * (kBar + 3 + 17 + 17 + 9 + 8));
    EXPECT_EQ(x.WaitExit(5000), 0);
}

TEST(NativePlayHighDpi, TakesTheWholeScaleNearestToTheDesktopsFactor) {
    const struct {
        int dpi;  // Xft.dpi: 120 is 125 %, 144 is 150 %
        int scale;
    } cases[] = {{120, 1}, {143, 1}, {144, 2}, {168, 2}};
    for (const auto &c : cases) {
        Session x;
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(x.SetXftDpi(c.dpi));
        ASSERT_TRUE(x.Start(kProgram));
        Image shot = x.Screenshot(x.mainWindow());
        ASSERT_TRUE(shot.ok());
        EXPECT_EQ(shot.width, c.scale * 239) << c.dpi << " dpi";
        EXPECT_EQ(shot.height, c.scale * (268 + kBar)) << c.dpi << " dpi";
    }
}

TEST(NativePlayNoDisplay, SaysSoInOneLineAndEnds) {
    int status = 0;
    std::string out =
        xtest::Run({"sh", "-c", std::string("exec '") + kProgram + "' 2>&1"}, 10000, &status,
                   {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                    "XDG_DATA_HOME=/nonexistent/tumbravu-test"});
    EXPECT_GT(status, 0);  // ended by itself (not killed), with an error code
    EXPECT_NE(out.find("tumbravu-replay"), std::string::npos) << out;
    EXPECT_NE(out.find("display"), std::string::npos) << out;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;  // one line
}

// What the program says on standard error in its first seconds with the
// fonts of `fontsDir` alone, or with the installed ones when it is empty.
std::string FirstWordsWithFonts(Session &x, const std::string &fontsDir, int *status) {
    std::vector<std::string> env = {"DISPLAY=" + x.display(), "XDG_DATA_HOME=" + x.dataHome(),
                                    "SDL_AUDIODRIVER=dummy",
                                    "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
    if (!fontsDir.empty()) {
        std::string conf = x.dir() + "/fonts.conf";
        FILE *f = std::fopen(conf.c_str(), "w");
        if (!f) return "cannot write " + conf;
        std::fprintf(f,
                     "<?xml version=\"1.0\"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir>"
                     "</fontconfig>\n",
                     fontsDir.c_str(), (x.dir() + "/fc-cache").c_str());
        std::fclose(f);
        env.push_back("FONTCONFIG_FILE=" + conf);
    }
    // The program keeps running: what it said is read until the time is up.
    return xtest::Run({"sh", "-c", std::string("exec '") + kProgram + "' 2>&1"}, 3000, status, env);
}

TEST(NativePlayFonts, SaysWhichPackageToInstallWhenNoFontHasJapanese) {
    Session x;
    ASSERT_TRUE(x.ok());
    int status = 0;
    std::string latinOnly = FirstWordsWithFonts(x, "/usr/share/fonts/truetype/dejavu", &status);
    EXPECT_EQ(status, -1) << "it goes on with the font it found until it is ended";
    EXPECT_NE(latinOnly.find("fonts-ipafont-gothic"), std::string::npos) << latinOnly;
    EXPECT_EQ(latinOnly.find('\n'), latinOnly.size() - 1) << "one line: " << latinOnly;
    std::string installed = FirstWordsWithFonts(x, "", &status);
    EXPECT_EQ(installed.find("fonts-ipafont-gothic"), std::string::npos) << installed;
}

// Two copies of the game on one score file: a copy that names its entry
// after the other has entered and quit keeps the other's entry.
TEST(NativeTwoCopies, AnEntryMadeWhileTheOtherCopyAsksItsNameIsKept) {
    Session first;
    Session second;
    ASSERT_TRUE(first.ok() && second.ok()) << "Xvfb did not start";
    second.ShareDataWith(first);
    ASSERT_TRUE(first.Start(kProgram)) << "no window";
    ASSERT_TRUE(second.Start(kProgram)) << "no window";

    ASSERT_FALSE(first.TypeIntoNameDialog("aaa").empty());
    ASSERT_FALSE(second.TypeIntoNameDialog("bbb").empty());
    second.Key("Return");
    ASSERT_TRUE(second.WaitTrace("modal High Score", 5000));
    second.Key("Return");
    ASSERT_TRUE(second.CloseRequest(second.mainWindow()));
    ASSERT_EQ(second.WaitExit(5000), 0);

    first.Key("Return");
    ASSERT_TRUE(first.WaitTrace("modal High Score", 5000));
    first.Key("Return");
    ASSERT_TRUE(first.CloseRequest(first.mainWindow()));
    ASSERT_EQ(first.WaitExit(5000), 0);

    std::vector<uint8_t> f = xtest::ReadFile(first.scoreFile());
    ASSERT_EQ(f.size(), 52u);
    std::vector<std::string> names;
    for (size_t e = 0; e < 3; ++e) {
        if (Int32At(f, 2 + 14 * e) > 0) names.push_back(NameAt(f, 6 + 14 * e));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"aaa", "bbb"}));
}
