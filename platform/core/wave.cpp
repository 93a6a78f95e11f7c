// RIFF WAVE images as sndPlaySoundA takes them from memory: "RIFF", the size
// of what follows, "WAVE", then chunks, each an id, a size and the bytes,
// padded to an even length. The "fmt " chunk comes before "data".
#include <cstring>

#include "platform/core/fmt_bytes.h"
#include "platform/core/formats.h"

namespace plat {

bool ParseWave(const uint8_t *image, size_t maxBytes, WaveImage *out) {
    if (image == nullptr || maxBytes < 12) return false;
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return false;
    uint32_t riffSize = PeekU32(image + 4);
    if (riffSize < 4 || riffSize > maxBytes - 8) return false;
    size_t end = static_cast<size_t>(riffSize) + 8;

    *out = WaveImage();
    bool haveFormat = false;
    size_t pos = 12;
    while (end - pos >= 8) {
        const uint8_t *chunk = image + pos;
        uint32_t chunkSize = PeekU32(chunk + 4);
        if (chunkSize > end - pos - 8) return false;
        const uint8_t *body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16) return false;
            ByteReader r(body, chunkSize);
            out->format = r.U16();
            out->channels = r.U16();
            out->sampleRate = r.U32();
            r.U32();  // bytes per second
            r.U16();  // block align
            out->bitsPerSample = r.U16();
            // No device opens a format without channels, rate or sample size.
            if (out->channels == 0 || out->sampleRate == 0 || out->bitsPerSample == 0) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return false;
            out->samples = body;
            out->sampleBytes = chunkSize;
            out->imageBytes = static_cast<uint32_t>(end);
            return true;
        }
        // Any other chunk ("fact", "LIST", ...) is passed over.
        pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
        if (pos > end) return false;
    }
    return false;
}

}  // namespace plat
