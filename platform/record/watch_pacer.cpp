/*
 * Holds a replay back until the display's clock, scaled by the chosen speed, catches up with the
 * recording's time. Reach waits through the display and looks at its state anew after each wait,
 * since keys arriving through DisplayInput may have changed it. Both clocks count from one base
 * pair, set by the first Reach and moved by the keys handled here.
 */
#include "platform/record/watch_pacer.h"

namespace record {

namespace {

const int kSpeeds[] = {1, 2, 4, 8};
const int kSpeedCount = 4;

// Virtual-key codes of the keys the watcher uses.
const UINT kVkEscape = 0x1B;
const UINT kVkSpace = 0x20;
const UINT kVkAdd = 0x6B;       // the keypad's +
const UINT kVkSubtract = 0x6D;  // the keypad's -
const UINT kVkOemPlus = 0xBB;   // the = key, + with Shift
const UINT kVkOemMinus = 0xBD;

// Clamped at both ends: a step up from 8 stays at 8, a step down from 1 stays at 1.
int StepSpeed(int speed, int step) {
    int at = 0;
    while (at < kSpeedCount - 1 && kSpeeds[at] != speed) ++at;
    at += step;
    if (at < 0) at = 0;
    if (at >= kSpeedCount) at = kSpeedCount - 1;
    return kSpeeds[at];
}

}  // namespace

uint32_t WatchPacer::Current() const {
    if (paused_) return baseRecorded_;
    uint32_t at = baseRecorded_ + (display_->NowMs() - baseReal_) * static_cast<uint32_t>(speed_);
    return static_cast<int32_t>(at - target_) > 0 ? target_ : at;
}

bool WatchPacer::Reach(uint32_t sinceStartMs) {
    if (!based_) {
        based_ = true;
        baseReal_ = display_->NowMs();
        baseRecorded_ = sinceStartMs;
    }
    target_ = sinceStartMs;
    for (;;) {
        if (stopped_) return false;
        if (paused_) {
            display_->Wait(plat::kNoDeadline);
            continue;
        }
        uint32_t ahead = sinceStartMs - baseRecorded_;
        // At speed 4, a point 1000 ms past the base is due 250 ms after baseReal_. The signed
        // difference below keeps the comparison right when the clock wraps.
        uint32_t due = baseReal_ + ahead / static_cast<uint32_t>(speed_);
        if (static_cast<int32_t>(display_->NowMs() - due) >= 0) return true;
        display_->Wait(due);
    }
}

void WatchPacer::DisplayInput(const plat::InputEvent &event) {
    if (event.type == plat::InputEvent::Close || event.type == plat::InputEvent::End) {
        stopped_ = true;
        return;
    }
    if (event.type != plat::InputEvent::KeyDown || event.repeat) return;
    int speed = speed_;
    bool paused = paused_;
    switch (event.vk) {
        case kVkSpace:
            paused = !paused_;
            break;
        case '1':
        case '2':
        case '4':
        case '8':
            speed = static_cast<int>(event.vk - '0');
            break;
        case kVkAdd:
        case kVkOemPlus:
            speed = StepSpeed(speed_, 1);
            break;
        case kVkSubtract:
        case kVkOemMinus:
            speed = StepSpeed(speed_, -1);
            break;
        case kVkEscape:
        case 'Q':
            stopped_ = true;
            break;
        default:
            return;
    }
    // The time shown so far stays; the new speed or the pause counts from it.
    if (based_) {
        // Current() uses the old speed, pause and baseReal_, so it must run before they change. On
        // resuming it gives the frozen time, and the new baseReal_ leaves the pause out.
        baseRecorded_ = Current();
        baseReal_ = display_->NowMs();
    }
    speed_ = speed;
    paused_ = paused;
}

}  // namespace record
