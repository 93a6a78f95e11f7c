// Writes the starting inputs of formats_fuzzer into the folder it is given:
// the program's own menus, dialogs, icons and sounds, a small .res image of
// some of them, bitmaps of every depth the bitmap reader takes, and text.
// Each file is the reader's number (see formats_fuzzer.cpp) and its input.
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/formats.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The value is written as the first byte of each seed, so the order fixes the numbers, from
// kResImage as 0 to kUtf8Text as 7. Moving or inserting a name would send inputs to a different
// reader.
enum Reader : uint8_t { kResImage, kDib, kIcon, kDialog, kMenu, kWave, kCp932Text, kUtf8Text };

std::string gFolder;
// Numbers the seed files from 0 and, at the end, gives the total that main prints. It advances
// even when a file cannot be opened.
int gCount = 0;

// Writes one seed as the reader's byte followed by the raw input. An empty input still makes a
// file of one byte.
bool Write(Reader reader, const Bytes &input) {
    std::string path = gFolder + "/seed" + std::to_string(gCount++);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fputc(reader, f);
    bool ok = std::fwrite(input.data(), 1, input.size(), f) == input.size();
    // The close comes first in the test so that the file is closed after a short write too;
    // buffered bytes may reach the disk only here, so its result counts.
    return std::fclose(f) == 0 && ok;
}

// Low byte first, and bits above the sixteenth are dropped: 0x0411 becomes 11 04.
void Put16(Bytes *out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes *out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A numeric name is the marker 0xFFFF and then the number; a string is its UTF-16 units and a
// closing zero.
void PutName(Bytes *out, const plat::ResName &name) {
    if (name.isId) {
        Put16(out, 0xFFFF);
        Put16(out, name.id);
        return;
    }
    for (char16_t c : name.name) Put16(out, c);
    Put16(out, 0);
}

// The header is built apart because its length is written before it. That length counts the two
// leading size words, hence the 8: two numeric names take 8 bytes, the fixed fields 16, so the
// header size is 32. The data size leaves out the padding after the data.
void PutEntry(Bytes *out, const plat::ResName &type, const plat::ResName &name, const uint8_t *data,
              uint32_t size) {
    Bytes header;
    PutName(&header, type);
    PutName(&header, name);
    while ((header.size() + 8) % 4 != 0) header.push_back(0);
    Put32(&header, 0);       // DataVersion
    Put16(&header, 0x1030);  // MemoryFlags
    Put16(&header, 0x0411);  // Language
    Put32(&header, 0);       // Version
    Put32(&header, 0);       // Characteristics
    Put32(out, size);
    Put32(out, static_cast<uint32_t>(header.size() + 8));
    out->insert(out->end(), header.begin(), header.end());
    out->insert(out->end(), data, data + size);
    while (out->size() % 4 != 0) out->push_back(0);
}

// A small packed DIB of `bits` per pixel, its pixels a pattern of the
// palette or of colours.
Bytes Dib(int bits, int width, int height, bool topDown) {
    Bytes out;
    Put32(&out, 40);
    Put32(&out, static_cast<uint32_t>(width));
    // A negative height marks rows stored from the top down.
    Put32(&out, static_cast<uint32_t>(topDown ? -height : height));
    Put16(&out, 1);
    Put16(&out, static_cast<uint32_t>(bits));
    // Compression 0 means plain pixels, and a used-colour count of 0 means the full palette of 1
    // << bits entries, which the loop below writes.
    for (int i = 0; i < 6; ++i) Put32(&out, 0);
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) Put32(&out, static_cast<uint32_t>(i * 0x050301));
    }
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
    // bytes.
    size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < stride; ++i) out.push_back(static_cast<uint8_t>(i * 37 + y * 11));
    }
    return out;
}

Bytes Text(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    gFolder = argv[1];
    bool ok = true;

    Bytes image;
    plat::ResName zero;
    // A 32-bit .res file opens with an entry that has no data.
    PutEntry(&image, zero, zero, nullptr, 0);
    for (const plat::ResEntry &e : plat::ProgramResources()) {
        Bytes data(e.data, e.data + e.size);
        // Limits only what joins the .res image; a resource of any size can still become a seed of
        // its own.
        bool small = e.size <= 2048;
        if (e.type.isId) {
            switch (e.type.id) {
                case 3:
                    // Write stands before ok so that it still runs after an earlier failure; the
                    // other order would skip the remaining seeds.
                    ok = Write(kIcon, data) && ok;
                    break;
                case 4:
                    ok = Write(kMenu, data) && ok;
                    break;
                case 5:
                    ok = Write(kDialog, data) && ok;
                    break;
                default:
                    break;
            }
        } else {
            // Every resource whose type is a string rather than a number goes to the wave reader.
            ok = Write(kWave, data) && ok;
        }
        if (small) PutEntry(&image, e.type, e.name, e.data, e.size);
    }
    ok = Write(kResImage, image) && ok;

    // Each depth is written in both row orders, with odd widths so that rows below 32 bits need
    // padding.
    for (int bits : {1, 4, 8, 24, 32}) {
        ok = Write(kDib, Dib(bits, 5, 3, false)) && ok;
        ok = Write(kDib, Dib(bits, 9, 2, true)) && ok;
    }

    // The program's strings as LoadStringA gives them, and typed names.
    char buffer[256];
    for (UINT id = 0; id < 512; ++id) {
        int n = LoadStringA(plat::ProgramInstance(), id, buffer, sizeof buffer);
        // The count leaves out the terminating zero, so the seed has none; ids without a string
        // give 0 and are passed over.
        if (n > 0) ok = Write(kCp932Text, Bytes(buffer, buffer + n)) && ok;
    }
    // The last byte, 0x81, is a lead byte in code page 932 with no trail byte after it.
    ok = Write(kCp932Text, Text("AB\x82\xDD\x82\xC9\xB1\x81")) && ok;
    ok = Write(kUtf8Text, Text("\xE3\x81\xBF\xE3\x81\xAB Tumbra")) && ok;
    ok = Write(kUtf8Text, Text("\xEF\xBD\xB1\xC2\xA5~\\\xF0\x9F\x98\x80")) && ok;

    if (!ok) {
        std::fprintf(stderr, "could not write the seeds into %s\n", argv[1]);
        return 1;
    }
    std::printf("%d seeds\n", gCount);
    return 0;
}
