// The native program's entry: SDL up, the backend in place, then the game's
// own WinMain.
#include <SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/backend.h"
#include "platform/record/native_runs.h"
#include "platform/record/recording_file.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/options.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_errors.h"

namespace {

bool HasEnv(const char *name) {
    const char *v = std::getenv(name);
    return v && *v;
}

}  // namespace

int main(int argc, char **argv) {
    sdlplat::RunOptions run;
    const int answered = sdlplat::HandleOptions(argc, argv, &run);
    if (answered >= 0) return answered;
    // A recording to watch is read whole before any window opens: a bad one
    // gets its one line and no window.
    std::vector<record::Entry> recording;
    if (!run.watch.empty()) {
        std::string why;
        if (!record::LoadRecording(run.watch, &recording, &why)) {
            std::fprintf(stderr, "tumbravu: %s: %s\n", run.watch.c_str(), why.c_str());
            return 2;
        }
    }

    // The software renderer: a window this small needs no GPU, and it starts
    // fast and stays small. SDL_RENDER_DRIVER still chooses another.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    // Without this SDL would put the software renderer's window surface in
    // an OpenGL texture, and a GPU-less X server would load llvmpipe.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Windows takes no mouse capture for the game: a release outside the
    // window is not the window's.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // Closing a window is the program's decision, not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SIGTERM, SIGINT and SIGHUP are taken by a thread of ours, so SDL's
    // own handlers stay out and no other thread gets them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdlplat::BlockEndSignals();
    // A write to a display that has just gone fails with EPIPE, which the
    // backend notices; the signal would end the program before that.
    std::signal(SIGPIPE, SIG_IGN);
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    // With no display SDL falls back to its offscreen driver, which shows
    // nothing; only a caller who asks for it by name gets it.
    // SDL's probing of drivers that are not there makes their client
    // libraries complain; the one line below says what matters.
    int savedStderr = -1;
    {
        std::fflush(stderr);
        savedStderr = dup(2);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 2);
            close(devnull);
        }
    }
    bool video = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (savedStderr >= 0) {
        dup2(savedStderr, 2);
        close(savedStderr);
    }
    if (video && !HasEnv("SDL_VIDEODRIVER")) {
        const char *driver = SDL_GetCurrentVideoDriver();
        if (driver &&
            (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            SDL_SetError("no display");
            video = false;
        }
    }
    if (!video) {
        const char *display = HasEnv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY")
                              : HasEnv("DISPLAY")       ? std::getenv("DISPLAY")
                                                        : nullptr;
        std::fputs(sdlplat::NoDisplayLine(display, SDL_GetError()).c_str(), stderr);
        SDL_Quit();
        return 1;
    }
    SDL_StopTextInput();
    // Game controllers play too; without the subsystem the keyboard alone does.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    sdlplat::WatchEndSignals();
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) sdlplat::KeepGoingAfterXErrors();

    int code = 0;
    {
        sdlplat::SdlBackend backend;
        backend.Init();
        plat::SetBackend(&backend);
        // The game takes no words of the command line: it gets none, so that
        // a watched game runs as it was recorded.
        char noWords[] = "";
        auto program = [&noWords]() {
            return WinMain(plat::ProgramInstance(), nullptr, noWords, SW_SHOWDEFAULT);
        };
        const char *picture = std::getenv("TUMBRAVU_LAST_PICTURE");
        const std::string lastPicture = picture ? picture : "";
        if (run.watch.empty()) {
            code = record::RunRecorded(&backend, program, lastPicture);
        } else {
            std::string mismatch;
            code =
                record::RunWatched(&backend, std::move(recording), program, lastPicture, &mismatch);
            if (!mismatch.empty())
                std::fprintf(stderr,
                             "tumbravu: %s: this recording does not match this program (%s)\n",
                             run.watch.c_str(), mismatch.c_str());
        }
        plat::SetBackend(nullptr);
        if (backend.LostItsWindow()) {
            // A window was left (the display went, another client destroyed
            // one, or the end was asked for), and the settings are written.
            // SDL would destroy what was left, waiting on the server, and
            // closing the sound device would wait some 90 ms for the audio
            // thread's last buffer: the process's end closes all that.
            std::fflush(nullptr);
            _exit(code);
        }
    }
    SDL_Quit();
    return code;
}
