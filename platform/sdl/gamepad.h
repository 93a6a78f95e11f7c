// Game controllers as a second keyboard: the D-pad and the left stick are
// the arrow keys, A turns (Up), Start pauses (Escape). Controllers plugged
// in while the program runs are taken at once.
#ifndef TUMBRAVU_PLATFORM_SDL_GAMEPAD_H
#define TUMBRAVU_PLATFORM_SDL_GAMEPAD_H

#include <SDL.h>
#include <cstdint>
#include <functional>
#include <map>

namespace sdlplat {

class Gamepads {
  public:
    // `key` gets a virtual key's press (down, with repeat set for the
    // presses a held direction repeats) and its release.
    using KeyFn = std::function<void(unsigned vk, bool down, bool repeat)>;
    explicit Gamepads(KeyFn key);
    ~Gamepads();
    Gamepads(const Gamepads &) = delete;
    Gamepads &operator=(const Gamepads &) = delete;

    // Takes the controller events; false for any other event.
    bool Handle(const SDL_Event &event);
    // A held direction repeats like a held key: after 500 ms, every 33 ms.
    // The time of the next repeat, or 0 when nothing is held.
    uint32_t NextRepeat() const;
    void Repeat(uint32_t now);

  private:
    // What holds a key down: a button or one direction of the stick.
    enum Source {
        kDpadUp,
        kDpadDown,
        kDpadLeft,
        kDpadRight,
        kButtonA,
        kStart,
        kStickUp,
        kStickDown,
        kStickLeft,
        kStickRight,
        kSources
    };
    struct ButtonSource {
        Uint8 button;
        Source source;
    };
    static const ButtonSource kButtons[];

    void Set(SDL_JoystickID pad, Source source, bool on);
    void ReleaseAll(SDL_JoystickID pad);

    KeyFn key_;
    std::map<SDL_JoystickID, SDL_GameController *> open_;
    std::map<SDL_JoystickID, uint32_t> held_;  // bit per Source, by controller
    std::map<unsigned, int> pressers_;         // sources holding each key
    std::map<unsigned, uint32_t> repeatAt_;    // held directions' next repeat
};

}  // namespace sdlplat

#endif
