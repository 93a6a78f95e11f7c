// The native program's entry: SDL up, the backend in place, then the game's
// own WinMain.
#include "platform/core/backend.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool HasEnv(const char *name) {
    const char *v = std::getenv(name);
    return v && *v;
}

}  // namespace

int main(int argc, char **argv) {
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
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY"))
            std::fprintf(stderr,
                         "tumbravu: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                         "build/native/tumbravu-replay plays a game without one, see README\n");
        else
            std::fprintf(stderr,
                         "tumbravu: cannot open the display (%s); "
                         "build/native/tumbravu-replay plays a game without one, see README\n",
                         SDL_GetError());
        return 1;
    }
    SDL_StopTextInput();

    int code = 0;
    {
        sdlplat::SdlBackend backend;
        backend.Init();
        plat::SetBackend(&backend);
        std::string commandLine;
        for (int i = 1; i < argc; ++i) {
            if (i > 1) commandLine += ' ';
            commandLine += argv[i];
        }
        code = WinMain(plat::ProgramInstance(), nullptr, &commandLine[0], SW_SHOWDEFAULT);
        plat::SetBackend(nullptr);
    }
    SDL_Quit();
    return code;
}
