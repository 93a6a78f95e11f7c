#include "platform/sdl/gamepad.h"

namespace sdlplat {

namespace {

const unsigned kVkEscape = 0x1B, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
const uint32_t kRepeatDelayMs = 500, kRepeatRateMs = 33;
// The stick counts as pushed past half way, and as let go under a third, so
// that a stick resting near the line does not flicker.
const int kPushed = 16384, kReleased = 10923;

// The key each source holds, in the order of Gamepads::Source.
const unsigned kKeyOf[] = {kVkUp,     kVkDown, kVkLeft, kVkRight, kVkUp,
                           kVkEscape, kVkUp,   kVkDown, kVkLeft,  kVkRight};

bool Before(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) < 0;
}

}  // namespace

// The buttons that hold keys, by their Source.
const Gamepads::ButtonSource Gamepads::kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kDpadUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kDpadLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kDpadRight},
    {SDL_CONTROLLER_BUTTON_A, kButtonA},          {SDL_CONTROLLER_BUTTON_START, kStart},
};

Gamepads::Gamepads(KeyFn key) : key_(std::move(key)) {
    // Those already plugged in arrive as added events too.
    SDL_GameControllerEventState(SDL_ENABLE);
}

Gamepads::~Gamepads() {
    for (auto &entry : open_) SDL_GameControllerClose(entry.second);
}

bool Gamepads::Handle(const SDL_Event &event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController *pad = SDL_GameControllerOpen(event.cdevice.which);
            if (pad) open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = open_.find(event.cdevice.which);
            if (it != open_.end()) {
                ReleaseAll(it->first);
                SDL_GameControllerClose(it->second);
                open_.erase(it);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool on = event.type == SDL_CONTROLLERBUTTONDOWN;
            for (const ButtonSource &b : kButtons)
                if (b.button == event.cbutton.button) Set(event.cbutton.which, b.source, on);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int value = event.caxis.value;
            uint32_t held = held_[event.caxis.which];
            auto axis = [&](Source negative, Source positive) {
                bool neg = held & (1u << negative), pos = held & (1u << positive);
                Set(event.caxis.which, negative, neg ? value < -kReleased : value <= -kPushed);
                Set(event.caxis.which, positive, pos ? value > kReleased : value >= kPushed);
            };
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axis(kStickLeft, kStickRight);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) axis(kStickUp, kStickDown);
            return true;
        }
        default:
            return false;
    }
}

void Gamepads::Set(SDL_JoystickID pad, Source source, bool on) {
    uint32_t &held = held_[pad];
    uint32_t bit = 1u << source;
    if (((held & bit) != 0) == on) return;
    held ^= bit;
    unsigned vk = kKeyOf[source];
    int &count = pressers_[vk];
    count += on ? 1 : -1;
    if (on && count == 1) {
        key_(vk, true, false);
        // Left, Right and Down repeat as held keys do; a turn and a pause
        // are one press per push of the button.
        if (vk != kVkUp && vk != kVkEscape) repeatAt_[vk] = SDL_GetTicks() + kRepeatDelayMs;
    } else if (!on && count == 0) {
        repeatAt_.erase(vk);
        key_(vk, false, false);
    }
}

void Gamepads::ReleaseAll(SDL_JoystickID pad) {
    for (int s = 0; s < kSources; ++s) Set(pad, static_cast<Source>(s), false);
    held_.erase(pad);
}

uint32_t Gamepads::NextRepeat() const {
    uint32_t next = 0;
    for (const auto &entry : repeatAt_)
        if (next == 0 || Before(entry.second, next)) next = entry.second;
    return next;
}

void Gamepads::Repeat(uint32_t now) {
    for (auto &entry : repeatAt_) {
        if (Before(now, entry.second)) continue;
        key_(entry.first, true, true);
        entry.second = now + kRepeatRateMs;
    }
}

}  // namespace sdlplat
