// Field-by-field reading and writing of the score file, shared by the passes
// of the score store. Every field is one ReadFile or WriteFile call, in file
// order from the start; the results are not examined.
#ifndef TUMBRAVU_STORE_SCORE_IO_H
#define TUMBRAVU_STORE_SCORE_IO_H

#include <windows.h>
#include <stdint.h>

#include "store/score_file.h"

// Three entries of score 0 and name "nobody", the name's remaining bytes zero.
void SetEmptyTable(ScoreEntry table[SCORE_ENTRY_COUNT]);

// Reads the header into `header`, then the three entries over `table`. A
// field the file does not hold keeps what the destination held before, so a
// short file leaves the rest of `table` as the caller prepared it. Every name
// read is made safe with FitName.
void ReadHeader(HANDLE file, BYTE header[SCORE_FILE_HEADER_SIZE]);
void ReadEntries(HANDLE file, ScoreEntry table[SCORE_ENTRY_COUNT]);
// Reads one 32-bit little-endian field over `value`; bytes the file does not
// hold keep those of `value`.
void ReadInt32(HANDLE file, int32_t *value);

// Writes the header 0x10 0xF0, the three entries, one 32-bit field.
void WriteHeader(HANDLE file);
void WriteEntries(HANDLE file, const ScoreEntry table[SCORE_ENTRY_COUNT]);
void WriteInt32(HANDLE file, int32_t value);

// Back to the start of the file, for a pass that writes what it has just
// read without letting the file go in between.
void RewindScoreFile(HANDLE file);

// True for the first byte of a double-byte character of code page 932.
bool IsLeadByte(BYTE c);

// The length of the longest start of `text` (at most `size` bytes, ending at
// the first NUL if there is one) that holds at most NAME_TEXT_MAX bytes of
// whole characters.
int NameLength(const char *text, int size);

// Makes a name field safe to print: a field with a terminator in its 10 bytes
// stays as it is; a field without one is cut after its longest whole-character
// start of at most 9 bytes, and the bytes from the cut on become zero.
void FitName(char name[NAME_FIELD_SIZE]);

#endif
