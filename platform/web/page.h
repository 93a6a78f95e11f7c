// The program's calls into its page (page.js): drawing at 1x, the name
// field, input and sound. The waits yield to the browser
// (ASYNCIFY); the others return at once.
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
    };
    Type type = None;
    unsigned vk = 0;
    bool repeat = false;
    bool alt = false;
    int x = 0, y = 0;  // 1x pixels of the whole canvas
    std::string text;
};

void PageResize(int width, int height);
void PageFill(int x, int y, int w, int h, uint32_t rgb);
void PageText(int x, int y, const std::string &utf8, uint32_t rgb);
void PageClip(int x, int y, int w, int h);
void PageUnclip();
void PagePixels(const uint32_t *pixels, int w, int h, int x, int y);
void PageShow();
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
