// Recordings and the page (page/recordings.js): the recording the page
// kept for this run to show, what the watch controls show, the run's own
// recording offered at its end, and the recordings kept beside the score
// file carried between this tab's folder and the site's storage.
#ifndef TUMBRAVU_PLATFORM_WEB_RECORDING_PAGE_H
#define TUMBRAVU_PLATFORM_WEB_RECORDING_PAGE_H

#include <string>

namespace webplat {

// The body of the recording this run is to show; false for a live game.
// Yields while the page unpacks it.
bool PageTakeRecordingToWatch(std::string *body);
// The page shows its watch controls from now on.
void PageWatchStarted();
void PageWatchState(bool paused, int speed);
// The recording cannot be shown: `why` is the one sentence the page shows.
void PageRecordingRefused(const std::string &why);
// This run's recording: the page packs it and offers it for saving.
void PageRecordingMade(const std::string &body);
// The recordings the site's storage keeps in `dir` (the Windows directory),
// brought into this tab's folder; yields meanwhile.
void PageLoadRecordings(const std::string &dir);
// The recordings of this tab's folder `dir` made the ones the site's storage
// keeps: those written since stored, those removed taken away.
void PageKeepRecordings(const std::string &dir);

}  // namespace webplat

#endif
