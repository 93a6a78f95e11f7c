// Field-by-field access to the score file and the rules for names.
#include "store/score_io.h"

namespace {

void EncodeInt32(int32_t value, BYTE bytes[4]) {
    uint32_t u = (uint32_t)value;
    for (int i = 0; i < 4; ++i) bytes[i] = (BYTE)(u >> (8 * i));
}

int32_t DecodeInt32(const BYTE bytes[4]) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= (uint32_t)bytes[i] << (8 * i);
    return (int32_t)u;
}

}  // namespace

void SetEmptyTable(ScoreEntry table[SCORE_ENTRY_COUNT]) {
    static const char empty[] = EMPTY_ENTRY_NAME;
    for (int e = 0; e < SCORE_ENTRY_COUNT; ++e) {
        table[e].score = 0;
        for (int i = 0; i < NAME_FIELD_SIZE; ++i) {
            table[e].name[i] = i < (int)sizeof empty ? empty[i] : 0;
        }
    }
}

void ReadHeader(HANDLE file, BYTE header[SCORE_FILE_HEADER_SIZE]) {
    DWORD got = 0;
    ReadFile(file, header, SCORE_FILE_HEADER_SIZE, &got, NULL);
}

void ReadInt32(HANDLE file, int32_t *value) {
    BYTE bytes[4];
    EncodeInt32(*value, bytes);
    DWORD got = 0;
    ReadFile(file, bytes, sizeof bytes, &got, NULL);
    *value = DecodeInt32(bytes);
}

void ReadEntries(HANDLE file, ScoreEntry table[SCORE_ENTRY_COUNT]) {
    for (int e = 0; e < SCORE_ENTRY_COUNT; ++e) {
        ReadInt32(file, &table[e].score);
        DWORD got = 0;
        ReadFile(file, table[e].name, SCORE_FILE_NAME_SIZE, &got, NULL);
        FitName(table[e].name);
    }
}

void WriteHeader(HANDLE file) {
    const BYTE header[SCORE_FILE_HEADER_SIZE] = {SCORE_FILE_HEADER_FIRST, SCORE_FILE_HEADER_SECOND};
    DWORD put = 0;
    WriteFile(file, header, SCORE_FILE_HEADER_SIZE, &put, NULL);
}

void WriteInt32(HANDLE file, int32_t value) {
    BYTE bytes[4];
    EncodeInt32(value, bytes);
    DWORD put = 0;
    WriteFile(file, bytes, sizeof bytes, &put, NULL);
}

void WriteEntries(HANDLE file, const ScoreEntry table[SCORE_ENTRY_COUNT]) {
    for (int e = 0; e < SCORE_ENTRY_COUNT; ++e) {
        WriteInt32(file, table[e].score);
        DWORD put = 0;
        WriteFile(file, table[e].name, SCORE_FILE_NAME_SIZE, &put, NULL);
    }
}

void RewindScoreFile(HANDLE file) {
    SetFilePointer(file, 0, NULL, FILE_BEGIN);
}

bool IsLeadByte(BYTE c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

int NameLength(const char *text, int size) {
    // Trail bytes can look like lead bytes, so boundaries are only known by
    // walking forward from the first byte.
    int length = 0;
    while (length < size && text[length] != 0) {
        int width = IsLeadByte((BYTE)text[length]) ? 2 : 1;
        if (length + width > NAME_TEXT_MAX || length + width > size) break;
        // A lead byte right before the end of the text has lost its partner.
        if (width == 2 && text[length + 1] == 0) break;
        length += width;
    }
    return length;
}

void FitName(char name[NAME_FIELD_SIZE]) {
    for (int i = 0; i < NAME_FIELD_SIZE; ++i) {
        if (name[i] == 0) return;
    }
    // A damaged field: keep what fits whole in 9 bytes, never a half
    // character, and clear the rest so the name ends inside its field.
    for (int i = NameLength(name, NAME_FIELD_SIZE); i < NAME_FIELD_SIZE; ++i) name[i] = 0;
}
