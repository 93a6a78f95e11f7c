// What the core hands a backend to draw: the window, the menu bar and the
// open box or dialog, with texts in UTF-8 and dialog units in pixels.
#include <windows.h>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/virtual/vt.h"
#include "res/resource.h"
#include "tests/platform_runtime/test_window.h"

namespace {

// Stands in for a real display and keyboard: the core calls this backend, which feeds it scripted
// input and keeps what it is given to show. A test queues its input first, then makes ordinary
// Windows calls, and afterwards compares the recorded windows, menus, modal views and presents
// with what it expects. Queueing comes first because a modal call returns only once its box has
// closed. Time is simulated, so nothing here really sleeps.
class RecordingBackend : public plat::Backend {
  public:
    // Milliseconds, moved only by Wait and Sleep, so timing doesn't depend on the machine.
    uint32_t clock = 0;
    std::deque<plat::InputEvent> script;  // one input per Wait
    std::vector<plat::WindowInfo> windows;
    std::vector<std::vector<plat::MenuNode>> menus;
    std::vector<plat::ModalView> opened, changed;
    std::vector<plat::Surface> presented;
    int closed = 0;

    uint32_t NowMs() override { return clock; }
    int64_t UnixSeconds() override { return 0; }
    // Scripted input goes before the deadline, and the clock stands still while any is left. With
    // an empty script the clock jumps straight to the deadline, so a timer falls due at once.
    void Wait(uint32_t deadline) override {
        if (!script.empty()) {
            plat::QueueInput(script.front());
            script.pop_front();
        } else if (deadline != plat::kNoDeadline) {
            clock = deadline;
        } else {
            // With neither input nor deadline the loop would spin forever, so the test is marked
            // failed and a Close is queued to let the loop end.
            ADD_FAILURE() << "the loop waits for input that will never come";
            plat::InputEvent close;
            close.type = plat::InputEvent::Close;
            plat::QueueInput(close);
        }
    }
    void Sleep(uint32_t ms) override { clock += ms; }
    void WindowCreated(const plat::WindowInfo &info) override { windows.push_back(info); }
    void WindowDestroyed() override {}
    void Present(const plat::Surface &client) override { presented.push_back(client); }
    // The tests of partial presents read changedX and its companions, so this backend asks for
    // them.
    bool WantsChangedPart() const override { return true; }
    void MenuChanged(const std::vector<plat::MenuNode> &bar) override { menus.push_back(bar); }
    void ModalOpened(const plat::ModalView &view) override { opened.push_back(view); }
    void ModalChanged(const plat::ModalView &view) override { changed.push_back(view); }
    void ModalClosed() override { ++closed; }
    void PlaySound(const plat::SoundClip &, bool, bool) override {}
    void StopSound() override {}
};

class BackendView : public ::testing::Test {
  protected:
    void SetUp() override {
        vt::Reset();  // a fresh core and Windows directory
        // Has to follow the reset, which makes the core that the backend is attached to.
        plat::SetBackend(&backend);
    }
    // Runs while the backend member still exists, since gtest destroys the fixture only after
    // TearDown.
    void TearDown() override { vt::Reset(); }

    HWND MainWindow(const char *title) { return runtime_test::CreateMenuWindow(title); }

    RecordingBackend backend;
};

// Leaves vk alone; a key event needs it set by the caller afterwards.
plat::InputEvent Input(plat::InputEvent::Type type, UINT id = 0, const std::string &text = "") {
    plat::InputEvent event;
    event.type = type;
    event.id = id;
    event.text = text;
    return event;
}

// The pointer leads into the view's own vector, so it is good only as long as that view is. Null
// means that no control has the id; with duplicates the first one wins.
const plat::ModalControl *Control(const plat::ModalView &view, int id) {
    for (const plat::ModalControl &c : view.controls) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Times are 32-bit and wrap, so the sign of the difference decides what is due. 20 - 0xFFFFFFF0 is
// 36 modulo 2^32, still to come, while 0xFFFFFFF0 - 20 is -36 as a signed number, already past,
// and gives 0. The -1 is kept for having no deadline at all.
TEST(WaitTimeout, CountsSignedAcrossTheClocksWrap) {
    struct Case {
        uint32_t deadline, now;
        int expected;
    } cases[] = {
        {plat::kNoDeadline, 5, -1},
        {1000, 400, 600},
        {1000, 1000, 0},        // due: a poll
        {1000, 1200, 0},        // overdue: still a poll
        {20, 0xFFFFFFF0u, 36},  // the deadline lies past the wrap
        {0xFFFFFFF0u, 20, 0},   // the clock has wrapped past it
    };
    for (const Case &c : cases)
        EXPECT_EQ(plat::WaitTimeoutMs(c.deadline, c.now), c.expected) << c.deadline << " " << c.now;
}

TEST_F(BackendView, TheMainWindowAndItsMenuInUtf8) {
    HWND window = MainWindow("tumbra\x82\xDD\x82\xC9");
    ASSERT_NE(window, (HWND)NULL);
    ASSERT_EQ(backend.windows.size(), 1u);
    EXPECT_EQ(backend.windows[0].titleUtf8, "tumbraみに");
    EXPECT_EQ(backend.windows[0].clientWidth, 239);
    EXPECT_EQ(backend.windows[0].clientHeight, 268);
    EXPECT_EQ(backend.windows[0].backgroundColour, 0xFFFFFFu);
    ASSERT_FALSE(backend.menus.empty());
    const std::vector<plat::MenuNode> &bar = backend.menus.back();
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[0].text, "ﾌｧｲﾙ(&F)");
    ASSERT_EQ(bar[0].children.size(), 4u);
    EXPECT_EQ(bar[0].children[0].id, (UINT)CMD_NEW_GAME);
    EXPECT_TRUE(bar[0].children[2].separator);
    // The check mark makes the core send the whole bar again. That push_back may move the recorded
    // menus, so bar mustn't be used from here on and the new state is read through back().
    size_t before = backend.menus.size();
    CheckMenuItem(GetMenu(window), CMD_SCHEME_PASTEL, MF_BYCOMMAND | MF_CHECKED);
    ASSERT_EQ(backend.menus.size(), before + 1);
    EXPECT_TRUE(backend.menus.back()[1].children[2].checked);
}

// A backend shows again only what a present says changed: it must cover
// every pixel that differs from the last present, and should be no larger
// where the paint only repeated the copies of the last one.
TEST_F(BackendView, APresentTellsThePartThatChangedSinceTheLastOne) {
    HWND window = MainWindow("t");
    HINSTANCE instance = GetModuleHandleA(NULL);
    HBITMAP sheet = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SHEET_COLOUR));
    HBITMAP other = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SHEET_MONO));
    HDC sprites = CreateCompatibleDC(NULL);
    HDC others = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(sprites, sheet);
    HGDIOBJ oldOther = SelectObject(others, other);
    struct Copy {
        int x, y, width, height, sourceX;
        bool fromOther;
    };
    // Named places for the steps below: b and elsewhere share a target but differ in source
    // column, and fromOther and moved differ only by two pixels in x.
    const Copy a = {10, 20, 14, 14, 0, false}, b = {100, 200, 20, 10, 0, false};
    const Copy elsewhere = {100, 200, 20, 10, 14, false};
    const Copy fromOther = {10, 20, 14, 14, 0, true}, moved = {12, 20, 14, 14, 0, true};
    const Copy corner = {-5, 260, 14, 14, 0, false};
    struct Want {
        int x, y, width, height;
    };
    // The steps build on each other: each rectangle is relative to the paint of the step before,
    // so reordering or inserting one changes what the next should expect.
    struct Step {
        const char *what;
        bool erase;
        bool drawIntoOther;  // change the other bitmap's pixels first
        std::vector<Copy> copies;
        Want want;
    } steps[] = {
        {"everything is new at first", false, false, {a}, {0, 0, 239, 268}},
        {"another number of copies: all they drew", false, false, {a, b}, {10, 20, 110, 190}},
        {"the same copies again: nothing", false, false, {a, b}, {0, 0, 0, 0}},
        {"one copy from elsewhere in the sheet", false, false, {a, elsewhere}, {100, 200, 20, 10}},
        {"one from another bitmap, one back", false, false, {fromOther, b}, {10, 20, 110, 190}},
        {"the same copies of a bitmap drawn into", false, true, {fromOther, b}, {10, 20, 14, 14}},
        {"a copy moved: where it was and is", false, false, {moved, b}, {10, 20, 16, 14}},
        {"a copy cut at the corner", false, false, {corner}, {0, 260, 9, 8}},
        {"an erase is the whole area", true, false, {}, {0, 0, 239, 268}},
    };
    // Worked rectangles: a spans x 10 to 24 and y 20 to 34, b spans x 100 to 120 and y 200 to 210,
    // so their union is 110 x 190 at (10, 20). Moving a copy from x 10 to 12 joins both places
    // into a width of 16. The corner copy runs from x -5 to 9 and y 260 to 274, which the 239 x
    // 268 area cuts to 9 x 8.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Only 4 x 4 pixels change, yet the whole 14 x 14 copy that reads from this bitmap is
        // expected back. It happens before the paint, so the copy list itself stays the same.
        if (step.drawIntoOther) BitBlt(others, 0, 0, 4, 4, sprites, 20, 0, SRCCOPY);
        // Cleared for each step so that the count below proves one present for one BeginPaint and
        // EndPaint pair.
        backend.presented.clear();
        InvalidateRect(window, NULL, step.erase);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        for (const Copy &c : step.copies)
            BitBlt(dc, c.x, c.y, c.width, c.height, c.fromOther ? others : sprites, c.sourceX, 0,
                   SRCCOPY);
        EndPaint(window, &ps);
        ASSERT_EQ(backend.presented.size(), 1u);
        const plat::Surface &p = backend.presented[0];
        EXPECT_EQ(p.changedX, step.want.x);
        EXPECT_EQ(p.changedY, step.want.y);
        EXPECT_EQ(p.changedWidth, step.want.width);
        EXPECT_EQ(p.changedHeight, step.want.height);
    }
    // A bitmap can't be deleted while it is selected into a DC, so the old ones go back first.
    SelectObject(sprites, old);
    SelectObject(others, oldOther);
    DeleteDC(sprites);
    DeleteDC(others);
    DeleteObject(sheet);
    DeleteObject(other);
}

// Copies that would write what the surface shows already are left out; the
// picture must be the one that making every copy gives. Paints of random
// copies, most of them the same as the paint before, some moved, swapped,
// added or dropped, overlapping each other, from a bitmap that is drawn into
// now and then and over erases, against every copy made in full here.
TEST_F(BackendView, CopiesLeftOutLeaveThePictureThatMakingThemAllGives) {
    HWND window = MainWindow("t");
    // Every pixel of both bitmaps its own colour: a copy left out where it
    // should not have been shows.
    std::vector<uint32_t> pixels[2];
    // The index part reaches at most 7 * 5999 + 1 = 41994, well below 0x100000, so the two bitmaps
    // start with no colour in common.
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 100 * 60; ++i) pixels[b].push_back(0x100000u * b + 7u * i + 1u);
    HBITMAP sheet = plat::AddBitmap(100, 60, pixels[0], false);
    HBITMAP other = plat::AddBitmap(100, 60, pixels[1], false);
    HDC dcs[2] = {CreateCompatibleDC(NULL), CreateCompatibleDC(NULL)};
    HGDIOBJ olds[2] = {SelectObject(dcs[0], sheet), SelectObject(dcs[1], other)};
    struct Copy {
        int x, y, width, height, sourceX, sourceY, dc;
    };
    // A fixed seed, so that a failing paint number can be reached again by running the test again.
    uint32_t seed = 12345;
    auto random = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after short periods, so they are shifted out.
        // The result runs from 0 to n - 1, and n must not be 0.
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    // Positions start from -10 to 129 and sizes from 4 to 33. Sources reach at most 59 + 33 = 92
    // across and 19 + 33 = 52 down, so they stay inside the 100 x 60 bitmaps and only the target
    // side is cut.
    auto randomCopy = [&]() {
        // Crowded into a corner and sometimes past the edge, so that copies
        // overlap and are cut.
        return Copy{random(140) - 10, random(140) - 10, 4 + random(30), 4 + random(30),
                    random(60),       random(20),       random(2)};
    };
    plat::Surface client;
    ASSERT_TRUE(plat::MainClientArea(&client));
    const int width = client.width, height = client.height;
    // The model starts from what the surface shows now and is never copied from it again, so an
    // error in any paint can't be hidden by a later one.
    std::vector<uint32_t> expected(client.pixels, client.pixels + width * height);
    // A copy in full, pixel by pixel through GetPixel, clipped to both sides.
    const COLORREF kOutside = 0xFFFFFFFF;
    // Reads the source bitmap as it is at this moment, so drawing into that bitmap carries over to
    // the model without further bookkeeping.
    auto copyInFull = [&](const Copy &c) {
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                int tx = c.x + x, ty = c.y + y;
                COLORREF p = GetPixel(dcs[c.dc], c.sourceX + x, c.sourceY + y);
                // GetPixel gives 0xFFFFFFFF for a point outside the bitmap; no real colour has
                // that value, because the top byte of a COLORREF is 0.
                if (tx < 0 || ty < 0 || tx >= width || ty >= height || p == kOutside) continue;
                // COLORREF keeps red in the low byte, the surface in the third.
                expected[ty * width + tx] = (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
            }
    };
    std::vector<Copy> copies;
    for (int i = 0; i < 40; ++i) copies.push_back(randomCopy());
    for (int paint = 0; paint < 3000; ++paint) {
        SCOPED_TRACE(paint);
        // Values 6 to 11 fall to the default, so about half of the paints repeat the list
        // unchanged, which is where copies can be left out.
        switch (random(12)) {
            case 0:
                copies[random(copies.size())].sourceX = random(60);
                break;
            case 1:
                copies[random(copies.size())].x += random(5) - 2;
                break;
            case 2:
                // Swapping changes only the order, which matters where the two copies overlap each
                // other or something between them.
                std::swap(copies[random(copies.size())], copies[random(copies.size())]);
                break;
            case 3:
                copies.insert(copies.begin() + random(copies.size() + 1), randomCopy());
                break;
            case 4:
                // The last copy is kept, because random(copies.size()) in the other cases would
                // otherwise divide by zero.
                if (copies.size() > 1) copies.erase(copies.begin() + random(copies.size()));
                break;
            case 5:
                // Changes source pixels while the copy list stays equal, so comparing the lists
                // alone would wrongly leave copies out.
                BitBlt(dcs[1], random(60), random(20), 8, 8, dcs[0], random(60), 0, SRCCOPY);
                break;
            default:
                break;  // the same paint again
        }
        bool erase = random(20) == 0;
        InvalidateRect(window, NULL, erase);
        // The erase comes before the copies in the paint too, and its white is the window's
        // background colour.
        if (erase) std::fill(expected.begin(), expected.end(), 0xFFFFFF);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // Both sides make the copies in the same order, since the later of two overlapping ones
        // has to win.
        for (const Copy &c : copies) {
            BitBlt(dc, c.x, c.y, c.width, c.height, dcs[c.dc], c.sourceX, c.sourceY, SRCCOPY);
            copyInFull(c);
        }
        EndPaint(window, &ps);
        // Fetched anew after each paint, so the comparison uses the surface as it is after
        // EndPaint.
        ASSERT_TRUE(plat::MainClientArea(&client));
        // Ends as the index of the first wrong pixel, or the full size if there is none. At a
        // width of 239, index 500 is reported as 22, 2.
        size_t differ = 0;
        while (differ < expected.size() && client.pixels[differ] == expected[differ]) ++differ;
        ASSERT_EQ(differ, expected.size())
            << "first at " << differ % width << ", " << differ / width;
    }
    for (int i = 0; i < 2; ++i) {
        SelectObject(dcs[i], olds[i]);
        DeleteDC(dcs[i]);
    }
    DeleteObject(sheet);
    DeleteObject(other);
}

TEST_F(BackendView, AMessageBoxShowsItsTextsInUtf8AndEndsWithOk) {
    HWND window = MainWindow("t");
    // The press is queued beforehand and delivered by Wait once the box is running its loop.
    backend.script.push_back(Input(plat::InputEvent::ModalButton, IDOK));
    EXPECT_EQ(MessageBoxA(window, " 1 : \x82\xA0", "High Score", MB_OK), IDOK);
    ASSERT_EQ(backend.opened.size(), 1u);
    const plat::ModalView &view = backend.opened[0];
    EXPECT_EQ(view.kind, plat::ModalView::MessageBox);
    EXPECT_EQ(view.captionUtf8, "High Score");
    EXPECT_EQ(view.textUtf8, " 1 : あ");
    const plat::ModalControl *ok = Control(view, IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->defaultButton);
    EXPECT_EQ(backend.closed, 1);
}

INT_PTR CALLBACK NameProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        runtime_test::PresetNameEdit(dialog);
        // FALSE tells the dialog manager not to set the focus itself, so the focus chosen during
        // the preset stays.
        return FALSE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The id passed here becomes the return value of DialogBoxParamA, which is how the tests
        // see which button ended the dialog.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

TEST_F(BackendView, TheNameDialogInPixelsWithItsSelectionInUtf8Bytes) {
    HWND window = MainWindow("t");
    backend.script.push_back(Input(plat::InputEvent::Text, 0, "あ"));
    backend.script.push_back(Input(plat::InputEvent::ModalButton, IDOK));
    EXPECT_EQ(
        DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_NAME), window, NameProc, 0),
        IDOK);
    ASSERT_EQ(backend.opened.size(), 1u);
    // This is the view as it was on opening; the typing that follows is recorded in changed and
    // doesn't alter it.
    const plat::ModalView &view = backend.opened[0];
    EXPECT_EQ(view.kind, plat::ModalView::Dialog);
    EXPECT_EQ(view.captionUtf8, "ﾊｲｽｺｱ");
    EXPECT_EQ(view.fontUtf8, "ＭＳ Ｐゴシック");
    EXPECT_EQ(view.pointSize, 9);
    // 107 x 51 units at (0, 0): 6 x 12 pixels per 4 x 8 units.
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
    // 107 * 6 / 4 is 160.5 and 51 * 12 / 8 is 76.5; the half pixels are dropped, not rounded up.
    EXPECT_EQ(view.width, 160);
    EXPECT_EQ(view.height, 76);
    ASSERT_EQ(view.controls.size(), 4u);
    const plat::ModalControl *ok = Control(view, IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->className, "Button");
    EXPECT_TRUE(ok->defaultButton);
    EXPECT_EQ(ok->x, 106);
    EXPECT_EQ(ok->y, 10);
    EXPECT_EQ(ok->width, 43);
    EXPECT_EQ(ok->height, 21);
    EXPECT_FALSE(Control(view, IDCANCEL)->defaultButton);
    const plat::ModalControl *edit = Control(view, IDC_NAME_EDIT);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->className, "Edit");
    EXPECT_TRUE(edit->focused);
    EXPECT_EQ(edit->textUtf8, "テスXY");
    // Offsets count UTF-8 bytes: each kana takes three, so 3 to 6 selects the second one. In code
    // page 932 the same selection would be 2 to 4.
    EXPECT_EQ(edit->selStart, 3);
    EXPECT_EQ(edit->selEnd, 6);
    EXPECT_EQ(Control(view, 0xFFFF)->textUtf8, "名前を入力してください。");

    ASSERT_FALSE(backend.changed.empty());
    // The first change is the one made by the typed text: it replaces the selected kana, and the
    // caret ends up behind it at byte 6 with nothing selected.
    const plat::ModalControl *typed = Control(backend.changed.front(), IDC_NAME_EDIT);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->textUtf8, "テあXY");
    EXPECT_EQ(typed->selStart, 6);
    EXPECT_EQ(typed->selEnd, 6);
    EXPECT_EQ(backend.closed, 1);
}

// Which control has the focus and which button the thick default frame.
std::pair<int, int> FocusAndDefault(const plat::ModalView &view) {
    // The pair is focus first, default button second, and 0 means none was found.
    std::pair<int, int> seen(0, 0);
    for (const plat::ModalControl &c : view.controls) {
        if (c.focused) seen.first = c.id;
        if (c.defaultButton) {
            // An earlier hit leaves a nonzero id here, so a second framed button is reported, and
            // the pair then holds the later one.
            EXPECT_EQ(seen.second, 0) << "two default buttons";
            seen.second = c.id;
        }
    }
    return seen;
}

TEST_F(BackendView, TheDefaultFrameFollowsTheFocusAmongTheButtons) {
    HWND window = MainWindow("t");
    plat::InputEvent tab = Input(plat::InputEvent::KeyDown);
    tab.vk = VK_TAB;
    plat::InputEvent enter = Input(plat::InputEvent::KeyDown);
    enter.vk = VK_RETURN;
    // Tab goes round edit, OK and Cancel, so five of them from the edit end on Cancel after one
    // full round.
    for (int i = 0; i < 5; ++i) backend.script.push_back(tab);
    backend.script.push_back(enter);
    // Return presses the button that has the frame: here Cancel.
    EXPECT_EQ(
        DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_NAME), window, NameProc, 0),
        IDCANCEL);
    ASSERT_EQ(backend.opened.size(), 1u);
    std::vector<std::pair<int, int>> seen = {FocusAndDefault(backend.opened[0])};
    // Neighbouring equal states are merged, so the test doesn't depend on how many changes the
    // core reports for one key.
    for (const plat::ModalView &view : backend.changed) {
        std::pair<int, int> now = FocusAndDefault(view);
        if (now != seen.back()) seen.push_back(now);
    }
    // While the edit has the focus the frame goes back to OK, even when it was on Cancel just
    // before; a focused button takes the frame itself.
    const std::vector<std::pair<int, int>> expected = {
        {IDC_NAME_EDIT, IDOK}, {IDOK, IDOK}, {IDCANCEL, IDCANCEL},
        {IDC_NAME_EDIT, IDOK}, {IDOK, IDOK}, {IDCANCEL, IDCANCEL},
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
