// The wait for the X display and the push of pixels past SDL, against an X
// server of the test's own and an SDL window on it.
// GoogleTest first: Xlib's macros (None among them) break its headers.
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/sdl/x11_input.h"
#include "platform/sdl/x11_present.h"
#include "tests/sdl/xsession.h"

using sdlplat::Picture;
using sdlplat::X11InputPending;
using sdlplat::X11Push;
using sdlplat::X11WaitForInput;

namespace {

// Each test gets an X server of its own and an SDL window on it. display_ and xwindow_ are
// borrowed from SDL, so Xlib calls here and SDL's own pump share one connection and one event
// queue; that is why the order of XSync, pump and wait matters in the tests.
class X11Window : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << "Xvfb did not start";
        // Both variables must be set before SDL_Init, which reads them to choose the video driver
        // and the server.
        setenv("DISPLAY", x_.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("x11 test", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        // SDL fills the info only when the caller has first written the version it was compiled
        // against.
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info));
        display_ = info.info.x11.display;
        xwindow_ = info.info.x11.window;
        // Mapping is asynchronous, so this polls for up to 200 x 10 ms = 2 s. XGetImage in PixelAt
        // fails on a window that is not viewable.
        for (int i = 0; i < 200 && !Viewable(); ++i) usleep(10 * 1000);
        ASSERT_TRUE(Viewable());
        Drain();
    }
    void TearDown() override {
        // TearDown runs even after a failed assertion in SetUp, so the window may still be null.
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    bool Viewable() {
        SDL_PumpEvents();
        XWindowAttributes a;
        return XGetWindowAttributes(display_, xwindow_, &a) && a.map_state == IsViewable;
    }
    // Reads and drops all the display has sent, for a start with nothing.
    void Drain() {
        // The round trip brings in every event the server has sent so far. False keeps them
        // queued, so that the pump hands them to SDL, whose queue is then emptied too.
        XSync(display_, False);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // A message to the window from another client, as the server delivers it.
    void SendFromAnotherClient() {
        ASSERT_TRUE(xtest::SendFromAnotherClient(x_.display(), xwindow_));
    }
    uint32_t PixelAt(int x, int y) {
        // The request follows earlier ones on the same connection, so it sees what they drew. The
        // failure value 0xFFFFFFFF can't equal a real pixel, which is masked to 24 bits.
        XImage *image = XGetImage(display_, xwindow_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFF;
        uint32_t p = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }

    xtest::Session x_;
    SDL_Window *window_ = nullptr;
    Display *display_ = nullptr;
    Window xwindow_ = 0;
};

TEST(X11Off, WithoutAnX11WindowOnlyAPumpCanTell) {
    // Without an X connection to ask, the answer is "maybe", so the caller has to pump. The wait
    // returns -1 for this, apart from 0 for time run out and 1 for input.
    EXPECT_TRUE(X11InputPending(nullptr));
    EXPECT_EQ(X11WaitForInput(nullptr, -1, 10), -1);
}

TEST_F(X11Window, AWaitWithNothingComingLastsItsTime) {
    EXPECT_FALSE(X11InputPending(window_));
    long long start = xtest::NowMs();
    EXPECT_EQ(X11WaitForInput(window_, -1, 100), 0);
    EXPECT_GE(xtest::NowMs() - start, 95);
}

TEST_F(X11Window, AByteOnTheWakeDescriptorEndsTheWaitAndIsTaken) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread waker([&]() {
        // The delay lets the wait below begin first; the byte written is the empty string's
        // terminating zero.
        usleep(50 * 1000);
        ASSERT_EQ(write(fds[1], "", 1), 1);
    });
    long long start = xtest::NowMs();
    EXPECT_EQ(X11WaitForInput(window_, fds[0], 5000), 1);
    EXPECT_LT(xtest::NowMs() - start, 2500);
    waker.join();
    // Taken: the next wait sleeps again.
    EXPECT_EQ(X11WaitForInput(window_, fds[0], 50), 0);
    close(fds[0]);
    close(fds[1]);
}

TEST_F(X11Window, AnEventFromTheServerEndsTheWaitUntilAPumpTakesIt) {
    SendFromAnotherClient();
    long long start = xtest::NowMs();
    EXPECT_EQ(X11WaitForInput(window_, -1, 5000), 1);
    EXPECT_LT(xtest::NowMs() - start, 2500);
    EXPECT_TRUE(X11InputPending(window_));
    // The wait only reports the event and leaves it queued; pumping is what clears the pending
    // state.
    SDL_PumpEvents();
    EXPECT_FALSE(X11InputPending(window_));
}

TEST_F(X11Window, EventsThatXlibHasReadAlreadyCount) {
    SendFromAnotherClient();
    // A round trip reads the event off the socket into Xlib's queue.
    XSync(display_, False);
    // QueuedAlready counts without touching the socket, which the event has now left. A wait that
    // watched the socket alone would sleep its full 5 s.
    ASSERT_GT(XEventsQueued(display_, QueuedAlready), 0);
    EXPECT_TRUE(X11InputPending(window_));
    long long start = xtest::NowMs();
    EXPECT_EQ(X11WaitForInput(window_, -1, 5000), 1);
    EXPECT_LT(xtest::NowMs() - start, 1000);
}

TEST_F(X11Window, APushPutsThePartWhereAskedAndNothingElse) {
    const int w = 20, h = 10;
    std::vector<uint32_t> pixels(w * h);
    // Every pixel differs and none is zero, so a shifted row or column shows; the largest, 200 x
    // 0x010203, still fits in 24 bits.
    for (int i = 0; i < w * h; ++i) pixels[i] = 0x010203u * static_cast<uint32_t>(i + 1);
    Picture from = {pixels.data(), w, h, w * 4, SDL_PIXELFORMAT_RGB888};
    uint32_t beside = PixelAt(29, 40);
    X11Push push;
    ASSERT_TRUE(push.Push(window_, from, {5, 2, 8, 4}, {30, 40}));
    XSync(display_, False);
    // The part's corner (5, 2) is index 2 * 20 + 5 = 45 and lands at (30, 40); its last pixel,
    // index 112, lands at (37, 43).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(PixelAt(30 + x, 40 + y), pixels[(2 + y) * w + 5 + x]) << x << ", " << y;
    EXPECT_EQ(PixelAt(29, 40), beside);
    push.Release();
}

TEST_F(X11Window, APushRefusesWhatItCannotSendAsItIs) {
    std::vector<uint32_t> pixels(200 * 100, 0x00FF00);
    X11Push push;
    struct Case {
        const char *what;
        Picture from;
        SDL_Rect part;
        // The value Push returns, which is not quite "pixels were drawn": a part wholly outside
        // the picture leaves nothing to send and still counts as done.
        bool sent;
    } cases[] = {
        {"16-bit pixels", {pixels.data(), 20, 10, 40, SDL_PIXELFORMAT_RGB565}, {0, 0, 4, 4}, false},
        {"blue and red swapped",
         {pixels.data(), 20, 10, 80, SDL_PIXELFORMAT_BGR888},
         {0, 0, 4, 4},
         false},
        {"a part too large to gain",
         {pixels.data(), 200, 100, 800, SDL_PIXELFORMAT_RGB888},
         {0, 0, 100, 50},
         false},
        {"no pixels", {nullptr, 20, 10, 80, SDL_PIXELFORMAT_RGB888}, {0, 0, 4, 4}, false},
        {"a part outside the picture",
         {pixels.data(), 20, 10, 80, SDL_PIXELFORMAT_RGB888},
         {30, 0, 4, 4},
         true},
    };
    // Every case aims at (0, 0), so this one pixel is where a wrongly sent part would begin.
    uint32_t before = PixelAt(0, 0);
    for (const Case &c : cases)
        EXPECT_EQ(push.Push(window_, c.from, c.part, {0, 0}), c.sent) << c.what;
    XSync(display_, False);
    EXPECT_EQ(PixelAt(0, 0), before) << "something was sent";
    push.Release();
}

}  // namespace
