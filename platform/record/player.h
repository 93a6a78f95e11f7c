// Plays a recording back into the program: a backend that answers time,
// input, the clipboard and the file opens from the recording and checks that
// each call the program makes is the one recorded next, while what is seen
// and heard (the window, its presents, menus, boxes, sound) goes to a display
// backend. The display's own input (the watcher's keys) never reaches the
// program: it goes to the player, which hands it to its pacer.
#ifndef TUMBRAVU_PLATFORM_RECORD_PLAYER_H
#define TUMBRAVU_PLATFORM_RECORD_PLAYER_H

#include <functional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/record/format.h"

namespace record {

// How fast the replay goes: asked as the recording's time goes on, so that
// one player serves a window at the recording's pace and a tool that does not
// wait at all.
class Pacer {
  public:
    virtual ~Pacer() = default;
    // The replay has come to `sinceStartMs`, counted from the clock as the
    // recording began; returns when the replay may go on. False: the
    // watcher asked for the replay to stop.
    virtual bool Reach(uint32_t sinceStartMs) = 0;
    // Input of the display (keys, the close button), which the program never
    // sees.
    virtual void DisplayInput(const plat::InputEvent &event) { (void)event; }
};

// A pace that never waits, for a tool that turns a recording into pictures:
// it only tells how far the replay has come.
class UnpacedReplay : public Pacer {
  public:
    std::function<void(uint32_t sinceStartMs)> reached;
    bool Reach(uint32_t sinceStartMs) override {
        if (reached) reached(sinceStartMs);
        return true;
    }
};

class Player : public plat::Backend, private plat::InputTap, private plat::FileTap {
  public:
    // `display` and `pacer` outlive the player.
    Player(std::vector<Entry> entries, plat::Backend *display, Pacer *pacer);
    ~Player() override;

    // As Recorder::Start: the player must be the backend in use.
    void Start();
    void Stop();

    // Added to the window's title, which says that this is a replay.
    std::string titleSuffix;
    // Told of every present before the display is.
    std::function<void(const plat::Surface &client)> presented;

    // Whether the program made a call the recording does not have next, and
    // what the first such call was.
    bool Mismatched() const { return mismatched_; }
    const std::string &MismatchDetail() const { return mismatchDetail_; }
    // Whether the whole recording was played.
    bool PlayedToEnd() const;
    // Whether the watcher stopped the replay.
    bool StoppedByWatcher() const { return watcherStopped_; }

    // --- plat::Backend ---
    uint32_t NowMs() override;
    int64_t UnixSeconds() override;
    void Wait(uint32_t deadline) override;
    void Sleep(uint32_t ms) override;
    void WindowCreated(const plat::WindowInfo &info) override;
    void WindowDestroyed() override;
    void Present(const plat::Surface &client) override;
    bool WantsChangedPart() const override { return display_->WantsChangedPart(); }
    void MenuChanged(const std::vector<plat::MenuNode> &bar) override;
    void ModalOpened(const plat::ModalView &view) override;
    void ModalChanged(const plat::ModalView &view) override;
    void ModalClosed() override;
    void PlaySound(const plat::SoundClip &clip, bool loop, bool wait) override;
    void StopSound() override;
    std::string ClipboardText() override;
    std::string PrimarySelectionText() override;
    void Journal(const std::string &name, const std::vector<int64_t> &args, const std::string &text,
                 const std::string &caption) override {
        display_->Journal(name, args, text, caption);
    }

  private:
    // --- plat::InputTap ---
    bool Take(const plat::InputEvent &event) override;
    // --- plat::FileTap ---
    bool BeforeOpen(const std::string &path, const std::string &name, DWORD *error) override;
    void Opened(const std::string &path, const std::string &name, DWORD error) override;
    void Closed(const std::string &path, const std::string &name, bool wrote) override;

    // The entry the program's call of `kind` must meet next, taken; null
    // once the replay has ended (the mismatch is noted then).
    const Entry *Expect(Entry::Kind kind);
    // Queues the input recorded after the call just made.
    void QueueFollowingInput();
    // The replay is over (end of the recording, a mismatch, the watcher):
    // the program is asked to end as a signal asks, and time runs alone.
    void End();
    // The replay has reached the recorded clock `recorded`, or `ms` more.
    void Pace(uint32_t recorded);
    void PaceBy(uint32_t ms) { Pace(clock_ + ms); }
    // Time while no recording drives it: Wait jumps to its deadline.
    void WaitAfterEnd(uint32_t deadline);

    std::vector<Entry> entries_;
    size_t next_ = 0;
    plat::Backend *display_;
    Pacer *pacer_;
    bool started_ = false;
    bool ended_ = false;
    bool reachedEnd_ = false;
    bool mismatched_ = false;
    bool watcherStopped_ = false;
    std::string mismatchDetail_;
    uint32_t start_ = 0;    // the recorded clock as recording began
    uint32_t now_ = 0;      // the clock as the program last read it
    uint32_t clock_ = 0;    // the recorded clock the replay has reached
    int64_t calendar_ = 0;  // the calendar as the program last read it
    int endsSent_ = 0;
    bool openExpected_ = false;
};

}  // namespace record

#endif
