// Window classes and windows: creation, showing, destruction, the default
// window procedure and message sending.
#include <algorithm>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/fmt_text.h"
#include "platform/core/formats.h"

namespace plat {

namespace {

// Implements the life of a window on systems other than Windows, over the tables held in State().
// RegisterClassExA stores a class under its lower-case name, CreateWindowExA passes through
// CreateWindowInternal to build a window from it, and SendMessageA calls the window's procedure
// directly, while PostMessageA appends to the queue. The first live top-level window of a
// registered class becomes the main window, which is the one reported to the backend. Destruction
// sends WM_DESTROY, destroys the children and ends in ReleaseWindow, which marks the window dead
// so that LookupWindow stops finding it.
std::string ResourceKey(LPCSTR name) {
    if (!name) return std::string();
    // A numeric id has no characters to read, so it is spelled out: 104 becomes "#104", which
    // ResourceName turns back into the number.
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
    return name;
}

// A resource name kept as a string, back into the form Win32 passes it.
LPCSTR ResourceName(const std::string &key, std::string *storage) {
    // "#104" goes through atoi from its second character and comes back as the numeric id 104.
    // Other keys are copied to storage and the result points into it, so storage must outlive the
    // use of the returned pointer.
    if (!key.empty() && key[0] == '#') {
        return MAKEINTRESOURCEA(std::atoi(key.c_str() + 1));
    }
    *storage = key;
    return storage->c_str();
}

// Buttons share the message handling of static controls.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return StaticProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDialogProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK EditClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return EditProc(hwnd, msg, wParam, lParam);
}

// Gives None no procedure. CreateWindowInternal then takes the one from the registered class.
WNDPROC BuiltinProc(Builtin builtin) {
    switch (builtin) {
        case Builtin::Dialog:
            return DialogClassProc;
        case Builtin::Button:
            return ButtonProc;
        case Builtin::Static:
            return StaticProc;
        case Builtin::Edit:
            return EditClassProc;
        case Builtin::None:
            break;
    }
    return nullptr;
}

// Hands the backend a snapshot of title, client size, background and icon. It returns at once when
// no backend is set, and the menu follows separately because WindowInfo is not given one here.
void AnnounceMainWindow(Window *w, const WindowClass *cls) {
    Backend *backend = CurrentBackend();
    if (!backend) return;
    WindowInfo info;
    info.titleUtf8 = Cp932ToUtf8(w->text.data(), w->text.size());
    info.clientWidth = w->clientWidth;
    info.clientHeight = w->clientHeight;
    info.backgroundColour = w->hasBrush ? w->brush : 0xFFFFFF;
    if (cls) {
        // The large icon wins, and the small one serves only when the class has no large one.
        HICON icon = cls->icon ? cls->icon : cls->iconSmall;
        auto it = State().icons.find(reinterpret_cast<uintptr_t>(icon));
        Pixels pixels;
        // A stored group of 0 marks an icon without a numbered program resource, so there is
        // nothing to decode. Images that are not square are dropped because iconSize carries a
        // single side length.
        if (it != State().icons.end() && it->second != 0 &&
            DecodeProgramIcon(it->second, 32, &pixels) && pixels.width == pixels.height) {
            info.iconPixels = pixels.rgb;
            info.iconSize = pixels.width;
        }
    }
    backend->WindowCreated(info);
    if (w->menu) backend->MenuChanged(MenuBar(w->menu));
}

}  // namespace

// Compares without regard to ASCII case, so "BUTTON" and "Button" both match. None means the name
// has to be looked up among the registered classes.
Builtin BuiltinClassOf(const std::string &name) {
    std::string lower = AsciiLower(name);
    if (lower == "button") return Builtin::Button;
    if (lower == "static") return Builtin::Static;
    if (lower == "edit") return Builtin::Edit;
    return Builtin::None;
}

// Reads the brush handle as a small number. COLOR_WINDOW + 1 is 6 and gives white, while a null
// brush sets valid to false and still returns the grey default, so the colour counts only when
// valid is true.
uint32_t BrushColour(HBRUSH brush, bool *valid) {
    // Only system-colour brushes (COLOR_* + 1) exist in this layer.
    uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    *valid = value >= 1 && value <= 31;
    switch (value) {
        case COLOR_WINDOW + 1:
            return 0xFFFFFF;
        case 8 + 1:  // COLOR_WINDOWTEXT
        case 7 + 1:  // COLOR_WINDOWFRAME
            return 0x000000;
        default:
            return 0xC0C0C0;
    }
}

// Builds, registers and announces a window, then lets it hear WM_CREATE. Returns null for a dead
// parent, a child without a parent, an unknown class, or a window that refused or did not survive
// its creation.
HWND CreateWindowInternal(const char *className, Builtin builtin, WNDPROC proc, const char *text,
                          DWORD style, int x, int y, int width, int height, HWND parent, int id,
                          LPVOID param) {
    Core &core = State();
    Window *parentWindow = parent ? LookupWindow(parent) : nullptr;
    if (parent && !parentWindow) return nullptr;
    if ((style & WS_CHILD) && !parentWindow) return nullptr;

    auto owned = std::make_unique<Window>();
    Window *w = owned.get();
    w->handle = reinterpret_cast<HWND>(kWindowBase + core.nextWindow++);
    w->builtin = builtin;
    // An explicit procedure takes precedence over the built-in one. For a registered class without
    // an explicit one this stays null until the class lookup below.
    w->proc = proc ? proc : BuiltinProc(builtin);
    w->parent = parent;
    w->style = style;
    w->controlId = id;
    w->text = text ? text : "";
    w->topLevel = (style & WS_CHILD) == 0;
    // The default marker in width replaces both dimensions, so the height passed with it is
    // ignored. The marker in x does the same to y.
    if (width == CW_USEDEFAULT) width = kDefaultWidth, height = kDefaultHeight;
    if (x == CW_USEDEFAULT) x = 0, y = 0;
    w->x = x;
    w->y = y;
    // The sizes passed in include the frame for a top-level window, but not for children or
    // dialogs. The frame is subtracted and the result held at 0, so a width smaller than the frame
    // cannot give a negative client width.
    bool framed = w->topLevel && builtin != Builtin::Dialog;
    w->clientWidth = std::max(0, framed ? width - kFrameWidth : width);
    w->clientHeight = std::max(0, framed ? height - kFrameHeight : height);

    const WindowClass *cls = nullptr;
    if (builtin == Builtin::None) {
        auto it = core.classes.find(AsciiLower(className));
        // Leaving here frees the window through its unique_ptr, as it is not yet in core.windows.
        // Its handle number is simply skipped.
        if (it == core.classes.end()) return nullptr;
        cls = &it->second;
        if (!proc) w->proc = cls->proc;
        w->hasBrush = cls->hasBrush;
        w->brush = cls->brush;
    }

    if (w->topLevel && builtin == Builtin::None) {
        // One element per client pixel, row after row. The cast makes the multiplication run in
        // size_t instead of int.
        w->surface.assign(static_cast<size_t>(w->clientWidth) * w->clientHeight,
                          w->hasBrush ? w->brush : 0xFFFFFF);
        Backend *backend = CurrentBackend();
        w->tracksDrawings = backend && backend->WantsChangedPart();
        HDC dc = reinterpret_cast<HDC>(kDcBase + core.nextDc++);
        core.dcs[reinterpret_cast<uintptr_t>(dc)].window = w->handle;
        GdiChanged();
        w->dc = dc;
        if (cls && cls->hasMenu) {
            // Holds the characters of a named menu while LoadMenuFromResource reads them.
            std::string storage;
            w->menu = LoadMenuFromResource(ResourceName(cls->menuName, &storage));
        }
    }
    HWND hwnd = w->handle;
    // The window must be in the map before WM_CREATE is sent, since SendMessageA and the handler's
    // own calls find it by handle.
    core.windows[reinterpret_cast<uintptr_t>(hwnd)] = std::move(owned);
    core.windowOrder.push_back(hwnd);

    if (w->topLevel && builtin == Builtin::None) {
        // The handle of a released main window stays in core.mainWindow but no longer resolves, so
        // the next top-level window takes its place.
        Window *current = LookupWindow(core.mainWindow);
        if (!current) {
            core.mainWindow = hwnd;
            AnnounceMainWindow(w, cls);
        }
    }

    // The handler receives param itself as lParam, and answers -1 to refuse the creation.
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        // A window whose creation failed never lived: it hears no WM_DESTROY.
        ReleaseWindow(hwnd);
        return nullptr;
    }
    if (!LookupWindow(hwnd)) return nullptr;  // destroyed during its creation
    // Showing waits until WM_CREATE has succeeded, so the handler runs while the window is still
    // hidden.
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

HMENU MainMenu() {
    Window *w = LookupWindow(State().mainWindow);
    return w ? w->menu : nullptr;
}

// Searches the map directly, so the alive flag is not consulted. The pixel pointer leads into the
// window's own surface and holds only until that vector is reallocated or the window is freed.
bool MainSurface(Surface *out) {
    auto &windows = State().windows;
    auto it = windows.find(reinterpret_cast<uintptr_t>(State().mainWindow));
    if (it == windows.end()) return false;
    Window *w = it->second.get();
    out->width = w->clientWidth;
    out->height = w->clientHeight;
    out->pixels = w->surface.data();
    return true;
}

}  // namespace plat

using namespace plat;

extern "C" {

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *wc) {
    // The class name must be a real string, not an atom, and cbSize must match the structure
    // exactly.
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc ||
        wc->cbSize != sizeof(WNDCLASSEXA)) {
        return 0;
    }
    Core &core = State();
    std::string key = AsciiLower(wc->lpszClassName);
    // Duplicates and the names of built-in controls are refused after lower-casing, so "Edit"
    // cannot be redefined.
    if (key.empty() || core.classes.count(key) || BuiltinClassOf(key) != Builtin::None) return 0;
    WindowClass cls;
    cls.name = wc->lpszClassName;
    cls.style = wc->style;
    cls.proc = wc->lpfnWndProc;
    cls.instance = wc->hInstance;
    cls.icon = wc->hIcon;
    cls.iconSmall = wc->hIconSm;
    cls.brush = BrushColour(wc->hbrBackground, &cls.hasBrush);
    cls.hasMenu = wc->lpszMenuName != nullptr;
    // Stored as a string of its own, so the caller's menu name need not outlive the call.
    cls.menuName = ResourceKey(wc->lpszMenuName);
    core.classes[key] = cls;
    // Atoms of registered classes, as Windows numbers them: from 0xC000.
    return static_cast<ATOM>(0xC000 + core.classes.size());
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    (void)instance;
    if (!className || IS_INTRESOURCE(className)) return nullptr;
    std::string key = AsciiLower(className);
    Builtin builtin = BuiltinClassOf(key);
    // For a child window the menu argument carries the control id, not a menu handle.
    int id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<uintptr_t>(menu)) : 0;
    HWND hwnd = CreateWindowInternal(className, builtin, nullptr, title, style, x, y, width, height,
                                     parent, id, param);
    if (!hwnd) return nullptr;
    Window *w = LookupWindow(hwnd);
    w->exStyle = exStyle;
    // A menu passed by the caller replaces the one loaded from the class, which is destroyed here
    // because the window was its holder. This happens after WM_CREATE, so that handler still sees
    // the class menu.
    if (!(style & WS_CHILD) && menu && FindMenu(menu)) {
        if (w->menu) DestroyMenuTree(w->menu);
        w->menu = menu;
        // The main window was announced with its class menu, so the backend must be told of the
        // change.
        if (hwnd == State().mainWindow && CurrentBackend()) {
            CurrentBackend()->MenuChanged(MenuBar(menu));
        }
    }
    return hwnd;
}

// Returns whether the window was visible before, not whether the call succeeded. Commands other
// than SW_HIDE all show it, and showing a visible window again does not invalidate it.
BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow) {
    Window *w = LookupWindow(hwnd);
    if (!w) return FALSE;
    BOOL wasVisible = w->visible ? TRUE : FALSE;
    if (cmdShow == SW_HIDE) {
        w->visible = false;
    } else if (!w->visible) {
        w->visible = true;
        w->invalid = true;
        w->erase = true;
    }
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    Window *w = LookupWindow(hwnd);
    if (!w) return FALSE;
    // Paints at once instead of waiting for the message loop, and only if something is
    // outstanding.
    if (w->visible && w->invalid) DispatchPaint(hwnd);
    return TRUE;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    if (!LookupWindow(hwnd)) return FALSE;
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    // Children go with their parent, after it has heard WM_DESTROY.
    std::vector<HWND> order = State().windowOrder;
    // Walks a copy, because WM_DESTROY handlers may create or destroy windows. Each handle is
    // looked up again, as an earlier step may have released it.
    for (HWND other : order) {
        Window *child = LookupWindow(other);
        if (child && child->parent == hwnd && (child->style & WS_CHILD)) DestroyWindow(other);
    }
    ReleaseWindow(hwnd);
    return TRUE;
}

}  // extern "C"

namespace plat {

// Detaches a window from timers, device contexts, menus and focus without sending it a message. A
// second call finds no live window and does nothing.
void ReleaseWindow(HWND hwnd) {
    Window *w = LookupWindow(hwnd);
    if (!w) return;
    Core &core = State();
    w->alive = false;
    GdiChanged();
    RemoveTimersOf(hwnd);
    if (w->dc) core.dcs.erase(reinterpret_cast<uintptr_t>(w->dc));
    if (w->menu) {
        DestroyMenuTree(w->menu);
        w->menu = nullptr;
    }
    // Other windows may remember this one as their focused control, and that handle must not
    // outlive it.
    for (auto &entry : core.windows) {
        if (entry.second->alive && entry.second->focus == hwnd) entry.second->focus = nullptr;
    }
    if (hwnd == core.mainWindow && CurrentBackend()) CurrentBackend()->WindowDestroyed();
}

}  // namespace plat

extern "C" {

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    Window *w = LookupWindow(hwnd);
    if (!w) return 0;
    switch (msg) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_ERASEBKGND:
            // Returning 0 reports that the background was not erased, 1 that it was.
            if (!w->hasBrush) return 0;
            FillSurface(w, w->brush);
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETTEXT:
            w->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
            return TRUE;
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_GETTEXT: {
            if (wParam == 0 || !lParam) return 0;
            // One byte is kept for the terminator: wParam 5 and a 9-byte text give a limit of 4.
            // Cp932Boundary may adjust that limit, and its result is both the number of bytes
            // copied and the return value.
            size_t n = Cp932Boundary(w->text, std::min<size_t>(w->text.size(), wParam - 1));
            std::memcpy(reinterpret_cast<char *>(lParam), w->text.data(), n);
            reinterpret_cast<char *>(lParam)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        default:
            return 0;
    }
}

// Runs the procedure before returning, bypassing the queue. A dead handle gives 0, the same as a
// handler that returns 0.
LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = LookupWindow(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null handle is accepted and queues a message bound to no window, but a dead one is
    // refused.
    if (hwnd && !LookupWindow(hwnd)) return FALSE;
    QueueEntry entry;
    entry.msg.hwnd = hwnd;
    entry.msg.message = msg;
    entry.msg.wParam = wParam;
    entry.msg.lParam = lParam;
    entry.msg.time = Now();
    State().queue.push_back(entry);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    Window *w = LookupWindow(hwnd);
    if (!w || !rect) return FALSE;
    rect->left = 0;
    rect->top = 0;
    rect->right = w->clientWidth;
    rect->bottom = w->clientHeight;
    return TRUE;
}

// Returns a handle that maps to an icon group number in core.icons. Group 0 stands for system
// icons and for program icons found by name, which therefore have no picture to decode later.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    uint16_t group = 0;
    if (instance) {
        if (!FindProgramResource(RT_GROUP_ICON, name)) return nullptr;
        if (IS_INTRESOURCE(name)) group = LOWORD(reinterpret_cast<ULONG_PTR>(name));
    } else if (!IS_INTRESOURCE(name)) {
        return nullptr;  // system icons are known by number only
    }
    Core &core = State();
    for (auto &entry : core.icons) {
        // Loading the same numbered icon twice gives the same handle. Group 0 is excluded because
        // it covers different icons, so those get a new handle on each call.
        if (entry.second == group && group != 0) return reinterpret_cast<HICON>(entry.first);
    }
    uintptr_t handle = kIconBase + core.nextIcon++;
    core.icons[handle] = group;
    return reinterpret_cast<HICON>(handle);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // The program has no cursor resources; the system's arrow and its
    // kin are known by number.
    if (instance || !name || !IS_INTRESOURCE(name)) return nullptr;
    // Cursors share the icon table, and come out as group 0 entries.
    return LoadIconA(nullptr, name);
}

}  // extern "C"
