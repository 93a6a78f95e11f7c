// What SDL does not say to an X window manager: that a window is a dialog,
// and a title that window managers reading only WM_NAME can show.
#ifndef TUMBRAVU_PLATFORM_SDL_X11_WINDOW_H
#define TUMBRAVU_PLATFORM_SDL_X11_WINDOW_H

#include <SDL.h>
#include <string>
#include <vector>

#include "platform/sdl/program_icons.h"

namespace sdlplat {

// Marks a window that is not yet shown as a modal dialog of its owner (the
// transient owner itself is SDL_SetWindowModalFor's): of dialog type, modal,
// movable and closable but neither minimizable nor maximizable. Does
// nothing off X11.
void MarkAsDialog(SDL_Window *window);

// Sets WM_NAME and WM_ICON_NAME as compound text, which any window manager
// decodes; SDL writes UTF-8 bytes there that old ones show as Latin-1.
void SetLegacyTitle(SDL_Window *window, const std::string &utf8);

// Offers every icon size in _NET_WM_ICON, in place of the one that
// SDL_SetWindowIcon wrote. Does nothing off X11.
void SetIconSizes(SDL_Window *window, const std::vector<IconImage> &icons);

// The X window behind `window`, or 0 off X11.
unsigned long X11WindowId(SDL_Window *window);
// The X window whose destruction `message` tells of, else 0.
unsigned long DestroyedWindow(const SDL_SysWMmsg *message);

}  // namespace sdlplat

#endif
