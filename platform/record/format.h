// A recording of a run: every answer the program's backend gave and every
// input queued, in the order the program met them. The body's coding is
// plain C++ (the browser build has it too); compressing it is elsewhere.
// tools/replay/README.md describes the file.
#ifndef TUMBRAVU_PLATFORM_RECORD_FORMAT_H
#define TUMBRAVU_PLATFORM_RECORD_FORMAT_H

#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/backend.h"

namespace record {

// The file's first line; a zlib stream of the body follows it.
extern const char kFirstLine[];  // "tumbravu recording 1\n"
// What every version's first line starts with, to tell a newer one.
extern const char kFirstLineStart[];  // "tumbravu recording "

// A body larger than this is not one this program wrote (an hour of play
// is well under a megabyte): unpacking stops there.
const size_t kMaxBodyBytes = size_t(64) << 20;

// One entry of the body. The byte values of the kinds are the format's.
struct Entry {
    enum Kind : uint8_t {
        Now = 1,          // value: NowMs()'s answer
        Calendar = 2,     // value: UnixSeconds()'s answer
        Wait = 3,         // a call of Wait
        Sleep = 4,        // value: its milliseconds
        PlaySound = 5,    // value: 1 loop, 2 wait
        ModalOpened = 6,  // calls during which a backend may queue input
        ModalChanged = 7,
        ModalClosed = 8,
        WindowCreated = 9,
        WindowDestroyed = 10,
        ClipboardText = 11,  // text: the clipboard's answer
        PrimaryText = 12,    // text: the primary selection's answer
        Input = 13,          // input: queued during the call before it
        FileOpen = 14,       // text: name; value: 0 or the error; existed; bytes at open
        Finish = 15,         // the last entry of a whole body
        Start = 16,          // value: the clock as recording began (first, if at all)
    };
    Kind kind = Now;
    int64_t value = 0;
    std::string text;
    plat::InputEvent input;
    bool existed = false;
    std::string bytes;

    // A name for the kind, for messages.
    const char *KindName() const;
};

// Appends entries to a body, each coded against the ones before it.
class BodyWriter {
  public:
    void Add(const Entry &entry);
    // The body so far with its Finish entry, as a file holds it.
    std::string Finished() const;
    const std::string &Bytes() const { return bytes_; }

  private:
    std::string bytes_;
    uint32_t lastNow_ = 0;
    int64_t lastCalendar_ = 0;
};

// Reads a whole body. False, with a one-line reason, for a body that is cut
// short, damaged or holds something this program does not know.
bool DecodeBody(const std::string &body, std::vector<Entry> *entries, std::string *why);

// Parts a file into its first line's version and the compressed stream after
// it. False with a reason for a file that is not a recording of a version
// this program reads.
bool SplitFile(const std::string &file, std::string *stream, std::string *why);

// Whether `file` starts as a recording does (of any version).
bool LooksLikeRecording(const std::string &start);

}  // namespace record

#endif
