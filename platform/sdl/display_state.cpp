/*
 * Holds the addresses of the owners' window and renderer variables, so that they can be set to
 * null from here once the display connection breaks or a window is destroyed from outside. Owners
 * therefore test their own pointers after calls that may meet either case. Once live_ is false,
 * nothing here sets it back, and no tracked window is handed to SDL for destruction.
 */
#include "platform/sdl/display_state.h"

#include <X11/Xlib.h>
#include <algorithm>

#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_handles.h"
#include "platform/sdl/x11_input.h"

namespace sdlplat {

namespace {

struct Sought {
    Window id;
    bool found;
};

// Looks at every queued event and takes none.
Bool NoteDestroyNotify(Display *, XEvent *event, XPointer arg) {
    Sought *sought = reinterpret_cast<Sought *>(arg);
    if (event->type == DestroyNotify && event->xdestroywindow.window == sought->id)
        sought->found = true;
    // False tells XCheckIfEvent to leave the event queued and go on to the next, so the whole
    // queue is searched and the answer comes back through arg.
    return False;
}

}  // namespace

void DisplayState::Track(SDL_Window **window, SDL_Renderer **renderer) {
    // Drops an earlier entry for the same variable, so each address is listed once. The variables
    // must outlive their entries.
    Untrack(window);
    Display *display = nullptr;
    unsigned long id = 0;
    // Id 0 stands for a window without X11 handles; DestroyedElsewhere never matches it.
    if (!X11Handles(*window, &display, &id)) id = 0;
    watched_.push_back(Watched{window, renderer, id});
    // On a display already lost, the new window is null when this returns.
    if (!Live()) LetGoOfAll();
}

void DisplayState::Untrack(SDL_Window **window) {
    watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                  [window](const Watched &w) { return w.window == window; }),
                   watched_.end());
}

bool DisplayState::Live() {
    // Xlib's own reading may have met the broken connection first.
    if (live_ && DisplayLost()) HungUp();
    return live_;
}

bool DisplayState::Connected() {
    if (!Live()) return false;
    for (const Watched &w : watched_) {
        // Entries whose window is gone stay listed until Untrack, so they are passed over here.
        if (!*w.window) continue;
        if (X11HungUp(*w.window)) HungUp();
        break;  // one connection serves them all
    }
    return live_;
}

void DisplayState::HungUp() {
    live_ = false;
    LetGoOfAll();
}

void DisplayState::Ending() {
    HungUp();
}

void DisplayState::LetGo(Watched *w) {
    if (*w->window || (w->renderer && *w->renderer)) leftAny_ = true;
    *w->window = nullptr;
    if (w->renderer) *w->renderer = nullptr;
}

void DisplayState::LetGoOfAll() {
    for (Watched &w : watched_) LetGo(&w);
}

SDL_Window **DisplayState::DestroyedElsewhere(unsigned long id) {
    if (id == 0) return nullptr;
    for (Watched &w : watched_) {
        if (w.id != id) continue;
        ForgetWindowErrors(id);
        LetGo(&w);
        // The address tells the caller which of its variables was just cleared. The entry itself
        // remains in the list.
        return w.window;
    }
    return nullptr;
}

namespace {

bool Queued(Display *display, unsigned long id) {
    Sought sought = {id, false};
    XEvent unused;
    XCheckIfEvent(display, &unused, NoteDestroyNotify, reinterpret_cast<XPointer>(&sought));
    return sought.found;
}

}  // namespace

unsigned long DisplayState::FoundDestroyed(SDL_Window *window) {
    Display *display = nullptr;
    unsigned long id = 0;
    if (!Connected() || !X11Handles(window, &display, &id)) return 0;
    // After the round trip every notice the server sent before it is queued.
    XSync(display, False);
    // The round trip may itself have met the broken connection.
    if (!Live()) return 0;
    return Queued(display, id) ? id : 0;
}

unsigned long DisplayState::DestroyedInQueue() {
    if (!Connected()) return 0;
    for (const Watched &w : watched_) {
        Display *display = nullptr;
        unsigned long id = 0;
        if (!*w.window || !X11Handles(*w.window, &display, &id)) continue;
        // Reads what has already arrived without waiting for the server, unlike the XSync in
        // FoundDestroyed, so a notice still on its way is missed until a later call.
        XEventsQueued(display, QueuedAfterReading);
        if (!Live()) return 0;
        if (Queued(display, w.id)) return w.id;
    }
    return 0;
}

void DisplayState::Destroy(SDL_Window **window, SDL_Renderer **renderer) {
    if (*window && Live()) {
        // For a tracked window that the server has already destroyed, this nulls both variables,
        // and the two SDL calls below are skipped.
        if (unsigned long id = FoundDestroyed(*window)) DestroyedElsewhere(id);
    }
    // Still set only while the window may be used.
    if (*renderer && Live()) SDL_DestroyRenderer(*renderer);
    // The renderer goes before its window, and Live() is asked again because destroying the
    // renderer may have met a broken connection.
    if (*window && Live()) SDL_DestroyWindow(*window);
    if (!Live() && (*window || *renderer)) leftAny_ = true;
    *window = nullptr;
    *renderer = nullptr;
    Untrack(window);
}

}  // namespace sdlplat
