#include "platform/sdl/sdl_backend.h"

#include <cstdarg>
#include <cstdlib>

#include "platform/sdl/alsa_quiet.h"
#include "platform/sdl/font_choice.h"

namespace sdlplat {

namespace {

const int kFontPixels = 12;  // 9 points at 96 dpi

}  // namespace

SdlBackend::SdlBackend()
    : gamepads_([this](unsigned vk, bool down, bool repeat) { KeyInput(vk, down, repeat, false); }),
      tracker_(&layout_),
      measure_([this](const std::string &s) { return TextWidth(s); }) {
    const char *trace = std::getenv("TUMBRAVU_SDL_TRACE");
    if (trace && *trace) trace_ = std::fopen(trace, "a");
}

SdlBackend::~SdlBackend() {
    ModalClosed();
    WindowDestroyed();
    if (trace_) std::fclose(trace_);
}

bool SdlBackend::Init() {
    FontChoice choice = FcInit() ? ChooseUiFont(nullptr) : FontChoice();
    if (!choice.coversJapanese) std::fputs(kMissingJapaneseFont, stderr);
    font_.Open(choice.file, kFontPixels);
    // X events as they come, to hear of the main window's destruction.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (!speaker_.Open()) std::fputs(kNoSoundDevice, stderr);
    return true;
}

int SdlBackend::TextWidth(const std::string &utf8) {
    // Without a font nothing is drawn, but the layouts still need sizes.
    return font_.ok() ? font_.Width(utf8) : 7 * static_cast<int>(utf8.size());
}

void SdlBackend::Trace(const char *format, ...) {
    if (!trace_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(trace_, format, args);
    va_end(args);
    std::fputc('\n', trace_);
    std::fflush(trace_);
}

}  // namespace sdlplat
