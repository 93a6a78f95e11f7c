// Sound through the page's Web Audio.
#include "platform/web/web_backend.h"

namespace webplat {

void WebBackend::PlaySound(const plat::SoundClip &clip, bool loop, bool wait) {
    if (loop)
        PagePlayLoop(clip);
    else
        PagePlayOnce(clip, wait);
}

void WebBackend::StopSound() {
    PageStopSound();
}

}  // namespace webplat
