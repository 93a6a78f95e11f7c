// The framing of a PNG file whose image data goes in stored (uncompressed)
// deflate blocks: the signature, chunks with their CRC, and the zlib stream
// with its Adler-32. Both the platform's picture writer and the art generator
// build their files from it; it depends on nothing else.
#ifndef TUMBRAVU_PLATFORM_CORE_PNG_FRAME_H
#define TUMBRAVU_PLATFORM_CORE_PNG_FRAME_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pngframe {

using Bytes = std::vector<uint8_t>;

// The eight bytes every PNG file begins with.
Bytes Signature();

// Appends `v` most significant byte first, as PNG and zlib write numbers.
void PutBig32(Bytes *out, uint32_t v);

// The CRC-32 of PNG (and zip): polynomial 0xEDB88320, from and to ~0.
uint32_t Crc32(const uint8_t *data, size_t length);

// Appends a chunk: the body's length, the four-letter type, the body, and
// the CRC of type and body.
void PutChunk(Bytes *out, const char *type, const Bytes &body);

// A zlib stream of `raw` in stored blocks of at most 65535 bytes: header
// 78 01, the blocks, the Adler-32 of `raw`.
Bytes StoredZlib(const Bytes &raw);

}  // namespace pngframe

#endif
