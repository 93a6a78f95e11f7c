// Reads back the PNG files the golden pictures are kept in: 8-bit RGB or
// RGBA, not interlaced, the only kinds the platform writes.
#ifndef TUMBRAVU_TESTS_SCREEN_PNG_READ_H
#define TUMBRAVU_TESTS_SCREEN_PNG_READ_H

#include <cstdint>
#include <string>
#include <vector>

namespace screentest {

// Fills width, height and 0x00RRGGBB pixels row by row from the top.
// False, with a reason in `error`, when the file is missing or not of a
// kind this reader takes.
bool ReadPng(const std::string &path, int *width, int *height, std::vector<uint32_t> *pixels,
             std::string *error);

}  // namespace screentest

#endif
