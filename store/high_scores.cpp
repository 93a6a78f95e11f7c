// The best-three table: showing it, and entering a new best score.
#include <windows.h>

#include "engine/game.h"
#include "store/score_file.h"
#include "store/score_io.h"

namespace {

// Three lines of at most 5 + 11 + 3 + 9 bytes, two line feeds, the terminator.
const int TABLE_TEXT_SIZE = 128;

// Names reach here through ReadEntries (FitName) or from playerName, so each
// one ends inside its field and %s stays within it.
void ShowTable(HWND hwnd, const ScoreEntry table[SCORE_ENTRY_COUNT]) {
    char text[TABLE_TEXT_SIZE];
    wsprintfA(text, " 1 : %4d : %s\n 2 : %4d : %s\n 3 : %4d : %s", table[0].score, table[0].name,
              table[1].score, table[1].name, table[2].score, table[2].name);
    MessageBoxA(hwnd, text, "High Score", MB_OK);
}

// Copies score and name as a string; the destination's name bytes after the
// new terminator keep what they held.
void MoveEntry(ScoreEntry *to, const ScoreEntry *from) {
    to->score = from->score;
    wsprintfA(to->name, "%s", from->name);
}

// Reads the entries over the empty table, then the two settings fields over
// `scheme` and `sound`, kept to be written back as read, not validated.
// Bytes a short file does not hold keep those of the defaults, so a write of
// them leaves a whole 52-byte file; the next start validates them and the
// exit write replaces them.
void ReadForEntry(HANDLE file, ScoreEntry table[SCORE_ENTRY_COUNT], int32_t *scheme,
                  int32_t *sound) {
    SetEmptyTable(table);
    BYTE header[SCORE_FILE_HEADER_SIZE];
    ReadHeader(file, header);
    ReadEntries(file, table);
    *scheme = DEFAULT_SCHEME;
    *sound = DEFAULT_SOUND;
    ReadInt32(file, scheme);
    ReadInt32(file, sound);
}

// The first entry `score` beats, or SCORE_ENTRY_COUNT. Unsigned, so a stored
// score with its top bit set is never beaten; an equal score leaves the older
// entry above.
int PlaceFor(const ScoreEntry table[SCORE_ENTRY_COUNT], uint32_t score) {
    int taken = 0;
    while (taken < SCORE_ENTRY_COUNT && (uint32_t)table[taken].score >= score) ++taken;
    return taken;
}

// Moves the entries from `taken` on down by one, dropping the last, and puts
// `score` with the name last entered at `taken`.
void EnterScore(ScoreEntry table[SCORE_ENTRY_COUNT], int taken, uint32_t score) {
    for (int e = SCORE_ENTRY_COUNT - 1; e > taken; --e) MoveEntry(&table[e], &table[e - 1]);
    table[taken].score = (int32_t)score;
    wsprintfA(table[taken].name, "%s", playerName);
}

}  // namespace

void ShowHighScores(HWND hwnd) {
    // Entries the file cannot give (it cannot be opened, or it is too short)
    // are shown as the empty table's, so the box always has three lines.
    ScoreEntry table[SCORE_ENTRY_COUNT];
    SetEmptyTable(table);
    HANDLE file = OpenScoreFile();
    if (file != INVALID_HANDLE_VALUE) {
        BYTE header[SCORE_FILE_HEADER_SIZE];
        ReadHeader(file, header);
        ReadEntries(file, table);
        CloseHandle(file);
    }
    ShowTable(hwnd, table);
}

void RecordHighScore(HWND hwnd) {
    ScoreEntry table[SCORE_ENTRY_COUNT];
    int32_t scheme = DEFAULT_SCHEME;
    int32_t sound = DEFAULT_SOUND;
    HANDLE file = OpenScoreFile();
    if (file == INVALID_HANDLE_VALUE) return;
    ReadForEntry(file, table, &scheme, &sound);
    CloseHandle(file);
    uint32_t score = (uint32_t)theGame->score;
    int taken = PlaceFor(table, score);
    if (taken == SCORE_ENTRY_COUNT) return;

    DialogBoxParamA(hInst, MAKEINTRESOURCEA(IDD_NAME), hwnd, NameDlgProc, 0);

    // Another running copy may have entered scores while the dialog was
    // open; the new one goes into the table the file holds now, read and
    // written in one pass so that none of theirs is written over. Only when
    // the file cannot be had is the table read before the dialog kept, for
    // the box alone.
    file = OpenScoreFile();
    if (file == INVALID_HANDLE_VALUE) {
        EnterScore(table, taken, score);
        ShowTable(hwnd, table);
        return;
    }
    ScoreEntry now[SCORE_ENTRY_COUNT];
    ReadForEntry(file, now, &scheme, &sound);
    taken = PlaceFor(now, score);
    if (taken < SCORE_ENTRY_COUNT) {
        EnterScore(now, taken, score);
        RewindScoreFile(file);
        WriteHeader(file);
        WriteEntries(file, now);
        WriteInt32(file, scheme);
        WriteInt32(file, sound);
    }
    CloseHandle(file);
    ShowTable(hwnd, now);
}
