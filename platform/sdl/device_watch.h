// Input devices coming and going while the program waits. SDL learns of a
// controller plugged in only when its pump runs, and the wait for input
// sleeps until something happens: the devices' folder is watched, so that
// a device's arrival is such a thing.
#ifndef TUMBRAVU_PLATFORM_SDL_DEVICE_WATCH_H
#define TUMBRAVU_PLATFORM_SDL_DEVICE_WATCH_H

#include <cstdint>

namespace sdlplat {

class DeviceWatch {
  public:
    DeviceWatch();
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch &) = delete;
    DeviceWatch &operator=(const DeviceWatch &) = delete;

    // Readable when a device node appeared, went or changed; -1 without a
    // watch (no /dev/input).
    int fd() const { return fd_; }
    // Takes what came, at `now`; true when anything did.
    bool Take(uint32_t now);
    // When SDL should look again: the system announces a new device a
    // moment after its node appears, so a few looks follow a change. 0
    // when none is due.
    uint32_t NextLook() const;
    void Looked(uint32_t now);

  private:
    int fd_ = -1;
    uint32_t changedAt_ = 0;
    int looks_ = 0;  // looks made since the change
};

}  // namespace sdlplat

#endif
