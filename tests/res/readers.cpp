/*
 * Decodes BMP, ICO and PNG bytes held in memory into palette images, refusing input that strays
 * from the narrow form the tests expect. Small bounds-checked getters supply the header fields,
 * and one shared DIB reader serves both bitmaps and icon entries, handing back where its pixels
 * end so that the caller can account for the bytes that follow. The PNG path checks and gathers
 * chunks first, then unpacks the joined image data. Each parser stops at the first failed check
 * with a reason in `why`, and its outputs may then be partly filled.
 */
#include "tests/res/readers.h"

#include <algorithm>
#include <cstdio>

namespace restest {

// A file that cannot be opened leaves `out` as it was. An empty file succeeds with no bytes.
bool ReadWholeFile(const std::string &path, Bytes *out) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Little-endian: bytes 34 12 (hex) give 0x1234. A read past the end gives 0 instead of failing, so
// callers either test for a nonzero value or check the size themselves.
uint16_t Get16(const Bytes &b, size_t at) {
    if (at + 2 > b.size()) return 0;
    return uint16_t(b[at] | b[at + 1] << 8);
}

uint32_t Get32(const Bytes &b, size_t at) {
    // All four bytes are checked here, because otherwise a value cut in half would come back as
    // its low half alone.
    if (at + 4 > b.size()) return 0;
    return uint32_t(Get16(b, at)) | uint32_t(Get16(b, at + 2)) << 16;
}

// Returns an empty string past the end, which matches no four-letter tag.
std::string Tag(const Bytes &b, size_t at) {
    if (at + 4 > b.size()) return "";
    return std::string(b.begin() + long(at), b.begin() + long(at + 4));
}

namespace {

// Returns false so that a check can set the reason and leave in one statement.
bool Fail(std::string *why, const char *message) {
    *why = message;
    return false;
}

// Rows are padded to whole 32-bit units. For 130 pixels of 4 bits, (520 + 31) / 32 is 17 units, or
// 68 bytes, though 65 would hold the pixels.
uint32_t Stride(int width, int bits) {
    return uint32_t((width * bits + 31) / 32 * 4);
}

// Reads a BITMAPINFOHEADER, its palette and the colour bits at `at`;
// `rows` is the image height (half the header's height for icons).
bool ReadDib(const Bytes &b, size_t at, int rows, Indexed *out, size_t *end, std::string *why) {
    if (Get32(b, at) != 40) return Fail(why, "info header is not 40 bytes");
    const int width = int(Get32(b, at + 4));
    const int bits = Get16(b, at + 14);
    if (Get16(b, at + 12) != 1) return Fail(why, "planes not 1");
    if (bits != 4 && bits != 8) return Fail(why, "unexpected bit depth");
    if (Get32(b, at + 16) != 0) return Fail(why, "compressed");
    uint32_t colours = Get32(b, at + 32);
    // A count of zero stands for the full palette, so 16 colours at 4 bits and 256 at 8.
    if (colours == 0) colours = 1u << bits;
    if (colours > (1u << bits)) return Fail(why, "palette too large");
    // Must come before the size arithmetic below, where a negative number would turn into a huge
    // unsigned one.
    if (width <= 0 || rows <= 0) return Fail(why, "empty image");
    out->width = width;
    out->height = rows;
    out->bits = bits;
    out->palette.clear();
    size_t p = at + 40;
    for (uint32_t i = 0; i < colours; ++i, p += 4) {
        if (p + 4 > b.size()) return Fail(why, "palette cut short");
        // Entries are stored as blue, green, red and a spare byte. The spare one is dropped.
        out->palette.push_back(uint32_t(b[p + 2]) << 16 | uint32_t(b[p + 1]) << 8 | b[p]);
    }
    const uint32_t stride = Stride(width, bits);
    // This one check covers all the row reads in the loop below.
    if (p + size_t(stride) * rows > b.size()) return Fail(why, "pixels cut short");
    out->index.assign(size_t(width) * rows, 0);
    for (int r = 0; r < rows; ++r) {
        const size_t row = p + size_t(stride) * r;
        const int y = rows - 1 - r;  // bottom-up
        // At 4 bits the left pixel of a pair is in the high half of the byte: 0x3A gives 3 and
        // then 10.
        for (int x = 0; x < width; ++x) {
            uint8_t v =
                bits == 8 ? b[row + x] : uint8_t(x % 2 ? b[row + x / 2] & 15 : b[row + x / 2] >> 4);
            // Keeps Indexed::Rgb() inside the palette for any image that was accepted.
            if (v >= colours) return Fail(why, "index outside the palette");
            out->index[size_t(y) * width + x] = v;
        }
    }
    *end = p + size_t(stride) * rows;
    return true;
}

}  // namespace

bool ReadBmp(const Bytes &file, Indexed *out, std::string *why) {
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed fields read
    // below are all present.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return Fail(why, "not a BMP");
    if (Get32(file, 2) != file.size()) return Fail(why, "size field disagrees");
    if (Get32(file, 6) != 0) return Fail(why, "reserved fields not zero");
    const int height = int(Get32(file, 14 + 8));
    if (height <= 0) return Fail(why, "not bottom-up");
    size_t end = 0;
    if (!ReadDib(file, 14, height, out, &end, why)) return false;
    const uint32_t offBits = Get32(file, 10);
    // With 16 colours the pixels must start at 14 + 40 + 64 = 118.
    if (offBits != 14 + 40 + 4 * out->palette.size()) return Fail(why, "bits offset wrong");
    if (Get32(file, 14 + 20) != Stride(out->width, out->bits) * uint32_t(height))
        return Fail(why, "image size field wrong");
    if (end != file.size()) return Fail(why, "trailing bytes");
    return true;
}

bool ReadIco(const Bytes &file, std::vector<IconEntry> *out, std::string *why) {
    if (Get16(file, 0) != 0 || Get16(file, 2) != 1) return Fail(why, "not an icon file");
    const int count = Get16(file, 4);
    out->clear();
    // Images must follow the directory without gaps, in directory order. With two entries the
    // first starts at 6 + 32 = 38, and each later one where the one before it ended.
    size_t expectedOffset = 6 + 16 * size_t(count);
    for (int i = 0; i < count; ++i) {
        const size_t e = 6 + 16 * size_t(i);
        if (e + 16 > file.size()) return Fail(why, "directory cut short");
        IconEntry entry;
        // The directory has one byte per side, so 256 is stored as 0.
        entry.width = file[e] ? file[e] : 256;
        entry.height = file[e + 1] ? file[e + 1] : 256;
        entry.colourCount = file[e + 2];
        if (file[e + 3] != 0) return Fail(why, "reserved byte not zero");
        entry.planes = Get16(file, e + 4);
        entry.bits = Get16(file, e + 6);
        const uint32_t size = Get32(file, e + 8);
        const uint32_t offset = Get32(file, e + 12);
        if (offset != expectedOffset) return Fail(why, "images not packed in order");
        if (size_t(offset) + size > file.size()) return Fail(why, "image outside the file");
        // The height in the DIB counts the colour rows and the mask rows together, hence twice the
        // entry's height.
        if (int(Get32(file, offset + 4)) != entry.width ||
            int(Get32(file, offset + 8)) != 2 * entry.height)
            return Fail(why, "DIB size disagrees with the directory");
        size_t end = 0;
        if (!ReadDib(file, offset, entry.height, &entry.colour, &end, why)) return false;
        const uint32_t maskStride = Stride(entry.width, 1);
        // The mask must fill exactly what is left of the image. As the image was already found to
        // lie inside the file, this also bounds the mask reads below.
        if (end + size_t(maskStride) * entry.height != size_t(offset) + size)
            return Fail(why, "image size disagrees with its parts");
        entry.transparent.assign(size_t(entry.width) * entry.height, 0);
        for (int r = 0; r < entry.height; ++r) {
            const size_t row = end + size_t(maskStride) * r;
            const int y = entry.height - 1 - r;
            for (int x = 0; x < entry.width; ++x) {
                // The leftmost pixel is in the highest bit of each mask byte.
                entry.transparent[size_t(y) * entry.width + x] =
                    (file[row + x / 8] >> (7 - x % 8)) & 1;
            }
        }
        expectedOffset = size_t(offset) + size;
        out->push_back(entry);
    }
    if (expectedOffset != file.size()) return Fail(why, "trailing bytes");
    return true;
}

namespace {

uint32_t GetBig32(const Bytes &b, size_t at) {
    if (at + 4 > b.size()) return 0;
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The CRC-32 that PNG uses, worked out bit by bit without a table. The caller must have checked
// that the range lies inside the data.
uint32_t PngCrc(const Bytes &b, size_t at, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = at; i < at + length; ++i) {
        crc ^= b[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// The raw bytes of a zlib stream made of stored blocks only.
bool Unstore(const Bytes &z, Bytes *raw, std::string *why) {
    // The low four bits name the deflate method, and the two header bytes read as one big-endian
    // number must divide by 31, as 0x7801 = 31 * 991 does.
    if (z.size() < 6 || (z[0] & 0x0F) != 8 || ((z[0] << 8) | z[1]) % 31 != 0)
        return Fail(why, "not a zlib stream");
    size_t at = 2;
    bool last = false;
    while (!last) {
        if (at + 5 > z.size()) return Fail(why, "deflate data cut short");
        // Bit 0 marks the last block and bits 1 and 2 give its type, zero being stored. Stored
        // data ends on a byte boundary, so each block header here starts a fresh byte.
        if ((z[at] & 0x06) != 0) return Fail(why, "a deflate block is compressed");
        last = z[at] & 1;
        const uint16_t n = Get16(z, at + 1), check = Get16(z, at + 3);
        // The length is followed by its complement. The cast is needed because ~ works on a wider
        // int.
        if (uint16_t(~n) != check) return Fail(why, "stored block length check");
        at += 5;
        if (at + n > z.size()) return Fail(why, "stored block cut short");
        raw->insert(raw->end(), z.begin() + long(at), z.begin() + long(at + n));
        at += n;
    }
    // The two running sums of Adler-32, taken over the whole of `raw`, so the caller has to pass
    // it in empty.
    uint32_t a = 1, s = 0;
    for (uint8_t byte : *raw) {
        a = (a + byte) % 65521;
        s = (s + a) % 65521;
    }
    if (at + 4 != z.size() || GetBig32(z, at) != ((s << 16) | a))
        return Fail(why, "Adler-32 of the image data");
    return true;
}

}  // namespace

bool ReadIconPng(const Bytes &file, Indexed *out, std::vector<uint8_t> *transparent,
                 std::string *why) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin()))
        return Fail(why, "no PNG signature");
    Bytes idat;
    std::vector<uint8_t> alpha;
    bool header = false, end = false;
    *out = Indexed();
    for (size_t at = 8; !end;) {
        // A chunk has 12 bytes besides its data: length, type and CRC. Checking for them first
        // keeps the subtraction in the next check from wrapping.
        if (at + 12 > file.size()) return Fail(why, "chunk cut short");
        const uint32_t length = GetBig32(file, at);
        if (length > file.size() - at - 12) return Fail(why, "chunk longer than the file");
        const std::string type =
            std::string(file.begin() + long(at + 4), file.begin() + long(at + 8));
        // The CRC covers the type and the data but not the length field, hence the start at 4 and
        // the 4 extra bytes.
        if (PngCrc(file, at + 4, length + 4) != GetBig32(file, at + 8 + length))
            return Fail(why, "chunk CRC");
        const Bytes body(file.begin() + long(at + 8), file.begin() + long(at + 8 + length));
        if (type == "IHDR") {
            if (length != 13) return Fail(why, "IHDR size");
            out->width = int(GetBig32(body, 0));
            out->height = int(GetBig32(body, 4));
            out->bits = body[8];
            if (body[8] != 8 || body[9] != 3 || body[10] || body[11] || body[12])
                return Fail(why, "not 8-bit indexed, non-interlaced");
            if (out->width <= 0 || out->height <= 0 || out->width > 4096 || out->height > 4096)
                return Fail(why, "image size");
            header = true;
        } else if (type == "PLTE") {
            if (length % 3 != 0) return Fail(why, "PLTE size");
            for (size_t i = 0; i < length; i += 3)
                out->palette.push_back(uint32_t(body[i]) << 16 | uint32_t(body[i + 1]) << 8 |
                                       body[i + 2]);
        } else if (type == "tRNS") {
            alpha = body;
        } else if (type == "IDAT") {
            // The image data may be split over several chunks that form a single zlib stream, so
            // it is joined before unpacking.
            idat.insert(idat.end(), body.begin(), body.end());
        } else if (type == "IEND") {
            end = true;
            if (at + 12 != file.size()) return Fail(why, "bytes after IEND");
        } else if (!(type[0] & 0x20)) {
            // A capital first letter, with bit 0x20 clear, marks a chunk that a reader must
            // understand. Other unknown chunks are skipped once their CRC has been checked.
            return Fail(why, "unknown critical chunk");
        }
        at += 12 + length;
    }
    if (!header || out->palette.empty()) return Fail(why, "IHDR or PLTE missing");
    if (alpha.size() > out->palette.size()) return Fail(why, "tRNS longer than the palette");
    Bytes raw;
    if (!Unstore(idat, &raw, why)) return false;
    // Each row is led by a filter byte, so a 16-pixel row takes 17 bytes.
    const size_t stride = size_t(out->width) + 1;
    if (raw.size() != stride * size_t(out->height)) return Fail(why, "image data size");
    out->index.clear();
    transparent->clear();
    for (int y = 0; y < out->height; ++y) {
        if (raw[y * stride] != 0) return Fail(why, "a filtered row");
        for (int x = 0; x < out->width; ++x) {
            const uint8_t i = raw[y * stride + 1 + size_t(x)];
            if (i >= out->palette.size()) return Fail(why, "index outside the palette");
            out->index.push_back(i);
            // tRNS may be shorter than the palette, and colours beyond its end are opaque. Only an
            // alpha of exactly 0 counts as transparent.
            transparent->push_back(i < alpha.size() && alpha[i] == 0);
        }
    }
    return true;
}

}  // namespace restest
