// The PNG files the golden pictures are kept in: read back as 8-bit RGB or
// RGBA, not interlaced; written as compressed RGB, so that they stay small
// in the repository.
#ifndef TUMBRAVU_TESTS_SCREEN_PNG_IO_H
#define TUMBRAVU_TESTS_SCREEN_PNG_IO_H

#include <cstdint>
#include <string>
#include <vector>

namespace screentest {

// Fills width, height and 0x00RRGGBB pixels row by row from the top.
// False, with a reason in `error`, when the file is missing or not of a
// kind this reader takes.
bool ReadPng(const std::string &path, int *width, int *height, std::vector<uint32_t> *pixels,
             std::string *error);

bool WritePng(const std::string &path, int width, int height, const uint32_t *pixels);

}  // namespace screentest

#endif
