// The program's calls into its page (the scripts in platform/web/page/):
// drawing in the window's pixels, the name field, input and sound (storage.js
// keeps the files). The waits yield to the browser (ASYNCIFY); the others
// return at once.
#ifndef TUMBRAVU_PLATFORM_WEB_PAGE_H
#define TUMBRAVU_PLATFORM_WEB_PAGE_H

#include <cstdint>
#include <string>

#include "platform/core/backend.h"

namespace webplat {

// Input as the page queued it.
struct PageEvent {
    enum Type {
        None = -1,
        KeyDown = 0,
        KeyUp = 1,
        MouseDown = 2,
        MouseUp = 3,
        MouseMove = 4,
        Leaving = 5,      // the tab closes or reloads
        Text = 6,         // committed by the name field
        Composition = 7,  // the input method's text being composed
        FocusLost = 8,
        Redraw = 9,         // the canvas was made anew (another scale)
        PressOutside = 10,  // a press on the page beside the game
    };
    Type type = None;
    unsigned vk = 0;
    bool repeat = false;
    bool alt = false;
    int x = 0, y = 0;  // 1x pixels of the whole canvas
    std::string text;
};

// What the page lets the browser keep of the keys: each mode cancels what
// it takes (see keys.js), `letters` are the menu bar's mnemonics.
enum class PageKeyMode { Game = 0, Menu = 1, Box = 2, Field = 3, Ended = 4, Watch = 5 };
void PageSetKeyMode(PageKeyMode mode, const std::string &letters);

// The window's size; the canvas takes it at the page's scale.
void PageResize(int width, int height);
// Where drawing goes: the window's canvas, or the layer above it (a popup
// menu, a modal window) at x, y of the window, w x h, which may reach past
// the window's edges onto the page.
void PageDrawOnWindow();
void PageDrawOnLayer(int x, int y, int w, int h);
void PageHideLayer();
void PageFill(int x, int y, int w, int h, uint32_t rgb);
void PageText(int x, int y, const std::string &utf8, uint32_t rgb);
void PageClip(int x, int y, int w, int h);
void PageUnclip();
// The part sx, sy, w x h of an image `stride` pixels wide, at x, y.
void PagePixels(const uint32_t *pixels, int stride, int sx, int sy, int w, int h, int x, int y);
// The game's picture is on the page (the first time marks the first frame).
void PagePresented();
int PageMeasure(const std::string &utf8);
int PageFontHeight();
int PageFontAscent();
void PageSetTitle(const std::string &utf8);
// Text for assistive technology: what the open modal window says.
void PageAnnounce(const std::string &utf8);
// Where the name field stands, in 1x canvas pixels; a zero width hides it.
void PageNameField(int x, int y, int w, int h);

// The next queued input; type None when there is none.
PageEvent PageTake();
// Yields until input is queued or `ms` have passed (-1: no limit).
void PageWaitForInput(int ms);
bool PageLeaving();

void PageSleep(uint32_t ms);
void PagePlayLoop(const plat::SoundClip &clip);
// Plays the clip once; with `wait`, yields until it has been heard (or has
// taken its time unheard).
void PagePlayOnce(const plat::SoundClip &clip, bool wait);
void PageStopSound();
// The program waits for input alone: a loop need not be heard meanwhile.
void PageSetIdle(bool idle);

// The game is over for good: the page says so and offers a new start.
void PageEnded();

double PageNowMs();

}  // namespace webplat

#endif
