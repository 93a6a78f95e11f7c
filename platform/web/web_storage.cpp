// The score file's writes brought to the page's storage (IndexedDB).
#include "platform/web/web_backend.h"

namespace webplat {

void WebBackend::Journal(const std::string &name, const std::vector<int64_t> &args,
                         const std::string &text, const std::string &caption) {
    (void)args, (void)text, (void)caption;
    // A file's writes reach it whole when it is closed.
    if (name == "WriteFile") writing_ = true;
    if (name == "CloseHandle" && writing_) {
        writing_ = false;
        written_ = true;
    }
}

void WebBackend::SyncWrites() {
    if (!written_) return;
    written_ = false;
    PageSyncStorage();
}

}  // namespace webplat
