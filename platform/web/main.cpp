// The page's program: a live game, recorded, with storage mounted and the
// game's own WinMain; or, when the page kept a recording for this run, that
// recording shown on the same canvas. Then the page is told that the
// program has ended.
#include <emscripten.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/core/backend.h"
#include "platform/record/format.h"
#include "platform/record/keeper.h"
#include "platform/record/player.h"
#include "platform/record/recorder.h"
#include "platform/record/watch_pacer.h"
#include "platform/web/page.h"
#include "platform/web/recording_page.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_storage.h"

namespace {

// The Windows directory lives in the browser's IndexedDB.
const char kStorageDir[] = "/windows";
// Without IndexedDB (private mode, storage refused) a folder that does not
// exist: the score file cannot be opened there, as on a read-only system.
const char kNoStorageDir[] = "/no-storage";
// While a recording is shown: a folder in this tab's memory alone, so that
// nothing reaches the site's storage.
const char kWatchDir[] = "/watching";
// After the game's title while a recording is shown.
const char kReplayTitle[] = " (replay)";

int RunWinMain() {
    std::string commandLine;
    return WinMain(plat::ProgramInstance(), nullptr, &commandLine[0], SW_SHOWDEFAULT);
}

// A live game, recorded. The recordings kept beside the score file (the
// last game's, those of the best three) live in the site's storage; the
// keeper writes them into this tab's folder, from where they are stored.
int PlayRecorded() {
    bool stored = webplat::StartStorage(kStorageDir);
    std::string dir = stored ? kStorageDir : kNoStorageDir;
    plat::SetWindowsDirectory(dir);
    if (stored) webplat::PageLoadRecordings(dir);
    webplat::WebBackend backend;
    record::Recorder recorder(&backend);
    record::Keeper keeper(&recorder, dir);
    recorder.fileWritten = [&](const std::string &name, const std::string &before,
                               const std::string &after) {
        if (!stored) return;
        keeper.FileWritten(name, before, after);
        webplat::PageKeepRecordings(dir);
    };
    plat::SetBackend(&recorder);
    recorder.Start();
    int code = RunWinMain();
    recorder.Stop();
    plat::SetBackend(nullptr);
    if (stored) {
        keeper.KeepLast();
        webplat::PageKeepRecordings(dir);
    }
    webplat::PageRecordingMade(recorder.Body());
    return code;
}

// The watcher's pace, with the page's controls showing what is chosen. The
// page being left stops the replay, as Escape does.
class PagePacer : public record::Pacer {
  public:
    explicit PagePacer(plat::Backend *display) : pace_(display) {}

    bool Reach(uint32_t sinceStartMs) override { return pace_.Reach(sinceStartMs); }
    void DisplayInput(const plat::InputEvent &event) override {
        if (event.type == plat::InputEvent::End || event.type == plat::InputEvent::Close) {
            plat::InputEvent stop;
            stop.type = plat::InputEvent::KeyDown;
            stop.vk = VK_ESCAPE;
            pace_.DisplayInput(stop);
            return;
        }
        pace_.DisplayInput(event);
        webplat::PageWatchState(pace_.paused(), pace_.speed());
    }

  private:
    record::WatchPacer pace_;
};

int Watch(const std::string &body) {
    std::vector<record::Entry> entries;
    std::string why;
    if (!record::DecodeBody(body, &entries, &why)) {
        webplat::PageRecordingRefused("This recording is damaged and cannot be watched: " + why);
        return 2;
    }
    mkdir(kWatchDir, 0777);
    plat::SetWindowsDirectory(kWatchDir);
    webplat::WebBackend backend;
    backend.SetWatching(true);
    PagePacer pacer(&backend);
    record::Player player(std::move(entries), &backend, &pacer);
    player.titleSuffix = kReplayTitle;
    webplat::PageWatchStarted();
    plat::SetBackend(&player);
    player.Start();
    int code = RunWinMain();
    player.Stop();
    plat::SetBackend(nullptr);
    if (player.Mismatched())
        webplat::PageRecordingRefused("The replay went apart from the recording (" +
                                      player.MismatchDetail() + ").");
    return code;
}

}  // namespace

int main() {
    std::string body;
    int code = webplat::PageTakeRecordingToWatch(&body) ? Watch(body) : PlayRecorded();
    webplat::PageEnded();
    return code;
}
