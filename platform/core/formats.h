// Binary formats the platform core reads: the .res image, device-independent
// bitmaps, dialog and menu templates, RIFF WAVE images, and code page 932.
// Every parser checks sizes and returns false on malformed input; none reads
// past the end it is given.
#ifndef TUMBRAVU_PLATFORM_CORE_FORMATS_H
#define TUMBRAVU_PLATFORM_CORE_FORMATS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// ---- Code page 932 -------------------------------------------------------
// Invalid or unmappable input becomes U+FFFD (to UTF-8) or '?' (to CP932);
// a double-byte character is never split.
std::string Cp932ToUtf8(const char *text, size_t length);
std::string Utf8ToCp932(const std::string &utf8);
std::string Utf16ToCp932(const uint16_t *text, size_t length);
// Byte length of the longest prefix of whole characters within maxBytes.
size_t Cp932Fit(const char *text, size_t length, size_t maxBytes);

// ---- .res image ------------------------------------------------------------
struct ResName {
    bool isId = true;
    uint16_t id = 0;
    std::u16string name;  // when !isId
};

struct ResEntry {
    ResName type;
    ResName name;
    uint16_t language = 0;
    const uint8_t *data = nullptr;
    uint32_t size = 0;
};

bool ParseResImage(const uint8_t *image, size_t size, std::vector<ResEntry> *entries);

// The entries of the program's embedded image (empty when it has none).
const std::vector<ResEntry> &ProgramResources();
// A resource by type and name as Win32 passes them (MAKEINTRESOURCE ids or
// case-insensitive strings, "#123" meaning id 123). Null when absent.
const ResEntry *FindProgramResource(const char *type, const char *name);

// ---- Bitmaps ---------------------------------------------------------------
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, rows from the top
};

// A packed DIB (BITMAPINFOHEADER, palette, bits) as stored in RT_BITMAP:
// uncompressed 1, 4, 8, 24 and 32 bits per pixel, bottom-up or top-down.
bool DecodeDib(const uint8_t *data, size_t size, Pixels *out);

// The best image of an icon group (RT_GROUP_ICON) of the program, as
// 0xAARRGGBB pixels with the AND mask applied, the size nearest to `want`.
bool DecodeProgramIcon(uint16_t groupId, int want, Pixels *out);

// ---- Dialog and menu templates ---------------------------------------------
struct DialogItemTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    std::string className;  // "Button", "Edit", "Static", ... (atoms resolved)
    std::string text;       // code page 932
};

struct DialogTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;  // code page 932
    uint16_t pointSize = 0;
    std::string font;  // code page 932
    std::vector<DialogItemTemplate> items;
};

bool ParseDialogTemplate(const uint8_t *data, size_t size, DialogTemplate *out);

struct MenuItemTemplate {
    uint16_t flags = 0;  // MF_POPUP 0x10, MF_END 0x80, MF_SEPARATOR as windres writes it
    uint16_t id = 0;
    bool separator = false;
    std::string text;  // code page 932
    std::vector<MenuItemTemplate> children;
};

bool ParseMenuTemplate(const uint8_t *data, size_t size, std::vector<MenuItemTemplate> *bar);

// ---- Sound -----------------------------------------------------------------
struct WaveImage {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    const uint8_t *samples = nullptr;
    uint32_t sampleBytes = 0;
    uint32_t imageBytes = 0;  // RIFF size + 8
};

// A RIFF WAVE image in memory; its length comes from its own RIFF header,
// limited to maxBytes.
bool ParseWave(const uint8_t *image, size_t maxBytes, WaveImage *out);

// ---- PNG -------------------------------------------------------------------
// Writes 0x00RRGGBB pixels, rows from the top, as a PNG file: compressed
// through libpng where the build has it, else as WriteStoredPngFile does.
bool WritePngFile(const std::string &path, int width, int height, const uint32_t *rgb);
// The same pixels in stored deflate blocks, with no library at all.
bool WriteStoredPngFile(const std::string &path, int width, int height, const uint32_t *rgb);
// Whether a picture of this size can be written (its image data stays
// below 2 GB).
bool PngSizeFits(int width, int height);

}  // namespace plat

#endif
