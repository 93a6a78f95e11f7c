// sndPlaySoundA on RIFF WAVE images in memory. One sound plays at a time;
// a new one, or NULL, stops the one before.
#include <windows.h>
#include <mmsystem.h>

#include "platform/core/core.h"
#include "platform/core/formats.h"

namespace plat {

namespace {

const uint16_t kPcm = 1;
// When an image lies outside the program's resources its own header is
// all that bounds it; this caps what a broken header can make us read.
const size_t kLooseImageLimit = 16u << 20;

struct Playing {
    std::vector<uint8_t> samples;  // kept until the next call
    bool loop = false;
    bool active = false;
    uint32_t ends = 0;
};

Playing &Current() {
    static Playing playing;
    return playing;
}

size_t ImageLimit(const uint8_t *image) {
    for (const ResEntry &entry : ProgramResources()) {
        if (entry.data && image >= entry.data && image < entry.data + entry.size) {
            return static_cast<size_t>(entry.data + entry.size - image);
        }
    }
    return kLooseImageLimit;
}

bool StillPlaying() {
    Playing &playing = Current();
    if (!playing.active) return false;
    if (playing.loop) return true;
    return static_cast<int32_t>(Now() - playing.ends) < 0;
}

}  // namespace

void StopAllSound() {
    Current().active = false;
    if (Backend *backend = CurrentBackend()) backend->StopSound();
}

}  // namespace plat

using namespace plat;

extern "C" {

BOOL WINAPI sndPlaySoundA(LPCSTR sound, UINT flags) {
    if (!sound) {
        JournalCall("sndPlaySoundA", {static_cast<int64_t>(flags), 0});
        StopAllSound();
        return TRUE;
    }
    WaveImage wave;
    bool parsed = false;
    if (flags & SND_MEMORY) {
        const uint8_t *image = reinterpret_cast<const uint8_t *>(sound);
        parsed = ParseWave(image, ImageLimit(image), &wave);
    }
    JournalCall("sndPlaySoundA",
                {static_cast<int64_t>(flags), parsed ? static_cast<int64_t>(wave.imageBytes) : 0});
    // Sound files by name are not played: the program plays only its own
    // resources, and SND_NODEFAULT or not there is no default sound.
    if (!parsed || wave.format != kPcm || wave.channels == 0 || wave.sampleRate == 0 ||
        (wave.bitsPerSample != 8 && wave.bitsPerSample != 16)) {
        return FALSE;
    }
    if ((flags & SND_NOSTOP) && StillPlaying()) return FALSE;
    Playing &playing = Current();
    playing.samples.assign(wave.samples, wave.samples + wave.sampleBytes);
    SoundClip clip;
    clip.samples = playing.samples.data();
    clip.bytes = wave.sampleBytes;
    clip.sampleRate = wave.sampleRate;
    clip.channels = wave.channels;
    clip.bitsPerSample = wave.bitsPerSample;
    bool loop = (flags & SND_LOOP) != 0;
    // A loop never ends, so it is always played asynchronously.
    bool wait = !(flags & SND_ASYNC) && !loop;
    playing.loop = loop;
    playing.active = true;
    playing.ends = Now() + ClipDurationMs(clip);
    if (Backend *backend = CurrentBackend()) backend->PlaySound(clip, loop, wait);
    return TRUE;
}

}  // extern "C"
