// The pace of a replay that someone watches: the recording's own time,
// scaled by the speed chosen, waited out through the display backend so that
// its window stays responsive. Keys: Space pauses and resumes, 1 2 4 8 choose
// the speed (+ and - step through them), Escape or Q stops.
#ifndef TUMBRAVU_PLATFORM_RECORD_WATCH_PACER_H
#define TUMBRAVU_PLATFORM_RECORD_WATCH_PACER_H

#include "platform/core/backend.h"
#include "platform/record/player.h"

namespace record {

class WatchPacer : public Pacer {
  public:
    // `display` gives real time and waits for its input.
    explicit WatchPacer(plat::Backend *display) : display_(display) {}

    bool Reach(uint32_t sinceStartMs) override;
    void DisplayInput(const plat::InputEvent &event) override;

    int speed() const { return speed_; }
    bool paused() const { return paused_; }
    bool stopped() const { return stopped_; }

  private:
    // The recording's time the watcher sees now: not beyond what the replay
    // has been let reach.
    uint32_t Current() const;

    plat::Backend *display_;
    int speed_ = 1;
    bool paused_ = false;
    bool stopped_ = false;
    bool based_ = false;
    uint32_t baseReal_ = 0;      // the display's clock at the base
    uint32_t baseRecorded_ = 0;  // the recording's time at the base
    uint32_t target_ = 0;        // the recording's time the replay may reach
};

}  // namespace record

#endif
