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

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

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
    bool keeping = length > 0 && length < MAX_PATH;
    Keeper keeper(&recorder, folder);
    if (keeping) {
        recorder.fileWritten = [&keeper](const std::string &name, const std::string &before,
                                         const std::string &after) {
            keeper.FileWritten(name, before, after);
        };
    }
    Picture last;
    if (!lastPicture.empty()) {
        recorder.presented = [&last](const plat::Surface &client) {
            last.width = client.width;
            last.height = client.height;
            last.pixels.assign(client.pixels,
                               client.pixels + static_cast<size_t>(client.width) * client.height);
        };
    }
    plat::SetBackend(&recorder);
    recorder.Start();
    int code = program();
    recorder.Stop();
    plat::SetBackend(backend);
    if (keeping) keeper.KeepLast();
    if (!lastPicture.empty() && last.width > 0)
        plat::WritePngFile(lastPicture, last.width, last.height, last.pixels.data());
    return code;
}

int RunWatched(plat::Backend *display, std::vector<Entry> entries,
               const std::function<int()> &program, std::string *mismatch) {
    std::string folder = MakeTempFolder();
    if (folder.empty()) {
        *mismatch = "no temporary folder for the replay's files";
        return 1;
    }
    plat::SetWindowsDirectory(folder);
    WatchPacer pacer(display);
    Player player(std::move(entries), display, &pacer);
    player.titleSuffix = " (replay)";
    plat::SetBackend(&player);
    player.Start();
    int code = program();
    player.Stop();
    plat::SetBackend(display);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (player.Mismatched()) {
        *mismatch = player.MismatchDetail();
        return 1;
    }
    return code;
}

}  // namespace record
