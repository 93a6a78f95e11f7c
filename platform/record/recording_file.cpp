#include "platform/record/recording_file.h"

#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "platform/record/recorder.h"
#include "platform/record/zlib_pack.h"

namespace record {

namespace {

// A recording file this large is none of this game's: its body would be
// larger still.
const off_t kMaxFileBytes = off_t(16) << 20;

}  // namespace

bool LoadRecording(const std::string &path, std::vector<Entry> *entries, std::string *why) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = "cannot be read";
        return false;
    }
    if (st.st_size > kMaxFileBytes) {
        *why = "the recording is too large to be one of this game's";
        return false;
    }
    std::string file, body;
    if (!ReadWholeFile(path, &file)) {
        *why = "cannot be read";
        return false;
    }
    return UnpackRecording(file, &body, why) && DecodeBody(body, entries, why);
}

bool StartsAsRecording(const std::string &path) {
    // A pipe is never looked into: what was read could not be read again.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    char start[32] = {};
    in.read(start, std::strlen(kFirstLineStart));
    return LooksLikeRecording(std::string(start, static_cast<size_t>(in.gcount())));
}

}  // namespace record
