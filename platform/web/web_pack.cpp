// The recording file's packing in the browser: the browser's own deflate
// (page/recording_file.js), the same file the native build's zlib writes.
// It yields to the browser while the stream runs.
#include <emscripten.h>

#include "platform/record/zlib_pack.h"

namespace record {

namespace {

// clang-format off
EM_ASYNC_JS(int, js_pack_recording, (const char *body, int size), {
    Module.tumbravuPacked = await Module.tumbravu.packRecording(HEAPU8.slice(body, body + size));
    return Module.tumbravuPacked.length;
});
EM_JS(void, js_packed_recording, (char *out), {
    HEAPU8.set(Module.tumbravuPacked, out);
    Module.tumbravuPacked = null;
});
// clang-format on

}  // namespace

std::string PackRecording(const std::string &body) {
    int size = js_pack_recording(body.data(), static_cast<int>(body.size()));
    std::string file(static_cast<size_t>(size), '\0');
    if (size > 0) js_packed_recording(&file[0]);
    return file;
}

}  // namespace record
