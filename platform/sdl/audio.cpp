#include "platform/sdl/audio.h"

#include <algorithm>
#include <cstring>

namespace sdlplat {

Speaker::~Speaker() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (drained_) SDL_DestroySemaphore(drained_);
    for (Converted *c : clips_) delete c;
}

bool Speaker::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    DeviceFormat want = {};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // 43 ms a buffer: few wake-ups, and a stop is still heard at once.
    want.samples = 2048;
    want.callback = &Speaker::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    drained_ = SDL_CreateSemaphore(0);
    return true;
}

const Speaker::Converted *Speaker::Convert(const plat::SoundClip &clip, bool loop) {
    for (const Converted *c : clips_)
        if (c->source == clip.samples && c->sourceBytes == clip.bytes &&
            c->rate == clip.sampleRate && c->channels == clip.channels &&
            c->bits == clip.bitsPerSample && c->loop == loop)
            return c;
    SDL_AudioFormat from;
    if (clip.bitsPerSample == 8)
        from = AUDIO_U8;
    else if (clip.bitsPerSample == 16)
        from = AUDIO_S16LSB;
    else
        return nullptr;
    if (clip.channels == 0 || clip.sampleRate == 0 || !clip.samples) return nullptr;
    uint32_t frameBytes = clip.channels * (clip.bitsPerSample / 8);
    uint32_t frames = clip.bytes / frameBytes;
    if (frames == 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(clip.channels),
                          static_cast<int>(clip.sampleRate), have_.format, have_.channels,
                          have_.freq) < 0)
        return nullptr;

    // A looped clip is converted with its own end before it and its own
    // start after it, and the middle kept: the resampler then sees the
    // seam as the player will hear it, instead of silence on either side.
    uint32_t pad = loop ? std::min<uint32_t>(frames, 64) : 0;
    std::vector<uint8_t> input;
    input.reserve(static_cast<size_t>(frames + 2 * pad) * frameBytes);
    const uint8_t *src = clip.samples;
    input.insert(input.end(), src + (frames - pad) * frameBytes, src + frames * frameBytes);
    input.insert(input.end(), src, src + frames * frameBytes);
    input.insert(input.end(), src, src + pad * frameBytes);
    uint32_t inBytes = static_cast<uint32_t>(input.size());

    std::vector<uint8_t> work(static_cast<size_t>(inBytes) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), input.data(), inBytes);
    size_t outBytes = inBytes;
    if (cvt.needed) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(inBytes);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        outBytes = static_cast<size_t>(cvt.len_cvt);
    }
    size_t outFrame = static_cast<size_t>(have_.channels) * (SDL_AUDIO_BITSIZE(have_.format) / 8);
    size_t totalFrames = outFrame ? outBytes / outFrame : 0;
    double ratio = static_cast<double>(totalFrames) / (frames + 2 * pad);
    size_t from0 = static_cast<size_t>(pad * ratio + 0.5);
    size_t count = loop ? static_cast<size_t>(frames * ratio + 0.5) : totalFrames;
    if (from0 + count > totalFrames) count = totalFrames - std::min(from0, totalFrames);

    Converted *c = new Converted;
    c->source = clip.samples;
    c->sourceBytes = clip.bytes;
    c->rate = clip.sampleRate;
    c->channels = clip.channels;
    c->bits = clip.bitsPerSample;
    c->loop = loop;
    c->data.assign(work.begin() + from0 * outFrame, work.begin() + (from0 + count) * outFrame);
    clips_.push_back(c);
    return c;
}

void Speaker::Callback(void *self, Uint8 *stream, int len) {
    static_cast<Speaker *>(self)->Fill(stream, len);
}

void Speaker::Fill(Uint8 *stream, int len) {
    size_t at = 0;
    size_t want = static_cast<size_t>(len);
    while (current_ && at < want) {
        size_t size = current_->data.size();
        if (position_ >= size) {
            if (loop_ && size > 0) {
                position_ = 0;  // the seam: the clip's first frame follows its last
                continue;
            }
            current_ = nullptr;
            break;
        }
        size_t n = std::min(want - at, size - position_);
        std::memcpy(stream + at, current_->data.data() + position_, n);
        at += n;
        position_ += n;
    }
    if (at < want) std::memset(stream + at, have_.silence, want - at);
    if (!current_ && signalDrain_) {
        signalDrain_ = false;
        SDL_SemPost(drained_);
    }
}

void Speaker::Play(const plat::SoundClip &clip, bool loop, bool wait) {
    if (!device_) {
        if (wait) SDL_Delay(plat::ClipDurationMs(clip));
        return;
    }
    const Converted *c = Convert(clip, loop);
    SDL_LockAudioDevice(device_);
    current_ = c;
    position_ = 0;
    loop_ = loop;
    signalDrain_ = wait && !loop && c;
    while (SDL_SemTryWait(drained_) == 0) {
    }
    SDL_UnlockAudioDevice(device_);
    if (!c) {
        if (wait) SDL_Delay(plat::ClipDurationMs(clip));
        return;
    }
    if (paused_) {
        SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
    }
    if (wait && !loop) {
        // The callback has handed out the clip's last frame; one device
        // buffer later it has been heard.
        uint32_t bufferMs =
            have_.freq > 0 ? (have_.samples * 1000u + have_.freq - 1) / have_.freq : 0;
        SDL_SemWaitTimeout(drained_, plat::ClipDurationMs(clip) + 4 * bufferMs + 500);
        SDL_Delay(bufferMs);
    }
}

void Speaker::Stop() {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    current_ = nullptr;
    position_ = 0;
    loop_ = false;
    signalDrain_ = false;
    SDL_UnlockAudioDevice(device_);
    // An idle device is paused, so that silence costs no wake-ups.
    SDL_PauseAudioDevice(device_, 1);
    paused_ = true;
}

}  // namespace sdlplat
