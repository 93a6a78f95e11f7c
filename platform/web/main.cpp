// The page's program: storage mounted, the backend in place, the game's own
// WinMain, and then the page told that the game has ended.
#include <emscripten.h>
#include <string>

#include "platform/core/backend.h"
#include "platform/web/page.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_storage.h"

namespace {

// The Windows directory lives in the browser's IndexedDB.
const char kStorageDir[] = "/windows";
// Without IndexedDB (private mode, storage refused) a folder that does not
// exist: the score file cannot be opened there, as on a read-only system.
const char kNoStorageDir[] = "/no-storage";

}  // namespace

int main() {
    bool stored = webplat::StartStorage(kStorageDir);
    plat::SetWindowsDirectory(stored ? kStorageDir : kNoStorageDir);
    int code = 0;
    {
        webplat::WebBackend backend;
        plat::SetBackend(&backend);
        std::string commandLine;
        code = WinMain(plat::ProgramInstance(), nullptr, &commandLine[0], SW_SHOWDEFAULT);
        plat::SetBackend(nullptr);
    }
    webplat::PageEnded();
    return code;
}
