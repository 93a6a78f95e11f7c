// When the display and a window may still be used, against an X server of
// the test's own: a window another client destroyed, and the server gone.
// Each case runs in a child process of its own, since SDL's video cannot be
// shut down once its display or a window has gone.
// GoogleTest first: Xlib's macros (None among them) break its headers.
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include "platform/sdl/display_state.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_input.h"
#include "tests/sdl/xsession.h"

using sdlplat::DisplayState;
using xtest::NowMs;

namespace {

// Ends the child with a message its parent matches; 0 when all held.
#define CHILD_CHECK(condition, message)                    \
    do {                                                   \
        if (!(condition)) {                                \
            std::fprintf(stderr, "failed: %s\n", message); \
            _exit(1);                                      \
        }                                                  \
    } while (0)

class DisplayStateOnX : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << "Xvfb did not start";
        setenv("DISPLAY", x_.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    // In the child: SDL up with one shown window, watched by `state_`;
    // `kept_` keeps it for the calls that still name it after it is let go.
    void OpenWatched() {
        DisplayState *state = &state_;
        CHILD_CHECK(SDL_Init(SDL_INIT_VIDEO) == 0, "SDL_Init");
        sdlplat::KeepGoingAfterXErrors();
        window_ = SDL_CreateWindow("display state test", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
        CHILD_CHECK(window_ != nullptr, "no window");
        sdlplat::SurviveDisplayLoss(window_);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        state->Track(&window_, &renderer_);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        CHILD_CHECK(SDL_GetWindowWMInfo(window_, &info), "no X11 window");
        xwindow_ = info.info.x11.window;
        kept_ = window_;
        SDL_PumpEvents();
    }

    xtest::Session x_;
    DisplayState state_;
    SDL_Window *kept_ = nullptr;
    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr;
    unsigned long xwindow_ = 0;
};

}  // namespace

TEST_F(DisplayStateOnX, AWindowDestroyedByAnotherClientIsFoundAndLeftAlone) {
    EXPECT_EXIT(
        {
            OpenWatched();
            CHILD_CHECK(state_.FoundDestroyed(window_) == 0, "a live window taken for destroyed");
            CHILD_CHECK(x_.DestroyFromOutside(std::to_string(xwindow_)), "no other client");
            CHILD_CHECK(state_.FoundDestroyed(window_) == xwindow_, "the destruction not found");
            CHILD_CHECK(state_.DestroyedElsewhere(xwindow_) == &window_, "not the watched slot");
            CHILD_CHECK(window_ == nullptr && renderer_ == nullptr, "handles kept_");
            CHILD_CHECK(state_.Live(), "the display taken for lost");
            // SDL would wait for ever for this window's unmapping.
            state_.Destroy(&window_, &renderer_);
            CHILD_CHECK(state_.LeftAny(), "not said to be left");
            // The display serves on: another window comes and goes as usual.
            SDL_Window *next = SDL_CreateWindow("next", 0, 0, 32, 32, SDL_WINDOW_SHOWN);
            SDL_Renderer *nextRenderer = nullptr;
            CHILD_CHECK(next != nullptr, "no second window");
            state_.Track(&next, &nextRenderer);
            state_.Destroy(&next, &nextRenderer);
            CHILD_CHECK(next == nullptr, "the second window not destroyed");
            CHILD_CHECK(SDL_GetWindowID(kept_) != 0, "the window left is freed");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DisplayStateOnX, TheServerGoneIsSeenAtTheSocketAndEveryWindowIsLetGo) {
    EXPECT_EXIT(
        {
            OpenWatched();
            CHILD_CHECK(state_.Connected(), "not connected at the start");
            CHILD_CHECK(sdlplat::X11Nap(kept_, -1, 50) == 0, "a nap ended early");
            x_.EndServer();
            long long start = NowMs();
            // The nap ends at the hang-up and reads nothing: Xlib never
            // sees the broken connection.
            CHILD_CHECK(sdlplat::X11Nap(kept_, -1, 5000) == sdlplat::kX11HungUp,
                        "a nap slept through the hang-up");
            CHILD_CHECK(!sdlplat::DisplayLost(), "Xlib read the hang-up");
            CHILD_CHECK(!state_.Connected(), "the hang-up not seen");
            CHILD_CHECK(window_ == nullptr && renderer_ == nullptr, "handles kept_");
            CHILD_CHECK(state_.LeftAny(), "not said to be left");
            CHILD_CHECK(sdlplat::X11WaitForInput(kept_, -1, 5000) == sdlplat::kX11HungUp,
                        "the wait slept through the hang-up");
            CHILD_CHECK(NowMs() - start < 1000, "slow to see the hang-up");
            // Also what comes afterwards is let go at once.
            SDL_Window *late = kept_;
            SDL_Renderer *lateRenderer = nullptr;
            state_.Track(&late, &lateRenderer);
            CHILD_CHECK(late == nullptr, "a window watched after the loss is kept_");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DisplayStateOnX, ANapWakesForWhatTheDisplaySendsAndFindsADestructionThere) {
    EXPECT_EXIT(
        {
            OpenWatched();
            // Another client's message to the window wakes the nap, which
            // reads nothing; what was read is not taken for a destruction.
            CHILD_CHECK(xtest::SendFromAnotherClient(x_.display(), xwindow_), "no other client");
            CHILD_CHECK(sdlplat::X11Nap(kept_, -1, 5000) == 1, "the nap missed the message");
            CHILD_CHECK(state_.DestroyedInQueue() == 0, "a message taken for a destruction");
            CHILD_CHECK(x_.DestroyFromOutside(std::to_string(xwindow_)), "no other client");
            CHILD_CHECK(sdlplat::X11Nap(kept_, -1, 5000) == 1, "the nap missed the destruction");
            CHILD_CHECK(state_.DestroyedInQueue() == xwindow_, "the destruction not found");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DisplayStateOnX, OnTheWayOutNoWindowIsUsed) {
    EXPECT_EXIT(
        {
            OpenWatched();
            state_.Ending();
            CHILD_CHECK(!state_.Live(), "still live on the way out");
            CHILD_CHECK(window_ == nullptr && renderer_ == nullptr, "handles kept_");
            CHILD_CHECK(state_.LeftAny(), "not said to be left");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
