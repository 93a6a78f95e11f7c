// Reading the PNG files the golden pictures are kept in, of any kind libpng
// reads, as 0x00RRGGBB pixels. They are written by the platform's own
// writer, plat::WritePngFile.
#ifndef TUMBRAVU_TESTS_SCREEN_PNG_IO_H
#define TUMBRAVU_TESTS_SCREEN_PNG_IO_H

#include <cstdint>
#include <string>
#include <vector>

namespace screentest {

// Fills width, height and 0x00RRGGBB pixels row by row from the top.
// False, with a reason in `error`, when the file is missing or not a PNG.
bool ReadPng(const std::string &path, int *width, int *height, std::vector<uint32_t> *pixels,
             std::string *error);

}  // namespace screentest

#endif
