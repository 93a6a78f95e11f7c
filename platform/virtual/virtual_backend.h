// The headless backend behind the vt test API: virtual milliseconds,
// scripted input delivered as the clock reaches it, frames in memory and a
// journal of the platform calls.
#ifndef TUMBRAVU_PLATFORM_VIRTUAL_VIRTUAL_BACKEND_H
#define TUMBRAVU_PLATFORM_VIRTUAL_VIRTUAL_BACKEND_H

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/virtual/vt.h"

namespace vt {

// Whether virtual time `a` comes before `b`, across the wrap of the clock.
inline bool Before(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) < 0;
}

struct Scripted {
    uint32_t at = 0;
    uint64_t order = 0;
    int modalDepth = 0;  // > 0: an answer to the modal open at that depth
    plat::InputEvent event;
};

struct Answer {
    bool ok = false;
    std::string text;  // code page 932
    std::function<void()> whileOpen;
};

class VirtualBackend : public plat::Backend {
  public:
    uint32_t clock = 0;
    int64_t calendar = 0;
    // Scripted input by time, then by order of scripting; answers to open
    // modals apart, as they are few and go when their modal closes.
    std::deque<Scripted> script;
    std::vector<Scripted> modalAnswers;
    std::function<bool()> feed;  // reads more of the script on demand
    uint64_t nextOrder = 0;
    std::vector<Call> journal;
    std::function<void(const Call &)> journalSink;
    Frame frame;  // the last present's pixels, reused from present to present
    bool hasEnd = false;
    uint32_t endTime = 0;
    int closesSent = 0;
    uint32_t lastClose = 0;
    int deadlocks = 0;
    uint32_t boxDelay = 0;
    bool dialogsToInput = false;
    std::deque<Answer> answers;
    std::function<void(const Frame &)> presentHook;
    std::vector<plat::MenuNode> menuBar;
    int modalDepth = 0;
    int modalsShown = 0;
    std::string windowsDir;

    void Clear();
    void Schedule(uint32_t at, const plat::InputEvent &event, int depth = 0);

    // --- plat::Backend ---
    uint32_t NowMs() override { return clock; }
    int64_t UnixSeconds() override { return calendar + clock / 1000; }
    void Wait(uint32_t deadline) override;
    void Sleep(uint32_t ms) override;
    void WindowCreated(const plat::WindowInfo &info) override { (void)info; }
    void WindowDestroyed() override {}
    void Present(const plat::Surface &client) override;
    void MenuChanged(const std::vector<plat::MenuNode> &bar) override { menuBar = bar; }
    void ModalOpened(const plat::ModalView &view) override;
    void ModalChanged(const plat::ModalView &view) override { (void)view; }
    void ModalClosed() override;
    void PlaySound(const plat::SoundClip &clip, bool loop, bool wait) override;
    void StopSound() override {}
    void Journal(const std::string &name, const std::vector<int64_t> &args, const std::string &text,
                 const std::string &caption) override;

  private:
    void Refill();
    const Scripted *Next();
    void PopNext(const Scripted *next);
    bool DeliverDue();
    void Close();
    void Note(const char *name) { Journal(name, {}, std::string(), std::string()); }
};

// The one virtual backend, made the platform's backend in use.
VirtualBackend &Instance();

}  // namespace vt

#endif
