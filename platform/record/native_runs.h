// The native program's two runs around a recording: a game played and
// recorded, its recordings kept beside the score file; and a recording
// watched, in a folder of its own so that nothing reaches the score file.
#ifndef TUMBRAVU_PLATFORM_RECORD_NATIVE_RUNS_H
#define TUMBRAVU_PLATFORM_RECORD_NATIVE_RUNS_H

#include <functional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/record/format.h"

namespace record {

// Runs `program` (WinMain) on `backend`, recorded. The run is kept as the
// last game's recording at its end and whenever the score file's table
// changes; each game that enters the table is kept as well. With
// `lastPicture`, the client area of the last present is written there as PNG
// at the end (for tests that compare it with a replay's).
int RunRecorded(plat::Backend *backend, const std::function<int()> &program,
                const std::string &lastPicture);

// Runs `program` on a player of `entries` that shows on `display` at the
// recording's pace. `mismatch` gets the reason when the program did not make
// the recorded calls; `lastPicture` as for RunRecorded.
int RunWatched(plat::Backend *display, std::vector<Entry> entries,
               const std::function<int()> &program, const std::string &lastPicture,
               std::string *mismatch);

}  // namespace record

#endif
