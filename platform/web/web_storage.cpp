// The file calls' shared store in the browser: each claim and release waits
// for storage.js, which yields to the browser meanwhile.
#include "platform/web/web_storage.h"

#include <emscripten.h>

#include "platform/core/backend.h"

namespace webplat {
namespace {

// clang-format off
EM_ASYNC_JS(int, js_storage_start, (const char *dir), {
    return (await Module.tumbravuStorage.start(UTF8ToString(dir))) ? 1 : 0;
});
EM_JS(int, js_storage_covers, (const char *path), {
    return Module.tumbravuStorage.covers(UTF8ToString(path)) ? 1 : 0;
});
EM_ASYNC_JS(int, js_storage_claim, (const char *path, int exclusive), {
    return await Module.tumbravuStorage.claim(UTF8ToString(path), !!exclusive);
});
EM_ASYNC_JS(void, js_storage_release, (const char *path, int changed), {
    await Module.tumbravuStorage.release(UTF8ToString(path), !!changed);
});
// clang-format on

class BrowserStorage : public plat::SharedFiles {
  public:
    bool Covers(const std::string &path) override { return js_storage_covers(path.c_str()) != 0; }
    bool Claim(const std::string &path, bool exclusive) override {
        return js_storage_claim(path.c_str(), exclusive ? 1 : 0) != 0;
    }
    void Release(const std::string &path, bool changed) override {
        js_storage_release(path.c_str(), changed ? 1 : 0);
    }
};

}  // namespace

bool StartStorage(const std::string &dir) {
    if (js_storage_start(dir.c_str()) == 0) return false;
    static BrowserStorage storage;
    plat::SetSharedFiles(&storage);
    return true;
}

}  // namespace webplat
