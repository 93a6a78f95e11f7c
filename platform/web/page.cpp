/*
 * Carries the program's calls to the page: the public functions go through EM_JS stubs to the
 * script object Module.tumbravu, with strings handed over as UTF-8 pointers that the script side
 * decodes. The public side adds what a stub lacks: it drops empty fills and texts, refuses clips
 * the page cannot play, packs pixels for the canvas and unpacks events into PageEvent. Three stubs
 * are EM_ASYNC_JS and suspend the C++ stack until their promise settles: waiting for input,
 * sleeping and playing a clip to its end. Input is polled, one event per PageTake, its text
 * fetched in a second step.
 */
#include "platform/web/page.h"

#include <cstdlib>
#include <emscripten.h>
#include <vector>

namespace webplat {

namespace {

// clang-format off
EM_JS(void, js_key_mode, (int mode, const char *letters), {
    Module.tumbravu.keyMode(mode, UTF8ToString(letters));
});
EM_JS(void, js_resize, (int w, int h), { Module.tumbravu.resize(w, h); });
EM_JS(void, js_on_window, (), { Module.tumbravu.onWindow(); });
EM_JS(void, js_on_layer, (int x, int y, int w, int h), { Module.tumbravu.onLayer(x, y, w, h); });
EM_JS(void, js_hide_layer, (), { Module.tumbravu.hideLayer(); });
EM_JS(void, js_fill, (int x, int y, int w, int h, unsigned rgb), {
    Module.tumbravu.fill(x, y, w, h, rgb);
});
EM_JS(void, js_text, (int x, int y, const char *text, unsigned rgb), {
    Module.tumbravu.text(x, y, UTF8ToString(text), rgb);
});
EM_JS(void, js_clip, (int x, int y, int w, int h), { Module.tumbravu.clip(x, y, w, h); });
EM_JS(void, js_unclip, (), { Module.tumbravu.unclip(); });
EM_JS(void, js_pixels, (const uint32_t *p, int w, int h, int x, int y), {
    Module.tumbravu.pixels(p, w, h, x, y);
});
EM_JS(void, js_presented, (), { Module.tumbravu.presented(); });
EM_JS(int, js_measure, (const char *text), {
    return Module.tumbravu.measure(UTF8ToString(text));
});
EM_JS(int, js_font_height, (), { return Module.tumbravu.fontHeight(); });
EM_JS(int, js_font_ascent, (), { return Module.tumbravu.fontAscent(); });
EM_JS(void, js_set_title, (const char *text), { Module.tumbravu.setTitle(UTF8ToString(text)); });
EM_JS(void, js_announce, (const char *text), { Module.tumbravu.announce(UTF8ToString(text)); });
EM_JS(void, js_name_field, (int x, int y, int w, int h), {
    Module.tumbravu.nameField(x, y, w, h);
});

// The next event into `fields` (type, vk, repeat, alt, x, y); its text, if
// any, is kept for js_event_text.
EM_JS(void, js_take, (int *fields), {
    var e = Module.tumbravu.take();
    Module.tumbravuText = e && e.text ? e.text : "";
    HEAP32[fields >> 2] = e ? e.type : -1;
    HEAP32[(fields >> 2) + 1] = e && e.vk ? e.vk : 0;
    HEAP32[(fields >> 2) + 2] = e && e.repeat ? 1 : 0;
    HEAP32[(fields >> 2) + 3] = e && e.alt ? 1 : 0;
    HEAP32[(fields >> 2) + 4] = e && e.x ? e.x : 0;
    HEAP32[(fields >> 2) + 5] = e && e.y ? e.y : 0;
});
// Counts the bytes without a terminator, so PageTake can size its buffer first. This and
// js_event_text read what the last js_take left, so both must run before another js_take replaces
// it.
EM_JS(int, js_event_text_bytes, (), { return lengthBytesUTF8(Module.tumbravuText); });
EM_JS(void, js_event_text, (char *out, int size), {
    stringToUTF8(Module.tumbravuText, out, size);
});
EM_ASYNC_JS(void, js_wait_for_input, (int ms), { await Module.tumbravu.waitForInput(ms); });
EM_JS(int, js_leaving, (), { return Module.tumbravu.leaving() ? 1 : 0; });

EM_JS(void, js_play_loop, (const uint8_t *p, unsigned bytes, unsigned rate, int channels, int bits), {
    Module.tumbravu.playLoop({ptr: p, bytes: bytes, rate: rate, channels: channels, bits: bits});
});
EM_ASYNC_JS(void, js_play_once, (const uint8_t *p, unsigned bytes, unsigned rate, int channels, int bits), {
    await Module.tumbravu.playOnce({ptr: p, bytes: bytes, rate: rate, channels: channels, bits: bits});
});
EM_JS(void, js_play_once_async, (const uint8_t *p, unsigned bytes, unsigned rate, int channels, int bits), {
    Module.tumbravu.playOnce({ptr: p, bytes: bytes, rate: rate, channels: channels, bits: bits});
});
EM_JS(void, js_stop_sound, (), { Module.tumbravu.stopSound(); });
EM_JS(void, js_set_idle, (int idle), { Module.tumbravu.setIdle(!!idle); });

EM_JS(double, js_now, (), { return Module.tumbravu.now(); });
EM_ASYNC_JS(void, js_sleep, (unsigned ms), { await Module.tumbravu.sleep(ms); });
EM_JS(void, js_ended, (), { Module.tumbravu.ended(); });
// clang-format on

// A clip the page can play: PCM of 8 or 16 bits, one or two channels.
bool Playable(const plat::SoundClip &clip) {
    return clip.samples && clip.bytes > 0 && clip.sampleRate > 0 &&
           (clip.channels == 1 || clip.channels == 2) &&
           (clip.bitsPerSample == 8 || clip.bitsPerSample == 16);
}

}  // namespace

void PageSetKeyMode(PageKeyMode mode, const std::string &letters) {
    js_key_mode(static_cast<int>(mode), letters.c_str());
}
void PageResize(int width, int height) {
    js_resize(width, height);
}
void PageDrawOnWindow() {
    js_on_window();
}
void PageDrawOnLayer(int x, int y, int w, int h) {
    js_on_layer(x, y, w, h);
}
void PageHideLayer() {
    js_hide_layer();
}
void PageFill(int x, int y, int w, int h, uint32_t rgb) {
    // Callers may pass sizes that shrank to nothing: Frame in web_backend.cpp asks for r.w - 2,
    // which is 0 for a box two pixels wide. Such a fill is dropped here.
    if (w > 0 && h > 0) js_fill(x, y, w, h, rgb);
}
void PageText(int x, int y, const std::string &utf8, uint32_t rgb) {
    if (!utf8.empty()) js_text(x, y, utf8.c_str(), rgb);
}
void PageClip(int x, int y, int w, int h) {
    js_clip(x, y, w, h);
}
void PageUnclip() {
    js_unclip();
}
void PagePixels(const uint32_t *pixels, int stride, int sx, int sy, int w, int h, int x, int y) {
    if (!pixels || w <= 0 || h <= 0) return;
    // 0x00RRGGBB to the canvas's bytes R, G, B, A (0xAABBGGRR read little-endian).
    static std::vector<uint32_t> rgba;
    // The buffer is static so that its storage serves frame after frame; it is packed w x h with
    // no stride, and the next call overwrites it.
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    uint32_t *out = rgba.data();
    for (int row = 0; row < h; ++row) {
        // The stride counts pixels, not bytes: with stride 100, sy 2, sx 5 and row 1 the copy
        // starts at index 305. The part has to lie within the image, as nothing here clips it.
        const uint32_t *in = pixels + static_cast<size_t>(sy + row) * stride + sx;
        for (int col = 0; col < w; ++col) {
            // The source's top byte is dropped and alpha set to opaque: 0x00112233 becomes
            // 0xFF332211, which lies in memory as 11 22 33 FF.
            uint32_t p = in[col];
            *out++ = 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
        }
    }
    js_pixels(rgba.data(), w, h, x, y);
}
void PagePresented() {
    js_presented();
}
int PageMeasure(const std::string &utf8) {
    return utf8.empty() ? 0 : js_measure(utf8.c_str());
}
int PageFontHeight() {
    return js_font_height();
}
int PageFontAscent() {
    return js_font_ascent();
}
void PageSetTitle(const std::string &utf8) {
    js_set_title(utf8.c_str());
}
void PageAnnounce(const std::string &utf8) {
    js_announce(utf8.c_str());
}
void PageNameField(int x, int y, int w, int h) {
    js_name_field(x, y, w, h);
}

PageEvent PageTake() {
    // The order of the slots is the one js_take writes; the -1 is PageEvent::None, which js_take
    // also stores when nothing is queued.
    int fields[6] = {-1, 0, 0, 0, 0, 0};
    js_take(fields);
    PageEvent e;
    e.type = static_cast<PageEvent::Type>(fields[0]);
    e.vk = static_cast<unsigned>(fields[1]);
    e.repeat = fields[2] != 0;
    e.alt = fields[3] != 0;
    e.x = fields[4];
    e.y = fields[5];
    int bytes = js_event_text_bytes();
    if (bytes > 0) {
        // One byte more for the terminator stringToUTF8 writes, cut off again below: a two-byte
        // letter gives bytes = 2, a buffer of 3 and a text of size 2.
        e.text.resize(static_cast<size_t>(bytes) + 1);
        js_event_text(&e.text[0], bytes + 1);
        e.text.resize(static_cast<size_t>(bytes));
    }
    return e;
}

void PageWaitForInput(int ms) {
    js_wait_for_input(ms);
}
bool PageLeaving() {
    return js_leaving() != 0;
}

void PageSleep(uint32_t ms) {
    // Once the page is going away a sleep would only hold up the program's close path, so it
    // returns at once.
    if (!PageLeaving()) js_sleep(ms);
}

void PagePlayLoop(const plat::SoundClip &clip) {
    if (!Playable(clip)) return;
    js_play_loop(clip.samples, clip.bytes, clip.sampleRate, clip.channels, clip.bitsPerSample);
}
void PagePlayOnce(const plat::SoundClip &clip, bool wait) {
    // A clip the page cannot play is skipped without an error. While leaving, no clip is started
    // either, so a caller that waits for its end is not held up.
    if (!Playable(clip) || PageLeaving()) return;
    if (wait)
        js_play_once(clip.samples, clip.bytes, clip.sampleRate, clip.channels, clip.bitsPerSample);
    else
        js_play_once_async(clip.samples, clip.bytes, clip.sampleRate, clip.channels,
                           clip.bitsPerSample);
}
void PageStopSound() {
    js_stop_sound();
}
void PageSetIdle(bool idle) {
    js_set_idle(idle ? 1 : 0);
}

void PageEnded() {
    js_ended();
}

double PageNowMs() {
    return js_now();
}

}  // namespace webplat
