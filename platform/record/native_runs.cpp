/*
 * Runs the program once with a recorder or a player set as its backend. Each function puts its
 * backend in place, calls Start before the program and Stop after it, and sets the given backend
 * again before the local one is destroyed. A recorded run passes file writes to a Keeper, while a
 * watched run has a temporary Windows directory that is deleted at the end.
 */
#include "platform/record/native_runs.h"

#include <windows.h>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/formats.h"
#include "platform/record/keeper.h"
#include "platform/record/player.h"
#include "platform/record/recorder.h"
#include "platform/record/watch_pacer.h"

namespace record {

namespace {

// The client area of the last present, kept for a test to compare.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    // The callback holds `this`, so the Picture must stay in place while presents can arrive. It
    // copies width * height pixels, rows without padding.
    std::function<void(const plat::Surface &)> Keeper() {
        return [this](const plat::Surface &client) {
            width = client.width;
            height = client.height;
            pixels.assign(client.pixels,
                          client.pixels + static_cast<size_t>(client.width) * client.height);
        };
    }
    // A width of 0 means nothing was presented, and then no file is written.
    void WriteTo(const std::string &path) const {
        if (!path.empty() && width > 0) plat::WritePngFile(path, width, height, pixels.data());
    }
};

// mkdtemp fills in the Xs in place, so `pattern` becomes the folder's name. Empty on failure.
std::string MakeTempFolder() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tumbravu-watch-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) return std::string();
    return pattern;
}

}  // namespace

int RunRecorded(plat::Backend *backend, const std::function<int()> &program,
                const std::string &lastPicture) {
    Recorder recorder(backend);
    char folder[MAX_PATH] = {};
    UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    // For a buffer too small the call returns the size it needs, so only a length below MAX_PATH
    // means `folder` was filled. Otherwise the run is recorded but not kept.
    bool keeping = length > 0 && length < MAX_PATH;
    Keeper keeper(&recorder, folder);
    if (keeping) {
        recorder.fileWritten = [&keeper](const std::string &name, const std::string &before,
                                         const std::string &after) {
            keeper.FileWritten(name, before, after);
        };
    }
    Picture last;
    if (!lastPicture.empty()) recorder.presented = last.Keeper();
    plat::SetBackend(&recorder);
    recorder.Start();
    int code = program();
    recorder.Stop();
    plat::SetBackend(backend);
    if (keeping) keeper.KeepLast();
    last.WriteTo(lastPicture);
    return code;
}

int RunWatched(plat::Backend *display, std::vector<Entry> entries,
               const std::function<int()> &program, const std::string &lastPicture,
               std::string *mismatch) {
    std::string folder = MakeTempFolder();
    if (folder.empty()) {
        *mismatch = "no temporary folder for the replay's files";
        return 1;
    }
    // Must come before the program runs, so that it finds its files in the temporary folder.
    plat::SetWindowsDirectory(folder);
    WatchPacer pacer(display);
    Player player(std::move(entries), display, &pacer);
    player.titleSuffix = " (replay)";
    Picture last;
    if (!lastPicture.empty()) player.presented = last.Keeper();
    plat::SetBackend(&player);
    player.Start();
    int code = program();
    player.Stop();
    plat::SetBackend(display);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    last.WriteTo(lastPicture);
    // A mismatch overrides the program's own code; a watcher who merely stops the replay does not
    // cause one.
    if (player.Mismatched()) {
        *mismatch = player.MismatchDetail();
        return 1;
    }
    return code;
}

}  // namespace record
