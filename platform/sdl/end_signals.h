// The signals that ask the native program to end (SIGTERM, SIGINT, SIGHUP),
// as one SDL event that wakes the wait for input.
#ifndef TUMBRAVU_PLATFORM_SDL_END_SIGNALS_H
#define TUMBRAVU_PLATFORM_SDL_END_SIGNALS_H

#include <SDL.h>

namespace sdlplat {

// Blocks the three signals in this thread and so in every thread started
// after it; call before SDL starts any.
void BlockEndSignals();
// Starts the thread that takes them. Needs SDL's event queue.
void WatchEndSignals();
// The event type pushed for the first of them; 0 before WatchEndSignals.
Uint32 EndEventType();
// Whether one has come.
bool EndSignalled();
// A descriptor that becomes readable when one comes, for a wait that does
// not see SDL's queue; -1 before WatchEndSignals.
int EndWakeFd();

}  // namespace sdlplat

#endif
