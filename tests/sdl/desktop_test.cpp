// The native program under a window manager (openbox): what it tells the
// window manager about its windows, and how it looks maximized.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/sdl/xsession.h"

using xtest::Image;
using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;

bool Has(const std::string &haystack, const std::string &needle) {
    return haystack.find(needle) != std::string::npos;
}

// xprop prints window ids in hex; xdotool gives them in decimal.
std::string HexId(const std::string &decimal) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", std::stoul(decimal));
    return buf;
}

const int kBar = 19;  // the menu bar's rows above the client area, at 1x
const uint32_t kMenuGrey = 0xC0C0C0, kSurround = 0x404040;

// The main window once `ready` holds for its picture, or the last shot after
// `ms`: a window manager and a loaded machine take a moment.
Image ShotOnce(Session &x, const std::function<bool(const Image &)> &ready, int ms = 5000) {
    Image shot;
    for (int waited = 0; waited <= ms; waited += 50) {
        shot = x.Screenshot(x.mainWindow());
        if (shot.ok() && ready(shot)) break;
        usleep(50 * 1000);
    }
    return shot;
}

// Whether `big` shows `small` stretched by `scale` with its top left at
// (ox, oy), over the parts that do not move in attract mode: the menu bar
// and the panel right of the well.
bool ShowsStretched(const Image &big, const Image &small, int scale, int ox, int oy) {
    for (int y = 0; y < small.height; y += 3)
        for (int x = 0; x < small.width; x += 3) {
            if (y >= kBar && x < 160) continue;  // the well
            for (int d = 0; d < scale * scale; ++d)
                if (big.At(ox + x * scale + d % scale, oy + y * scale + d / scale) !=
                    small.At(x, y))
                    return false;
        }
    return true;
}

// Whether `shot` is `width` wide and shows `small` centred in it at `scale`.
bool ShowsCentred(const Image &shot, int width, const Image &small, int scale) {
    return shot.width == width && shot.width >= small.width * scale &&
           shot.height >= small.height * scale &&
           ShowsStretched(shot, small, scale, (shot.width - small.width * scale) / 2,
                          (shot.height - small.height * scale) / 2);
}

class Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.StartWindowManager()) << "openbox did not start";
        ASSERT_TRUE(x.Start(kProgram)) << "no window";
    }
    std::string OpenAboutBox() {
        x.Key("alt+h");
        x.Key("a");
        return x.ModalWindow();
    }
    Session x;
};

}  // namespace

TEST_F(Desktop, ABoxIsADialogOfTheMainWindow) {
    std::string box = OpenAboutBox();
    ASSERT_FALSE(box.empty());
    EXPECT_TRUE(Has(x.Property(box, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(Has(x.Property(box, "WM_TRANSIENT_FOR"), HexId(x.mainWindow())));
    std::string state = x.Property(box, "_NET_WM_STATE");
    EXPECT_TRUE(Has(state, "_NET_WM_STATE_MODAL")) << state;
    EXPECT_TRUE(Has(state, "_NET_WM_STATE_SKIP_TASKBAR")) << state;
    // What the window manager lets the user do with it: move and close, not
    // resize or maximize.
    std::string actions = x.Property(box, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE")) << actions;
    EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_RESIZE")) << actions;
    EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_MAXIMIZE")) << actions;
    // Functions move and close, decorations border, title and menu: no
    // minimize or maximize button where the window manager honours them.
    EXPECT_TRUE(Has(x.Property(box, "_MOTIF_WM_HINTS"), "0x3, 0x24, 0x1a"));
    EXPECT_TRUE(Has(x.Property(box, "_NET_WM_ICON"), "Icon (32 x 32)"));
    // Raising the owner leaves the box above it (the stacking list runs
    // from the bottom up).
    x.Xdo({"windowraise", x.mainWindow()});
    usleep(200 * 1000);
    std::string stacking = x.Property("root", "_NET_CLIENT_LIST_STACKING");
    size_t ownerAt = stacking.find(HexId(x.mainWindow()));
    ASSERT_NE(ownerAt, std::string::npos) << stacking;
    EXPECT_GT(stacking.find(HexId(box)), ownerAt) << stacking;
    // The box has the keyboard: Return closes it.
    x.Key("Return");
    EXPECT_TRUE(x.WaitTrace("modal-closed", 3000));
}

TEST_F(Desktop, TitlesReadTheSameInWmNameAsInNetWmName) {
    std::string box = OpenAboutBox();
    ASSERT_FALSE(box.empty());
    for (const std::string &w : {x.mainWindow(), box}) {
        std::string legacy = x.Property(w, "WM_NAME");
        std::string modern = x.Property(w, "_NET_WM_NAME");
        EXPECT_TRUE(Has(legacy, "WM_NAME(COMPOUND_TEXT)")) << legacy;
        EXPECT_TRUE(Has(legacy, "みに\"")) << legacy;
        // The text between the quotes is the same in both.
        EXPECT_EQ(legacy.substr(legacy.find('"')), modern.substr(modern.find('"')));
    }
    x.Key("Return");
    EXPECT_TRUE(x.WaitTrace("modal-closed", 3000));
}

TEST_F(Desktop, TheNameDialogIsADialogAndItsEditSelectsCopiesAndPastes) {
    std::string dialog = x.PlayToTheNameDialog();
    ASSERT_FALSE(dialog.empty());
    EXPECT_TRUE(Has(x.Property(dialog, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(Has(x.Property(dialog, "WM_TRANSIENT_FOR"), HexId(x.mainWindow())));
    x.Xdo({"type", "--delay", "60", "ab cd"});
    // A double click on "ab" (the edit's text starts 13 pixels in, 53 down
    // is its middle) selects the word, and typing replaces it.
    size_t traced = x.Trace().size();
    x.Xdo({"mousemove", "--window", dialog, "16", "53"});
    x.Xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    x.Xdo({"type", "Z"});
    // All of it through the desktop's clipboard: copied, then pasted at the end.
    x.Key("End");
    x.Key("shift+Home");
    x.Key("ctrl+c");
    x.Key("End");
    x.Key("ctrl+v");
    x.Key("Return");
    ASSERT_TRUE(x.WaitTrace("modal High Score", 5000, traced));
    x.Key("Return");
    x.Key("alt+f");
    x.Key("q");
    EXPECT_EQ(x.WaitExit(5000), 0);
    std::vector<uint8_t> f = xtest::ReadFile(x.scoreFile());
    ASSERT_EQ(f.size(), 52u);
    std::string name(f.begin() + 6, f.begin() + 16);
    EXPECT_EQ(name.substr(0, name.find('\0')), "Z cdZ cd");
}

TEST_F(Desktop, FullScreenShowsTheGameCentredAtTheLargestWholeScaleAndMapsTheMouse) {
    Image before = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(before.ok());
    ASSERT_EQ(before.width, 239);
    x.Key("F11");
    Image full = ShotOnce(x, [&](const Image &i) { return ShowsCentred(i, 1024, before, 2); });
    ASSERT_EQ(full.width, 1024);
    ASSERT_EQ(full.height, 768);
    // 239 x 287 fits twice into 1024 x 768: centred at (273, 97).
    const int ox = (1024 - 2 * 239) / 2, oy = (768 - 2 * 287) / 2;
    EXPECT_EQ(full.At(5, 5), kSurround);
    EXPECT_EQ(full.At(ox - 1, oy + 100), kSurround);
    EXPECT_EQ(full.At(ox + 2 * 239, oy + 100), kSurround);
    EXPECT_TRUE(ShowsStretched(full, before, 2, ox, oy));
    // A click on the surround reaches nothing, even a pixel left of the
    // picture (had it reached File's title at x 0, the click on the title
    // below would close the popup again); a click on File's title where it
    // shows opens its popup.
    x.Click(x.mainWindow(), ox - 1, oy + 2 * 9);
    x.Click(x.mainWindow(), ox + 2 * 20, oy + 2 * 9);
    Image open = ShotOnce(
        x, [&](const Image &i) { return i.At(ox + 2 * 10, oy + 2 * (kBar + 30)) == kMenuGrey; });
    ASSERT_TRUE(open.ok());
    EXPECT_EQ(open.At(ox + 2 * 10, oy + 2 * (kBar + 30)), kMenuGrey);
    x.Key("Escape");
    x.Key("Escape");
    // Alt+Enter leaves full screen: the window is as it was.
    x.Key("alt+Return");
    Image back = ShotOnce(x, [&](const Image &i) { return ShowsCentred(i, 239, before, 1); });
    ASSERT_EQ(back.width, 239);
    EXPECT_EQ(back.height, 287);
    EXPECT_TRUE(ShowsStretched(back, before, 1, 0, 0));
}

TEST_F(Desktop, AMaximizedWindowShowsTheGameCentredOnTheSurround) {
    Image before = x.Screenshot(x.mainWindow());
    ASSERT_TRUE(before.ok());
    ASSERT_TRUE(x.Maximize(x.mainWindow()));
    Image big = ShotOnce(x, [&](const Image &i) { return ShowsCentred(i, 1024, before, 2); });
    ASSERT_EQ(big.width, 1024);
    // Below the title bar there is room for twice the game in height.
    int scale = std::min(big.width / 239, big.height / 287);
    ASSERT_EQ(scale, 2);
    int ox = (big.width - 2 * 239) / 2, oy = (big.height - 2 * 287) / 2;
    EXPECT_EQ(big.At(5, big.height - 5), kSurround);
    EXPECT_TRUE(ShowsStretched(big, before, 2, ox, oy));
    // Restored, it is the window it was.
    ASSERT_TRUE(x.Maximize(x.mainWindow(), false));
    Image back = ShotOnce(x, [&](const Image &i) { return ShowsCentred(i, 239, before, 1); });
    ASSERT_EQ(back.width, 239);
    EXPECT_EQ(back.height, 287);
    EXPECT_TRUE(ShowsStretched(back, before, 1, 0, 0));
}
