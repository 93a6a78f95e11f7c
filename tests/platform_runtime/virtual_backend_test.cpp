// The platform layer on the virtual backend: scripted input against the
// message order and the modal loops, frames presented during a Sleep, the
// journal, GDI balance and the virtual clocks.
#include <windows.h>
#include <cstring>
#include <gtest/gtest.h>
#include <mmsystem.h>
#include <string>
#include <vector>

#include "platform/virtual/vt.h"
#include "res/resource.h"
#include "tests/platform_runtime/test_window.h"

using namespace runtime_test;

namespace {

// Each test starts with an empty recorder and the virtual clock at 0, so the times given to
// vt::KeyDown or vt::Pump can be plain absolute numbers. A test that opens a box or a dialog has
// to script the input that ends it, queue an answer or set a shorter box delay.
class VirtualBackend : public ::testing::Test {
  protected:
    void SetUp() override { FreshPlatform(); }
};

TEST_F(VirtualBackend, InputQueuedBehindAPendingPaintIsHandledFirst) {
    HWND window = CreateTestWindow();
    // Takes care of the paint that showing the window calls for, so that the pending paint in this
    // test is the one InvalidateRect asks for below.
    UpdateWindow(window);
    vt::KeyDown(5, VK_LEFT);
    SetTimer(window, 1, 10, NULL);
    Sleep(20);  // the key arrives and the timer falls due while busy
    InvalidateRect(window, NULL, FALSE);
    Record().seen.clear();
    vt::Pump(30);
    std::vector<UINT> order = Only(Record().Messages(), {WM_KEYDOWN, WM_PAINT, WM_TIMER});
    std::vector<UINT> expected = {WM_KEYDOWN, WM_PAINT, WM_TIMER};
    // The pump runs on to 30, when the 10 ms timer may fire again, so more than three messages can
    // pass the filter. Just the first three are compared; the size check comes first because
    // resize would otherwise pad a short list with zeros.
    ASSERT_GE(order.size(), 3u);
    order.resize(3);
    EXPECT_EQ(order, expected);
}

TEST_F(VirtualBackend, TimerMessagesComeAtTheirPhaseInVirtualTime) {
    HWND window = CreateTestWindow(false);
    std::vector<uint32_t> times;
    // The handler holds a reference to a local of this test, so it must not be called once the
    // test has returned; the next FreshPlatform drops it. Returning false lets the message go on
    // to the default handling.
    Record().handler = [&times](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT *) {
        if (msg == WM_TIMER && wParam == 1) times.push_back(vt::Now());
        return false;
    };
    SetTimer(window, 1, 200, NULL);
    vt::Pump(100);
    Sleep(350);  // 450: periods at 200 and 400 missed
    vt::Pump(1000);
    // The two missed periods arrive as a single message at 450, as soon as the loop runs again.
    // The next one comes at 600 and not at 650, because the timer keeps its original phase. The
    // one at 1000 shows that Pump still serves what is due at its end time.
    std::vector<uint32_t> expected = {450, 600, 800, 1000};
    EXPECT_EQ(times, expected);
}

// Windows raises an interval under 10 ms (USER_TIMER_MINIMUM) to 10 ms.
TEST_F(VirtualBackend, ShortTimerIntervalsAreRaisedToTenMilliseconds) {
    const struct {
        UINT asked;
        uint32_t period;
    } cases[] = {{11, 11}, {10, 10}, {9, 10}, {1, 10}, {0, 10}};
    for (const auto &c : cases) {
        // Starts the clock at 0 again and removes the timer of the previous row. It also replaces
        // the recorder, so the handler has to be installed after this call.
        FreshPlatform();
        HWND window = CreateTestWindow(false);
        std::vector<uint32_t> times;
        Record().handler = [&times](HWND, UINT msg, WPARAM, LPARAM, LRESULT *) {
            if (msg == WM_TIMER) times.push_back(vt::Now());
            return false;
        };
        SetTimer(window, 1, c.asked, NULL);
        vt::Pump(3 * c.period);
        // For 9 ms asked the times must be 10, 20 and 30; without the raise they would be 9, 18
        // and 27. The rows for 10 and 11 show that longer intervals are left as they are.
        std::vector<uint32_t> expected = {c.period, 2 * c.period, 3 * c.period};
        EXPECT_EQ(times, expected) << "asked for " << c.asked << " ms";
    }
}

// Timers due at one moment come in the order they were set, whatever their
// ids.
TEST_F(VirtualBackend, TimersDueAtOneMomentComeInTheOrderTheyWereSet) {
    // The first order would pass if timers were sorted by id, but {2, 1} and {3, 1, 2} would not,
    // so together they tell setting order from id order.
    const std::vector<std::vector<UINT_PTR>> orders = {{1, 2}, {2, 1}, {3, 1, 2}};
    for (const std::vector<UINT_PTR> &order : orders) {
        FreshPlatform();
        HWND window = CreateTestWindow(false);
        std::vector<UINT_PTR> seen;
        Record().handler = [&seen](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT *) {
            if (msg == WM_TIMER) seen.push_back(wParam);
            return false;
        };
        for (UINT_PTR id : order) SetTimer(window, id, 100, NULL);
        vt::Pump(100);
        EXPECT_EQ(seen, order);
    }
}

TEST_F(VirtualBackend, KeysAndMouseReachTheWindowWithWin32Parameters) {
    HWND window = CreateTestWindow();
    UpdateWindow(window);
    // The key goes down at 10 and is held until 600, with 500 ms before the first repeat and 50 ms
    // between repeats: 10 + 500 = 510, then 560. The next would be at 610, after the release.
    vt::HoldKey(10, VK_DOWN, 600, 500, 50);
    vt::MouseDown(700, 30, -2);
    vt::MouseUp(710, 31, 40);
    // Nothing scripted has been delivered yet, since the clock has not moved; this drops just the
    // messages of the window's creation and first paint.
    Record().seen.clear();
    vt::Pump(800);
    std::vector<Seen> keys, mouse;
    for (const Seen &s : Record().seen) {
        if (s.message == WM_KEYDOWN || s.message == WM_KEYUP) keys.push_back(s);
        if (s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONUP) mouse.push_back(s);
    }
    // One press, repeats at 510, 560, then the release at 600.
    ASSERT_EQ(keys.size(), 4u);
    for (const Seen &k : keys) EXPECT_EQ(k.wParam, (WPARAM)VK_DOWN);
    EXPECT_EQ(keys[0].message, (UINT)WM_KEYDOWN);
    // The low 16 bits of lParam are the repeat count, bit 30 tells whether the key was already
    // down and bit 31 whether it is being released. A first press therefore gives exactly 1 under
    // this mask; the scan code bits between are left unchecked.
    EXPECT_EQ((DWORD)keys[0].lParam & 0xC000FFFFu, 1u);
    EXPECT_EQ((DWORD)keys[1].lParam & 0x40000000u, 0x40000000u);  // repeat
    EXPECT_EQ(keys[3].message, (UINT)WM_KEYUP);
    EXPECT_EQ((DWORD)keys[3].lParam & 0x80000000u, 0x80000000u);
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].message, (UINT)WM_LBUTTONDOWN);
    EXPECT_EQ(mouse[0].wParam, (WPARAM)1);  // MK_LBUTTON
    EXPECT_EQ((short)LOWORD(mouse[0].lParam), 30);
    // Each coordinate is a signed 16-bit half of lParam. Without the cast to short, -2 would read
    // as 65534, so a point above the client area checks that the sign survives.
    EXPECT_EQ((short)HIWORD(mouse[0].lParam), -2);
    EXPECT_EQ(mouse[1].message, (UINT)WM_LBUTTONUP);
    EXPECT_EQ((short)HIWORD(mouse[1].lParam), 40);
}

TEST_F(VirtualBackend, TheClientAreaIsTheOuterSizeLessTheFrame) {
    HWND window = CreateTestWindow();
    RECT rect;
    ASSERT_TRUE(GetClientRect(window, &rect));
    // The window is created 250 by 315, so the frame and caption take 250 - 239 = 11 pixels across
    // and 315 - 268 = 47 down.
    EXPECT_EQ(rect.right - rect.left, 239);
    EXPECT_EQ(rect.bottom - rect.top, 268);
    UpdateWindow(window);  // the first paint erases with the class brush
    vt::Frame screen = vt::Screen();
    ASSERT_EQ(screen.width, 239);
    ASSERT_EQ(screen.height, 268);
    // The two opposite corners, (0, 0) and the last pixel (238, 267), show that the erase reached
    // the edges of the client area.
    EXPECT_EQ(screen.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(screen.At(238, 267), 0xFFFFFFu);
}

// A paint that draws one sheet block, sleeps, draws another: the first is
// presented before the Sleep, the second at EndPaint.
TEST_F(VirtualBackend, WhatAPaintDrewIsPresentedBeforeItSleeps) {
    // Static because the paint handler below captures nothing and could not name an ordinary
    // local.
    static HBITMAP sheet = NULL;
    sheet = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDB_SHEET_COLOUR));
    ASSERT_NE(sheet, (HBITMAP)NULL);
    HDC probe = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(probe, sheet);
    COLORREF sheetPixel = GetPixel(probe, 0, 0);
    // A bitmap can be selected into one DC at a time, so the sheet must leave the probe before the
    // paint handler selects it into its own DC.
    SelectObject(probe, old);
    DeleteDC(probe);
    // A COLORREF holds red in its low byte, while a frame's pixel holds blue there, so red and
    // blue change places: 0x00332211 becomes 0x112233.
    uint32_t sheetRgb =
        ((sheetPixel & 0xFF) << 16) | (sheetPixel & 0xFF00) | ((sheetPixel >> 16) & 0xFF);
    ASSERT_NE(sheetRgb, 0xFFFFFFu) << "the test wants a sheet pixel that is not white";

    HWND window = CreateTestWindow();
    UpdateWindow(window);
    std::vector<vt::Frame> frames;
    // Installed after the first paint, so that `frames` collects nothing but what the paint under
    // test presents.
    vt::OnPresent([&frames](const vt::Frame &f) { frames.push_back(f); });
    Record().handler = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT *) {
        if (msg != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HDC sprites = CreateCompatibleDC(dc);
        HGDIOBJ kept = SelectObject(sprites, sheet);
        BitBlt(dc, 0, 0, 8, 8, sprites, 0, 0, SRCCOPY);
        Sleep(20);
        BitBlt(dc, 100, 100, 8, 8, sprites, 0, 0, SRCCOPY);
        SelectObject(sprites, kept);
        DeleteDC(sprites);
        EndPaint(hwnd, &ps);
        return true;
    };
    uint32_t start = vt::Now();
    InvalidateRect(window, NULL, FALSE);
    vt::Pump(start + 50);
    ASSERT_EQ(frames.size(), 2u);
    // The first frame carries the time at which the paint began, and the second comes 20 ms later,
    // the length of the Sleep. The white pixel at (100, 100) in the first frame shows that the
    // second block was not drawn ahead of its time.
    EXPECT_EQ(frames[0].time, start);
    EXPECT_EQ(frames[0].At(0, 0), sheetRgb);
    EXPECT_EQ(frames[0].At(100, 100), 0xFFFFFFu);
    EXPECT_EQ(frames[1].time, start + 20);
    EXPECT_EQ(frames[1].At(100, 100), sheetRgb);
    EXPECT_EQ(vt::JournalOf("EndPaint").back().args, std::vector<int64_t>{2});
    // Both the memory DC and the one from BeginPaint must be gone by now. The sheet is the one
    // bitmap left, and it goes with the DeleteObject below.
    EXPECT_EQ(vt::LiveDCs(), 0);
    EXPECT_EQ(vt::LiveBitmaps(), 1);
    DeleteObject(sheet);
    EXPECT_EQ(vt::LiveBitmaps(), 0);
}

TEST_F(VirtualBackend, GdiCountsFollowCreationAndDeletion) {
    HINSTANCE instance = GetModuleHandleA(NULL);
    HBITMAP a = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SHEET_MONO));
    HBITMAP b = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SHEET_PASTEL));
    HDC dc = CreateCompatibleDC(NULL);
    // The new memory DC adds nothing to the bitmap count: the bitmap it starts with, which
    // SelectObject returns below, is not among the two.
    EXPECT_EQ(vt::LiveBitmaps(), 2);
    EXPECT_EQ(vt::LiveDCs(), 1);
    HGDIOBJ old = SelectObject(dc, a);
    EXPECT_FALSE(DeleteObject(a));  // still selected
    EXPECT_EQ(vt::LiveBitmaps(), 2);
    // Putting the first bitmap back releases `a`, which is what lets the next DeleteObject succeed
    // where the one above was refused.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(a));
    // A second delete of the same handle fails and must not lower the count again; `b` is still
    // counted after it.
    EXPECT_FALSE(DeleteObject(a));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(vt::LiveDCs(), 0);
    EXPECT_EQ(vt::LiveBitmaps(), 1);
    DeleteObject(b);
    EXPECT_EQ(vt::LiveBitmaps(), 0);
}

// ---- Modal loops --------------------------------------------------------------

// The owner's procedure counts what reaches it while a box or dialog is open.
struct OwnerCounts {
    int timers = 0, paints = 0, keys = 0, clicks = 0, commands = 0;
};
OwnerCounts gOwner;
// Set just around the modal call, so that messages from creating the window, the first paint or
// the time after the box are not counted.
bool gInModal = false;

void CountOwnerMessages() {
    gOwner = OwnerCounts();
    Record().handler = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT *) {
        if (!gInModal) return false;
        if (msg == WM_TIMER) {
            ++gOwner.timers;
            // Asks for one paint per timer tick, so the paint count can match the timer count only
            // if the modal loop delivers the owner's paints too. The handler returns false, which
            // leaves the painting itself to the test procedure; BeginPaint there validates the
            // window.
            InvalidateRect(hwnd, NULL, FALSE);
        }
        if (msg == WM_PAINT) ++gOwner.paints;
        if (msg == WM_KEYDOWN || msg == WM_KEYUP) ++gOwner.keys;
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) ++gOwner.clicks;
        if (msg == WM_COMMAND) ++gOwner.commands;
        return false;
    };
}

TEST_F(VirtualBackend, AMessageBoxKeepsTheOwnersTimersAndPaintsButTakesItsInput) {
    HWND window = CreateTestWindow();
    UpdateWindow(window);
    CountOwnerMessages();
    SetTimer(window, 1, 100, NULL);
    // Replaces the one-minute delay of FreshPlatform. The three inputs scheduled next, at 300, 400
    // and 500, all fall while the box is open.
    vt::SetBoxDelay(1000);
    vt::KeyDown(300, VK_LEFT);
    vt::MouseDown(400, 10, 10);
    vt::MenuCommand(500, CMD_NEW_GAME);
    gInModal = true;
    int answer = MessageBoxA(window, "Game Over", "Game Over", MB_OK);
    gInModal = false;
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(vt::Now(), 1000u);
    // 100 to 900: at 1000 the box's answer, an input, comes before the timer.
    EXPECT_EQ(gOwner.timers, 9);
    EXPECT_EQ(gOwner.paints, 9);
    EXPECT_EQ(gOwner.keys, 0);
    EXPECT_EQ(gOwner.clicks, 0);
    EXPECT_EQ(gOwner.commands, 0);
    std::vector<vt::Call> boxes = vt::JournalOf("MessageBoxA");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Game Over");
    EXPECT_EQ(boxes[0].caption, "Game Over");
    EXPECT_EQ(boxes[0].args, std::vector<int64_t>{MB_OK});
}

TEST_F(VirtualBackend, EnterOrCloseEndsAMessageBoxEarly) {
    struct Case {
        bool close;
        uint32_t at;
    } cases[] = {{false, 250}, {true, 400}};
    for (const Case &c : cases) {
        FreshPlatform();
        HWND window = CreateTestWindow();
        // The delay lies far beyond both scripted times, so a clock that stands at 250 or 400
        // afterwards proves that the input ended the box and not the delay.
        vt::SetBoxDelay(5000);
        if (c.close) {
            vt::CloseWindow(c.at);
        } else {
            vt::KeyDown(c.at, VK_RETURN);
        }
        EXPECT_EQ(MessageBoxA(window, "text", "caption", MB_OK), IDOK);
        EXPECT_EQ(vt::Now(), c.at);
        RECT rect;
        EXPECT_TRUE(GetClientRect(window, &rect)) << "the owner stays";
    }
}

// A procedure for the name dialog that keeps the edit's text on OK.
std::string gDialogText;
INT_PTR CALLBACK KeepTextProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    if (msg == WM_INITDIALOG) {
        PresetNameEdit(dialog);
        // FALSE tells the dialog manager to leave the focus on the edit, where PresetNameEdit has
        // put it. After TRUE it would set the focus itself, and the scripted keys might reach
        // another control.
        return FALSE;
    }
    if (msg == WM_COMMAND) {
        if (LOWORD(wParam) == IDOK) {
            char buffer[64];
            SendDlgItemMessageA(dialog, IDC_NAME_EDIT, WM_GETTEXT, sizeof buffer, (LPARAM)buffer);
            gDialogText = buffer;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 2);
            return TRUE;
        }
    }
    return FALSE;
}

INT_PTR RunNameDialog(HWND owner) {
    // A marker that is overwritten only on the OK path, so a test can tell a cancelled dialog from
    // one accepted with some text. The call below blocks until the procedure ends the dialog, and
    // returns 1 for OK or 2 for Cancel.
    gDialogText = "(not set)";
    return DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_NAME), owner, KeepTextProc,
                           0);
}

TEST_F(VirtualBackend, DialogAnswersTypeOverTheSelectionOrCancel) {
    // FreshPlatform leaves dialogs to scripted input; here they take queued answers instead. The
    // answers are used up in order, one for each dialog: the text, then the cancel, and the third
    // dialog finds none.
    vt::LeaveDialogsToInput(false);
    HWND window = CreateTestWindow();
    vt::AnswerDialog("\x82\xA0z");  // あz
    vt::CancelDialog();
    EXPECT_EQ(RunNameDialog(window), 1);
    EXPECT_EQ(gDialogText, "\x83\x65\x82\xA0zXY");  // the selected ス is replaced
    EXPECT_EQ(RunNameDialog(window), 2);
    EXPECT_EQ(gDialogText, "(not set)");
    EXPECT_EQ(RunNameDialog(window), 2) << "no answer left: Cancel";
    std::vector<vt::Call> ends = vt::JournalOf("EndDialog");
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[0].args, std::vector<int64_t>{1});
    EXPECT_EQ(vt::JournalOf("DialogBoxParamA")[0].args, std::vector<int64_t>{IDD_NAME});
}

TEST_F(VirtualBackend, KeysEditTheFocusedEditByWholeCharacters) {
    HWND window = CreateTestWindow();
    // The expected texts follow from where the selection collapses. Left puts the caret at its
    // start, byte 2, so Back then removes テ and leaves スXY. Right puts it at byte 4, so Delete
    // takes the X. Right, Left, Back steps from 4 over the two bytes of ス to 2 and removes テ
    // again.
    struct Case {
        std::vector<UINT> keys;
        std::string result;
    } cases[] = {
        // Each dialog opens with テスXY and ス (bytes 2 to 4) selected.
        {{VK_BACK}, "\x83\x65XY"},
        {{VK_LEFT, VK_BACK}, "\x83\x58XY"},
        {{VK_RIGHT, VK_DELETE}, "\x83\x65\x83\x58Y"},
        {{VK_HOME, VK_DELETE}, "\x83\x58XY"},
        {{VK_END, VK_BACK}, "\x83\x65\x83\x58X"},
        {{VK_RIGHT, VK_LEFT, VK_BACK}, "\x83\x58XY"},
    };
    uint32_t t = 10;
    for (const Case &c : cases) {
        // The keys for all six dialogs are scheduled before the first one opens, a millisecond
        // apart. Each dialog consumes keys up to its own Return: the first takes Back at 10 and
        // Return at 11, the second starts with Left at 12. The loop below must therefore run the
        // cases in this same order.
        for (UINT vk : c.keys) vt::KeyDown(t++, vk);
        vt::KeyDown(t++, VK_RETURN);
    }
    for (const Case &c : cases) {
        EXPECT_EQ(RunNameDialog(window), 1);
        EXPECT_EQ(gDialogText, c.result) << "after " << c.keys.size() << " keys";
    }
}

// One user's step in the name dialog's edit control.
struct EditStep {
    // Down and Up use `vk`, Type uses `text`, and the three mouse kinds use `offset`; `clicks`
    // matters for Press alone, where 2 makes a double click.
    enum Kind { Down, Up, Type, Press, Drag, MiddleClick } kind;
    UINT vk = 0;
    std::string text;
    // Counted in UTF-8 bytes although the dialog's text is in code page 932. The boundary after テ
    // is 3 here, but 2 for the EM_SETSEL in PresetNameEdit.
    int offset = 0;
    int clicks = 1;
};
EditStep Down(UINT vk) {
    return {EditStep::Down, vk, ""};
}
EditStep Up(UINT vk) {
    return {EditStep::Up, vk, ""};
}
EditStep Type(const std::string &cp932) {
    return {EditStep::Type, 0, cp932};
}
EditStep Press(int utf8Offset, int clicks = 1) {
    return {EditStep::Press, 0, "", utf8Offset, clicks};
}
EditStep Drag(int utf8Offset) {
    return {EditStep::Drag, 0, "", utf8Offset};
}
EditStep MiddleClick(int utf8Offset) {
    return {EditStep::MiddleClick, 0, "", utf8Offset};
}
// Schedules the steps one virtual millisecond apart, then Return.
void ScheduleEditSteps(const std::vector<EditStep> &steps) {
    // Counted from the present time, because each dialog run before has already moved the clock
    // on.
    uint32_t t = vt::Now() + 10;
    for (const EditStep &step : steps) {
        switch (step.kind) {
            case EditStep::Down:
                vt::KeyDown(t, step.vk);
                break;
            case EditStep::Up:
                vt::KeyUp(t, step.vk);
                break;
            case EditStep::Type:
                vt::TypeText(t, step.text);
                break;
            case EditStep::Press:
                vt::EditPress(t, IDC_NAME_EDIT, step.offset, step.clicks);
                break;
            case EditStep::Drag:
                vt::EditDrag(t, IDC_NAME_EDIT, step.offset);
                break;
            case EditStep::MiddleClick:
                vt::EditPastePrimary(t, IDC_NAME_EDIT, step.offset);
                break;
        }
        ++t;
    }
    // Return presses OK, which keeps the text and ends the dialog. With no steps at all it is the
    // only input, so the dialog closes with its text untouched.
    vt::KeyDown(t, VK_RETURN);
}
// `vk` pressed and released while `modifier` is held.
std::vector<EditStep> Chord(UINT modifier, std::vector<UINT> keys) {
    // The modifier stays down across all the keys, so Shift with two arrows extends one selection
    // twice. Two keys give six steps: modifier down, first key down and up, second key down and
    // up, modifier up.
    std::vector<EditStep> steps = {Down(modifier)};
    for (UINT vk : keys) steps.insert(steps.end(), {Down(vk), Up(vk)});
    steps.push_back(Up(modifier));
    return steps;
}
std::vector<EditStep> Then(std::vector<EditStep> a, const std::vector<EditStep> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Steps in the name dialog, the text a store held before (UTF-8), the
// dialog's text after them (code page 932) and what the store holds then.
struct EditCase {
    const char *label;
    std::vector<EditStep> steps;
    std::string before;
    std::string result;
    std::string after;
};

// Runs each case in a name dialog of its own, with the store (the
// clipboard, the primary selection) set and read back through `set`, `get`.
void RunEditCases(HWND window, const std::vector<EditCase> &cases, void (*set)(const std::string &),
                  std::string (*get)()) {
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.label);
        // The steps have to be scheduled before the dialog opens, since RunNameDialog does not
        // return until their final Return has ended it. The store is filled anew for each case, so
        // nothing copied in one case can be pasted in the next.
        ScheduleEditSteps(c.steps);
        set(c.before);
        EXPECT_EQ(RunNameDialog(window), 1);
        EXPECT_EQ(gDialogText, c.result);
        // Checked for pastes as well as copies: a copy must replace the old content, and a paste
        // must leave it as it was.
        EXPECT_EQ(get(), c.after);
    }
}

TEST_F(VirtualBackend, TheEditControlSelectsCopiesAndPastesAsOnWindows) {
    HWND window = CreateTestWindow();
    // Letters that follow a hex escape are written as escapes too, or the literal is split,
    // because an escape swallows every hex digit after it: \x65 followed by a plain a would be
    // read as one number. In the word cases the paste first makes テab cdXY, with c at offset 6;
    // the double click there selects cdXY, and Back leaves テab and a space.
    const std::vector<EditCase> cases = {
        // Each dialog opens with テスXY and ス selected; UTF-8 offsets of its
        // boundaries: 0, 3 (after テ), 6, 7, 8.
        {"Shift+Left from the end selects, typing replaces",
         Then({Down(VK_END)}, Then(Chord(VK_SHIFT, {VK_LEFT, VK_LEFT}), {Type("z")})), "",
         "\x83\x65\x83\x58z", ""},
        {"Shift+Right from Home selects whole characters",
         Then({Down(VK_HOME)}, Then(Chord(VK_SHIFT, {VK_RIGHT, VK_RIGHT}), {Down(VK_BACK)})), "",
         "XY", ""},
        {"Shift+End and Shift+Home keep the anchor",
         Then(Chord(VK_SHIFT, {VK_END, VK_HOME}), {Down(VK_DELETE)}), "", "\x83\x58XY", ""},
        {"Left without Shift ends the selection at its start",
         Then(Chord(VK_SHIFT, {VK_RIGHT}), {Down(VK_LEFT), Type("-")}), "", "\x83\x65-\x83\x58XY",
         ""},
        {"a click places the caret, a drag selects",
         {Press(3), Drag(7), Down(VK_BACK)},
         "",
         "\x83\x65Y",
         ""},
        {"a drag backwards selects as well",
         {Press(8), Drag(3), Type("a")},
         "",
         "\x83\x65\x61",
         ""},
        {"Shift and a click extend from the anchor",
         Then({Press(6)}, Then({Down(VK_SHIFT), Press(0), Up(VK_SHIFT)}, {Type("ab")})), "", "abXY",
         ""},
        {"a double click selects the word between spaces",
         Then(Chord(VK_CONTROL, {'V'}), {Press(6, 2), Down(VK_BACK)}), "ab cd", "\x83\x65\x61\x62 ",
         "ab cd"},
        {"a double click on spaces selects the spaces",
         Then(Chord(VK_CONTROL, {'V'}), {Press(6, 2), Down(VK_BACK)}), "ab  cd",
         "\x83\x65\x61\x62\x63\x64XY", "ab  cd"},
        {"Ctrl+Left goes to the start of the word",
         Then(Chord(VK_CONTROL, {'V', VK_LEFT}), {Type("Z")}), "ab cd", "\x83\x65\x61\x62 ZcdXY",
         "ab cd"},
        {"Ctrl+C copies", Chord(VK_CONTROL, {'C'}), "old", "\x83\x65\x83\x58XY", "ス"},
        {"Ctrl+X cuts", Chord(VK_CONTROL, {'X'}), "old", "\x83\x65XY", "ス"},
        {"Ctrl+Insert copies", Chord(VK_CONTROL, {VK_INSERT}), "", "\x83\x65\x83\x58XY", "ス"},
        {"Shift+Delete cuts", Chord(VK_SHIFT, {VK_DELETE}), "", "\x83\x65XY", "ス"},
        {"Shift+Insert pastes over the selection", Chord(VK_SHIFT, {VK_INSERT}), "名前",
         "\x83\x65\x96\xBC\x91\x4FXY", "名前"},
        {"a paste takes the first line only", Chord(VK_CONTROL, {'V'}), "ab\r\ncd",
         "\x83\x65\x61\x62XY", "ab\r\ncd"},
        {"a paste leaves out what code page 932 cannot hold", Chord(VK_CONTROL, {'V'}),
         "a\xF0\x9F\x98\x80"
         "b\xC3\xA9"
         "c?",
         "\x83\x65\x61\x62\x63?XY",
         "a\xF0\x9F\x98\x80"
         "b\xC3\xA9"
         "c?"},
        {"a paste with nothing to insert leaves the selection", Chord(VK_CONTROL, {'V'}),
         "\xF0\x9F\x98\x80", "\x83\x65\x83\x58XY", "\xF0\x9F\x98\x80"},
        {"V without Ctrl is no paste", {Down('V')}, "zz", "\x83\x65\x83\x58XY", "zz"},
    };
    RunEditCases(window, cases, vt::SetClipboard, vt::Clipboard);
}

TEST_F(VirtualBackend, TheEditControlOffersWhatTheUserSelectsAsThePrimarySelection) {
    HWND window = CreateTestWindow();
    // The typed text of the double click case makes テスXY ab, where a starts at offset 9 and b at
    // 10, so a press at 10 lands inside the word. In the case that selects before the middle
    // click, the drag from 6 to 8 offers XY, and the click at 0 inserts it in front: XYテスXY.
    const std::vector<EditCase> cases = {
        // Each dialog opens with テスXY and ス selected by the program; UTF-8
        // offsets of its boundaries: 0, 3 (after テ), 6, 7, 8.
        {"the program's own selection is not offered", {}, "old", "\x83\x65\x83\x58XY", "old"},
        {"a drag offers what it selects", {Press(3), Drag(8)}, "old", "\x83\x65\x83\x58XY", "スXY"},
        {"a click alone selects nothing and offers nothing",
         {Press(6)},
         "old",
         "\x83\x65\x83\x58XY",
         "old"},
        {"a double click offers the word", Then({Down(VK_END), Type(" ab")}, {Press(10, 2)}), "",
         "\x83\x65\x83\x58XY ab", "ab"},
        {"Shift with the arrows offers the selection",
         Then({Down(VK_HOME)}, Chord(VK_SHIFT, {VK_RIGHT, VK_RIGHT})), "", "\x83\x65\x83\x58XY",
         "テス"},
        {"a middle click pastes at the pointer, not over the selection",
         {MiddleClick(7)},
         "ab",
         "\x83\x65\x83\x58XabY",
         "ab"},
        {"what was selected before a middle click is pasted by it",
         {Press(6), Drag(8), MiddleClick(0)},
         "",
         "XY\x83\x65\x83\x58XY",
         "XY"},
        {"a middle click pastes the first line only",
         {MiddleClick(8)},
         "名\n前",
         "\x83\x65\x83\x58XY\x96\xBC",
         "名\n前"},
        {"a middle click with nothing selected anywhere leaves the text",
         {MiddleClick(3)},
         "",
         "\x83\x65\x83\x58XY",
         ""},
    };
    RunEditCases(window, cases, vt::SetPrimarySelection, vt::PrimarySelection);
}

TEST_F(VirtualBackend, EscapeAndTheCloseButtonCancelADialog) {
    HWND window = CreateTestWindow();
    vt::KeyDown(100, VK_ESCAPE);
    EXPECT_EQ(RunNameDialog(window), 2);
    // The first dialog ended at 100 with Escape, so the close at 200 finds the second one open.
    vt::CloseWindow(200);
    EXPECT_EQ(RunNameDialog(window), 2);
    RECT rect;
    EXPECT_TRUE(GetClientRect(window, &rect)) << "the close went to the dialog, not the owner";
}

TEST_F(VirtualBackend, ADialogKeepsTheOwnersTimersAndPaintsButTakesItsInput) {
    HWND window = CreateTestWindow();
    UpdateWindow(window);
    CountOwnerMessages();
    SetTimer(window, 1, 100, NULL);
    vt::KeyDown(250, 'A');
    vt::MouseDown(260, 5, 5);
    vt::MenuCommand(270, CMD_ABOUT);
    // Return ends the dialog at 550, so the owner's timer fires at 100, 200, 300, 400 and 500:
    // five ticks, each with one paint. The key, the click and the menu command before it must all
    // stay away from the owner.
    vt::KeyDown(550, VK_RETURN);
    gInModal = true;
    EXPECT_EQ(RunNameDialog(window), 1);
    gInModal = false;
    EXPECT_EQ(gOwner.timers, 5);
    EXPECT_EQ(gOwner.paints, 5);
    EXPECT_EQ(gOwner.keys + gOwner.clicks + gOwner.commands, 0);
}

// ---- Menus, sound, clocks, the end of a run ----------------------------------

TEST_F(VirtualBackend, AMenuChoiceIsACommandOfTheMainWindow) {
    HWND window = CreateTestWindow();
    UpdateWindow(window);
    vt::MenuCommand(40, CMD_HIGH_SCORE);
    Record().seen.clear();
    vt::Pump(100);
    ASSERT_EQ(Record().Count(WM_COMMAND), 1);
    for (const Seen &s : Record().seen) {
        if (s.message != WM_COMMAND) continue;
        EXPECT_EQ(s.wParam, (WPARAM)CMD_HIGH_SCORE);
        // A zero lParam marks the command as coming from a menu; a control would send its window
        // handle there. The comparison of the whole wParam also requires a zero high word.
        EXPECT_EQ(s.lParam, 0);
    }
}

TEST_F(VirtualBackend, CheckMarksReachTheBackendsMenu) {
    HWND window = CreateMenuWindow("menu");
    ASSERT_NE(window, (HWND)NULL);
    HMENU menu = GetMenu(window);
    EXPECT_FALSE(vt::MenuItemChecked(CMD_SOUND_ON));
    CheckMenuItem(menu, CMD_SOUND_ON, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_TRUE(vt::MenuItemChecked(CMD_SOUND_ON));
    EXPECT_FALSE(vt::MenuItemChecked(CMD_SOUND_OFF));
    CheckMenuItem(menu, CMD_SOUND_ON, MF_BYCOMMAND | MF_UNCHECKED);
    EXPECT_FALSE(vt::MenuItemChecked(CMD_SOUND_ON));
    std::vector<vt::Call> checks = vt::JournalOf("CheckMenuItem");
    ASSERT_EQ(checks.size(), 2u);
    // MF_BYCOMMAND is 0, so the flags passed above are journaled as plain MF_CHECKED.
    EXPECT_EQ(checks[0].args, (std::vector<int64_t>{CMD_SOUND_ON, MF_CHECKED}));
}

// A RIFF WAVE image: PCM, mono, 8000 samples a second, 8 bits.
std::vector<unsigned char> WaveImage(uint32_t samples) {
    std::vector<unsigned char> image;
    // RIFF stores numbers with the low byte first: 8000, which is 0x1F40, goes out as 40 1F 00 00.
    auto put32 = [&image](uint32_t v) {
        for (int i = 0; i < 4; ++i) image.push_back((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&image](uint16_t v) {
        image.push_back(v & 0xFF);
        image.push_back(v >> 8);
    };
    auto tag = [&image](const char *t) { image.insert(image.end(), t, t + 4); };
    tag("RIFF");
    // The size counts everything after the first eight bytes: the WAVE tag, the format chunk with
    // its header, the data header, the samples and the pad byte. For 1440 samples that is 36 +
    // 1440 = 1476, and the whole image has 1484 bytes.
    put32(4 + 8 + 16 + 8 + samples + (samples & 1));
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    // Bytes per second, equal to the sample rate because each mono 8-bit sample takes one byte.
    // The block size of 1 and the 8 bits that follow must agree with it.
    put32(8000);
    put16(1);
    put16(8);
    tag("data");
    put32(samples);
    // Samples of 8 bits are unsigned, so silence is the midpoint 0x80 and not 0.
    image.insert(image.end(), samples, 0x80);
    // Chunks are padded to an even length. The pad byte is counted in the RIFF size but not in the
    // size of the data chunk.
    if (samples & 1) image.push_back(0);
    return image;
}

TEST_F(VirtualBackend, AWaitedSoundTakesItsLengthAndAnAsyncOneNone) {
    // 1440 samples at 8000 a second last 0.18 s, which is how far the waited sound must move the
    // clock.
    std::vector<unsigned char> clip = WaveImage(1440);  // 180 ms
    EXPECT_TRUE(sndPlaySoundA((LPCSTR)clip.data(), SND_MEMORY | SND_NODEFAULT));
    EXPECT_EQ(vt::Now(), 180u);
    EXPECT_TRUE(sndPlaySoundA((LPCSTR)clip.data(), SND_MEMORY | SND_ASYNC | SND_LOOP));
    EXPECT_EQ(vt::Now(), 180u);
    EXPECT_TRUE(sndPlaySoundA(NULL, 0));
    std::vector<unsigned char> broken = clip;
    // Bytes 8 to 11 hold the form type, so the image keeps its RIFF header and size but is no
    // longer a WAVE. The refused call is still journaled, which makes four entries.
    std::memcpy(broken.data() + 8, "WAVX", 4);
    EXPECT_FALSE(sndPlaySoundA((LPCSTR)broken.data(), SND_MEMORY | SND_ASYNC));
    std::vector<vt::Call> sounds = vt::JournalOf("sndPlaySoundA");
    ASSERT_EQ(sounds.size(), 4u);
    // The journal keeps the flags and the size of the sound image; the call that passes NULL to
    // stop the sound has 0 for both.
    EXPECT_EQ(sounds[0].args,
              (std::vector<int64_t>{SND_MEMORY | SND_NODEFAULT, (int64_t)clip.size()}));
    EXPECT_EQ(sounds[2].args, (std::vector<int64_t>{0, 0}));
}

TEST_F(VirtualBackend, TheCalendarClockRunsWithVirtualTime) {
    vt::SetCalendarTime(1700000000);
    Sleep(2500);
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    uint64_t ticks = ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    // FILETIME counts ticks of 100 ns from 1601, and 11644473600 seconds lie between that and
    // 1970. The Sleep lasts 2.5 s but the expected time is just 2 s later, so the calendar clock
    // moves in whole seconds.
    EXPECT_EQ(ticks, (uint64_t)(1700000002LL + 11644473600LL) * 10000000ULL);
}

TEST_F(VirtualBackend, ALoopWithNothingLeftToWaitForIsClosed) {
    HWND window = CreateTestWindow();
    UpdateWindow(window);
    Record().handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT *) {
        // The default handling of WM_CLOSE destroys the window, and this turns the destruction
        // into WM_QUIT, on which GetMessageA returns 0 and the loop below ends.
        if (msg == WM_DESTROY) PostQuitMessage(0);
        return false;
    };
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0)) DispatchMessageA(&msg);
    // With no timer, input or paint left, the loop would wait for ever. The backend notes that in
    // the journal and closes the window, once.
    EXPECT_EQ(vt::JournalOf("Deadlock").size(), 1u);
    EXPECT_EQ(Record().Count(WM_CLOSE), 1);
}

TEST_F(VirtualBackend, TheEndTimeClosesARunThatKeepsTicking) {
    HWND window = CreateTestWindow();
    UpdateWindow(window);
    Record().handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT *) {
        if (msg == WM_DESTROY) PostQuitMessage(0);
        return false;
    };
    // A timer that keeps repeating means there is always something left to wait for, so it takes
    // the end time to finish this run. The clock must stop at 3000 itself, which lies between the
    // ticks at 2800 and 3200, and the key at 900 is still delivered on the way.
    SetTimer(window, 1, 400, NULL);
    vt::KeyDown(900, VK_UP);
    vt::SetEndTime(3000);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0)) DispatchMessageA(&msg);
    EXPECT_EQ(vt::Now(), 3000u);
    EXPECT_EQ(Record().Count(WM_KEYDOWN), 1);
    EXPECT_TRUE(vt::JournalOf("Deadlock").empty());
}

}  // namespace
