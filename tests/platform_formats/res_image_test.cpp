// The .res reader on windres's output of res/tumbravu.rc and on damaged
// copies of it.
#include <windows.h>
#include <gtest/gtest.h>

#include "platform/core/formats.h"
#include "res/resource.h"
#include "tests/platform_formats/cuts.h"

// Checks the parsed resource table against the compiled image linked into the test, first through
// its good entries and then through damaged input. Lookups are tried both on the table directly
// and through the Win32 calls, whose handles must be the address of an entry. Parsed entries point
// into the image they came from instead of owning their bytes, so the bounds checks compare
// pointers with cuts::Within, and an image must outlive its entries.
extern "C" const unsigned char tumbravu_resource_image[];
extern "C" const unsigned long tumbravu_resource_image_size;

namespace {

// Primary language 0x11 with sublanguage 1 shifted left by 10 bits: 0x400 + 0x11.
const uint16_t kJapanese = 0x0411;

TEST(ResImage, HoldsEveryResourceOfTheScriptTaggedJapanese) {
    // The numeric types below are the standard ones: 2 bitmap, 4 menu, 5 dialog, 6 string table,
    // 14 icon group. Strings are stored in blocks of 16 numbered from 1, so a string with id 100,
    // for example, would be in block 100 / 16 + 1 = 7.
    const std::vector<plat::ResEntry> &all = plat::ProgramResources();
    struct Want {
        uint16_t type;
        uint16_t id;
    } wants[] = {
        {14, IDI_TUMBRAVU},    {14, IDI_TUMBRAVU_SMALL},
        {4, IDM_MAIN},         {6, IDS_APP_TITLE / 16 + 1},
        {5, IDD_NAME},         {2, IDB_SHEET_MONO},
        {2, IDB_SHEET_COLOUR}, {2, IDB_SHEET_PASTEL},
    };
    for (const Want &w : wants) {
        int found = 0;
        for (const plat::ResEntry &e : all) {
            if (e.type.isId && e.type.id == w.type && e.name.isId && e.name.id == w.id) {
                ++found;
                EXPECT_EQ(e.language, kJapanese);
            }
        }
        // Exactly one, so a duplicate entry fails as well as a missing one.
        EXPECT_EQ(found, 1) << "type " << w.type << " id " << w.id;
    }
    int waves = 0;
    for (const plat::ResEntry &e : all) {
        if (!e.type.isId && e.type.name == u"WAVE") ++waves;
        // No entry of type 0: the leading empty entry is skipped.
        EXPECT_FALSE(e.type.isId && e.type.id == 0);
        EXPECT_TRUE(
            cuts::Within(e.data, e.size, tumbravu_resource_image, tumbravu_resource_image_size));
    }
    EXPECT_EQ(waves, 2);
}

TEST(ResImage, FindsByIdStringAndHash) {
    // The type comes first here and the name second. "wave" has to match the stored "WAVE", and
    // "#129" means the number 129.
    const plat::ResEntry *wave = plat::FindProgramResource("wave", "#129");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->size, 13464u);
    // A small number passed as a pointer is an id, as MAKEINTRESOURCE makes it, and not the
    // address of a string.
    EXPECT_EQ(plat::FindProgramResource("WAVE", reinterpret_cast<const char *>(130))->size, 1510u);
    EXPECT_EQ(plat::FindProgramResource("WAV", "#129"), nullptr);
    EXPECT_EQ(plat::FindProgramResource(reinterpret_cast<const char *>(2), "#131"), nullptr);
}

TEST(ResImage, AResourceHandleIsAnEntryOrNothing) {
    // FindResourceA takes the name before the type, the reverse of FindProgramResource.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(130), "WAVE");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), 1510u);
    // Addresses inside the table that are no entry's own.
    for (size_t offset : {size_t(1), size_t(4), sizeof(void *) + 1}) {
        HRSRC torn = reinterpret_cast<HRSRC>(reinterpret_cast<uintptr_t>(found) + offset);
        EXPECT_EQ(LoadResource(nullptr, torn), nullptr) << offset;
        EXPECT_EQ(SizeofResource(nullptr, torn), 0u) << offset;
    }
}

TEST(ResImage, EmptyAndBadImages) {
    std::vector<plat::ResEntry> entries;
    // No image at all counts as a valid image without entries.
    EXPECT_TRUE(plat::ParseResImage(nullptr, 0, &entries));
    EXPECT_TRUE(entries.empty());
    // A header size that runs past the image, and one too small for its fields.
    const uint8_t tooLong[] = {0, 0, 0, 0, 0x40, 0, 0, 0, 0xFF, 0xFF, 3, 0, 0xFF, 0xFF, 1, 0,
                               0, 0, 0, 0, 0,    0, 0, 0, 0,    0,    0, 0, 0,    0,    0, 0};
    // The header claims 0x40 = 64 bytes, but the image has only 32.
    EXPECT_FALSE(plat::ParseResImage(tooLong, sizeof tooLong, &entries));
    uint8_t tiny[sizeof tooLong];
    std::memcpy(tiny, tooLong, sizeof tiny);
    // 16 bytes can't hold the two sizes, the type, the name and the 16 bytes of fixed fields,
    // which need 32 at the least.
    tiny[4] = 0x10;
    EXPECT_FALSE(plat::ParseResImage(tiny, sizeof tiny, &entries));
    // A name string without its terminator inside the header.
    uint8_t unterminated[sizeof tooLong];
    std::memset(unterminated, 'A', sizeof unterminated);
    // The two size fields are restored after the fill. The other 24 bytes read as twelve 0x4141
    // characters, so the type is taken for a string and no zero ends it before the header does.
    std::memcpy(unterminated, tooLong, 8);
    unterminated[4] = 0x20;
    EXPECT_FALSE(plat::ParseResImage(unterminated, sizeof unterminated, &entries));
}

TEST(ResImage, CutOrDamagedImagesAreNeverReadPastTheirEnd) {
    const uint8_t *image = tumbravu_resource_image;
    size_t size = tumbravu_resource_image_size;
    std::vector<plat::ResEntry> whole;
    ASSERT_TRUE(plat::ParseResImage(image, size, &whole));

    // The counter cuts doesn't hide the namespace: a name before :: is looked up among namespaces
    // and types only.
    size_t refused = 0, cuts = 0;
    // The step is odd, so the longer cuts fall on every remainder of the 4-byte alignment.
    cuts::ForEachPrefix(image, size, 61, [&](const uint8_t *data, size_t n) {
        ++cuts;
        std::vector<plat::ResEntry> entries;
        if (!plat::ParseResImage(data, n, &entries)) {
            ++refused;
            // This leaves only the lambda; the next prefix is still tried.
            return;
        }
        // What is accepted is a complete run of whole entries.
        ASSERT_LE(entries.size(), whole.size());
        for (const plat::ResEntry &e : entries) EXPECT_TRUE(cuts::Within(e.data, e.size, data, n));
    });
    // Nearly every cut falls inside an entry.
    EXPECT_GT(refused, cuts * 9 / 10);

    // Either answer is allowed here, since some changed words leave the image readable. What
    // counts is that a damaged size never yields an entry reaching outside the copy.
    cuts::ForEachCorruption(image, size, 256, [&](const uint8_t *data, size_t n) {
        std::vector<plat::ResEntry> entries;
        if (plat::ParseResImage(data, n, &entries)) {
            for (const plat::ResEntry &e : entries)
                EXPECT_TRUE(cuts::Within(e.data, e.size, data, n));
        }
    });
}

}  // namespace
