/*
 * Sorts the command line into a run, an answer on stdout with status 0, or one error line on
 * stderr with status 2, and words the message for a display that cannot be opened. The first word
 * picks the branch and the number of words decides whether it is accepted. The display message
 * looks on disk, each time it is built, for a replay tool in the running executable's directory.
 */
#include "platform/sdl/options.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace sdlplat {

namespace {

const char kUsage[] =
    "Usage: tumbravu [--help | --version | --watch FILE]\n"
    "A puzzle game: pieces of four cells fall into a well 10 cells wide;\n"
    "fill rows to clear them. Arrows move and turn, Escape pauses.\n"
    "\n"
    "  -h, --help      show this help and exit\n"
    "  -V, --version   show the version and exit\n"
    "  --watch FILE    show a recorded game at its own pace: Space pauses,\n"
    "                  1 2 4 8 (or + -) choose the speed, Escape or Q quits\n"
    "\n"
    "The score file is $XDG_DATA_HOME/tumbravu/Vuzarivo.hsc\n"
    "(~/.local/share/tumbravu/Vuzarivo.hsc without it). Beside it every run\n"
    "keeps its recording as last-game.tumbrec, and each game in the best\n"
    "three as best-SCORE-*.tumbrec. See tumbravu(6).\n";

bool Is(const char *arg, const char *shortName, const char *longName) {
    return std::strcmp(arg, shortName) == 0 || std::strcmp(arg, longName) == 0;
}

// The replay tool's path when it is an executable beside this program.
std::string ReplayToolBeside() {
    char self[4096];
    // readlink writes no terminating null, so the string is built from the returned length; a
    // failure (-1) or an empty result means no tool is offered.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return std::string();
    std::string path(self, static_cast<size_t>(length));
    // Keeps everything up to the last slash: /opt/t/tumbravu becomes /opt/t/tumbravu-replay.
    path = path.substr(0, path.rfind('/') + 1) + "tumbravu-replay";
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

}  // namespace

std::string NoDisplayLine(const char *display, const char *reason) {
    std::string line = "tumbravu: ";
    if (display == nullptr)
        line +=
            "no display to open the game's window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    else
        line += std::string("cannot open the game's window on the display ") + display + " (" +
                reason + ")";
    line += "; start it from the desktop's menu or a terminal on the desktop";
    const std::string replay = ReplayToolBeside();
    if (!replay.empty()) line += "; " + replay + " plays a game without one, see README";
    return line + "\n";
}

int HandleOptions(int argc, char **argv, RunOptions *run) {
    // Also covers an argc of 0, so argv[1] below is always a real word.
    if (argc < 2) return -1;
    const char *arg = argv[1];
    if (std::strcmp(arg, "--watch") == 0) {
        // An empty file name is refused here because main takes an empty run->watch to mean an
        // ordinary game, and would start one.
        if (argc == 3 && argv[2][0] != '\0') {
            run->watch = argv[2];
            return -1;
        }
        std::fputs(argc == 2 ? "tumbravu: --watch needs a recording file (tumbravu --help)\n"
                             : "tumbravu: --watch takes one recording file (tumbravu --help)\n",
                   stderr);
        return 2;
    }
    // One option at most: the game takes no arguments, and a second word
    // after --help or --version is as wrong as any other.
    if (argc == 2 && Is(arg, "-h", "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && Is(arg, "-V", "--version")) {
        std::printf("tumbravu %s\n", TUMBRAVU_VERSION);
        return 0;
    }
    // Names the word at fault: for "--help foo" that is foo, since --help alone would have been
    // answered above; for "foo bar" it is foo.
    const char *wrong =
        argc == 2 || (!Is(arg, "-h", "--help") && !Is(arg, "-V", "--version")) ? arg : argv[2];
    std::fprintf(stderr, "tumbravu: unknown option '%s' (tumbravu --help lists the options)\n",
                 wrong);
    return 2;
}

}  // namespace sdlplat
