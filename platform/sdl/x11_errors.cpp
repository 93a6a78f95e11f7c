#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <cstdio>

namespace sdlplat {

namespace {

// While the game closes, a request can still name a window that was
// destroyed a moment before (seen as BadWindow on X_SendEvent, from SDL's
// own traffic); Xlib's default handler would then end the program with
// code 1 before the settings are written. No request of ours needs its
// error to be fatal.
int ReportAndGoOn(Display *, XErrorEvent *error) {
    std::fprintf(stderr, "tumbravu: X error %d on request %d ignored\n", error->error_code,
                 error->request_code);
    return 0;
}

}  // namespace

void KeepGoingAfterXErrors() {
    XSetErrorHandler(ReportAndGoOn);
}

}  // namespace sdlplat
