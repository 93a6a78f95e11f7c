/*
 * Asks SDL for the X connection and window id behind a window; both stay SDL's to close.
 */
#include "platform/sdl/x11_handles.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace sdlplat {

bool X11Handles(SDL_Window *window, Display **display, unsigned long *xwindow) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in the rest, so it must be set first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

}  // namespace sdlplat
