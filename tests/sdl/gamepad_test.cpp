// Game controllers through SDL's own mapping, driven as SDL's virtual
// joysticks: what a press of each control becomes as keys.
#include "platform/sdl/gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One call of the callback given to Gamepads. The tests compare whole sequences of these, so an
// extra, missing or swapped key fails them as surely as a wrong one.
struct Key {
    unsigned vk;
    bool down;
    bool repeat;
    bool operator==(const Key &o) const {
        return vk == o.vk && down == o.down && repeat == o.repeat;
    }
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison readably: a
// repeated kDown shows as "down 40 repeat", the key in decimal.
std::ostream &operator<<(std::ostream &out, const Key &k) {
    return out << (k.down ? "down " : "up ") << k.vk << (k.repeat ? " repeat" : "");
}

const unsigned kEscape = 0x1B, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;

class GamepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // Made before any controller is attached, so a controller can reach it only through the
        // events Pump hands over.
        pads = new sdlplat::Gamepads([this](unsigned vk, bool down, bool repeat) {
            keys.push_back({vk, down, repeat});
        });
    }
    void TearDown() override {
        // Deleted while SDL is still up. If SetUp stopped at its assertion this is null, which
        // delete accepts.
        delete pads;
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SDL_Quit();
    }
    // A controller plugged in now, after the program has started.
    void PlugIn() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With every axis and button present, SDL's controller enumerators serve directly as the
        // raw indexes that Button and Axis pass.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        // The arrival event must be handled before the lookup below, which finds only joysticks
        // that are already open. The test never opens the controller itself.
        Pump();
        joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(joystick, nullptr) << "the controller was not opened when it arrived";
    }
    void Pump() {
        // The SetVirtual calls only store a state; this update turns the changes into events for
        // the loop to drain.
        SDL_GameControllerUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event)) pads->Handle(event);
    }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        Pump();
    }
    void Axis(SDL_GameControllerAxis a, int value) {
        SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(value));
        Pump();
    }

    sdlplat::Gamepads *pads = nullptr;
    int device = -1;
    SDL_Joystick *joystick = nullptr;
    std::vector<Key> keys;
};

}  // namespace

TEST_F(GamepadTest, ButtonsAreTheGamesKeys) {
    PlugIn();
    const struct {
        SDL_GameControllerButton button;
        unsigned vk;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kRight},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDown},
        {SDL_CONTROLLER_BUTTON_A, kUp},           {SDL_CONTROLLER_BUTTON_START, kEscape},
    };
    for (const auto &c : cases) {
        // A and the D-pad's up share kUp, so each row starts from an empty list with its button
        // let go.
        keys.clear();
        Button(c.button, true);
        Button(c.button, false);
        EXPECT_EQ(keys, (std::vector<Key>{{c.vk, true, false}, {c.vk, false, false}}))
            << SDL_GameControllerGetStringForButton(c.button);
    }
    // Buttons the game has no key for stay silent.
    keys.clear();
    Button(SDL_CONTROLLER_BUTTON_B, true);
    Button(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_TRUE(keys.empty());
}

TEST_F(GamepadTest, TheStickPushedPastHalfWayHoldsAnArrowUntilLetGo) {
    PlugIn();
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 12000);  // not yet past half way
    EXPECT_TRUE(keys.empty());
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);  // down: a held fast drop
    // The threshold depends on the direction: 12000 is too little to press (half is about 16384)
    // but enough to keep holding (a third is about 10922).
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 12000);  // still held above a third
    EXPECT_EQ(keys, (std::vector<Key>{{kDown, true, false}}));
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    // No centre position is reported in between, so this single move must release kLeft before it
    // presses kRight.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);  // straight across to the other side
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(keys, (std::vector<Key>{{kDown, true, false},
                                      {kDown, false, false},
                                      {kLeft, true, false},
                                      {kLeft, false, false},
                                      {kRight, true, false},
                                      {kRight, false, false}}));
}

TEST_F(GamepadTest, AKeyHeldByTwoControlsIsReleasedWithTheLast) {
    PlugIn();
    Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    // The stick still holds kDown, so no release may come yet; nor did the stick's own push give a
    // second press.
    Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    EXPECT_EQ(keys, (std::vector<Key>{{kDown, true, false}}));
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(keys, (std::vector<Key>{{kDown, true, false}, {kDown, false, false}}));
}

TEST_F(GamepadTest, AHeldDirectionRepeatsAsAKeyDoesAndUnpluggingReleasesIt) {
    PlugIn();
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    uint32_t first = pads->NextRepeat();
    // Zero means that no repeat is pending, and would make first - 1 wrap round.
    ASSERT_NE(first, 0u);
    pads->Repeat(first - 1);  // not yet
    pads->Repeat(first);
    // Times are passed in, so nothing waits. Only kLeft repeats, though A is held too and was
    // pressed later.
    pads->Repeat(first + 33);
    EXPECT_EQ(
        keys,
        (std::vector<Key>{
            {kLeft, true, false}, {kUp, true, false}, {kLeft, true, true}, {kLeft, true, true}}));
    keys.clear();
    SDL_JoystickDetachVirtual(device);
    // Keeps TearDown from detaching the same device again.
    device = -1;
    Pump();
    // Both held keys must be released, in either order.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(pads->NextRepeat(), 0u);
    for (const Key &k : keys) EXPECT_FALSE(k.down);
}
