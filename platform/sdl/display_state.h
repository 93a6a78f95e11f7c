// Whether the display and each of the program's windows may still be used.
// Once the connection to the X server has broken, SDL's video and Xlib can
// wait for ever for a reply or crash on freed state; a window that another
// client destroyed makes SDL wait for ever for its unmapping. This one object
// decides when that is so, and every path of the backend that calls SDL's
// video or Xlib asks it first.
#ifndef TUMBRAVU_PLATFORM_SDL_DISPLAY_STATE_H
#define TUMBRAVU_PLATFORM_SDL_DISPLAY_STATE_H

#include <SDL.h>
#include <vector>

namespace sdlplat {

class DisplayState {
  public:
    // The window and renderer behind these handles are watched from now on:
    // the moment they may no longer be used, both handles are set to null
    // and what they named is left to the end of the process.
    void Track(SDL_Window **window, SDL_Renderer **renderer);
    void Untrack(SDL_Window **window);

    // Whether SDL's video and Xlib may be called at all: the display is
    // there and the program is not on its way out.
    bool Live();
    // Live, and the display's socket has not hung up by now: asked before
    // reading from it, which Xlib would do at a hang-up to its own harm.
    bool Connected();
    // The display's socket hung up; nothing is read from it any more.
    void HungUp();
    // The program is ending: the windows go with the process, so that no
    // call can wait on a server that may be going away at the same moment.
    void Ending();

    // Another client destroyed the X window `id`: the handles that watched
    // it, or null when none did.
    SDL_Window **DestroyedElsewhere(unsigned long id);
    // Before a call whose end SDL waits for from the server (showing or
    // destroying a window): the X id of the watched window if another client
    // has destroyed it already, found with one round trip; else 0.
    unsigned long FoundDestroyed(SDL_Window *window);
    // The X id of a watched window that another client destroyed, from
    // what the display has sent so far (read, not handled); else 0.
    unsigned long DestroyedInQueue();
    // Destroys a watched window and its renderer through SDL where that is
    // safe, else leaves them to the process's end; the handles become null.
    void Destroy(SDL_Window **window, SDL_Renderer **renderer);

    // Whether some window was left so: SDL cannot be shut down then, since
    // it would destroy them.
    bool LeftAny() const { return leftAny_; }

  private:
    struct Watched {
        SDL_Window **window;
        SDL_Renderer **renderer;
        unsigned long id;  // the X window, 0 off X11
    };
    void LetGo(Watched *w);
    void LetGoOfAll();

    std::vector<Watched> watched_;
    bool live_ = true;
    bool leftAny_ = false;
};

}  // namespace sdlplat

#endif
