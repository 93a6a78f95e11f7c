/*
 * Carries recordings between the program and the page's scripts. Texts cross as zero-terminated
 * UTF-8, but a recording's body crosses as bytes with a length, so zeros in it do not cut it
 * short. Fetching one to watch takes two steps: an awaited call parks the body on Module and
 * returns its length, then a copy fills a string of that size.
 */
#include "platform/web/recording_page.h"

#include <emscripten.h>

namespace webplat {

namespace {

// clang-format off
EM_ASYNC_JS(int, js_recording_to_watch, (), {
    var body = await Module.tumbravu.recordingToWatch();
    Module.tumbravuWatched = body;
    return body ? body.length : -1;
});
// Needs room at out for the length js_recording_to_watch returned, and works once for each fetch,
// as the body is let go afterwards.
EM_JS(void, js_watched_body, (char *out), {
    HEAPU8.set(Module.tumbravuWatched, out);
    Module.tumbravuWatched = null;
});
EM_JS(void, js_watch_started, (), { Module.tumbravu.watchStarted(); });
EM_JS(void, js_watch_state, (int paused, int speed), {
    Module.tumbravu.watchState(!!paused, speed);
});
EM_JS(void, js_recording_refused, (const char *why), {
    Module.tumbravu.recordingRefused(UTF8ToString(why));
});
// slice copies the bytes out of the heap, so the page's array outlives the C++ string.
EM_JS(void, js_recording_made, (const char *body, int size), {
    Module.tumbravu.recordingMade(HEAPU8.slice(body, body + size));
});
EM_ASYNC_JS(void, js_load_recordings, (const char *dir), {
    await Module.tumbravu.loadRecordings(UTF8ToString(dir));
});
EM_JS(void, js_keep_recordings, (const char *dir), {
    Module.tumbravu.keepRecordings(UTF8ToString(dir));
});
// clang-format on

}  // namespace

bool PageTakeRecordingToWatch(std::string *body) {
    int size = js_recording_to_watch();
    // Only a negative size means no recording; an empty body gives 0 and still counts as one.
    if (size < 0) return false;
    body->assign(static_cast<size_t>(size), '\0');
    js_watched_body(&(*body)[0]);
    return true;
}

void PageWatchStarted() {
    js_watch_started();
}

void PageWatchState(bool paused, int speed) {
    js_watch_state(paused ? 1 : 0, speed);
}

void PageRecordingRefused(const std::string &why) {
    js_recording_refused(why.c_str());
}

void PageRecordingMade(const std::string &body) {
    js_recording_made(body.data(), static_cast<int>(body.size()));
}

void PageLoadRecordings(const std::string &dir) {
    js_load_recordings(dir.c_str());
}

void PageKeepRecordings(const std::string &dir) {
    js_keep_recordings(dir.c_str());
}

}  // namespace webplat
