// The native program's command line: it plays without options; --help and
// --version answer and end it, --watch FILE shows a recording, anything
// else is an error.
#ifndef TUMBRAVU_PLATFORM_SDL_OPTIONS_H
#define TUMBRAVU_PLATFORM_SDL_OPTIONS_H

#include <string>

namespace sdlplat {

// What the command line asks the program to do when it runs.
struct RunOptions {
    std::string watch;  // a recording to show instead of a game to play
};

// Handles argv before anything else starts. Returns -1 when the game is to
// run (as `run` says); otherwise the exit status, after printing the answer
// (stdout) or the one-line error (stderr).
int HandleOptions(int argc, char **argv, RunOptions *run);

// The one line said when no window can be opened, for a player: `display`
// is the display that failed (NULL when none is set), `reason` why. The
// replay tool is named only when it lies beside the program (a build tree);
// an installed game has none.
std::string NoDisplayLine(const char *display, const char *reason);

}  // namespace sdlplat

#endif
