#include "platform/sdl/x11_input.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>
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

const short kWatched = POLLIN | POLLRDHUP;

// The server closed its end, or the connection failed: seen here before
// Xlib reads the end of the stream, which it takes as fatal.
bool HungUp(const pollfd &socket) {
    if (socket.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) return true;
    char byte;
    return (socket.revents & POLLIN) && recv(socket.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace

bool X11InputPending(SDL_Window *window) {
    Display *display = X11Display(window);
    if (!display) return true;
    // A round trip (a present's XSync) may have read events already.
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    pollfd socket = {ConnectionNumber(display), kWatched, 0};
    // Readable, hung up or failed: a pump reads it, or X11HungUp tells.
    return poll(&socket, 1, 0) != 0;
}

bool X11HungUp(SDL_Window *window) {
    Display *display = X11Display(window);
    if (!display) return false;
    pollfd socket = {ConnectionNumber(display), kWatched, 0};
    return poll(&socket, 1, 0) > 0 && HungUp(socket);
}

int X11WaitForInput(SDL_Window *window, int wakeFd, int timeoutMs, int otherFd) {
    Display *display = X11Display(window);
    if (!display) return -1;
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return 1;
    // A descriptor of -1 is left out by poll itself.
    pollfd fds[3] = {
        {ConnectionNumber(display), kWatched, 0}, {wakeFd, POLLIN, 0}, {otherFd, POLLIN, 0}};
    int got = poll(fds, 3, timeoutMs);
    if (got > 0 && wakeFd >= 0 && (fds[1].revents & POLLIN)) TakeWake(wakeFd);
    if (got > 0 && HungUp(fds[0])) return kX11HungUp;
    // An interrupted or failed poll returns as if something came: the
    // caller's pump finds out what.
    return got == 0 ? 0 : 1;
}

int X11Nap(SDL_Window *window, int wakeFd, int timeoutMs) {
    Display *display = X11Display(window);
    pollfd fds[2] = {{display ? ConnectionNumber(display) : -1, kWatched, 0}, {wakeFd, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0) return 0;
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) TakeWake(wakeFd);
    if (display && HungUp(fds[0])) return kX11HungUp;
    return display && (fds[0].revents & POLLIN) ? 1 : 0;
}

}  // namespace sdlplat
