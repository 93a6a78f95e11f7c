#include "platform/sdl/audio.h"

#include <cstring>

namespace sdlplat {

uint32_t ClipMs(const plat::SoundClip &clip) {
    uint32_t frameBytes = clip.channels * ((clip.bitsPerSample + 7) / 8);
    if (frameBytes == 0 || clip.sampleRate == 0) return 0;
    uint64_t frames = clip.bytes / frameBytes;
    return static_cast<uint32_t>((frames * 1000 + clip.sampleRate - 1) / clip.sampleRate);
}

Speaker::~Speaker() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (drained_) SDL_DestroySemaphore(drained_);
    for (Converted *c : clips_) delete c;
}

bool Speaker::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want = {};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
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

const Speaker::Converted *Speaker::Convert(const plat::SoundClip &clip) {
    for (const Converted *c : clips_)
        if (c->source == clip.samples && c->sourceBytes == clip.bytes &&
            c->rate == clip.sampleRate && c->channels == clip.channels &&
            c->bits == clip.bitsPerSample)
            return c;
    SDL_AudioFormat from;
    if (clip.bitsPerSample == 8)
        from = AUDIO_U8;
    else if (clip.bitsPerSample == 16)
        from = AUDIO_S16LSB;
    else
        return nullptr;
    if (clip.channels == 0 || clip.sampleRate == 0) return nullptr;
    uint32_t frameBytes = clip.channels * (clip.bitsPerSample / 8);
    uint32_t bytes = clip.bytes / frameBytes * frameBytes;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(clip.channels),
                          static_cast<int>(clip.sampleRate), have_.format, have_.channels,
                          have_.freq) < 0)
        return nullptr;
    Converted *c = new Converted;
    c->source = clip.samples;
    c->sourceBytes = clip.bytes;
    c->rate = clip.sampleRate;
    c->channels = clip.channels;
    c->bits = clip.bitsPerSample;
    c->data.resize(static_cast<size_t>(bytes) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    if (bytes > 0) std::memcpy(c->data.data(), clip.samples, bytes);
    cvt.buf = c->data.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && bytes > 0) {
        if (SDL_ConvertAudio(&cvt) != 0) {
            delete c;
            return nullptr;
        }
        c->data.resize(static_cast<size_t>(cvt.len_cvt));
    } else {
        c->data.resize(bytes);
    }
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
        if (wait) SDL_Delay(ClipMs(clip));
        return;
    }
    const Converted *c = Convert(clip);
    SDL_LockAudioDevice(device_);
    current_ = c;
    position_ = 0;
    loop_ = loop;
    signalDrain_ = wait && !loop && c;
    while (SDL_SemTryWait(drained_) == 0) {
    }
    SDL_UnlockAudioDevice(device_);
    if (!c) {
        if (wait) SDL_Delay(ClipMs(clip));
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
        SDL_SemWaitTimeout(drained_, ClipMs(clip) + 4 * bufferMs + 500);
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
