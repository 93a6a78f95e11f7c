// The .res image that windres and rc write: a sequence of entries, each a
// header (sizes, type, name, flags, language) and the resource's bytes, both
// padded to four bytes. The image starts with an empty entry that marks the
// format as 32-bit.
#include "platform/core/fmt_bytes.h"
#include "platform/core/formats.h"

namespace plat {
namespace {

// A type or name: 0xFFFF and a WORD id, or a NUL-terminated UTF-16 string.
bool ReadResName(ByteReader *r, ResName *out) {
    if (r->Remaining() >= 2 && PeekU16(r->Here()) == 0xFFFF) {
        r->U16();
        out->isId = true;
        out->id = r->U16();
        out->name.clear();
        return !r->Failed();
    }
    out->isId = false;
    out->id = 0;
    return r->Utf16z(&out->name);
}

}  // namespace

bool ParseResImage(const uint8_t *image, size_t size, std::vector<ResEntry> *entries) {
    entries->clear();
    if (image == nullptr) return size == 0;
    size_t pos = 0;
    while (pos < size) {
        if (size - pos < 8) return false;
        uint32_t dataSize = PeekU32(image + pos);
        uint32_t headerSize = PeekU32(image + pos + 4);
        // The header holds at least the two sizes, two ids and 16 bytes of
        // flags; it and the data must lie within the image.
        if (headerSize < 32 || headerSize % 4 != 0) return false;
        if (headerSize > size - pos || dataSize > size - pos - headerSize) return false;

        ByteReader header(image + pos, headerSize);
        header.Skip(8);
        ResEntry entry;
        if (!ReadResName(&header, &entry.type) || !ReadResName(&header, &entry.name)) return false;
        header.AlignDword();
        header.U32();  // DataVersion
        header.U16();  // MemoryFlags
        entry.language = header.U16();
        header.U32();  // Version
        header.U32();  // Characteristics
        if (header.Failed()) return false;

        entry.data = image + pos + headerSize;
        entry.size = dataSize;
        // The leading empty entry (type 0) carries nothing.
        if (!(entry.type.isId && entry.type.id == 0)) entries->push_back(std::move(entry));

        size_t next = pos + headerSize + dataSize;
        next += (4 - next % 4) % 4;
        // The padding after the last entry may be missing.
        pos = next < size ? next : size;
    }
    return true;
}

}  // namespace plat
