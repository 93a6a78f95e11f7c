// The window class and the main window as the program creates them, and the
// results of the window procedure's routing.
#include <windows.h>
#include <string>

#include "engine/game.h"
#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "res/resource.h"
#include "shell/shell.h"
#include "tests/shell/program_fixture.h"

namespace {

uint16_t IconGroup(HICON icon) {
    auto it = plat::State().icons.find(reinterpret_cast<uintptr_t>(icon));
    return it == plat::State().icons.end() ? 0 : it->second;
}

}  // namespace

TEST_F(ProgramTest, ClassAndWindowComeFromTheStringTable) {
    // Quit leaves the window in place, so it can be looked at afterwards.
    vt::MenuCommand(100, CMD_QUIT);
    ASSERT_EQ(Run(), 0);

    EXPECT_STREQ(appTitle, "tumbra\x82\xdd\x82\xc9");
    EXPECT_STREQ(className, "ZODEVUD");

    plat::Core &core = plat::State();
    ASSERT_EQ(core.classes.size(), 1u);
    ASSERT_EQ(core.classes.count("zodevud"), 1u);
    const plat::WindowClass &cls = core.classes["zodevud"];
    EXPECT_EQ(cls.name, "ZODEVUD");
    EXPECT_EQ(cls.style, (UINT)(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(cls.proc, &MainWndProc);
    EXPECT_EQ(cls.instance, plat::ProgramInstance());
    EXPECT_EQ(IconGroup(cls.icon), IDI_TUMBRAVU);
    EXPECT_EQ(IconGroup(cls.iconSmall), IDI_TUMBRAVU_SMALL);
    EXPECT_TRUE(cls.hasBrush);
    EXPECT_EQ(cls.brush, 0xFFFFFFu) << "the window colour";
    EXPECT_TRUE(cls.hasMenu);
    EXPECT_EQ(cls.menuName, "#109");

    plat::Window *w = plat::LookupWindow(core.mainWindow);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(core.windowOrder.size(), 1u) << "one window";
    EXPECT_EQ(w->text, "tumbra\x82\xdd\x82\xc9");
    EXPECT_EQ(w->style, 0x00CE0000u) << "caption, system menu, sizing border, minimize box";
    EXPECT_EQ(w->exStyle, 0u);
    EXPECT_EQ(w->parent, nullptr);
    EXPECT_NE(w->menu, nullptr) << "the class menu";
    EXPECT_TRUE(w->visible) << "shown after its creation";
    // The outer size is 250 x 315; this layer's frame takes its own part.
    EXPECT_EQ(w->clientWidth, 250 - plat::kFrameWidth);
    EXPECT_EQ(w->clientHeight, 315 - plat::kFrameHeight);
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->y, 0);
}

TEST_F(ProgramTest, WindowProcedureRoutesAndAnswers) {
    vt::MenuCommand(100, CMD_QUIT);
    ASSERT_EQ(Run(), 0);
    HWND hwnd = plat::State().mainWindow;
    ASSERT_NE(plat::LookupWindow(hwnd), nullptr);
    ASSERT_NE(theGame, nullptr) << "Quit leaves the Game in place";
    vt::ClearJournal();

    // A key press reaches OnKey with its code: the first input shifts left.
    int32_t x = theGame->pieceX;
    EXPECT_EQ(MainWndProc(hwnd, WM_KEYDOWN, VK_LEFT, 0), 1);
    EXPECT_TRUE(theGame->userStarted);
    EXPECT_EQ(theGame->pieceX, x - 1);
    vt::ClearJournal();

    // A click on the pad's drop button starts the fast drop; releases stop it.
    EXPECT_EQ(MainWndProc(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(190, 250)), 0);
    std::vector<vt::Call> armed = vt::JournalOf("SetTimer");
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].args.at(0), (int64_t)TIMER_FASTDROP);
    vt::ClearJournal();
    EXPECT_EQ(MainWndProc(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)), 1);
    EXPECT_EQ(MainWndProc(hwnd, WM_KEYUP, 'A', 0), 1);
    std::vector<vt::Call> kills = vt::JournalOf("KillTimer");
    ASSERT_EQ(kills.size(), 2u);
    for (const vt::Call &k : kills) EXPECT_EQ(k.args.at(0), (int64_t)TIMER_FASTDROP);

    // A gravity tick moves the piece down a row.
    int32_t y = theGame->pieceY;
    EXPECT_EQ(MainWndProc(hwnd, WM_TIMER, TIMER_GRAVITY, 0), 0);
    EXPECT_EQ(theGame->pieceY, y + 1);

    // Only the low word of wParam names the command.
    EXPECT_EQ(MainWndProc(hwnd, WM_COMMAND, MAKEWPARAM(CMD_SCHEME_MONO, 1), 0), 0);
    EXPECT_EQ(theGame->colourScheme, CMD_SCHEME_MONO);
    EXPECT_EQ(savedScheme, CMD_SCHEME_MONO);

    vt::ClearJournal();
    EXPECT_EQ(MainWndProc(hwnd, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(vt::JournalOf("BeginPaint").size(), 1u);

    // Everything else is the default processing, with its result.
    EXPECT_EQ(MainWndProc(hwnd, WM_SETTEXT, 0, (LPARAM) "other"), TRUE);
    EXPECT_EQ(plat::LookupWindow(hwnd)->text, "other");
}

TEST_F(ProgramTest, TheGameHoldsItsOwnResources) {
    vt::MenuCommand(100, CMD_QUIT);
    ASSERT_EQ(Run(), 0);
    ASSERT_NE(theGame, nullptr);
    HINSTANCE instance = plat::ProgramInstance();

    // Each sheet is the bitmap of its own resource: loaded again, the same
    // pixels; and the three differ, so a swap would show.
    struct Sheet {
        HBITMAP held;
        int id;
    };
    const Sheet sheets[] = {{theGame->bmpMono, IDB_SHEET_MONO},
                            {theGame->bmpColour, IDB_SHEET_COLOUR},
                            {theGame->bmpPastel, IDB_SHEET_PASTEL}};
    std::vector<std::vector<uint32_t>> seen;
    for (const Sheet &s : sheets) {
        SCOPED_TRACE(s.id);
        plat::Bitmap *held = plat::FindBitmap(s.held);
        ASSERT_NE(held, nullptr);
        HBITMAP fresh = LoadBitmapA(instance, MAKEINTRESOURCEA(s.id));
        plat::Bitmap *expected = plat::FindBitmap(fresh);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(held->width, expected->width);
        EXPECT_EQ(held->height, expected->height);
        EXPECT_TRUE(held->pixels == expected->pixels);
        seen.push_back(held->pixels);
        DeleteObject(fresh);
    }
    EXPECT_FALSE(seen[0] == seen[1]);
    EXPECT_FALSE(seen[1] == seen[2]);
    EXPECT_FALSE(seen[0] == seen[2]);

    EXPECT_EQ(
        theGame->musicWave,
        LoadResource(instance, FindResourceA(instance, MAKEINTRESOURCEA(IDW_BACKGROUND), "WAVE")));
    EXPECT_EQ(
        theGame->overWave,
        LoadResource(instance, FindResourceA(instance, MAKEINTRESOURCEA(IDW_GAME_OVER), "WAVE")));
    EXPECT_NE(theGame->musicWave, nullptr);
    EXPECT_NE(theGame->overWave, nullptr);

    const plat::Window *w = plat::LookupWindow(plat::State().mainWindow);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(theGame->clientRect.left, 0);
    EXPECT_EQ(theGame->clientRect.top, 0);
    EXPECT_EQ(theGame->clientRect.right, w->clientWidth);
    EXPECT_EQ(theGame->clientRect.bottom, w->clientHeight);
}
