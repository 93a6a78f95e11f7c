// What the platform core needs from the system below it, and what a backend
// hands back up. The core implements the Win32 calls; a backend (virtual for
// tests, SDL for play) supplies time, input, a screen and a speaker.
#ifndef TUMBRAVU_PLATFORM_CORE_BACKEND_H
#define TUMBRAVU_PLATFORM_CORE_BACKEND_H

#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

const uint32_t kNoDeadline = 0xFFFFFFFFu;

// How long Backend::Wait may block for `deadline`, seen at `now`: -1 for no
// limit (kNoDeadline), 0 once the deadline has come, else the milliseconds
// left. The difference is taken signed, so that it holds across the wrap.
inline int WaitTimeoutMs(uint32_t deadline, uint32_t now) {
    if (deadline == kNoDeadline) return -1;
    int32_t left = static_cast<int32_t>(deadline - now);
    return left > 0 ? left : 0;
}

// Input as a backend sees it. The core routes it: to the main window, or to
// the open message box or dialog, which then takes it as a user's input.
struct InputEvent {
    enum Type {
        KeyDown,      // vk, repeat
        KeyUp,        // vk
        MouseDown,    // x, y in client coordinates of the main window (left button)
        MouseUp,      // x, y
        Command,      // id: a menu choice of the main window, made while no modal was open
        Close,        // the main window's close button (or the open modal's)
        Text,         // text: UTF-8 typed into the focused edit control of a dialog
        ModalButton,  // id: a button of the open box (IDOK) or dialog pressed
        End,          // the session asks the program to end; id 1: its window is gone
        Exposed,      // the main window's client area must be painted again; id 1: erased
        EditPress,    // id: an edit control of the dialog, offset, clicks (2: a double click)
        EditDrag,     // id, offset: the pointer moved with the button held since EditPress
        EditPaste,    // id, offset: a middle click there pastes the primary selection
    };
    Type type = KeyDown;
    UINT vk = 0;
    bool repeat = false;
    int x = 0;
    int y = 0;
    UINT id = 0;
    std::string text;
    int offset = 0;  // a character boundary of the edit's text, in UTF-8 bytes
    int clicks = 1;
};

// Pixels of a window's client area, 0x00RRGGBB, rows from the top. Only
// the `changed` rectangle may differ from what the last present showed;
// it is empty when a present shows again what is already shown.
struct Surface {
    int width = 0;
    int height = 0;
    const uint32_t *pixels = nullptr;
    int changedX = 0, changedY = 0, changedWidth = 0, changedHeight = 0;
};

// One menu item as the backend draws it. Text is UTF-8 with the '&' of the
// mnemonic kept.
struct MenuNode {
    std::string text;
    UINT id = 0;
    bool separator = false;
    bool checked = false;
    std::vector<MenuNode> children;
};

struct WindowInfo {
    std::string titleUtf8;
    int clientWidth = 0;
    int clientHeight = 0;
    uint32_t backgroundColour = 0xFFFFFF;  // the class brush
    std::vector<uint32_t> iconPixels;      // 0xAARRGGBB, iconSize x iconSize
    int iconSize = 0;
};

// An open modal window, for the backend to draw. Coordinates are pixels of
// the modal's own client area.
struct ModalControl {
    int id = 0;
    std::string className;  // "Button", "Static", "Edit"
    std::string textUtf8;
    int x = 0, y = 0, width = 0, height = 0;
    bool defaultButton = false;
    bool focused = false;
    int selStart = 0, selEnd = 0;  // edit control, in UTF-8 bytes
};

struct ModalView {
    enum Kind { MessageBox, Dialog };
    Kind kind = MessageBox;
    std::string captionUtf8;
    std::string textUtf8;  // message box text
    int x = 0, y = 0;      // top-left, in the main window's client coordinates
    int width = 0, height = 0;
    std::string fontUtf8;  // dialog font face
    int pointSize = 0;
    std::vector<ModalControl> controls;
};

struct SoundClip {
    const uint8_t *samples = nullptr;
    uint32_t bytes = 0;
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    uint16_t bitsPerSample = 0;
};

// How long the clip plays, in whole milliseconds rounded up; 0 for a format
// without samples per second.
inline uint32_t ClipDurationMs(const SoundClip &clip) {
    uint64_t perSecond = uint64_t(clip.sampleRate) * clip.channels * (clip.bitsPerSample / 8);
    if (perSecond == 0) return 0;
    return static_cast<uint32_t>((uint64_t(clip.bytes) * 1000 + perSecond - 1) / perSecond);
}

class Backend {
  public:
    virtual ~Backend() = default;

    // Milliseconds on a monotonic clock; wraps like GetTickCount.
    virtual uint32_t NowMs() = 0;
    // The calendar clock.
    virtual int64_t UnixSeconds() = 0;
    // Block until the backend has queued input (QueueInput) or NowMs()
    // reaches `deadline`; kNoDeadline waits for input alone. A deadline that
    // has already come polls: input that is there is queued, and Wait
    // returns at once. The core polls so before it serves a paint or a timer,
    // so that input which has arrived goes first.
    virtual void Wait(uint32_t deadline) = 0;
    // Block for `ms`; nothing is dispatched meanwhile.
    virtual void Sleep(uint32_t ms) = 0;

    virtual void WindowCreated(const WindowInfo &info) = 0;
    virtual void WindowDestroyed() = 0;
    // Called at EndPaint and before every Sleep when the client area changed.
    virtual void Present(const Surface &client) = 0;
    // Whether Present should be told the changed part narrowly. Finding it
    // costs every copy onto the window a little, so only a backend that
    // shows the part alone asks; the others are told the whole area.
    virtual bool WantsChangedPart() const { return false; }
    virtual void MenuChanged(const std::vector<MenuNode> &bar) = 0;

    virtual void ModalOpened(const ModalView &view) = 0;
    virtual void ModalChanged(const ModalView &view) = 0;
    virtual void ModalClosed() = 0;

    // Loop until StopSound or the next PlaySound; with `wait`, return only
    // when the clip has been heard to its end.
    virtual void PlaySound(const SoundClip &clip, bool loop, bool wait) = 0;
    virtual void StopSound() = 0;

    // The desktop's clipboard as UTF-8 text, for the edit controls. A backend
    // without one keeps the text for itself.
    virtual std::string ClipboardText() { return clipboard_; }
    virtual void SetClipboardText(const std::string &utf8) { clipboard_ = utf8; }
    // The primary selection of an X desktop: the text last selected, which
    // a middle click pastes. A backend without one keeps it for itself.
    virtual std::string PrimarySelectionText() { return primary_; }
    virtual void SetPrimarySelectionText(const std::string &utf8) { primary_ = utf8; }

    // One platform call as the program made it (see JournalCall); a backend
    // that keeps no journal ignores it.
    virtual void Journal(const std::string &name, const std::vector<int64_t> &args,
                         const std::string &text, const std::string &caption) {
        (void)name, (void)args, (void)text, (void)caption;
    }

  private:
    std::string clipboard_;
    std::string primary_;
};

// The backend in use; the core does nothing before one is set.
void SetBackend(Backend *backend);
Backend *CurrentBackend();

// Called by a backend to hand input to the core (from within Wait, or before).
void QueueInput(const InputEvent &event);

// Input on its way into the queue, seen before it is queued: a recorder logs
// it where it came, a player takes its display's own input for itself.
class InputTap {
  public:
    virtual ~InputTap() = default;
    // True when the tap has taken `event`, which is then not queued.
    virtual bool Take(const InputEvent &event) = 0;
};

// The tap in use, or none (the default).
void SetInputTap(InputTap *tap);
// Queues input without showing it to the tap: for the player's own input.
void QueueInputPastTap(const InputEvent &event);

// Opens and closes of the files in the Windows directory (its own files, not
// those of folders below it), for a recorder and a player. `path` is the host
// path, `name` the file's name in the folder.
class FileTap {
  public:
    virtual ~FileTap() = default;
    // Before the open is tried. True forces the open to fail with `*error`
    // without trying it; false lets it go on (the tap may have made the file
    // what it must be first).
    virtual bool BeforeOpen(const std::string &path, const std::string &name, DWORD *error) = 0;
    // After the open was tried (and not forced): `error` 0 when it opened.
    virtual void Opened(const std::string &path, const std::string &name, DWORD error) = 0;
    // After a handle of the file was closed: `wrote`, it changed the file.
    virtual void Closed(const std::string &path, const std::string &name, bool wrote) = 0;
};

// The tap in use, or none (the default). It sees opens before the shared
// store's claim (SetSharedFiles), so a player keeps to a folder of its own.
void SetFileTap(FileTap *tap);

// The main window's client area as the core holds it, all of it marked
// changed: outside a paint's copies, what the last present showed. For a
// backend that must draw the window again. False when there is none.
bool MainClientArea(Surface *out);

// Hands a platform call with its arguments to the backend's journal. Every
// call the journal lists is reported by the code that implements it.
void JournalCall(const char *name, std::vector<int64_t> args,
                 const std::string &text = std::string(),
                 const std::string &caption = std::string());

// Whether BitBlt reports itself to the journal. Off by default: a paint
// makes hundreds of copies, and building their entries would cost more than
// the copies themselves.
void SetBlitJournal(bool on);
bool BlitJournalOn();

// The folder that GetWindowsDirectoryA reports.
void SetWindowsDirectory(const std::string &path);

// Files that other copies of the program reach through a store of their own
// rather than through this process's file system: the browser's tabs share
// IndexedDB, while each one's file system is its own memory.
class SharedFiles {
  public:
    virtual ~SharedFiles() = default;
    // Whether `path` (a host path) lives in the shared store at all.
    virtual bool Covers(const std::string &path) = 0;
    // Before an open of `path`: takes the claim that the share mode asks
    // (`exclusive` for share mode 0, else a shared one), then makes the local
    // file what the store holds now (made, replaced or removed). False, with
    // nothing changed, when another holder's claim excludes this one.
    virtual bool Claim(const std::string &path, bool exclusive) = 0;
    // After the last use of a claimed open: with `changed`, the local file's
    // bytes become the store's; then the claim goes.
    virtual void Release(const std::string &path, bool changed) = 0;
};

// The shared store in use, or none (the default: plain files only).
void SetSharedFiles(SharedFiles *files);

// The program's instance: its embedded resource image.
HINSTANCE ProgramInstance();

}  // namespace plat

// The game's entry point, called by a backend's main or by vt::RunProgram.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

#endif
