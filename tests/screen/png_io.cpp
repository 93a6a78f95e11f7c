#include "tests/screen/png_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace screentest {

namespace {

uint32_t BigEndian32(const uint8_t *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

int Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

void PutBigEndian32(std::vector<uint8_t> *out, uint32_t v) {
    out->push_back((uint8_t)(v >> 24));
    out->push_back((uint8_t)(v >> 16));
    out->push_back((uint8_t)(v >> 8));
    out->push_back((uint8_t)v);
}

void PutChunk(std::vector<uint8_t> *out, const char *type, const std::vector<uint8_t> &data) {
    PutBigEndian32(out, (uint32_t)data.size());
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    PutBigEndian32(out, (uint32_t)crc32(0, out->data() + start, (uInt)(out->size() - start)));
}

bool Fail(std::string *error, const std::string &why) {
    *error = why;
    return false;
}

}  // namespace

bool ReadPng(const std::string &path, int *width, int *height, std::vector<uint32_t> *pixels,
             std::string *error) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return Fail(error, "cannot open " + path);
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return Fail(error, "not a PNG file");

    uint32_t w = 0, h = 0;
    int channels = 0;
    bool haveHeader = false;
    std::vector<uint8_t> compressed;
    size_t at = 8;
    for (;;) {
        if (bytes.size() - at < 12) return Fail(error, "truncated chunk");
        uint32_t length = BigEndian32(&bytes[at]);
        if (length > bytes.size() - at - 12) return Fail(error, "chunk runs past the end");
        const uint8_t *type = &bytes[at + 4];
        const uint8_t *data = &bytes[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13) return Fail(error, "bad IHDR");
            w = BigEndian32(data);
            h = BigEndian32(data + 4);
            if (data[8] != 8) return Fail(error, "only 8-bit channels are read");
            if (data[9] == 2)
                channels = 3;
            else if (data[9] == 6)
                channels = 4;
            else
                return Fail(error, "only RGB and RGBA are read");
            if (data[10] != 0 || data[11] != 0 || data[12] != 0)
                return Fail(error, "unknown compression, filter or interlace method");
            if (w == 0 || h == 0 || w > 4096 || h > 4096) return Fail(error, "odd size");
            haveHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + length;
    }
    if (!haveHeader) return Fail(error, "no IHDR");

    const size_t stride = (size_t)w * channels;
    std::vector<uint8_t> raw((stride + 1) * h);
    uLongf rawLength = raw.size();
    if (uncompress(raw.data(), &rawLength, compressed.data(), compressed.size()) != Z_OK ||
        rawLength != raw.size())
        return Fail(error, "image data does not inflate to its size");

    // Undo the per-row filters in place.
    std::vector<uint8_t> previous(stride, 0);
    pixels->assign((size_t)w * h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t filter = raw[y * (stride + 1)];
        uint8_t *row = &raw[y * (stride + 1) + 1];
        for (size_t i = 0; i < stride; ++i) {
            int left = i >= (size_t)channels ? row[i - channels] : 0;
            int up = previous[i];
            int upLeft = i >= (size_t)channels ? previous[i - channels] : 0;
            int add;
            switch (filter) {
                case 0:
                    add = 0;
                    break;
                case 1:
                    add = left;
                    break;
                case 2:
                    add = up;
                    break;
                case 3:
                    add = (left + up) / 2;
                    break;
                case 4:
                    add = Paeth(left, up, upLeft);
                    break;
                default:
                    return Fail(error, "unknown row filter");
            }
            row[i] = (uint8_t)(row[i] + add);
        }
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t *p = row + (size_t)x * channels;
            (*pixels)[(size_t)y * w + x] = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        }
        std::memcpy(previous.data(), row, stride);
    }
    *width = (int)w;
    *height = (int)h;
    return true;
}

bool WritePng(const std::string &path, int width, int height, const uint32_t *pixels) {
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw;
    raw.reserve((size_t)height * (1 + 3 * (size_t)width));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[(size_t)y * width + x];
            raw.push_back((uint8_t)(p >> 16));
            raw.push_back((uint8_t)(p >> 8));
            raw.push_back((uint8_t)p);
        }
    }
    std::vector<uint8_t> packed(compressBound(raw.size()));
    uLongf packedLength = packed.size();
    if (compress2(packed.data(), &packedLength, raw.data(), raw.size(), 9) != Z_OK) return false;
    packed.resize(packedLength);

    std::vector<uint8_t> header;
    PutBigEndian32(&header, (uint32_t)width);
    PutBigEndian32(&header, (uint32_t)height);
    const uint8_t rest[5] = {8, 2, 0, 0, 0};  // 8-bit RGB, deflate, no interlace
    header.insert(header.end(), rest, rest + 5);

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> file(kSignature, kSignature + 8);
    PutChunk(&file, "IHDR", header);
    PutChunk(&file, "IDAT", packed);
    PutChunk(&file, "IEND", std::vector<uint8_t>());

    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && ok;
}

}  // namespace screentest
