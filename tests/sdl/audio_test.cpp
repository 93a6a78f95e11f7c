// The speaker against SDL's disk audio driver, which writes what the device
// would play into a file: a clip converted to its last frame, a blocking
// one-shot that lasts its clip, and a loop without a dip at its seam.
#include "platform/sdl/audio.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using sdlplat::Speaker;

namespace {

// A clip the game's way: 8 kHz, unsigned 8-bit mono; a steady level, so that
// the output is loud exactly where the clip plays.
std::vector<uint8_t> Steady(size_t frames) {
    return std::vector<uint8_t>(frames, 200);
}

plat::SoundClip Clip(const std::vector<uint8_t> &samples) {
    plat::SoundClip c;
    c.samples = samples.data();
    c.bytes = static_cast<uint32_t>(samples.size());
    c.sampleRate = 8000;
    c.channels = 1;
    c.bitsPerSample = 8;
    return c;
}

class SpeakerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tumbravu-audio-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        ASSERT_EQ(SDL_Init(0), 0);
    }
    void TearDown() override {
        SDL_Quit();
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    // Left channel of what was written, as signed 16-bit samples.
    std::vector<int> Output(const sdlplat::DeviceFormat &format) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<int> left;
        EXPECT_EQ(format.format, AUDIO_S16SYS);
        size_t frame = 2 * format.channels;
        for (size_t i = 0; i + frame <= bytes.size(); i += frame) {
            int16_t v;
            std::memcpy(&v, &bytes[i], 2);
            left.push_back(v);
        }
        return left;
    }
    std::string dir, path;
};

int LoudCount(const std::vector<int> &out, int threshold) {
    int n = 0;
    for (int v : out)
        if (v > threshold) ++n;
    return n;
}

}  // namespace

TEST_F(SpeakerTest, BlockingOneShotLastsItsClipAndIsConvertedToTheEnd) {
    std::vector<uint8_t> samples = Steady(800);  // 100 ms
    sdlplat::DeviceFormat format;
    {
        Speaker speaker;
        ASSERT_TRUE(speaker.Open());
        format = speaker.format();
        ASSERT_EQ(format.freq, 48000);
        uint32_t before = SDL_GetTicks();
        speaker.Play(Clip(samples), false, true);
        uint32_t took = SDL_GetTicks() - before;
        EXPECT_GE(took, 100u);
        EXPECT_LT(took, 100u + 400u);
        speaker.Stop();
    }
    std::vector<int> out = Output(format);
    // (200 - 128) * 256 at full level; half of it marks "playing".
    int loud = LoudCount(out, 9000);
    // 800 frames at 8 kHz are 4800 at 48 kHz; a converter that loses the
    // last 512 input frames would leave 1728.
    EXPECT_NEAR(loud, 4800, 24);
}

TEST_F(SpeakerTest, LoopHasNoDipAtTheSeamAndStopsAtOnce) {
    std::vector<uint8_t> samples = Steady(400);  // 50 ms, so many seams
    sdlplat::DeviceFormat format;
    {
        Speaker speaker;
        ASSERT_TRUE(speaker.Open());
        format = speaker.format();
        speaker.Play(Clip(samples), true, false);
        SDL_Delay(600);
        speaker.Stop();
        SDL_Delay(200);  // silence after the stop
    }
    std::vector<int> out = Output(format);
    size_t first = 0, last = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] > 9000) {
            if (!first) first = i;
            last = i;
        }
    ASSERT_GT(last, first);
    // At least ten seams went by...
    EXPECT_GT(last - first, 10u * 2400u);
    // ... and between the loop's start and its stop nothing dips, apart
    // from the converter's ripple at the very start.
    int dips = 0;
    for (size_t i = first + 64; i + 64 < last; ++i)
        if (out[i] < 16000) ++dips;
    EXPECT_EQ(dips, 0);
    // After the stop the rest is silence.
    EXPECT_GT(out.size() - last, 48000u * 100 / 1000);
}

TEST(SpeakerWithoutDevice, IsSilentButABlockingClipStillTakesItsTime) {
    std::vector<uint8_t> samples = Steady(1440);  // 180 ms, as long as the game-over sound
    Speaker speaker;                              // never opened: no device
    EXPECT_FALSE(speaker.HasDevice());
    uint32_t before = SDL_GetTicks();
    speaker.Play(Clip(samples), false, true);
    uint32_t took = SDL_GetTicks() - before;
    EXPECT_GE(took, 180u);
    EXPECT_LT(took, 180u + 200u);
    before = SDL_GetTicks();
    speaker.Play(Clip(samples), true, false);  // a loop does not block
    speaker.Stop();
    EXPECT_LT(SDL_GetTicks() - before, 50u);
}

// What the speaker does with its device when asked to rest a while after
// each way a sound can end or go on.
struct RestCase {
    const char *what;
    bool loop;       // the clip loops (else it is played to its end first)
    bool stop;       // the loop is stopped at once
    uint32_t after;  // ms after that, asking to rest
    bool open;       // the device is still open then
};

class SpeakerRest : public SpeakerTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(SpeakerRest, ClosesTheDeviceOnlyAfterAQuietMoment) {
    const RestCase &c = GetParam();
    std::vector<uint8_t> samples = Steady(800);  // 100 ms
    Speaker speaker;
    ASSERT_TRUE(speaker.Open());
    speaker.Play(Clip(samples), c.loop, !c.loop);
    if (c.stop) speaker.Stop();
    int again = speaker.Rest(SDL_GetTicks() + c.after);
    EXPECT_EQ(speaker.DeviceOpen(), c.open);
    // Asked again when the rest would end, unless nothing can end it.
    if (c.open && !(c.loop && !c.stop))
        EXPECT_GT(again, 0);
    else
        EXPECT_EQ(again, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeakerRest,
    ::testing::Values(RestCase{"OneShotJustOver", false, false, 0, true},
                      RestCase{"OneShotOverNotLongAgo", false, false, sdlplat::kSpeakerRestMs / 2,
                               true},
                      RestCase{"OneShotLongOver", false, false, sdlplat::kSpeakerRestMs, false},
                      RestCase{"LoopGoingOn", true, false, 10 * sdlplat::kSpeakerRestMs, true},
                      RestCase{"LoopStoppedJustNow", true, true, 0, true},
                      RestCase{"LoopStoppedLongAgo", true, true, sdlplat::kSpeakerRestMs, false}),
    [](const ::testing::TestParamInfo<RestCase> &p) { return std::string(p.param.what); });

// The first clip after a rest opens the device again and is in its first
// fill. SDL's thread may hand out one buffer of silence before it asks for
// that fill, so a buffer (21 ms) and the open are the longest a first sound
// waits: within 30 ms.
bool StartsInTheFirstFillSoon(const Speaker &speaker) {
    Speaker::Start start = speaker.lastStart();
    const sdlplat::DeviceFormat &f = speaker.format();
    EXPECT_LE(f.samples * 1000 / f.freq, 22) << "a device buffer, ms";
    EXPECT_EQ(start.fill, 1u) << "the clip waited for a later fill of the opened device";
    EXPECT_GE(start.us, 0) << "the clip was never handed to the device";
    return start.fill == 1 && start.us >= 0 && f.samples * 1000 / f.freq <= 22;
}

TEST_F(SpeakerTest, AClipAfterARestReopensTheDeviceAndIsItsFirstFill) {
    std::vector<uint8_t> samples = Steady(800);  // 100 ms
    sdlplat::DeviceFormat format;
    {
        Speaker speaker;
        ASSERT_TRUE(speaker.Open());
        EXPECT_EQ(speaker.Rest(SDL_GetTicks() + sdlplat::kSpeakerRestMs), -1);
        ASSERT_FALSE(speaker.DeviceOpen());
        // The disk driver starts its file again when opened: what it holds
        // from now on is what the reopened device played.
        speaker.Play(Clip(samples), false, true);
        EXPECT_TRUE(speaker.DeviceOpen());
        StartsInTheFirstFillSoon(speaker);
        std::printf("first sound after a rest started after %lld us\n", speaker.lastStart().us);
        format = speaker.format();
    }
    EXPECT_NEAR(LoudCount(Output(format), 9000), 4800, 24);
}

// Plays, stops and rests in a random order at random moments, against the
// audio thread that the device opens and closes: every round ends with a
// clip heard whole through a device open or opened for it. The rounds come
// from TUMBRAVU_SPEAKER_ROUNDS (tests/sdl/speaker_rounds.sh runs many), the
// seed from TUMBRAVU_SPEAKER_SEED.
TEST_F(SpeakerTest, RandomPlaysStopsAndRestsLeaveADeviceThatPlaysTheNextClip) {
    const char *roundsText = std::getenv("TUMBRAVU_SPEAKER_ROUNDS");
    const char *seedText = std::getenv("TUMBRAVU_SPEAKER_SEED");
    int rounds = roundsText ? std::atoi(roundsText) : 12;
    unsigned seed = seedText ? static_cast<unsigned>(std::atol(seedText)) : std::time(nullptr);
    std::printf("%d rounds, seed %u\n", rounds, seed);
    std::srand(seed);
    std::vector<uint8_t> shortClip = Steady(80), longClip = Steady(400);
    int failures = 0;
    std::vector<long long> startsUs;
    for (int round = 0; round < rounds; ++round) {
        sdlplat::DeviceFormat format;
        {
            Speaker speaker;
            ASSERT_TRUE(speaker.Open());
            for (int step = 0; step < 6; ++step) {
                switch (std::rand() % 4) {
                    case 0:
                        speaker.Play(Clip(std::rand() % 2 ? shortClip : longClip), true, false);
                        break;
                    case 1:
                        speaker.Play(Clip(shortClip), false, false);
                        break;
                    case 2:
                        speaker.Stop();
                        break;
                    default:
                        // Now, or as if a quiet moment had passed.
                        speaker.Rest(SDL_GetTicks() + (std::rand() % 2) * sdlplat::kSpeakerRestMs);
                        break;
                }
                SDL_Delay(static_cast<Uint32>(std::rand() % 30));
            }
            speaker.Stop();
            speaker.Rest(SDL_GetTicks() + sdlplat::kSpeakerRestMs);
            EXPECT_FALSE(speaker.DeviceOpen()) << "round " << round;
            // The disk driver starts its file again at the open: the clip
            // played now is all it holds.
            std::vector<uint8_t> last = Steady(800);
            speaker.Play(Clip(last), false, true);
            if (!StartsInTheFirstFillSoon(speaker)) {
                ++failures;
                ADD_FAILURE() << "round " << round;
            }
            startsUs.push_back(speaker.lastStart().us);
            format = speaker.format();
        }
        int loud = LoudCount(Output(format), 9000);
        if (std::abs(loud - 4800) > 24) {
            ++failures;
            ADD_FAILURE() << "round " << round << ": " << loud << " loud frames of 4800";
        }
    }
    std::sort(startsUs.begin(), startsUs.end());
    std::printf(
        "%d rounds, %d failures; first sound after the open: median %lld us, "
        "slowest %lld us\n",
        rounds, failures, startsUs[startsUs.size() / 2], startsUs.back());
}
