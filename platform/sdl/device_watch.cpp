/*
 * Turns changes in /dev/input into a short series of timed looks. Take empties the watch and
 * restarts the series, NextLook gives the next due time, and Looked moves past the times already
 * reached.
 */
#include "platform/sdl/device_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace sdlplat {

namespace {

// After a change, ms from it; the last is late enough for a slow system.
const uint32_t kLooksAfter[] = {50, 250, 1000, 3000};
const int kLooks = sizeof kLooksAfter / sizeof kLooksAfter[0];

}  // namespace

// Starting at kLooks means no look is due until a first change.
DeviceWatch::DeviceWatch() : looks_(kLooks) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    if (inotify_add_watch(fd_, "/dev/input", IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO) < 0) {
        close(fd_);
        fd_ = -1;
    }
}

DeviceWatch::~DeviceWatch() {
    if (fd_ >= 0) close(fd_);
}

bool DeviceWatch::Take(uint32_t now) {
    if (fd_ < 0) return false;
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    while (read(fd_, buffer, sizeof buffer) > 0) any = true;
    if (any) {
        changedAt_ = now;
        looks_ = 0;
    }
    return any;
}

uint32_t DeviceWatch::NextLook() const {
    if (looks_ >= kLooks) return 0;
    uint32_t at = changedAt_ + kLooksAfter[looks_];
    // 0 is kept for "none due", so a time that wraps to exactly 0 is given as 1.
    return at == 0 ? 1 : at;
}

void DeviceWatch::Looked(uint32_t now) {
    // The signed difference stays right when the millisecond counter wraps. After a change at
    // 1000, a call at 1300 passes 1050 and 1250, leaving 2000 as the next look.
    while (looks_ < kLooks && static_cast<int32_t>(now - (changedAt_ + kLooksAfter[looks_])) >= 0)
        ++looks_;
}

}  // namespace sdlplat
