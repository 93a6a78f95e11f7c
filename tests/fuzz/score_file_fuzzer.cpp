// Arbitrary bytes as the score file: the start-up read, the table box, a few
// game overs with their name dialogs and the exit write must neither crash nor
// read outside their buffers, and every write must leave a sound file.
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/game.h"
#include "platform/virtual/vt.h"
#include "store/score_file.h"
#include "tests/fuzz/check.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string ScorePath() {
    return vt::WindowsDir() + "/Vuzarivo.hsc";
}

Bytes ReadScoreFile() {
    std::ifstream in(ScorePath(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteScoreFile(const uint8_t *data, size_t size) {
    std::ofstream out(ScorePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), (std::streamsize)size);
}

uint32_t U32At(const Bytes &bytes, size_t offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b = offset + i < bytes.size() ? bytes[offset + i] : 0;
        u |= (uint32_t)b << (8 * i);
    }
    return u;
}

bool ValidScheme(int32_t v) {
    return v == CMD_SCHEME_COLOUR || v == CMD_SCHEME_MONO || v == CMD_SCHEME_PASTEL;
}
bool ValidSound(int32_t v) {
    return v == CMD_SOUND_ON || v == CMD_SOUND_OFF;
}

// The length of the name at `offset`; 10 when the field has no terminator.
size_t NameLengthAt(const Bytes &bytes, size_t offset) {
    size_t n = 0;
    while (n < 10 && bytes[offset + n] != 0) ++n;
    return n;
}

// The first 52 bytes of a file as the passes read it: what a short file
// lacks comes from the fresh file (the empty table, the default settings).
Bytes AsRead(const Bytes &bytes) {
    Bytes fresh(52, 0);
    fresh[0] = 0x10;
    fresh[1] = 0xF0;
    for (size_t field : {6u, 20u, 34u}) std::memcpy(&fresh[field], "nobody", 6);
    fresh[44] = 0x08;  // 32776, pastel
    fresh[45] = 0x80;
    fresh[48] = 0x09;  // 32777, sound on
    fresh[49] = 0x80;
    Bytes out(52);
    for (size_t i = 0; i < 52; ++i) out[i] = i < bytes.size() ? bytes[i] : fresh[i];
    return out;
}

// The name at `offset` as a string, or NULL when its field has no terminator
// (then the store shortens it, which CheckWritten looks after).
const char *TerminatedName(const Bytes &bytes, size_t offset) {
    return NameLengthAt(bytes, offset) < 10 ? reinterpret_cast<const char *>(&bytes[offset]) : NULL;
}

// A write leaves the right header, three names that end inside their
// fields, and the tail of a longer file untouched.
void CheckWritten(const Bytes &before, const Bytes &after) {
    CHECK(after.size() == (before.size() > 52 ? before.size() : 52));
    CHECK(after[0] == 0x10 && after[1] == 0xF0);
    for (size_t field : {6u, 20u, 34u}) CHECK(NameLengthAt(after, field) <= 9);
    for (size_t i = 52; i < after.size(); ++i) CHECK(after[i] == before[i]);
}

// One game over: the score, and what the player answers in the dialog.
struct Round {
    int32_t score;
    const char *typed;  // NULL: Cancel
    const char *kept;   // the name the entry gets after OK
};

const Round kRounds[] = {
    {0, NULL, NULL},
    {99999, "ABCDEFGHIJKL", "ABCDEFGHI"},
    {120, NULL, NULL},
    {1, "ABCDEFGH\x82\xA0", "ABCDEFGH"},
    {50000, "A\x88\x9F\x88\x9F\x88\x9F\x88\x9FX", "A\x88\x9F\x88\x9F\x88\x9F\x88\x9F"},
    {99999, "", ""},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vt::Reset();
    hInst = GetModuleHandleA(NULL);
    // The store reads only the finished game's score; a game with no window
    // behind it is enough.
    theGame = new Game(hInst, NULL);
    std::memset(playerName, 0, sizeof playerName);
    savedScheme = 0;
    savedSound = 0;

    WriteScoreFile(data, size);
    const Bytes input(data, data + size);

    LoadScoreFile();
    CHECK(ValidScheme(savedScheme));
    CHECK(ValidSound(savedSound));
    CHECK(ReadScoreFile() == input);

    ShowHighScores(NULL);
    std::vector<vt::Call> boxes = vt::JournalOf("MessageBoxA");
    CHECK(boxes.size() == 1);
    // Three lines of at most 28 bytes and two line feeds.
    CHECK(boxes[0].text.size() <= 86);
    CHECK(ReadScoreFile() == input);

    std::string name;
    for (const Round &round : kRounds) {
        const Bytes before = ReadScoreFile();
        // Entries the file does not hold are the empty table's, score 0.
        bool beaten = false;
        int taken = 0;
        for (int e = 0; e < 3 && !beaten; ++e) {
            if (U32At(before, 2 + 14 * e) < (uint32_t)round.score) {
                beaten = true;
                taken = e;
            }
        }
        if (beaten) {
            if (round.typed != NULL) {
                vt::AnswerDialog(round.typed);
                name = round.kept;
            } else {
                vt::CancelDialog();
            }
        }
        size_t dialogs = vt::JournalOf("DialogBoxParamA").size();
        size_t shown = vt::JournalOf("MessageBoxA").size();
        theGame->score = round.score;
        RecordHighScore(NULL);
        const Bytes after = ReadScoreFile();

        if (!beaten) {
            CHECK(vt::JournalOf("DialogBoxParamA").size() == dialogs);
            CHECK(vt::JournalOf("MessageBoxA").size() == shown);
            CHECK(after == before);
            continue;
        }
        CHECK(vt::JournalOf("DialogBoxParamA").size() == dialogs + 1);
        CHECK(vt::JournalOf("MessageBoxA").size() == shown + 1);
        CHECK(vt::JournalOf("MessageBoxA").back().text.size() <= 86);
        CheckWritten(before, after);
        CHECK(U32At(after, 2 + 14 * taken) == (uint32_t)round.score);
        // Entries above the new one stay; those below move down one place,
        // their names as strings, and the lowest is dropped.
        const Bytes read = AsRead(before);
        for (int e = 0; e < 3; ++e) {
            if (e == taken) continue;
            int from = e < taken ? e : e - 1;
            CHECK(U32At(after, 2 + 14 * e) == U32At(read, 2 + 14 * from));
            const char *name = TerminatedName(read, 6 + 14 * from);
            if (name != NULL) {
                CHECK(std::string(reinterpret_cast<const char *>(&after[6 + 14 * e])) == name);
            }
        }
        CHECK(std::string(reinterpret_cast<const char *>(&after[6 + 14 * taken])) == name);
        CHECK(std::string(playerName) == name);
        // The settings go back as the file held them; what it did not hold
        // becomes the defaults' bytes.
        const uint32_t defaults[2] = {CMD_SCHEME_PASTEL, CMD_SOUND_ON};
        for (size_t i = 44; i < 52; ++i) {
            uint8_t fallback = (uint8_t)(defaults[(i - 44) / 4] >> (8 * ((i - 44) % 4)));
            CHECK(after[i] == (i < before.size() ? before[i] : fallback));
        }
    }

    const Bytes before = ReadScoreFile();
    SaveSettings();
    const Bytes after = ReadScoreFile();
    CheckWritten(before, after);
    // The entries go back as read; a name with its terminator byte for byte.
    const Bytes read = AsRead(before);
    for (int e = 0; e < 3; ++e) {
        CHECK(U32At(after, 2 + 14 * e) == U32At(read, 2 + 14 * e));
        if (TerminatedName(read, 6 + 14 * e) != NULL) {
            CHECK(std::memcmp(&after[6 + 14 * e], &read[6 + 14 * e], 10) == 0);
        }
    }
    CHECK((int32_t)U32At(after, 44) == savedScheme);
    CHECK((int32_t)U32At(after, 48) == savedSound);

    delete theGame;
    theGame = NULL;
    return 0;
}
