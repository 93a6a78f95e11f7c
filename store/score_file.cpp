// Opening the score file, the start-up read and the exit write.
#include "store/score_file.h"

#include <windows.h>

#include "engine/game.h"
#include "store/score_io.h"

// The settings in effect; zero until LoadScoreFile has run.
int32_t savedScheme = 0;
int32_t savedSound = 0;
// The name last entered in the name dialog during this run.
char playerName[NAME_FIELD_SIZE] = {0};

namespace {

// The file's full path into `path`; false when there is no usable Windows
// directory or the whole path with its terminator would not fit MAX_PATH.
bool ScoreFilePath(char path[MAX_PATH]) {
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    // Too small a buffer makes it answer the size it would need instead.
    if (length == 0 || length >= MAX_PATH) return false;
    static const char fileName[] = SCORE_FILE_NAME;
    if (length + sizeof fileName > MAX_PATH) return false;
    for (UINT i = 0; i < sizeof fileName; ++i) path[length + i] = fileName[i];
    return true;
}

// A file that another running copy has open is busy, not missing: it is
// tried again in short steps, for about two seconds in all, before the pass
// takes it for unavailable.
const DWORD BUSY_RETRY_MS = 25;
const int BUSY_ATTEMPTS = 80;

bool IsBusy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

HANDLE OpenWith(DWORD disposition) {
    char path[MAX_PATH];
    if (!ScoreFilePath(path)) return INVALID_HANDLE_VALUE;
    for (int attempt = 1;; ++attempt) {
        HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, disposition,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE || attempt == BUSY_ATTEMPTS || !IsBusy(GetLastError()))
            return file;
        Sleep(BUSY_RETRY_MS);
    }
}

bool IsValidScheme(int32_t value) {
    return value == CMD_SCHEME_COLOUR || value == CMD_SCHEME_MONO || value == CMD_SCHEME_PASTEL;
}

bool IsValidSound(int32_t value) {
    return value == CMD_SOUND_ON || value == CMD_SOUND_OFF;
}

}  // namespace

HANDLE OpenScoreFile() {
    return OpenWith(OPEN_EXISTING);
}

HANDLE CreateScoreFile() {
    // Only where there is no file: one that could not be opened may hold a
    // table that is merely busy or unreadable now.
    return OpenWith(CREATE_NEW);
}

void LoadScoreFile() {
    HANDLE file = OpenScoreFile();
    if (file == INVALID_HANDLE_VALUE) {
        savedScheme = DEFAULT_SCHEME;
        savedSound = DEFAULT_SOUND;
        file = CreateScoreFile();
        if (file == INVALID_HANDLE_VALUE) return;
        ScoreEntry table[SCORE_ENTRY_COUNT];
        SetEmptyTable(table);
        WriteHeader(file);
        WriteEntries(file, table);
        WriteInt32(file, savedScheme);
        WriteInt32(file, savedSound);
        CloseHandle(file);
        return;
    }

    BYTE header[SCORE_FILE_HEADER_SIZE];
    ScoreEntry table[SCORE_ENTRY_COUNT];
    SetEmptyTable(table);
    ReadHeader(file, header);
    ReadEntries(file, table);
    // Bytes of a settings field that a short file does not hold count as
    // zero, so a missing field falls to its default below.
    savedScheme = 0;
    ReadInt32(file, &savedScheme);
    if (!IsValidScheme(savedScheme)) savedScheme = DEFAULT_SCHEME;
    savedSound = 0;
    ReadInt32(file, &savedSound);
    if (!IsValidSound(savedSound)) savedSound = DEFAULT_SOUND;
    CloseHandle(file);
}

void SaveSettings() {
    HANDLE file = OpenScoreFile();
    if (file == INVALID_HANDLE_VALUE) return;
    BYTE header[SCORE_FILE_HEADER_SIZE];
    ScoreEntry table[SCORE_ENTRY_COUNT];
    // Entries a short file does not hold are written as the empty table's,
    // so the exit write always leaves a whole 52-byte file.
    SetEmptyTable(table);
    ReadHeader(file, header);
    ReadEntries(file, table);
    // The entries go back in the same pass: between two passes another copy
    // could enter a score, which this write would drop.
    RewindScoreFile(file);
    WriteHeader(file);
    WriteEntries(file, table);
    WriteInt32(file, savedScheme);
    WriteInt32(file, savedSound);
    CloseHandle(file);
}
