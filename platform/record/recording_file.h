// Reading a recording file whole, for the programs that play one.
#ifndef TUMBRAVU_PLATFORM_RECORD_RECORDING_FILE_H
#define TUMBRAVU_PLATFORM_RECORD_RECORDING_FILE_H

#include <string>
#include <vector>

#include "platform/record/format.h"

namespace record {

// The entries of the recording at `path`; false with a one-line reason when
// it cannot be read or is not a whole recording this program reads.
bool LoadRecording(const std::string &path, std::vector<Entry> *entries, std::string *why);

// Whether the file at `path` starts as a recording does (else it may be a
// replay script). False for a file that cannot be read and for anything
// but a regular file: a recording is read whole, never from a pipe.
bool StartsAsRecording(const std::string &path);

}  // namespace record

#endif
