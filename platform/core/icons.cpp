// Icons as RT_GROUP_ICON and RT_ICON hold them: a directory of images, each
// image a DIB of twice the icon's height, the colour rows first and then a
// one-bit AND mask (1 = transparent).
#include <windows.h>
#include <cstdlib>

#include "platform/core/fmt_bytes.h"
#include "platform/core/fmt_dib.h"
#include "platform/core/formats.h"

namespace plat {
namespace {

struct GroupEntry {
    int size = 0;
    int bitCount = 0;
    uint16_t id = 0;
};

bool ReadGroup(const ResEntry &group, std::vector<GroupEntry> *entries) {
    ByteReader r(group.data, group.size);
    uint16_t reserved = r.U16();
    uint16_t type = r.U16();
    uint16_t count = r.U16();
    if (r.Failed() || reserved != 0 || type != 1) return false;
    for (uint16_t i = 0; i < count; ++i) {
        GroupEntry e;
        uint8_t width = r.U8();
        r.U8();   // height
        r.U8();   // colour count
        r.U8();   // reserved
        r.U16();  // planes
        e.bitCount = r.U16();
        r.U32();  // bytes in the image
        e.id = r.U16();
        if (r.Failed()) return false;
        e.size = width == 0 ? 256 : width;
        entries->push_back(e);
    }
    return !entries->empty();
}

}  // namespace

bool DecodeIconDib(const uint8_t *data, size_t size, Pixels *out) {
    DibLayout dib;
    // First only the header, to learn the real height.
    if (!ReadDibLayout(data, size, 0, &dib)) return false;
    if (dib.topDown || dib.height < 2 || dib.height % 2 != 0) return false;
    int height = dib.height / 2;
    if (!ReadDibLayout(data, size, height, &dib)) return false;
    size_t maskStride = DibStride(dib.width, 1);
    size_t colourBytes = dib.stride * static_cast<size_t>(height);
    if (colourBytes > dib.bitsSize ||
        maskStride * static_cast<size_t>(height) > dib.bitsSize - colourBytes)
        return false;
    const uint8_t *mask = dib.bits + colourBytes;

    // A 32-bit image with any alpha carries its own transparency; otherwise
    // the mask decides.
    bool ownAlpha = false;
    if (dib.bitCount == 32) {
        for (size_t i = 0; i < colourBytes && !ownAlpha; i += 4) ownAlpha = dib.bits[i + 3] != 0;
    }

    out->width = dib.width;
    out->height = height;
    out->rgb.assign(static_cast<size_t>(dib.width) * height, 0);
    for (int y = 0; y < height; ++y) {
        int stored = height - 1 - y;
        const uint8_t *row = dib.bits + dib.stride * static_cast<size_t>(stored);
        const uint8_t *maskRow = mask + maskStride * static_cast<size_t>(stored);
        for (int x = 0; x < dib.width; ++x) {
            uint32_t pixel = DibPixel(dib, row, x);
            uint32_t argb;
            if (ownAlpha) {
                argb = pixel;
            } else {
                bool transparent = (maskRow[x / 8] >> (7 - x % 8)) & 1;
                argb = transparent ? 0 : (0xFF000000u | (pixel & 0xFFFFFF));
            }
            out->rgb[static_cast<size_t>(y) * dib.width + x] = argb;
        }
    }
    return true;
}

bool DecodeProgramIcon(uint16_t groupId, int want, Pixels *out) {
    const ResEntry *group = FindProgramResource(RT_GROUP_ICON, MAKEINTRESOURCEA(groupId));
    std::vector<GroupEntry> entries;
    if (group == nullptr || !ReadGroup(*group, &entries)) return false;

    // The size nearest to the one wanted; of equal sizes, the deepest.
    const GroupEntry *best = nullptr;
    for (const GroupEntry &e : entries) {
        if (best == nullptr) {
            best = &e;
            continue;
        }
        int d = std::abs(e.size - want), bestD = std::abs(best->size - want);
        if (d < bestD || (d == bestD && e.bitCount > best->bitCount)) best = &e;
    }
    const ResEntry *image = FindProgramResource(RT_ICON, MAKEINTRESOURCEA(best->id));
    return image != nullptr && DecodeIconDib(image->data, image->size, out);
}

}  // namespace plat
