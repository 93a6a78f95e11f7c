/*
 * Writes window properties straight to the X server through Xlib. The functions that take an SDL
 * window ask X11Handles for its display and X window first, and do nothing, or return 0, when it
 * has none to give. The writers then send their properties and end with XFlush, since Xlib
 * otherwise holds requests in its buffer. DestroyedWindow needs no display: it reads the event
 * that SDL passed along. No state is kept between calls.
 */
#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/sdl/x11_handles.h"

namespace sdlplat {

namespace {

// The Motif hints, as window managers still read them.
struct MotifHints {
    // Xlib takes 32-bit property items as an array of longs, so each field must stay long-sized,
    // even where a long has 64 bits.
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};
const unsigned long kMotifFunctions = 1, kMotifDecorations = 2;
const unsigned long kFunctionMove = 4, kFunctionClose = 32;
const unsigned long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16;

}  // namespace

void MarkAsDialog(SDL_Window *window) {
    Display *display = nullptr;
    Window w = 0;
    if (!X11Handles(window, &display, &w)) return;
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, w, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&dialog), 1);
    // SDL has written the states its flags ask for (not in the taskbar);
    // modal joins them.
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display, w, state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<unsigned char *>(&modal), 1);
    // This gives flags 3, functions 36 and decorations 26. The flags name only those two fields as
    // set, so the zeros after them are not read as wishes.
    MotifHints hints = {kMotifFunctions | kMotifDecorations, kFunctionMove | kFunctionClose,
                        kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    // The atom serves as both name and type of the property; 5 counts longs, not bytes.
    XChangeProperty(display, w, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&hints), 5);
    XFlush(display);
}

void SetLegacyTitle(SDL_Window *window, const std::string &utf8) {
    Display *display = nullptr;
    Window w = 0;
    if (!X11Handles(window, &display, &w)) return;
    char *list[] = {const_cast<char *>(utf8.c_str())};
    XTextProperty text;
    // Only negative results are failures. A positive one counts characters that could not be
    // converted, and the title is still usable.
    if (Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &text) < Success) return;
    XSetWMName(display, w, &text);
    XSetWMIconName(display, w, &text);
    XFree(text.value);
    XFlush(display);
}

void SetIconSizes(SDL_Window *window, const std::vector<IconImage> &icons) {
    Display *display = nullptr;
    Window w = 0;
    if (icons.empty() || !X11Handles(window, &display, &w)) return;
    // Each size as its width, height and pixels; 32-bit items go to Xlib
    // as longs.
    std::vector<long> items;
    // Readers find the next icon by multiplying width and height, so `argb` must hold size times
    // size pixels: size 16 gives 2 + 256 = 258 items.
    for (const IconImage &icon : icons) {
        items.push_back(icon.size);
        items.push_back(icon.size);
        for (uint32_t pixel : icon.argb) items.push_back(static_cast<long>(pixel));
    }
    Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, w, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(items.data()),
                    static_cast<int>(items.size()));
    XFlush(display);
}

unsigned long X11WindowId(SDL_Window *window) {
    Display *display = nullptr;
    Window w = 0;
    return X11Handles(window, &display, &w) ? w : 0;
}

unsigned long DestroyedWindow(const SDL_SysWMmsg *message) {
    // `msg` is a union, so the subsystem is checked before its X11 member is read.
    if (!message || message->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent &event = message->msg.x11.event;
    return event.type == DestroyNotify ? event.xdestroywindow.window : 0;
}

}  // namespace sdlplat
