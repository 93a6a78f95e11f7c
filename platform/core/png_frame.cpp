/*
 * Assembles PNG data in memory by appending to byte vectors. A caller starts with the signature
 * and adds chunks in file order, with the output of StoredZlib as the body of the image data. Two
 * checksums are involved: Adler-32 over the raw bytes inside the zlib stream, and CRC-32 around
 * each chunk.
 */
#include "platform/core/png_frame.h"

namespace pngframe {

namespace {

uint32_t Adler32(const Bytes &data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

}  // namespace

Bytes Signature() {
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

void PutBig32(Bytes *out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t Crc32(const uint8_t *data, size_t length) {
    // The table is made once, on first use; a picture has many bytes.
    static const struct Table {
        uint32_t entry[256];
        Table() {
            for (uint32_t n = 0; n < 256; ++n) {
                uint32_t c = n;
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                entry[n] = c;
            }
        }
    } table;
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) crc = table.entry[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutChunk(Bytes *out, const char *type, const Bytes &body) {
    PutBig32(out, static_cast<uint32_t>(body.size()));
    // Taken after the length is written, because the CRC covers the type and body but not the
    // length.
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), body.begin(), body.end());
    PutBig32(out, Crc32(out->data() + start, out->size() - start));
}

Bytes StoredZlib(const Bytes &raw) {
    // Deflate, 32K window, no dictionary, "fastest": what stored blocks are.
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    // The body runs at least once, so empty input still gets its final block. 70000 bytes make
    // blocks of 65535 and 4465, the second marked last.
    do {
        size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        z.push_back(pos + n == raw.size() ? 1 : 0);  // the last block says so
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // Deflate wants the length again with its bits inverted: 5 is written as 05 00 FA FF.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos),
                 raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    PutBig32(&z, Adler32(raw));
    return z;
}

}  // namespace pngframe
