/*
 * Opens a short-lived X connection of its own and takes the first positive density from three
 * sources in turn.
 */
#include "platform/sdl/x11_density.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>

namespace sdlplat {

float X11Dpi(float fallback) {
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) return 0;
    float dpi = 0;
    // Desktops that scale (GNOME, KDE, Xfce) publish their choice here.
    if (const char *db = XResourceManagerString(dpy)) {
        const char *at = std::strstr(db, "Xft.dpi:");
        // Text that isn't a number gives 0, which moves on to the next source.
        if (at) dpi = static_cast<float>(std::atof(at + std::strlen("Xft.dpi:")));
    }
    if (dpi <= 0) dpi = fallback;
    if (dpi <= 0) {
        int screen = DefaultScreen(dpy);
        int mm = DisplayWidthMM(dpy, screen);
        // 1920 pixels across 508 mm give 96 dpi.
        if (mm > 0) dpi = DisplayWidth(dpy, screen) * 25.4f / mm;
    }
    XCloseDisplay(dpy);
    return dpi;
}

}  // namespace sdlplat
