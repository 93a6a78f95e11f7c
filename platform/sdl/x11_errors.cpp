#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/sdl/x11_handles.h"

namespace sdlplat {

namespace {

// While the game closes, a request can still name a window that was
// destroyed a moment before (seen as BadWindow on X_SendEvent, from SDL's
// own traffic); Xlib's default handler would then end the program with
// code 1 before the settings are written. No request of ours needs its
// error to be fatal.
std::atomic<unsigned long> mainWindow{0};
// Windows other clients destroyed: SDL's requests for them fail alike. Only
// the thread that calls Xlib, the main one, reads and writes this.
std::vector<unsigned long> goneWindows;

bool AboutAGoneWindow(const XErrorEvent *error) {
    if (error->resourceid == 0) return false;
    if (error->error_code == BadWindow && error->resourceid == mainWindow.load()) return true;
    bool gone =
        std::find(goneWindows.begin(), goneWindows.end(), error->resourceid) != goneWindows.end();
    return gone && (error->error_code == BadWindow || error->error_code == BadDrawable);
}

int ReportAndGoOn(Display *, XErrorEvent *error) {
    if (AboutAGoneWindow(error)) return 0;
    std::fprintf(stderr, "tumbravu: X error %d on request %d ignored\n", error->error_code,
                 error->request_code);
    return 0;
}

std::atomic<bool> displayLost{false};

int ReportLoss(Display *) {
    if (!displayLost.load()) std::fprintf(stderr, "tumbravu: the display is gone; ending\n");
    return 0;
}

// Xlib ends the program here by default. Returning instead leaves the
// display marked broken, so that Xlib's calls return at once; the backend
// sees DisplayLost and goes on without a window.
void GoOnWithoutDisplay(Display *, void *) {
    displayLost.store(true);
}

}  // namespace

void KeepGoingAfterXErrors() {
    XSetErrorHandler(ReportAndGoOn);
}

void SurviveDisplayLoss(SDL_Window *window) {
    Display *display = nullptr;
    unsigned long xwindow = 0;
    if (!X11Handles(window, &display, &xwindow)) return;
    XSetIOErrorHandler(ReportLoss);
    XSetIOErrorExitHandler(display, GoOnWithoutDisplay, nullptr);
}

void WatchMainWindow(unsigned long id) {
    mainWindow.store(id);
}

void ForgetWindowErrors(unsigned long id) {
    if (std::find(goneWindows.begin(), goneWindows.end(), id) == goneWindows.end())
        goneWindows.push_back(id);
}

bool DisplayLost() {
    return displayLost.load();
}

}  // namespace sdlplat
