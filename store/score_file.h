// The score file: the three best scores with their names and the two
// settings, 52 bytes in the Windows directory; the best-three table and the
// name dialog.
#ifndef TUMBRAVU_STORE_SCORE_FILE_H
#define TUMBRAVU_STORE_SCORE_FILE_H

#include <windows.h>
#include <stdint.h>

// A name holds at most 9 bytes of code page 932 text and its terminator.
const int NAME_FIELD_SIZE = 10;
const int NAME_TEXT_MAX = NAME_FIELD_SIZE - 1;

struct ScoreEntry {
    int32_t score;
    char name[NAME_FIELD_SIZE];
};

const int SCORE_ENTRY_COUNT = 3;

// The file layout. Fields follow one another without gaps; integers are
// 32-bit little-endian.
const DWORD SCORE_FILE_HEADER_OFFSET = 0;
const DWORD SCORE_FILE_HEADER_SIZE = 2;
const DWORD SCORE_FILE_ENTRIES_OFFSET = 2;  // entry i starts at 2 + 14 * i
const DWORD SCORE_FILE_SCORE_SIZE = 4;
const DWORD SCORE_FILE_NAME_SIZE = NAME_FIELD_SIZE;
const DWORD SCORE_FILE_ENTRY_SIZE = SCORE_FILE_SCORE_SIZE + SCORE_FILE_NAME_SIZE;
const DWORD SCORE_FILE_SCHEME_OFFSET =
    SCORE_FILE_ENTRIES_OFFSET + SCORE_ENTRY_COUNT * SCORE_FILE_ENTRY_SIZE;
const DWORD SCORE_FILE_SETTING_SIZE = 4;
const DWORD SCORE_FILE_SOUND_OFFSET = SCORE_FILE_SCHEME_OFFSET + SCORE_FILE_SETTING_SIZE;
const DWORD SCORE_FILE_SIZE = SCORE_FILE_SOUND_OFFSET + SCORE_FILE_SETTING_SIZE;

const BYTE SCORE_FILE_HEADER_FIRST = 0x10;
const BYTE SCORE_FILE_HEADER_SECOND = 0xF0;

// Appended to the Windows directory.
#define SCORE_FILE_NAME "\\Vuzarivo.hsc"

// The name every entry of a fresh table carries.
#define EMPTY_ENTRY_NAME "nobody"

static_assert(SCORE_FILE_SCHEME_OFFSET == 44, "the settings follow the three entries");
static_assert(SCORE_FILE_SIZE == 52, "the score file is 52 bytes long");

// Each gives the open file (read and write, no sharing), or
// INVALID_HANDLE_VALUE when it cannot be opened or created.
HANDLE OpenScoreFile();
HANDLE CreateScoreFile();

// Start-up: reads the settings, creating the file when it is missing.
void LoadScoreFile();
// Exit: writes the settings in effect into the file, if it is there.
void SaveSettings();
// The High Score command: the best-three table in a box.
void ShowHighScores(HWND hwnd);
// Game over: enters theGame->score when it beats an entry, asking the name.
void RecordHighScore(HWND hwnd);

INT_PTR CALLBACK NameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
