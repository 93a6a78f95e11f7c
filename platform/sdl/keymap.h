// Virtual-key codes of Win32 for SDL's keys. Pure table lookups, so they can
// be tested without a display.
#ifndef TUMBRAVU_PLATFORM_SDL_KEYMAP_H
#define TUMBRAVU_PLATFORM_SDL_KEYMAP_H

#include <SDL_keycode.h>
#include <SDL_scancode.h>

namespace sdlplat {

// The virtual-key code of a key, 0 for keys that have none. Letters and
// digits follow the keyboard layout (the key's symbol); a layout whose
// letter keys give no Latin letter falls back to the key's position.
unsigned VirtualKey(SDL_Keycode sym, SDL_Scancode scancode);

}  // namespace sdlplat

#endif
