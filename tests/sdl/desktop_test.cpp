// The native program under a window manager (openbox): what it tells the
// window manager about its windows, and how it looks maximized.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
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
