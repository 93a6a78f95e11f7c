// How the window system serves a program, written against Win32 names only,
// so that these cases hold for our platform layer and for Windows alike.
#include <windows.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "res/resource.h"
#include "tests/platform_runtime/test_window.h"
#include "tests/win32/under_wine.h"

using namespace runtime_test;

namespace {

class Win32Behaviour : public ::testing::Test {
  protected:
    void SetUp() override { FreshPlatform(); }
    void TearDown() override {
        if (window && IsAlive()) DestroyWindow(window);
    }
    bool IsAlive() { return GetClientRect(window, &scratch) != FALSE; }
    RECT scratch{};
    HWND window = NULL;
};

// Timer ids seen by the test window, in order, the stop timer left out.
std::vector<UINT_PTR> TimersSeen() {
    std::vector<UINT_PTR> out;
    for (const Seen &s : Record().seen) {
        if (s.message == WM_TIMER && s.wParam != kStopTimer) out.push_back(s.wParam);
    }
    return out;
}

TEST_F(Win32Behaviour, PostedMessageComesBeforePaintAndPaintBeforeTimer) {
    window = CreateTestWindow();
    ASSERT_NE(window, (HWND)NULL);
    UpdateWindow(window);
    SetTimer(window, 1, 10, NULL);
    Sleep(40);  // the timer is due
    InvalidateRect(window, NULL, FALSE);
    PostMessageA(window, WM_USER + 5, 0, 0);
    Record().seen.clear();
    ASSERT_TRUE(RunFor(window, 100));
    KillTimer(window, 1);
    std::vector<UINT> order = Only(Record().Messages(), {WM_USER + 5, WM_PAINT, WM_TIMER});
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], (UINT)(WM_USER + 5));
    EXPECT_EQ(order[1], (UINT)WM_PAINT);
    EXPECT_EQ(order[2], (UINT)WM_TIMER);
}

TEST_F(Win32Behaviour, MissedTimerPeriodsCollapseIntoOneMessageAndKeepThePhase) {
    window = CreateTestWindow(false);
    SetTimer(window, 1, 200, NULL);
    Sleep(450);                        // periods at 200 and 400 pass while busy
    SetTimer(window, 2, 100, NULL);    // due at 550, between timer 1's 450 and 600
    ASSERT_TRUE(RunFor(window, 170));  // stop at 620
    KillTimer(window, 1);
    KillTimer(window, 2);
    std::vector<UINT_PTR> expected = {1, 2, 1};
    EXPECT_EQ(TimersSeen(), expected);
}

TEST_F(Win32Behaviour, SetTimerOnARunningTimerRestartsItFromNow) {
    window = CreateTestWindow(false);
    SetTimer(window, 1, 100, NULL);  // would be due at 100
    SetTimer(window, 2, 130, NULL);  // due at 130
    Sleep(50);
    SetTimer(window, 1, 100, NULL);    // now due at 150
    ASSERT_TRUE(RunFor(window, 120));  // stop at 170
    KillTimer(window, 1);
    KillTimer(window, 2);
    std::vector<UINT_PTR> expected = {2, 1};
    EXPECT_EQ(TimersSeen(), expected);
}

TEST_F(Win32Behaviour, KillTimerTakesBackAWaitingTimerMessage) {
    window = CreateTestWindow(false);
    SetTimer(window, 1, 10, NULL);
    SetTimer(window, 2, 60, NULL);
    Sleep(30);  // timer 1 is due and its message waits
    EXPECT_TRUE(KillTimer(window, 1));
    EXPECT_FALSE(KillTimer(window, 1));  // no longer running: harmless
    EXPECT_FALSE(KillTimer(window, 7));  // never armed
    ASSERT_TRUE(RunFor(window, 100));
    KillTimer(window, 2);
    ASSERT_FALSE(TimersSeen().empty());
    for (UINT_PTR id : TimersSeen()) EXPECT_EQ(id, (UINT_PTR)2);
}

// fErase tells the paint that the background still needs erasing: an erase
// was asked for and WM_ERASEBKGND answered 0.
TEST_F(Win32Behaviour, RequestsBeforeAPaintAreServedByOnePaintWithTheirEraseFlagsOred) {
    window = CreateTestWindow();
    UpdateWindow(window);
    const LRESULT kClassBrush = -1;  // DefWindowProcA fills with the class brush
    struct Case {
        std::vector<BOOL> requests;
        LRESULT eraseAnswer;
        bool erased;
        BOOL fErase;
    } cases[] = {
        {{FALSE, TRUE, FALSE}, kClassBrush, true, FALSE},
        {{FALSE, FALSE}, kClassBrush, false, FALSE},
        {{TRUE}, kClassBrush, true, FALSE},
        {{TRUE}, 0, true, TRUE},
        {{TRUE}, 1, true, FALSE},
        {{FALSE}, 0, false, FALSE},
    };
    for (const Case &c : cases) {
        Record() = Recorder();
        LRESULT answer = c.eraseAnswer;
        Record().handler = [answer](HWND, UINT msg, WPARAM, LPARAM, LRESULT *result) {
            if (msg != WM_ERASEBKGND || answer == kClassBrush) return false;
            *result = answer;
            return true;
        };
        for (BOOL erase : c.requests) InvalidateRect(window, NULL, erase);
        ASSERT_TRUE(RunFor(window, 50));
        EXPECT_EQ(Record().Count(WM_PAINT), 1);
        EXPECT_EQ(Record().erasesInPaint, c.erased ? 1 : 0);
        EXPECT_EQ(Record().paintErase, std::vector<BOOL>{c.fErase});
    }
}

TEST_F(Win32Behaviour, UpdateWindowPaintsANewlyShownWindowAtOnceWithErase) {
    window = CreateTestWindow(false);
    EXPECT_EQ(Record().Count(WM_CREATE), 1);
    Record().seen.clear();
    // Windows erases the background while ShowWindow shows the window, so
    // the paint that follows has nothing left to erase; erasing in
    // BeginPaint instead gives the same pixels. Either way: one erase.
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    EXPECT_EQ(Record().Count(WM_PAINT), 1);
    EXPECT_EQ(Record().Count(WM_ERASEBKGND), 1);
    UpdateWindow(window);  // now valid: nothing more
    EXPECT_EQ(Record().Count(WM_PAINT), 1);
    EXPECT_EQ(Record().Count(WM_ERASEBKGND), 1);
}

TEST_F(Win32Behaviour, CreationFailsWhenWmCreateAnswersMinusOne) {
    Record().handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT *result) {
        if (msg != WM_CREATE) return false;
        *result = -1;
        return true;
    };
    EXPECT_EQ(CreateTestWindow(), (HWND)NULL);
    EXPECT_EQ(Record().Count(WM_CREATE), 1);
    // The window never lived, so its procedure hears no WM_DESTROY.
    EXPECT_EQ(Record().Count(WM_DESTROY), 0);
}

TEST_F(Win32Behaviour, CloseDestroysTheWindowAndItsWaitingMessagesAreDropped) {
    window = CreateTestWindow();
    UpdateWindow(window);
    PostMessageA(window, WM_USER + 1, 0, 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Record().Count(WM_DESTROY), 1);
    EXPECT_FALSE(IsAlive());
    EXPECT_FALSE(PostMessageA(window, WM_USER + 2, 0, 0));
    EXPECT_EQ(SendMessageA(window, WM_USER + 3, 0, 0), 0);
    EXPECT_FALSE(InvalidateRect(window, NULL, TRUE));
    EXPECT_EQ(SetTimer(window, 1, 10, NULL), (UINT_PTR)0);

    // A second window keeps the loop going; the dead one hears nothing more.
    Record().seen.clear();
    HWND other = CreateTestWindow(false);
    Record().seen.clear();
    ASSERT_TRUE(RunFor(other, 30));
    EXPECT_EQ(Record().Count(WM_USER + 1), 0);
    DestroyWindow(other);
}

TEST_F(Win32Behaviour, QuitEndsTheLoopOnlyAfterThePostedMessages) {
    window = CreateTestWindow(false);
    PostQuitMessage(3);
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostMessageA(window, WM_USER + 2, 0, 0);
    MSG msg;
    std::vector<UINT> got;
    while (GetMessageA(&msg, NULL, 0, 0)) {
        got.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, (WPARAM)3);
    std::vector<UINT> expected = {WM_USER + 1, WM_USER + 2};
    EXPECT_EQ(got, expected);
}

// ---- GDI --------------------------------------------------------------------

TEST_F(Win32Behaviour, AFreshMemoryDcHoldsADefaultBitmapThatSelectObjectHandsBack) {
    HINSTANCE instance = GetModuleHandleA(NULL);
    HBITMAP sheet = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SHEET_COLOUR));
    ASSERT_NE(sheet, (HBITMAP)NULL);
    HDC dc = CreateCompatibleDC(NULL);
    ASSERT_NE(dc, (HDC)NULL);
    HGDIOBJ original = SelectObject(dc, sheet);
    ASSERT_NE(original, (HGDIOBJ)NULL);
    EXPECT_EQ(SelectObject(dc, original), (HGDIOBJ)sheet);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(sheet));
}

TEST_F(Win32Behaviour, BitBltCopiesPixelsClippedToBothBitmaps) {
    HINSTANCE instance = GetModuleHandleA(NULL);
    HBITMAP colour = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SHEET_COLOUR));
    HBITMAP mono = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SHEET_MONO));
    ASSERT_NE(colour, (HBITMAP)NULL);
    ASSERT_NE(mono, (HBITMAP)NULL);
    HDC from = CreateCompatibleDC(NULL);
    HDC to = CreateCompatibleDC(NULL);
    HGDIOBJ oldFrom = SelectObject(from, colour);
    HGDIOBJ oldTo = SelectObject(to, mono);

    // A 16 x 16 block from (5, 3) of the colour sheet to (-4, -2) of the
    // monochrome one: only its part inside the target lands.
    COLORREF expected[12][14];
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 12; ++x) expected[x][y] = GetPixel(from, 5 + 4 + x, 3 + 2 + y);
    }
    COLORREF outside = GetPixel(to, 12, 5);
    ASSERT_TRUE(BitBlt(to, -4, -2, 16, 16, from, 5, 3, SRCCOPY));
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 12; ++x) {
            ASSERT_EQ(GetPixel(to, x, y), expected[x][y]) << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(GetPixel(to, 12, 5), outside);

    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(colour);
    DeleteObject(mono);
}

TEST_F(Win32Behaviour, BadHandlesAreRefusedWithoutHarm) {
    HDC bogusDc = (HDC)(ULONG_PTR)0x7777;
    HBITMAP bogusBitmap = (HBITMAP)(ULONG_PTR)0x7779;
    HWND bogusWindow = (HWND)(ULONG_PTR)0x777B;
    HDC dc = CreateCompatibleDC(NULL);
    EXPECT_FALSE(BitBlt(bogusDc, 0, 0, 4, 4, dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 4, bogusDc, 0, 0, SRCCOPY));
    EXPECT_EQ(SelectObject(dc, bogusBitmap), (HGDIOBJ)NULL);
    EXPECT_EQ(SelectObject(bogusDc, bogusBitmap), (HGDIOBJ)NULL);
    EXPECT_EQ(GetPixel(bogusDc, 0, 0), (COLORREF)0xFFFFFFFF);
    EXPECT_FALSE(DeleteDC(bogusDc));
    EXPECT_FALSE(DeleteObject(bogusBitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));  // already gone
    EXPECT_EQ(LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(4242)), (HBITMAP)NULL);

    EXPECT_FALSE(ShowWindow(bogusWindow, SW_SHOW));
    EXPECT_FALSE(DestroyWindow(bogusWindow));
    EXPECT_EQ(GetMenu(bogusWindow), (HMENU)NULL);
    EXPECT_EQ(GetDlgItem(bogusWindow, 1000), (HWND)NULL);
    EXPECT_FALSE(EndDialog(bogusWindow, 1));
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(bogusWindow, &ps), (HDC)NULL);
    RECT rect;
    EXPECT_FALSE(GetClientRect(bogusWindow, &rect));
}

TEST_F(Win32Behaviour, UpdateWindowRefusesAHandleThatIsNoWindow) {
    if (UnderWine()) GTEST_SKIP() << "Wine's UpdateWindow answers TRUE for any handle";
    EXPECT_FALSE(UpdateWindow((HWND)(ULONG_PTR)0x777B));
}

// ---- Menus --------------------------------------------------------------------

TEST_F(Win32Behaviour, CheckMenuItemAnswersThePreviousState) {
    window = CreateMenuWindow("menu");
    ASSERT_NE(window, (HWND)NULL);
    HMENU menu = GetMenu(window);
    ASSERT_NE(menu, (HMENU)NULL);
    EXPECT_EQ(CheckMenuItem(menu, CMD_SCHEME_MONO, MF_BYCOMMAND | MF_CHECKED), (DWORD)MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu, CMD_SCHEME_MONO, MF_BYCOMMAND | MF_CHECKED), (DWORD)MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, CMD_SCHEME_MONO, MF_BYCOMMAND | MF_UNCHECKED), (DWORD)MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, CMD_SCHEME_MONO, MF_BYCOMMAND | MF_UNCHECKED),
              (DWORD)MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 4321, MF_BYCOMMAND | MF_CHECKED), (DWORD)-1);
}

// ---- Dialogs --------------------------------------------------------------------

// The name dialog's edit control, driven from the dialog procedure.
struct EditProbe {
    HWND dialog = NULL;
    std::string got;
    LRESULT copied = -1;
    LRESULT length = -1;
    DWORD selStart = 99, selEnd = 99;
    int ownerTimers = 0;
};
EditProbe *gProbe = nullptr;

INT_PTR CALLBACK ProbeDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    if (msg == WM_INITDIALOG) {
        gProbe->dialog = dialog;
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK TextDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    (void)wParam, (void)lParam;
    if (msg != WM_INITDIALOG) return FALSE;
    EditProbe &p = *gProbe;
    // 8 single bytes, then the two-byte 0x82 0xA0 across the ninth and
    // tenth bytes: a 10-byte buffer takes 9 bytes of text, so the pair is
    // left out whole.
    const char text[] = "ABCDEFGH\x82\xA0Z";
    SendDlgItemMessageA(dialog, IDC_NAME_EDIT, WM_SETTEXT, 0, (LPARAM)text);
    p.length = SendDlgItemMessageA(dialog, IDC_NAME_EDIT, WM_GETTEXTLENGTH, 0, 0);
    char buffer[10];
    std::memset(buffer, 'x', sizeof buffer);
    p.copied = SendDlgItemMessageA(dialog, IDC_NAME_EDIT, WM_GETTEXT, 10, (LPARAM)buffer);
    p.got.assign(buffer, std::strlen(buffer));
    SendDlgItemMessageA(dialog, IDC_NAME_EDIT, EM_SETSEL, 0, -1);
    SendDlgItemMessageA(dialog, IDC_NAME_EDIT, EM_GETSEL, (WPARAM)&p.selStart, (LPARAM)&p.selEnd);
    EndDialog(dialog, 7);
    return FALSE;
}

TEST_F(Win32Behaviour, EditTextIsCutAtWholeCharactersAndSelectsToTheEnd) {
    window = CreateTestWindow();
    EditProbe probe;
    gProbe = &probe;
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_NAME), window,
                                     TextDialogProc, 0);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(probe.length, 11);
    if (UnderWine()) {
        gProbe = nullptr;
        // Its edit control holds UTF-16: a small WM_GETTEXT limit can cut a
        // double-byte character in half, and selections count characters.
        GTEST_SKIP() << "Wine's edit control counts characters, not bytes";
    }
    EXPECT_EQ(probe.copied, 8);
    EXPECT_EQ(probe.got, "ABCDEFGH");
    EXPECT_EQ(probe.selStart, 0u);
    EXPECT_EQ(probe.selEnd, 11u);
    gProbe = nullptr;
}

// One WM_GETTEXT of the edit control with the limit of gLimit.
WPARAM gLimit = 0;
LRESULT gCopied = -1;
char gBuffer[64];

// A named procedure, not a lambda: on 32-bit Windows a dialog procedure
// must be __stdcall, which a lambda's conversion does not give.
INT_PTR CALLBACK GetTextDialogProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    SendDlgItemMessageA(dialog, IDC_NAME_EDIT, WM_SETTEXT, 0, (LPARAM) "ABCDEFGH\x82\xA0Z");
    gCopied = SendDlgItemMessageA(dialog, IDC_NAME_EDIT, WM_GETTEXT, gLimit, (LPARAM)gBuffer);
    EndDialog(dialog, 1);
    return FALSE;
}

TEST_F(Win32Behaviour, WmGetTextCopiesAtMostTheLimitLessTheTerminator) {
    window = CreateTestWindow();
    struct Case {
        WPARAM limit;
        LRESULT copied;
        const char *got;
    } cases[] = {{1, 0, ""},
                 {4, 3, "ABC"},
                 {9, 8, "ABCDEFGH"},
                 {11, 10, "ABCDEFGH\x82\xA0"},
                 {40, 11, "ABCDEFGH\x82\xA0Z"}};
    for (const Case &c : cases) {
        gLimit = c.limit;
        gCopied = -1;
        std::memset(gBuffer, 'x', sizeof gBuffer);
        DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_NAME), window,
                        GetTextDialogProc, 0);
        EXPECT_EQ(gCopied, c.copied) << "limit " << c.limit;
        EXPECT_EQ(std::string(gBuffer), std::string(c.got)) << "limit " << c.limit;
    }
}

TEST_F(Win32Behaviour, TheOwnersTimersGoOnWhileADialogIsOpen) {
    EditProbe probe;
    gProbe = &probe;
    Record().handler = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT *) {
        if (msg == WM_TIMER && wParam == 5 && gProbe->dialog) {
            if (++gProbe->ownerTimers == 3) {
                KillTimer(hwnd, 5);
                EndDialog(gProbe->dialog, 42);
            }
        }
        return false;
    };
    window = CreateTestWindow();
    UpdateWindow(window);
    SetTimer(window, 5, 30, NULL);
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_NAME), window,
                                     ProbeDialogProc, 0);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(probe.ownerTimers, 3);
    gProbe = nullptr;
}

TEST_F(Win32Behaviour, AMissingDialogTemplateGivesMinusOne) {
    window = CreateTestWindow();
    EXPECT_EQ(
        DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(4242), window, ProbeDialogProc, 0),
        -1);
}

// ---- Keys in boxes and dialogs --------------------------------------------------

// The user's keys reach an open box or dialog one per tick of the owner's
// timer, which goes on inside the modal loop; a box or dialog still open two
// ticks after the last key is given up on.
struct Stroke {
    bool down;
    UINT vk;
};

struct KeyScript {
    std::vector<Stroke> strokes;
    int ticks = 0;
    HWND dialog = NULL;
    int focusId = 0;   // the control the dialog procedure gives the focus; 0: it returns TRUE
    bool open = true;  // until MessageBoxA or DialogBoxParamA has returned
};
KeyScript *gKeys = nullptr;

const UINT_PTR kKeyTimer = 6;
const INT_PTR kGaveUp = 77;

void StartKeys(HWND owner, KeyScript *keys) {
    gKeys = keys;
    Record().handler = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT *) {
        if (msg != WM_TIMER || wParam != kKeyTimer || !gKeys) return false;
        int tick = ++gKeys->ticks;
        if (tick <= static_cast<int>(gKeys->strokes.size())) {
            KeyToModal(gKeys->strokes[tick - 1].down, gKeys->strokes[tick - 1].vk);
        } else if (tick == static_cast<int>(gKeys->strokes.size()) + 2 && gKeys->open) {
            if (gKeys->dialog) {
                EndDialog(gKeys->dialog, kGaveUp);
            } else {
                KeyToModal(true, VK_RETURN);  // the box's own way out
            }
        } else if (tick > static_cast<int>(gKeys->strokes.size()) + 4) {
            KillTimer(hwnd, kKeyTimer);
        }
        return false;
    };
    SetTimer(owner, kKeyTimer, 30, NULL);
}

// Opens a box or dialog (`open` answers what it returned) over a fresh test
// window, gives it the script's keys and returns its answer, with the tick it
// closed at in `closedAt`. The keys the script still had are given once it is
// gone; none of them, nor any it kept, may reach the owner.
template <typename Open>
INT_PTR WithKeys(KeyScript *keys, int *closedAt, Open open) {
    FreshPlatform();
    HWND owner = CreateTestWindow();
    StartKeys(owner, keys);
    INT_PTR answer = open(owner);
    *closedAt = keys->ticks;
    keys->open = false;
    RunFor(owner, 200);
    KillTimer(owner, kKeyTimer);
    Record().handler = nullptr;
    gKeys = nullptr;
    EXPECT_EQ(Record().Count(WM_KEYDOWN) + Record().Count(WM_KEYUP), 0);
    DestroyWindow(owner);
    return answer;
}

INT_PTR CALLBACK KeysDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    if (msg == WM_INITDIALOG) {
        gKeys->dialog = dialog;
        if (gKeys->focusId == 0) return TRUE;  // the dialog manager sets the focus
        SetFocus(GetDlgItem(dialog, gKeys->focusId));
        return FALSE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

const Stroke kEnter = {true, VK_RETURN};
const Stroke kEscape = {true, VK_ESCAPE};
const Stroke kTab = {true, VK_TAB};
const Stroke kSpaceDown = {true, VK_SPACE};
const Stroke kSpaceUp = {false, VK_SPACE};

TEST_F(Win32Behaviour, AMessageBoxClosesOnEnterAndEscapeAndOnTheReleaseOfSpace) {
    struct Case {
        const char *name;
        std::vector<Stroke> strokes;
        int closedAtTick;
    } cases[] = {
        {"Enter", {kEnter}, 1},
        {"Escape", {kEscape}, 1},
        // A push button clicks when Space comes up, and keeps the release.
        {"Space", {kSpaceDown, kSpaceUp}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyScript keys;
        keys.strokes = c.strokes;
        int closedAt = 0;
        INT_PTR answer = WithKeys(&keys, &closedAt, [](HWND owner) {
            return MessageBoxA(owner, "text", "caption", MB_OK);
        });
        // Windows documents IDOK for Escape on a box with OK alone; Wine answers IDCANCEL.
        EXPECT_EQ(answer, UnderWine() && c.strokes[0].vk == VK_ESCAPE ? IDCANCEL : IDOK);
        EXPECT_EQ(closedAt, c.closedAtTick);
    }
}

// The name dialog's tab stops are OK (the default button), Cancel and the edit.
TEST_F(Win32Behaviour, DialogKeysActOnTheFocusedButton) {
    struct Case {
        const char *name;
        int focusId;
        std::vector<Stroke> strokes;
        INT_PTR result;
        int closedAtTick;
    } cases[] = {
        {"Enter on the edit presses the default button", IDC_NAME_EDIT, {kEnter}, IDOK, 1},
        // SetFocus alone leaves OK the default button.
        {"Enter with Cancel given the focus", IDCANCEL, {kEnter}, IDOK, 1},
        {"Escape cancels from OK", IDOK, {kEscape}, IDCANCEL, 1},
        {"Space clicks Cancel on its release", IDCANCEL, {kSpaceDown, kSpaceUp}, IDCANCEL, 2},
        {"Space held does not click", IDOK, {kSpaceDown}, kGaveUp, 3},
        // TRUE from WM_INITDIALOG: the focus goes to the first tab stop, OK,
        // and Tab goes on from there to Cancel.
        {"the dialog manager focuses OK", 0, {kSpaceDown, kSpaceUp}, IDOK, 2},
        {"Tab from the first tab stop, then Enter", 0, {kTab, kEnter}, IDCANCEL, 2},
        {"Tab from the edit twice, then Enter", IDC_NAME_EDIT, {kTab, kTab, kEnter}, IDCANCEL, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyScript keys;
        keys.strokes = c.strokes;
        keys.focusId = c.focusId;
        int closedAt = 0;
        INT_PTR answer = WithKeys(&keys, &closedAt, [](HWND owner) {
            return DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_NAME), owner,
                                   KeysDialogProc, 0);
        });
        EXPECT_EQ(answer, c.result);
        EXPECT_EQ(closedAt, c.closedAtTick);
    }
}

}  // namespace
