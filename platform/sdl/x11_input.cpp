#include "platform/sdl/x11_input.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include "platform/sdl/x11_handles.h"

namespace sdlplat {

namespace {

Display *X11Display(SDL_Window *window) {
    Display *display = nullptr;
    unsigned long xwindow = 0;
    return X11Handles(window, &display, &xwindow) ? display : nullptr;
}

// Taken, so that the next wait sleeps again.
bool TakeWake(int fd) {
    char byte;
    return read(fd, &byte, 1) == 1;
}

}  // namespace

bool X11InputPending(SDL_Window *window) {
    Display *display = X11Display(window);
    if (!display) return true;
    // A round trip (a present's XSync) may have read events already.
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    pollfd socket = {ConnectionNumber(display), POLLIN, 0};
    // Readable, hung up or failed: a pump reads it, or finds the display gone.
    return poll(&socket, 1, 0) != 0;
}

int X11WaitForInput(SDL_Window *window, int wakeFd, int timeoutMs) {
    Display *display = X11Display(window);
    if (!display) return -1;
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return 1;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    int got = poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (got > 0 && wakeFd >= 0 && (fds[1].revents & POLLIN)) TakeWake(wakeFd);
    // An interrupted or failed poll returns as if something came: the
    // caller's pump finds out what.
    return got == 0 ? 0 : 1;
}

}  // namespace sdlplat
