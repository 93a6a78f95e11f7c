#include "platform/record/player.h"

#include <fstream>
#include <unistd.h>

#include "platform/core/core.h"

namespace record {

namespace {

// An untimed wait after the replay has ended gets the close button this many
// times (a box may take one), then the program is made to quit.
const int kClosesAfterEnd = 3;

plat::InputEvent EventOf(plat::InputEvent::Type type) {
    plat::InputEvent e;
    e.type = type;
    return e;
}

bool WriteWholeFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

Player::Player(std::vector<Entry> entries, plat::Backend *display, Pacer *pacer)
    : entries_(std::move(entries)), display_(display), pacer_(pacer) {
    // Without the start's own entry, time counts from the first clock value.
    for (const Entry &e : entries_) {
        if (e.kind != Entry::Now && e.kind != Entry::Start) continue;
        // All three start equal, so the time handed to the pacer counts from 0.
        start_ = now_ = clock_ = static_cast<uint32_t>(e.value);
        break;
    }
    // The start's entry answers no call; left in the way, it would make the first Expect a
    // mismatch.
    if (!entries_.empty() && entries_.front().kind == Entry::Start) next_ = 1;
}

// The program need not have asked for anything past the last entry: standing at Finish is enough.
bool Player::PlayedToEnd() const {
    if (mismatched_) return false;
    return reachedEnd_ || next_ >= entries_.size() || entries_[next_].kind == Entry::Finish;
}

Player::~Player() {
    Stop();
}

void Player::Start() {
    started_ = true;
    plat::SetInputTap(this);
    plat::SetFileTap(this);
}

void Player::Stop() {
    // Makes a second Stop do nothing, so the destructor, coming after an explicit Stop, cannot
    // clear taps set by someone else since.
    if (!started_) return;
    started_ = false;
    plat::SetInputTap(nullptr);
    plat::SetFileTap(nullptr);
}

// Null means the replay has ended, before this call or by it, and the caller must make up an
// answer. Otherwise the entry is already passed, which is why messages elsewhere use next_ - 1.
const Entry *Player::Expect(Entry::Kind kind) {
    // Input still standing before the next answer has to go first, or it would be taken for the
    // answer and reported as a mismatch.
    QueueFollowingInput();
    if (ended_) return nullptr;
    if (next_ >= entries_.size() || entries_[next_].kind == Entry::Finish) {
        reachedEnd_ = true;
        End();
        return nullptr;
    }
    const Entry &e = entries_[next_];
    if (e.kind != kind) {
        Entry asked;
        asked.kind = kind;
        mismatched_ = true;
        mismatchDetail_ = std::string("the program asked for ") + asked.KindName() +
                          " where the recording has " + e.KindName() + " (entry " +
                          std::to_string(next_) + ")";
        End();
        return nullptr;
    }
    ++next_;
    return &e;
}

// Queued past the tap because the tap is this player, and Take is for the display's own input.
void Player::QueueFollowingInput() {
    while (!ended_ && next_ < entries_.size() && entries_[next_].kind == Entry::Input)
        plat::QueueInputPastTap(entries_[next_++].input);
}

// The flag lets only the first call queue the End event, whichever cause comes first.
void Player::End() {
    if (ended_) return;
    ended_ = true;
    plat::QueueInputPastTap(EventOf(plat::InputEvent::End));
}

void Player::Pace(uint32_t recorded) {
    // The signed difference holds across the clock's wrap: from 0xFFFFFFF0 to 0x10 counts as 32
    // ahead. A time already reached costs no wait.
    if (static_cast<int32_t>(recorded - clock_) <= 0) return;
    clock_ = recorded;
    // A false from Reach counts as the watcher's stop. Without a pacer the replay runs with no
    // delays.
    if (pacer_ && !pacer_->Reach(clock_ - start_)) {
        watcherStopped_ = true;
        End();
    }
}

// Once the replay has ended this repeats now_, which Sleep and WaitAfterEnd still move on, so a
// program that waits for a time gets there.
uint32_t Player::NowMs() {
    if (const Entry *e = Expect(Entry::Now)) {
        now_ = static_cast<uint32_t>(e->value);
        Pace(now_);
    }
    QueueFollowingInput();
    return now_;
}

int64_t Player::UnixSeconds() {
    if (const Entry *e = Expect(Entry::Calendar)) calendar_ = e->value;
    QueueFollowingInput();
    return calendar_;
}

void Player::WaitAfterEnd(uint32_t deadline) {
    if (deadline != plat::kNoDeadline) {
        // Jumps straight to the deadline without pausing, and never moves the clock back.
        if (static_cast<int32_t>(deadline - now_) > 0) now_ = deadline;
        return;
    }
    if (++endsSent_ > kClosesAfterEnd) {
        plat::ForceQuit(0);
        return;
    }
    plat::QueueInputPastTap(EventOf(plat::InputEvent::Close));
}

// The input the wait brought is handed over when the clock the program reads
// next has come, so that a watcher sees it at its own moment.
void Player::Wait(uint32_t deadline) {
    if (!Expect(Entry::Wait)) {
        WaitAfterEnd(deadline);
        return;
    }
    // Only looks ahead; next_ stays, so the input is still queued below. If the watcher stops
    // during the pause, QueueFollowingInput hands over nothing.
    size_t ahead = next_;
    while (ahead < entries_.size() && entries_[ahead].kind == Entry::Input) ++ahead;
    if (ahead < entries_.size() && entries_[ahead].kind == Entry::Now)
        Pace(static_cast<uint32_t>(entries_[ahead].value));
    QueueFollowingInput();
}

void Player::Sleep(uint32_t ms) {
    const Entry *e = Expect(Entry::Sleep);
    if (!e) {
        now_ += ms;
        return;
    }
    if (e->value != ms) {
        mismatched_ = true;
        mismatchDetail_ = "the program slept " + std::to_string(ms) +
                          " ms where the recording has " + std::to_string(e->value) +
                          " ms (entry " + std::to_string(next_ - 1) + ")";
        End();
        return;
    }
    PaceBy(ms);
    QueueFollowingInput();
}

void Player::WindowCreated(const plat::WindowInfo &info) {
    // The result is not needed: the window is shown even after the replay has ended, to keep the
    // display in step with the program.
    Expect(Entry::WindowCreated);
    plat::WindowInfo shown = info;
    shown.titleUtf8 += titleSuffix;
    display_->WindowCreated(shown);
    QueueFollowingInput();
}

void Player::WindowDestroyed() {
    Expect(Entry::WindowDestroyed);
    display_->WindowDestroyed();
    QueueFollowingInput();
}

void Player::Present(const plat::Surface &client) {
    if (presented) presented(client);
    display_->Present(client);
    QueueFollowingInput();
}

void Player::MenuChanged(const std::vector<plat::MenuNode> &bar) {
    display_->MenuChanged(bar);
    QueueFollowingInput();
}

void Player::ModalOpened(const plat::ModalView &view) {
    Expect(Entry::ModalOpened);
    display_->ModalOpened(view);
    QueueFollowingInput();
}

void Player::ModalChanged(const plat::ModalView &view) {
    Expect(Entry::ModalChanged);
    display_->ModalChanged(view);
    QueueFollowingInput();
}

void Player::ModalClosed() {
    Expect(Entry::ModalClosed);
    display_->ModalClosed();
    QueueFollowingInput();
}

// The display plays the sound without holding the thread; the replay's own
// pace stands for the wait.
void Player::PlaySound(const plat::SoundClip &clip, bool loop, bool wait) {
    const Entry *e = Expect(Entry::PlaySound);
    display_->PlaySound(clip, loop, false);
    // The same coding as the entry's value: 1 for a loop, 2 for a wait, 3 for both.
    int flags = (loop ? 1 : 0) | (wait ? 2 : 0);
    if (e && e->value != flags) {
        mismatched_ = true;
        mismatchDetail_ = "the program played a sound otherwise than recorded (entry " +
                          std::to_string(next_ - 1) + ")";
        End();
        return;
    }
    // A looped sound has no end to wait for, so only a single playing moves the pace on by its
    // length.
    if (e && wait && !loop) PaceBy(plat::ClipDurationMs(clip));
    QueueFollowingInput();
}

void Player::StopSound() {
    display_->StopSound();
    QueueFollowingInput();
}

std::string Player::ClipboardText() {
    const Entry *e = Expect(Entry::ClipboardText);
    std::string text = e ? e->text : std::string();
    QueueFollowingInput();
    return text;
}

std::string Player::PrimarySelectionText() {
    const Entry *e = Expect(Entry::PrimaryText);
    std::string text = e ? e->text : std::string();
    QueueFollowingInput();
    return text;
}

// The display's input: what it shows is drawn again here, the close button
// and the session's end stop the replay, the rest is the pacer's.
bool Player::Take(const plat::InputEvent &event) {
    switch (event.type) {
        case plat::InputEvent::Exposed: {
            plat::Surface whole;
            if (plat::MainClientArea(&whole)) display_->Present(whole);
            break;
        }
        case plat::InputEvent::End:
            // Read before ended_ is set: an End that arrives after the replay is over is not the
            // watcher's stop.
            watcherStopped_ = watcherStopped_ || !ended_;
            // Set here and not through End(), which would queue a second End event beside this
            // one.
            ended_ = true;
            plat::QueueInputPastTap(event);
            break;
        case plat::InputEvent::Close:
            watcherStopped_ = watcherStopped_ || !ended_;
            End();
            break;
        default:
            break;
    }
    if (pacer_ && event.type != plat::InputEvent::Exposed) pacer_->DisplayInput(event);
    return true;
}

// Before the open the file is made what it was when the program opened it;
// an open that failed fails again, with the same error.
bool Player::BeforeOpen(const std::string &path, const std::string &name, DWORD *error) {
    // False lets the real open go ahead; true, with the error filled in, stands for an open that
    // failed in the recording.
    const Entry *e = Expect(Entry::FileOpen);
    if (!e) return false;
    if (e->text != name) {
        mismatched_ = true;
        mismatchDetail_ =
            "the program opened a file of another name (entry " + std::to_string(next_ - 1) + ")";
        End();
        return false;
    }
    if (e->value != 0) {
        *error = static_cast<DWORD>(e->value);
        return true;
    }
    if (e->existed)
        WriteWholeFile(path, e->bytes);
    else
        unlink(path.c_str());
    // Tells Opened that this open was prepared and has to succeed; other opens are not checked
    // there.
    openExpected_ = true;
    return false;
}

void Player::Opened(const std::string &path, const std::string &name, DWORD error) {
    (void)path;
    if (!openExpected_) return;
    openExpected_ = false;
    if (error == 0 || ended_) return;
    mismatched_ = true;
    mismatchDetail_ = "the file " + name + " did not open as recorded";
    End();
}

// Closing a file has no entry in a recording, so there is nothing to compare.
void Player::Closed(const std::string &path, const std::string &name, bool wrote) {
    (void)path, (void)name, (void)wrote;
}

}  // namespace record
