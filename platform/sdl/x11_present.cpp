/*
 * Copies a small changed rectangle of a picture straight into an X window, without waiting for the
 * server's answer. Push has Prepare look up the window's depth and colour masks, checks the pixel
 * format against them, and sends the rectangle. When Push returns false nothing was sent and the
 * caller has to show the picture another way.
 */
#include "platform/sdl/x11_present.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/sdl/x11_handles.h"

namespace sdlplat {

// The context is freed first, while display_ still names the connection it was made on.
void X11Push::Release() {
    if (gc_) XFreeGC(display_, gc_);
    gc_ = nullptr;
    display_ = nullptr;
    window_ = 0;
}

bool X11Push::Prepare(SDL_Window *window) {
    Display *display = nullptr;
    unsigned long xwindow = 0;
    if (!X11Handles(window, &display, &xwindow)) return false;
    // Asking for the attributes is a round trip, so depth, masks and context are kept until the
    // window or connection changes.
    if (gc_ && display_ == display && window_ == xwindow) return true;
    Release();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual) return false;
    display_ = display;
    window_ = xwindow;
    depth_ = attributes.depth;
    masks_[0] = attributes.visual->red_mask;
    masks_[1] = attributes.visual->green_mask;
    masks_[2] = attributes.visual->blue_mask;
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    return gc_ != nullptr;
}

bool X11Push::TakesAsTheyAre(Uint32 format) const {
    // Four bytes a pixel with the visual's own masks; the spare byte unused.
    int bits = 0;
    // The alpha mask is read but not compared, so formats with and without alpha pass alike.
    Uint32 r = 0, g = 0, b = 0, a = 0;
    return SDL_BYTESPERPIXEL(format) == 4 &&
           SDL_PixelFormatEnumToMasks(format, &bits, &r, &g, &b, &a) &&
           (depth_ == 24 || depth_ == 32) && r == masks_[0] && g == masks_[1] && b == masks_[2];
}

bool X11Push::Push(SDL_Window *window, const Picture &from, const SDL_Rect &part, SDL_Point to) {
    if (!from.pixels || !Prepare(window) || !TakesAsTheyAre(from.format)) return false;
    SDL_Rect whole = {0, 0, from.width, from.height}, sent;
    // A part wholly outside the picture counts as done, since nothing needs sending.
    if (!SDL_IntersectRect(&part, &whole, &sent)) return true;
    // Beyond this the copies through the socket, on both sides, cost more
    // than the round trip saved.
    const int kMostBytes = 16 * 1024;
    // 64 x 64 pixels make exactly 16384 bytes and still go; 65 x 64 make 16640 and don't.
    if (sent.w * sent.h * 4 > kMostBytes) return false;
    // The image describes the whole picture and borrows its pixels, so rows are found by the pitch
    // and no copy of the part is made first.
    XImage image = {};
    image.width = from.width;
    image.height = from.height;
    image.format = ZPixmap;
    image.data = static_cast<char *>(const_cast<void *>(from.pixels));
    // The pixels are in this machine's order; Xlib reorders them for a
    // server of the other.
    image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = depth_;
    image.bytes_per_line = from.pitch;
    image.bits_per_pixel = 32;
    image.red_mask = masks_[0];
    image.green_mask = masks_[1];
    image.blue_mask = masks_[2];
    if (!XInitImage(&image)) return false;
    // `to` is where the unclipped part's corner belongs: with part.x at -3, sent.x is 0 and the
    // target moves 3 to the right.
    XPutImage(display_, window_, gc_, &image, sent.x, sent.y, to.x + (sent.x - part.x),
              to.y + (sent.y - part.y), static_cast<unsigned>(sent.w),
              static_cast<unsigned>(sent.h));
    XFlush(display_);
    return true;
}

// The pixels stay the window surface's own, so the result must not outlive it; resizing the window
// invalidates that surface.
Picture WindowSurfacePicture(SDL_Window *window) {
    Picture p;
    SDL_Surface *surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return p;
    p.pixels = surface->pixels;
    p.width = surface->w;
    p.height = surface->h;
    p.pitch = surface->pitch;
    p.format = surface->format->format;
    return p;
}

}  // namespace sdlplat
