// The platform core's own state: windows, the queue, timers, GDI objects,
// menus and the open modal windows. Only the core's sources and the backends
// include this; the game sees the Win32 names alone.
#ifndef TUMBRAVU_PLATFORM_CORE_CORE_H
#define TUMBRAVU_PLATFORM_CORE_CORE_H

#include <windows.h>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"

namespace plat {

// Frame metrics of a top-level window: the outer size given to
// CreateWindowExA less these is the client area. They are those of a
// Windows 9x/NT window with a sizing border, a caption and a one-line menu
// bar, so that 250 x 315 leaves the 239 x 268 the game draws into.
const int kFrameWidth = 11;
const int kFrameHeight = 47;

// Outer size used for CW_USEDEFAULT.
const int kDefaultWidth = 400;
const int kDefaultHeight = 300;

// Handle numbering: each kind of object has its own range, and numbers are
// never reused within a run, so a stale or foreign handle is never taken
// for a live object.
const uintptr_t kWindowBase = 0x01000000;
const uintptr_t kDcBase = 0x02000000;
const uintptr_t kBitmapBase = 0x03000000;
const uintptr_t kMenuBase = 0x04000000;
const uintptr_t kIconBase = 0x05000000;

struct WindowClass {
    std::string name;  // compared case-insensitively
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    bool hasBrush = false;
    uint32_t brush = 0xFFFFFF;  // 0x00RRGGBB
    std::string menuName;       // "#<id>" for an integer resource, or a name
    bool hasMenu = false;
};

enum class Builtin { None, Dialog, Button, Static, Edit };

// A rectangle of a surface, empty when right <= left or bottom <= top.
struct Span {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Span &o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    void Add(int l, int t, int r, int b) {
        if (r <= l || b <= t) return;
        if (empty()) {
            *this = {l, t, r, b};
            return;
        }
        if (l < left) left = l;
        if (t < top) top = t;
        if (r > right) right = r;
        if (b > bottom) bottom = b;
    }
    void Add(const Span &s) { Add(s.left, s.top, s.right, s.bottom); }
};

// One copy onto a window's surface: where it went and what it showed. The
// source is named by the content stamp its pixels had (see ContentStamp); a
// copy from a window's own surface gets a fresh stamp, as those pixels
// change all the time; a fill has source 0 and its colour in sourceX.
struct Drawing {
    Span to;
    uint64_t source = 0;
    int sourceX = 0, sourceY = 0;
    // All fields, no padding: compared as bytes, the quickest way.
    bool operator==(const Drawing &o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
static_assert(sizeof(Drawing) == 4 * sizeof(int) + sizeof(uint64_t) + 2 * sizeof(int),
              "Drawing is compared as bytes");

// A number no pixels had before: given to a bitmap whenever its pixels are
// made or changed, so that equal stamps mean equal pixels.
uint64_t ContentStamp();

struct Window {
    HWND handle = nullptr;
    bool alive = true;
    Builtin builtin = Builtin::None;
    WNDPROC proc = nullptr;
    DLGPROC dialogProc = nullptr;
    HWND parent = nullptr;  // parent of a child, owner of a popup
    DWORD style = 0;
    DWORD exStyle = 0;
    int controlId = 0;
    std::string text;  // code page 932
    int x = 0, y = 0;
    int clientWidth = 0, clientHeight = 0;
    bool visible = false;
    bool topLevel = false;
    bool hasBrush = false;
    uint32_t brush = 0xFFFFFF;
    HMENU menu = nullptr;

    // Painting.
    bool invalid = false;
    bool erase = false;
    bool inPaint = false;
    int blitsThisPaint = 0;
    bool drewThisPaint = false;     // the paint changed the surface
    std::vector<uint32_t> surface;  // top-level windows only
    bool dirty = false;
    // The copies onto the surface since the last present, the first
    // drawCount of `drawings`; as each comes it is compared with the copy
    // in its place in the last present that drew (shownCount of them), and
    // `differing` gathers the rectangles of pairs that differ.
    std::vector<Drawing> drawings;
    size_t drawCount = 0;
    size_t shownCount = 0;
    Span differing;
    // Per copy of the last present's sequence, whether no later copy of it
    // covered any of its pixels; and where copies have written since.
    std::vector<uint8_t> drawingsIntact;
    std::vector<Span> rewritten;
    // A copy of this sequence went elsewhere than the one in its place in
    // the last: which copies stay intact must be worked out anew.
    bool placesMoved = true;
    bool allChanged = true;       // a new surface, or more copies than are kept
    bool tracksDrawings = false;  // the backend wants the changed part
    HDC dc = nullptr;

    // Edit control.
    size_t selStart = 0, selEnd = 0;

    // Dialog.
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;
    HWND focus = nullptr;
    std::string font;
    int pointSize = 0;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    HDC selectedInto = nullptr;
    bool stock = false;
    uint64_t content = 0;
};

struct DeviceContext {
    HWND window = nullptr;  // a window's DC when set, else a memory DC
    HBITMAP bitmap = nullptr;
};

struct MenuItem {
    std::string text;  // code page 932
    UINT id = 0;
    bool separator = false;
    bool checked = false;
    bool grayed = false;
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    uint32_t interval = 0;
    uint32_t due = 0;
    TIMERPROC proc = nullptr;
};

// An entry of the queue: a posted message or a user's input, in arrival order.
struct QueueEntry {
    bool isInput = false;
    MSG msg{};
    InputEvent input;
};

// One open message box or dialog. The innermost one takes all input.
struct Modal {
    ModalView view;
    bool isDialog = false;
    HWND dialog = nullptr;  // dialogs
    HWND owner = nullptr;
    bool closed = false;  // message boxes
    bool changed = false;
    bool shown = false;  // the backend was told it opened
    // The push button that Space went down on: it clicks when Space comes up
    // while it still has the focus, and the release stays with the modal.
    HWND spaceButton = nullptr;  // dialogs
    // The control the dialog manager itself last gave the focus (Tab, or TRUE
    // from WM_INITDIALOG). Only a push button focused so acts as the default:
    // SetFocus alone leaves the default button where it was.
    HWND managerFocus = nullptr;
    bool spaceDown = false;  // message boxes (their one button)
};

struct Core {
    std::map<std::string, WindowClass> classes;  // by lower-case name
    std::map<uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> windowOrder;  // creation order
    HWND mainWindow = nullptr;
    uintptr_t nextWindow = 1;

    std::map<uintptr_t, Bitmap> bitmaps;
    std::map<uintptr_t, DeviceContext> dcs;
    uintptr_t nextBitmap = 1;
    uintptr_t nextDc = 1;
    HBITMAP stockBitmap = nullptr;
    int liveMemoryDcs = 0;
    int liveBitmaps = 0;

    std::map<uintptr_t, Menu> menus;
    uintptr_t nextMenu = 1;

    std::map<uintptr_t, uint16_t> icons;  // handle -> icon group id (0: system)
    uintptr_t nextIcon = 1;

    std::vector<Timer> timers;  // in arming order
    UINT_PTR nextThreadTimer = 1;

    std::deque<QueueEntry> queue;
    bool quitPosted = false;
    int quitCode = 0;

    // The program has been asked to end (a signal, the display gone): open
    // modals end as their default button would end them, no further one is
    // shown, and once none is open the main window is closed, or destroyed
    // when it is gone already.
    bool ending = false;
    bool windowGone = false;
    bool endServed = false;

    std::vector<Modal *> modals;
    bool keyDown[256] = {};  // by virtual key, as the input so far left it
};

Core &State();
// Clears every window, class, timer, object, menu and queued message.
void ResetCore();

Window *LookupWindow(HWND hwnd);  // alive windows only
Bitmap *FindBitmap(HGDIOBJ object);
DeviceContext *FindDc(HDC dc);
// A new entry of the bitmap table, under a handle no bitmap had before. Only
// the program's own bitmaps count as live; the stock one is no one's.
HBITMAP AddBitmap(int width, int height, std::vector<uint32_t> pixels, bool stock);
// Called whenever a DC, a bitmap or a window surface comes, goes or changes
// what it draws on, so that BitBlt's remembered targets are looked up anew.
void GdiChanged();
// Frees a window and what it owns without telling its procedure.
void ReleaseWindow(HWND hwnd);
Menu *FindMenu(HMENU menu);

uint32_t Now();

// Windows.
// The control classes this layer implements itself, by name in any case.
Builtin BuiltinClassOf(const std::string &name);
HWND CreateWindowInternal(const char *className, Builtin builtin, WNDPROC proc, const char *text,
                          DWORD style, int x, int y, int width, int height, HWND parent, int id,
                          LPVOID param);
LRESULT DefDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
uint32_t BrushColour(HBRUSH brush, bool *valid);

// The loop. NextMessage fills `msg` with the next message to dispatch, or
// returns false for WM_QUIT (quit set) or when `limit` has passed with
// nothing to do (quit clear). Input for an open modal is handled inside.
bool NextMessage(MSG *msg, uint32_t limit, bool *quit);
// Runs a nested loop until `done` says so or quit is posted.
void RunModalLoop(Modal *modal);
// Tells the backend that `modal` opened, unless the program is ending, in
// which case it is never shown. ModalGone tells it one shown has closed.
void ShowModal(Modal *modal);
void ModalGone(Modal *modal);
void ForceQuit(int code);
// Serves messages until the clock reaches `until` with nothing left to do,
// or until WM_QUIT, which it takes.
void PumpUntil(uint32_t until);

// Painting.
void PresentIfDirty(Window *w);
void FillSurface(Window *w, uint32_t colour);
// Far more copies than a paint makes; beyond it everything drawn counts as
// changed.
const size_t kMaxDrawings = 4096;

// Marks a window's surface drawn on, for the next present, telling no more.
inline void MarkDrawn(Window *w) {
    w->dirty = true;
    if (w->inPaint) w->drewThisPaint = true;
    w->allChanged = true;
}

// Notes a copy onto a window's surface for the next present, for a backend
// that wants the changed part (tracksDrawings). Inline: a paint makes
// hundreds.
inline void NoteDrawing(Window *w, const Drawing &drawing) {
    w->dirty = true;
    if (w->inPaint) w->drewThisPaint = true;
    size_t i = w->drawCount++;
    if (i < w->drawings.size()) {
        Drawing &before = w->drawings[i];
        if (before == drawing) return;
        w->differing.Add(before.to);
        w->differing.Add(drawing.to);
        if (!(before.to == drawing.to)) w->placesMoved = true;
        before = drawing;
    } else if (i < kMaxDrawings) {
        w->drawings.push_back(drawing);
    } else {
        w->allChanged = true;
    }
}
// Copies left out (copy_skip.cpp). Whether `copy`, the next onto w's
// surface, would write only what its place shows already; otherwise the
// copy is made and NoteRewritten told where it went. At each present,
// MarkIntactCopies looks at the sequence just shown (`complete` when all
// of it was kept) for the next one to be compared with.
bool CopyShownAlready(const Window &w, const Drawing &copy);
void NoteRewritten(Window *w, const Span &to);
void MarkIntactCopies(Window *w, bool complete);
bool PaintPending(HWND *which);
void DispatchPaint(HWND hwnd);

// Timers.
bool TakeDueTimer(MSG *msg);
uint32_t NextTimerDeadline();
void RemoveTimersOf(HWND hwnd);

// Menus.
HMENU LoadMenuFromResource(const char *name);
std::vector<MenuNode> MenuBar(HMENU menu);
void NotifyMenu(HMENU menu);
bool MenuItemChecked(HMENU menu, UINT id);
void DestroyMenuTree(HMENU menu);

// Modal windows.
Modal *CurrentModal();
void HandleModalInput(Modal *modal, const InputEvent &event);
void RefreshModalView(Modal *modal);
void FlushModal(Modal *modal);
void MarkModalChanged(HWND anyWindowOfDialog);

// Edit controls.
void EditInsertText(Window *edit, const std::string &cp932);
void EditKey(Window *edit, UINT vk);
// A press of the pointer at `offset` (a boundary of the text in UTF-8
// bytes), and its drag with the button held.
void EditPress(Window *edit, int utf8Offset, int clicks);
void EditDrag(Window *edit, int utf8Offset);
// A middle click at `offset`: the caret goes there and the primary
// selection is inserted.
void EditPastePrimary(Window *edit, int utf8Offset);
size_t Cp932CharBefore(const std::string &text, size_t pos);
size_t Cp932Boundary(const std::string &text, size_t pos);  // the boundary at or before pos

// Sound.
void StopAllSound();

// For backends.
int LiveMemoryDcs();
int LiveBitmapCount();
bool MainSurface(Surface *out);
HMENU MainMenu();

}  // namespace plat

#endif
