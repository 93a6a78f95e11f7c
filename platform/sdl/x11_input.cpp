#include "platform/sdl/x11_input.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

namespace sdlplat {

namespace {

Display *X11Display(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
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
