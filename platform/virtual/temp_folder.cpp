// Removal of the run's temporary folder from within a signal handler: only
// calls that are safe there (open, getdents64, unlinkat, close), over a path
// copied in advance into static memory.
#include "platform/virtual/temp_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vt {
namespace {

const int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
const int kSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];
// Deep enough for what the program and its tests make below the folder.
const int kMaxDepth = 16;

char folder[4096];
volatile sig_atomic_t armed = 0;
struct sigaction previous[kSignalCount];
bool installed = false;

struct LinuxDirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// The next entries of the folder open as `dir`, as the kernel lists them;
// 0 at the end. Where there is no such call (the browser, which has no
// signals either) the folder is left as it is.
long ReadEntries(int dir, char *buffer, size_t size) {
#if defined(__linux__)
    return syscall(SYS_getdents64, dir, buffer, size);
#else
    (void)dir, (void)buffer, (void)size;
    return 0;
#endif
}

// Empties the folder open as `dir`, depth first; safe in a signal handler.
void EmptyFolder(int dir, int depth) {
    char buffer[4096];
    for (;;) {
        long n = ReadEntries(dir, buffer, sizeof buffer);
        if (n <= 0) return;
        bool removed = false;
        for (long at = 0; at < n;) {
            LinuxDirent64 *entry = reinterpret_cast<LinuxDirent64 *>(buffer + at);
            at += entry->d_reclen;
            const char *name = entry->d_name;
            if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
            if (unlinkat(dir, name, 0) == 0) {
                removed = true;
                continue;
            }
            if (errno != EISDIR && errno != EPERM) continue;
            if (depth >= kMaxDepth) continue;
            int child = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) continue;
            EmptyFolder(child, depth + 1);
            close(child);
            if (unlinkat(dir, name, AT_REMOVEDIR) == 0) removed = true;
        }
        // Entries went while the listing was read: start it over.
        if (removed) lseek(dir, 0, SEEK_SET);
    }
}

void OnEndSignal(int signal) {
    int saved = errno;
    if (armed) {
        armed = 0;
        int dir = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir >= 0) {
            EmptyFolder(dir, 0);
            close(dir);
        }
        rmdir(folder);
    }
    // Then the signal does what it did before.
    for (int i = 0; i < kSignalCount; ++i) {
        if (kEndSignals[i] == signal) sigaction(signal, &previous[i], nullptr);
    }
    errno = saved;
    raise(signal);
}

void Install() {
    if (installed) return;
    installed = true;
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        for (int s : kEndSignals) sigaddset(&action.sa_mask, s);
        sigaction(kEndSignals[i], &action, &previous[i]);
        // A signal the process was started to ignore stays ignored.
        if (previous[i].sa_handler == SIG_IGN) sigaction(kEndSignals[i], &previous[i], nullptr);
    }
}

}  // namespace

void RemoveOnEndSignals(const std::string &path) {
    armed = 0;
    if (path.empty() || path.size() >= sizeof folder) return;
    memcpy(folder, path.c_str(), path.size() + 1);
    Install();
    armed = 1;
}

}  // namespace vt
