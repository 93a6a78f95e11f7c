// A window of the tests' own class, served by the program's own window
// procedure, with a Game the probe makes and frees itself.
#ifndef TUMBRAVU_TESTS_SCREEN_PROBE_H
#define TUMBRAVU_TESTS_SCREEN_PROBE_H

#include <stdint.h>

#include "engine/game.h"

namespace screentest {

// The calendar second every run starts at, so the same pieces come.
const int64_t kFixedTime = 1700000000;

// Starts the virtual machine afresh with the given scheme and sound off,
// creates the probe window and a Game for it (stored in theGame, in
// attract mode). Returns the window, or NULL if it could not be created.
HWND StartProbe(int32_t scheme);
// Deletes the Game and destroys the window.
void StopProbe(HWND window);
// When set, the probe window's paints run this instead of the Game's Paint.
extern void (*paintInstead)(HWND window);

// Invalidates the whole client area and has it painted at once.
void PaintNow(HWND window, bool erase = false);

}  // namespace screentest

#endif
