#include "platform/sdl/audio.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/alsa_quiet.h"

namespace sdlplat {

Speaker::~Speaker() {
    CloseDevice();
    if (drained_) SDL_DestroySemaphore(drained_);
    for (Converted *c : clips_) delete c;
}

bool Speaker::Open() {
    QuietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    drained_ = SDL_CreateSemaphore(0);
    found_ = OpenDevice();
    if (!found_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return found_;
}

bool Speaker::OpenDevice() {
    DeviceFormat want = {};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // 21 ms a buffer: the device's thread may hand out one buffer of
    // silence before the first clip after an open, and a stop is heard at
    // once; still few wake-ups while a sound plays.
    want.samples = 1024;
    want.callback = &Speaker::Callback;
    want.userdata = this;
    DeviceFormat had = have_;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device_ == 0) return false;
    paused_ = true;  // as SDL opens it
    fills_ = 0;
    // Clips converted for another format are of no use now.
    if (had.freq != have_.freq || had.format != have_.format || had.channels != have_.channels) {
        for (Converted *c : clips_) delete c;
        clips_.clear();
    }
    quietFrom_ = SDL_GetTicks();
    return true;
}

void Speaker::CloseDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    current_ = nullptr;
    signalDrain_ = false;
}

uint32_t Speaker::BufferMs() const {
    return have_.freq > 0 ? (have_.samples * 1000u + have_.freq - 1) / have_.freq : 0;
}

Speaker::Start Speaker::lastStart() const {
    if (!device_) return start_;
    SDL_LockAudioDevice(device_);
    Start start = start_;
    SDL_UnlockAudioDevice(device_);
    return start;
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
    ++fills_;
    if (current_ && position_ == 0 && start_.us < 0) {
        uint64_t ticks = SDL_GetPerformanceCounter() - playCounter_;
        start_.us = static_cast<long long>(ticks * 1000000 / SDL_GetPerformanceFrequency());
        start_.fill = fills_;
    }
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
    uint64_t called = SDL_GetPerformanceCounter();
    if (found_ && !device_ && !OpenDevice()) found_ = false;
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
    playCounter_ = called;
    start_ = Start();
    while (SDL_SemTryWait(drained_) == 0) {
    }
    SDL_UnlockAudioDevice(device_);
    uint32_t bufferMs = BufferMs();
    // Heard to its end one buffer after the callback handed out its last
    // frame; a loop keeps the device until it is stopped.
    quietFrom_ = SDL_GetTicks() + (c ? plat::ClipDurationMs(clip) : 0) + bufferMs;
    if (!c) {
        if (wait) SDL_Delay(plat::ClipDurationMs(clip));
        return;
    }
    // Unpaused once, when the first clip is in place, and then never paused
    // again: the callback plays silence itself. A device that was still
    // paused when its thread first asked has played one buffer of silence.
    if (paused_) {
        SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
    }
    if (wait && !loop) {
        SDL_SemWaitTimeout(drained_, plat::ClipDurationMs(clip) + 4 * bufferMs + 500);
        SDL_Delay(bufferMs);
        quietFrom_ = SDL_GetTicks();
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
    quietFrom_ = SDL_GetTicks();
}

int Speaker::Rest(uint32_t now) {
    if (!device_) return -1;
    SDL_LockAudioDevice(device_);
    bool playing = current_ != nullptr;
    bool looping = playing && loop_;
    SDL_UnlockAudioDevice(device_);
    if (looping) return -1;
    // A clip still playing past its expected end (a slow device) is given
    // another rest's time.
    if (playing && static_cast<int32_t>(now - quietFrom_) >= 0) quietFrom_ = now;
    int32_t left = static_cast<int32_t>(quietFrom_ + kSpeakerRestMs - now);
    if (left > 0) return left;
    CloseDevice();
    return -1;
}

}  // namespace sdlplat
