/*
 * Packs a recording's body behind a plain first line, and takes such a file apart again. Unpacking
 * inflates chunk by chunk and accepts the result only if the stream reached its end with no bytes
 * left over; other outcomes become a one-line reason.
 */
#include "platform/record/zlib_pack.h"

#include <zlib.h>

#include "platform/record/format.h"

namespace record {

std::string PackRecording(const std::string &body) {
    // compressBound gives the worst case, since the buffer is needed before the packed length is
    // known; compress2 then puts the real length in size.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef *>(&packed[0]), &size,
              reinterpret_cast<const Bytef *>(body.data()), static_cast<uLong>(body.size()),
              Z_BEST_COMPRESSION);
    packed.resize(size);
    return kFirstLine + packed;
}

bool UnpackRecording(const std::string &file, std::string *body, std::string *why) {
    std::string stream;
    if (!SplitFile(file, &stream, why)) return false;
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) {
        *why = "cannot be unpacked (out of memory)";
        return false;
    }
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    body->clear();
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        body->append(chunk, sizeof chunk - z.avail_out);
        // Checked after each chunk, so a small file that inflates enormously stops at most 16384
        // bytes past the limit. Z_MEM_ERROR picks the too-large reason below.
        if (body->size() > kMaxBodyBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        // No progress with all the input taken: the stream stops early.
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
        if (result == Z_BUF_ERROR) result = Z_OK;
    }
    size_t left = z.avail_in;
    inflateEnd(&z);
    if (result == Z_STREAM_END && left == 0) return true;
    if (result == Z_STREAM_END)
        *why = "the recording is damaged (bytes after its end)";
    else if (result == Z_BUF_ERROR || result == Z_OK)
        *why = "the recording is cut short";
    else if (result == Z_MEM_ERROR)
        *why = "the recording is too large to be one of this game's";
    else
        *why = "the recording is damaged";
    // What was inflated before the failure is dropped, so no partial body is returned.
    body->clear();
    return false;
}

}  // namespace record
