// FindResourceA, LoadResource, LockResource and SizeofResource on the
// program's resources.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "res/resource.h"

namespace {

// Looks up resources in the running test program, so the resource script has to be linked into it
// and the wave files have to lie under TUMBRAVU_RES_DIR. A lookup goes from FindResourceA to
// SizeofResource and LoadResource, then to LockResource for the bytes, which are compared with the
// file on disk. The file reader returns an empty vector when a file won't open, so that shows up
// as a size mismatch.
std::vector<unsigned char> ReadWholeFile(const std::string &path) {
    std::vector<unsigned char> bytes;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    unsigned char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

HINSTANCE Program() {
    return GetModuleHandleA(nullptr);
}

TEST(Resources, TheProgramModuleIsAFixedNonNullHandle) {
    EXPECT_NE(Program(), nullptr);
    EXPECT_EQ(Program(), GetModuleHandleA(nullptr));
}

TEST(Resources, WavesAreFoundByTheirTypeName) {
    struct Case {
        int id;
        const char *file;
        DWORD size;
    } cases[] = {{IDW_BACKGROUND, "background.wav", 13464}, {IDW_GAME_OVER, "game_over.wav", 1510}};
    for (const Case &c : cases) {
        // Type names are compared without regard to case, so the three spellings must lead to the
        // same wave.
        for (const char *type : {"WAVE", "wave", "Wave"}) {
            HRSRC found = FindResourceA(Program(), MAKEINTRESOURCEA(c.id), type);
            ASSERT_NE(found, nullptr) << c.id << " " << type;
            EXPECT_EQ(SizeofResource(Program(), found), c.size);
            HGLOBAL loaded = LoadResource(Program(), found);
            ASSERT_NE(loaded, nullptr);
            const unsigned char *bytes = static_cast<const unsigned char *>(LockResource(loaded));
            ASSERT_NE(bytes, nullptr);
            // The resource is the file's bytes, a complete RIFF image.
            std::vector<unsigned char> file =
                ReadWholeFile(std::string(TUMBRAVU_RES_DIR "/") + c.file);
            // This must end the test on a mismatch, because the memcmp below reads file.size()
            // bytes from both sides.
            ASSERT_EQ(file.size(), c.size);
            EXPECT_EQ(std::memcmp(bytes, file.data(), file.size()), 0);
        }
    }
}

TEST(Resources, HashNamesMeanIds) {
    HRSRC byId = FindResourceA(Program(), MAKEINTRESOURCEA(IDW_GAME_OVER), "WAVE");
    // A name made of # and decimal digits stands for an integer id: #130 is IDW_GAME_OVER, #131 is
    // IDD_NAME and, as a type, #5 is RT_DIALOG.
    EXPECT_EQ(FindResourceA(Program(), "#130", "WAVE"), byId);
    EXPECT_EQ(FindResourceA(Program(), "#131", "#5"),
              FindResourceA(Program(), MAKEINTRESOURCEA(IDD_NAME), RT_DIALOG));
    // Two failed lookups would also compare equal above, so null is ruled out separately.
    EXPECT_NE(FindResourceA(Program(), "#131", "#5"), nullptr);
}

TEST(Resources, EveryResourceOfTheScriptIsThere) {
    struct Case {
        int id;
        LPCSTR type;
    } cases[] = {
        {IDI_TUMBRAVU, RT_GROUP_ICON}, {IDI_TUMBRAVU_SMALL, RT_GROUP_ICON},
        {IDM_MAIN, RT_MENU},           {IDD_NAME, RT_DIALOG},
        {IDB_SHEET_MONO, RT_BITMAP},   {IDB_SHEET_COLOUR, RT_BITMAP},
        {IDB_SHEET_PASTEL, RT_BITMAP}, {IDS_APP_TITLE / 16 + 1, RT_STRING},
    };
    // Strings are stored in blocks of 16 under the id string / 16 + 1, so a string 103 is looked
    // up as block 7.
    for (const Case &c : cases) {
        HRSRC found = FindResourceA(Program(), MAKEINTRESOURCEA(c.id), c.type);
        EXPECT_NE(found, nullptr) << c.id;
        EXPECT_GT(SizeofResource(Program(), found), 0u) << c.id;
    }
}

TEST(Resources, AbsentResourcesAndOtherModulesGiveNull) {
    HINSTANCE other = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x12340000));
    EXPECT_EQ(FindResourceA(Program(), MAKEINTRESOURCEA(128), "WAVE"), nullptr);
    EXPECT_EQ(FindResourceA(Program(), MAKEINTRESOURCEA(IDW_GAME_OVER), "WAVES"), nullptr);
    EXPECT_EQ(FindResourceA(Program(), MAKEINTRESOURCEA(IDW_GAME_OVER), RT_BITMAP), nullptr);
    // The last character is the letter O, not a zero, so this must not be read as 130 or cut to
    // 13.
    EXPECT_EQ(FindResourceA(Program(), "#13O", "WAVE"), nullptr);
    EXPECT_EQ(FindResourceA(other, MAKEINTRESOURCEA(IDW_GAME_OVER), "WAVE"), nullptr);
    HRSRC found = FindResourceA(Program(), MAKEINTRESOURCEA(IDW_GAME_OVER), "WAVE");
    ASSERT_NE(found, nullptr);
    // The resource handle is a good one here, so only the module can be the reason for null.
    EXPECT_EQ(LoadResource(other, found), nullptr);
    EXPECT_EQ(LoadResource(Program(), nullptr), nullptr);
    EXPECT_EQ(SizeofResource(Program(), nullptr), 0u);
}

}  // namespace
