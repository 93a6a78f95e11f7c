// What the native program gives a Linux desktop beside its window: every
// size of its icon for the window manager, a quiet start where there is no
// sound device, clicks on the menu bar kept while it is busy, the primary
// selection of the name dialog's edit control, and boxes wide enough for
// their titles in the window manager's title bar.
#include <cstdlib>
#include <fstream>
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <map>
#include <png.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/sdl/xsession.h"

using xtest::Session;

namespace {

const char *const kProgram = TUMBRAVU_PROGRAM;
const char *const kIconFolder = TUMBRAVU_ICON_FOLDER;

// A PNG file's pixels as 0xAARRGGBB, by libpng's own reading.
std::vector<uint32_t> PngPixels(const std::string &path, int *size) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return out;
    *size = static_cast<int>(image.width);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        out.push_back(static_cast<uint32_t>(rgba[i + 3]) << 24 | rgba[i] << 16 | rgba[i + 1] << 8 |
                      rgba[i + 2]);
    return out;
}

// The sizes _NET_WM_ICON of `window` offers, each with its pixels.
std::map<int, std::vector<uint32_t>> OfferedIcons(const Session &x, const std::string &window) {
    std::map<int, std::vector<uint32_t>> icons;
    Display *display = XOpenDisplay(x.display().c_str());
    if (!display) return icons;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, std::stoul(window), XInternAtom(display, "_NET_WM_ICON", False),
                           0, 1 << 24, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        format == 32) {
        const long *items = reinterpret_cast<const long *>(data);
        for (unsigned long i = 0; i + 2 <= count;) {
            unsigned long w = items[i], h = items[i + 1];
            if (w != h || i + 2 + w * h > count) break;
            std::vector<uint32_t> &pixels = icons[static_cast<int>(w)];
            for (unsigned long p = 0; p < w * h; ++p)
                pixels.push_back(static_cast<uint32_t>(items[i + 2 + p]));
            i += 2 + w * h;
        }
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    return icons;
}

// A script that starts the program with `exports` ("NAME=value" lines) and
// its standard error into `errors`.
std::string Starter(const Session &x, const std::vector<std::string> &exports,
                    const std::string &errors) {
    std::string path = x.dir() + "/start";
    std::ofstream script(path);
    script << "#!/bin/sh\n";
    for (const std::string &e : exports) script << "export " << e << "\n";
    script << "exec '" << kProgram << "' 2>'" << errors << "'\n";
    script.close();
    chmod(path.c_str(), 0755);
    return path;
}

// The desktop's primary selection as UTF-8 text, asked of its owner as any
// X program asks; empty when nobody owns it.
std::string PrimarySelection(const Session &x) {
    Display *display = XOpenDisplay(x.display().c_str());
    if (!display) return "(no display)";
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom into = XInternAtom(display, "TUMBRAVU_TEST_PRIMARY", False);
    XConvertSelection(display, XA_PRIMARY, utf8, into, w, CurrentTime);
    XFlush(display);
    std::string text = "(no answer)";
    XEvent event;
    for (int waited = 0; waited < 3000; waited += 10) {
        if (XCheckTypedWindowEvent(display, w, SelectionNotify, &event)) {
            text.clear();
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char *data = nullptr;
            if (event.xselection.property != None &&
                XGetWindowProperty(display, w, into, 0, 1 << 16, True, AnyPropertyType, &type,
                                   &format, &count, &after, &data) == Success &&
                data)
                text.assign(reinterpret_cast<char *>(data), count);
            if (data) XFree(data);
            break;
        }
        usleep(10 * 1000);
    }
    XDestroyWindow(display, w);
    XCloseDisplay(display);
    return text;
}

// File > Quit by keyboard; the exit code.
int QuitByMenu(Session &x) {
    x.Key("alt+f");
    x.Key("q");
    return x.WaitExit(5000);
}

// OK in the open name dialog, OK on the High Score box, Quit: the score
// file then, or nothing when a step failed.
std::vector<uint8_t> AcceptTheNameAndQuit(Session &x) {
    x.Key("Return");
    if (!x.WaitTrace("modal High Score", 5000)) return {};
    x.Key("Return");
    if (QuitByMenu(x) != 0) return {};
    return xtest::ReadFile(x.scoreFile());
}

// Where a window and its frame stand on the screen.
struct Placed {
    int x = 0, y = 0, width = 0;        // the window itself
    long left = 0, right = 0, top = 0;  // the frame around it
    bool ok() const { return width > 0 && top > 0; }
    int frameX() const { return x - static_cast<int>(left); }
    int frameWidth() const { return width + static_cast<int>(left + right); }
};

Placed PlacedWindow(Display *display, Window w) {
    Placed p;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, w, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        count != 4) {
        if (data) XFree(data);
        return p;
    }
    const long *extents = reinterpret_cast<const long *>(data);
    p.left = extents[0];
    p.right = extents[1];
    p.top = extents[2];
    XFree(data);
    Window root = 0, child = 0;
    int gx = 0, gy = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, w, &root, &gx, &gy, &width, &height, &border, &depth);
    XTranslateCoordinates(display, w, root, 0, 0, &p.x, &p.y, &child);
    p.width = static_cast<int>(width);
    return p;
}

Placed WaitPlaced(Display *display, Window w) {
    Placed p;
    for (int waited = 0; waited < 5000 && !p.ok(); waited += 50) {
        usleep(50 * 1000);
        p = PlacedWindow(display, w);
    }
    return p;
}

// The columns of a window's title bar that show anything but the bar: for
// each column from the frame's left edge, inside its border, whether a pixel
// of the bar differs from the bar's own at column `plain` (where nothing is
// drawn).
std::vector<bool> InkColumns(const xtest::Image &screen, const Placed &p, int plain) {
    std::vector<bool> ink(static_cast<size_t>(p.frameWidth()), false);
    // Inside the frame's border rows, above the window.
    int from = static_cast<int>(p.left) + 1, to = p.frameWidth() - static_cast<int>(p.right) - 1;
    for (int y = p.y - static_cast<int>(p.top) + 2; y < p.y - 1; ++y)
        for (int i = from; i < to; ++i)
            if (screen.At(p.frameX() + i, y) != screen.At(p.frameX() + plain, y)) ink[i] = true;
    return ink;
}

std::vector<std::string> Lines(const std::string &path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(LinuxDesktop, TheWindowOffersTheIconAtEverySizeThePackageInstalls) {
    Session x;
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.Start(kProgram));
    std::map<int, std::vector<uint32_t>> offered = OfferedIcons(x, x.mainWindow());
    for (int size : {16, 32, 48, 64, 128, 256}) {
        int fileSize = 0;
        std::vector<uint32_t> file = PngPixels(
            std::string(kIconFolder) + "/icon_" + std::to_string(size) + ".png", &fileSize);
        ASSERT_EQ(fileSize, size) << "res/icon_" << size << ".png";
        ASSERT_TRUE(offered.count(size)) << size << " x " << size << " is not offered";
        EXPECT_TRUE(offered[size] == file)
            << "the " << size << " x " << size << " icon's pixels are not the file's";
    }
    EXPECT_EQ(offered.size(), 6u) << "sizes beside the installed ones";
    EXPECT_EQ(QuitByMenu(x), 0);
}

TEST(LinuxDesktop, WithoutASoundDeviceTheStartSaysSoInOneLineAndPlays) {
    Session x;
    ASSERT_TRUE(x.ok());
    std::string errors = x.dir() + "/stderr";
    // ALSA asked for a card that no machine has.
    ASSERT_TRUE(x.Start(Starter(x, {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:97"}, errors)));
    x.Key("Left");  // a game starts and plays on, silent
    usleep(300 * 1000);
    size_t traced = x.Trace().size();
    x.Key("Right");
    EXPECT_TRUE(x.WaitTrace("key", 3000, traced));
    EXPECT_EQ(QuitByMenu(x), 0);
    int aboutSound = 0;
    for (const std::string &line : Lines(errors)) {
        EXPECT_EQ(line.find("ALSA"), std::string::npos) << line;
        if (line.find("sound device") != std::string::npos) ++aboutSound;
    }
    EXPECT_EQ(aboutSound, 1);
}

TEST(LinuxDesktop, AMenuChoiceByMouseInTheWaitAtTheEndOfAGameIsKept) {
    Session x;
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.Start(kProgram));
    // Down held until the game ends; the program is stopped inside its 500 ms
    // wait, so that both clicks surely come while it is busy, before any box.
    // TUMBRAVU_TEST_STOP_DELAY_MS stops it later in the wait
    // (tests/sdl/menu_click_rounds.sh).
    const char *delay = std::getenv("TUMBRAVU_TEST_STOP_DELAY_MS");
    x.Xdo({"keydown", "Down"});
    bool waiting = x.WaitTrace("sleep 500", 60000);
    if (waiting && delay) usleep(std::atoi(delay) * 1000);
    if (waiting) kill(x.pid(), SIGSTOP);
    x.Xdo({"keyup", "Down"});
    ASSERT_TRUE(waiting);
    bool boxBegun = false;
    for (const std::string &line : x.Trace()) boxBegun = boxBegun || line == "modal-opening";
    if (!boxBegun) {
        x.Click(x.mainWindow(), 80, 9);   // the Options title on the bar
        x.Click(x.mainWindow(), 93, 48);  // Monochrome, the popup's second item
    }
    kill(x.pid(), SIGCONT);
    ASSERT_FALSE(boxBegun) << "the program was not stopped inside its wait";

    ASSERT_TRUE(x.WaitTrace("modal Game Over", 5000));
    x.Key("Return");
    ASSERT_TRUE(x.WaitTrace("modal ﾊｲｽｺｱ", 5000));  // the name dialog
    std::vector<uint8_t> f = AcceptTheNameAndQuit(x);
    ASSERT_EQ(f.size(), 52u);
    EXPECT_EQ(xtest::Int32At(f, 44), 32775) << "monochrome, chosen in the wait";
}

TEST(LinuxDesktop, AClickOnTheMenuBarWhileAPaintHoldsTheThreadOpensTheMenuAfterIt) {
    Session x;
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.StartWindowManager());
    ASSERT_TRUE(x.Start(kProgram));
    // The attract blink holds the thread for two 20 ms frames, as the row
    // flash does for four: the program is stopped in one.
    size_t from = x.Trace().size();
    bool holding = x.WaitTrace("sleep 20", 5000, from);
    if (holding) kill(x.pid(), SIGSTOP);
    ASSERT_TRUE(holding);
    x.Click(x.mainWindow(), 80, 9);  // the Options title on the bar
    kill(x.pid(), SIGCONT);
    // Open, its popup shows the scheme items below the title.
    xtest::Image shot;
    bool open = false;
    for (int waited = 0; waited < 3000 && !open; waited += 50) {
        usleep(50 * 1000);
        shot = x.Screenshot(x.mainWindow());
        open = shot.ok() && shot.At(70, 4) == 0x000080;  // the lit title
    }
    EXPECT_TRUE(open) << "the menu did not open after the paint";
    x.Key("Escape");
    EXPECT_EQ(QuitByMenu(x), 0);
}

TEST(LinuxDesktop, TextSelectedInTheNameDialogIsThePrimarySelectionAndAMiddleClickPastesIt) {
    Session x;
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.Start(kProgram));
    std::string dialog = x.PlayToTheNameDialog();
    ASSERT_FALSE(dialog.empty());
    x.Xdo({"type", "--delay", "60", "ab cd"});
    // A double click on "ab" (the edit's text starts 13 pixels in, 53 down
    // is its middle) selects the word: the desktop sees it.
    x.Xdo({"mousemove", "--window", dialog, "16", "53"});
    x.Xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    usleep(200 * 1000);
    EXPECT_EQ(PrimarySelection(x), "ab");
    // A middle click past the end of the text pastes it there.
    x.Xdo({"mousemove", "--window", dialog, "70", "53"});
    x.Xdo({"click", "2"});
    usleep(200 * 1000);
    std::vector<uint8_t> f = AcceptTheNameAndQuit(x);
    ASSERT_EQ(f.size(), 52u);
    EXPECT_EQ(xtest::NameAt(f, 6), "ab cdab");
}

TEST(LinuxDesktop, ABoxIsWideEnoughForItsWholeTitleUnderOpenbox) {
    Session x;
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.StartWindowManager());
    ASSERT_TRUE(x.Start(kProgram));
    Display *display = XOpenDisplay(x.display().c_str());
    ASSERT_NE(display, nullptr);
    struct Box {
        const char *keys[2];
        const char *title;
    } boxes[] = {{{"alt+f", "s"}, "High Score"}, {{"alt+h", "a"}, "About Tumbraみに"}};
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.title);
        x.Key(b.keys[0]);
        x.Key(b.keys[1]);
        std::string box = x.ModalWindow();
        ASSERT_FALSE(box.empty());
        Placed boxPlaced = WaitPlaced(display, std::stoul(box));
        ASSERT_TRUE(boxPlaced.ok());
        // A window of the test's own with the same title, so wide that
        // openbox shows its title whole: where the title's text, the icon
        // and the buttons are drawn.
        Window reference =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 700, 40, 0, 0, 0xffffff);
        Xutf8SetWMProperties(display, reference, b.title, b.title, nullptr, 0, nullptr, nullptr,
                             nullptr);
        XMapWindow(display, reference);
        XFlush(display);
        Placed wide = WaitPlaced(display, reference);
        ASSERT_TRUE(wide.ok());
        usleep(500 * 1000);  // both drawn
        xtest::Image screen = x.Screenshot("root");
        ASSERT_TRUE(screen.ok());

        // In the wide bar: the icon's run of ink at the left, the buttons'
        // at the right, the text alone between them.
        std::vector<bool> ink = InkColumns(screen, wide, wide.frameWidth() / 2 + 200);
        int n = static_cast<int>(ink.size());
        int iconEnd = 0;
        while (iconEnd < n && !ink[iconEnd]) ++iconEnd;
        while (iconEnd < n && ink[iconEnd]) ++iconEnd;
        int buttons = n;
        for (int gap = 0; buttons > 0 && gap < 30; --buttons) gap = ink[buttons - 1] ? 0 : gap + 1;
        buttons += 30;
        int textFrom = iconEnd, textTo = buttons;
        while (textFrom < buttons && !ink[textFrom]) ++textFrom;
        while (textTo > textFrom && !ink[textTo - 1]) --textTo;
        ASSERT_GT(textTo - textFrom, 20) << "no title text found in the wide bar";
        // The box's bar has the same icon and buttons; between them there
        // must be room for the whole text and a little space on each side.
        int room = boxPlaced.frameWidth() - iconEnd - (n - buttons);
        EXPECT_GE(room, (textTo - textFrom) + 8)
            << "the box is " << boxPlaced.width << " px wide; the title needs "
            << (textTo - textFrom) << " px between the icon and the buttons";
        XDestroyWindow(display, reference);
        XFlush(display);
        usleep(300 * 1000);
        x.Xdo({"windowactivate", "--sync", box});
        x.Key("Return");
        x.WaitTrace("modal-closed", 3000);
    }
    XCloseDisplay(display);
    EXPECT_EQ(QuitByMenu(x), 0);
}
