// A recording file as the native build writes and reads it: the first line,
// then the body compressed with zlib (RFC 1950). The browser build does the
// same with the browser's own deflate.
#ifndef TUMBRAVU_PLATFORM_RECORD_ZLIB_PACK_H
#define TUMBRAVU_PLATFORM_RECORD_ZLIB_PACK_H

#include <string>

namespace record {

// The file for `body`.
std::string PackRecording(const std::string &body);

// The body of `file`; false with a one-line reason for a file that is not a
// whole recording this program reads.
bool UnpackRecording(const std::string &file, std::string *body, std::string *why);

}  // namespace record

#endif
