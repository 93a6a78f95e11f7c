#include "platform/sdl/end_signals.h"

#include <atomic>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace sdlplat {

namespace {

std::atomic<bool> signalled{false};
Uint32 endEvent = 0;
int wakePipe[2] = {-1, -1};

sigset_t EndSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// One byte, written once into a new pipe: it always fits.
void WakeTheWait() {
    if (wakePipe[1] >= 0 && write(wakePipe[1], "", 1) != 1) wakePipe[1] = -1;
}

}  // namespace

void BlockEndSignals() {
    sigset_t set = EndSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WatchEndSignals() {
    endEvent = SDL_RegisterEvents(1);
    if (endEvent == static_cast<Uint32>(-1)) endEvent = 0;
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    // Taken by sigwait, never by a handler: nothing runs inside the program
    // at an odd moment, and the wait for input wakes at once for the event.
    std::thread([]() {
        sigset_t set = EndSignals();
        for (;;) {
            int got = 0;
            if (sigwait(&set, &got) != 0) continue;
            if (signalled.exchange(true)) continue;  // one request is enough
            WakeTheWait();
            if (endEvent == 0) continue;
            SDL_Event event;
            SDL_zero(event);
            event.type = endEvent;
            SDL_PushEvent(&event);
        }
    }).detach();
}

Uint32 EndEventType() {
    return endEvent;
}

bool EndSignalled() {
    return signalled.load();
}

int EndWakeFd() {
    return wakePipe[0];
}

}  // namespace sdlplat
