// The headless backend: a virtual clock, scripted input, an in-memory
// framebuffer and a journal of platform calls. Tests and the replay tool
// drive the real program through it.
#ifndef TUMBRAVU_PLATFORM_VIRTUAL_VT_H
#define TUMBRAVU_PLATFORM_VIRTUAL_VT_H

#include <windows.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vt {

// One platform call as the game made it.
//   SetTimer       args {id, interval}
//   KillTimer      args {id}
//   InvalidateRect args {erase}
//   Sleep          args {ms}
//   sndPlaySoundA  args {flags, image size in bytes from its RIFF header, or 0 for NULL}
//   MessageBoxA    text, caption (code page 932 bytes), args {type}
//   CheckMenuItem  args {item, flags}
//   DialogBoxParamA args {template id}
//   EndDialog      args {result}
//   BeginPaint     args {erase flag of the paint}
//   EndPaint       args {BitBlt calls made during this paint}
//   CreateCompatibleDC, DeleteDC, SelectObject, DeleteObject, LoadBitmapA  args {}
//   CreateFileA    text path, args {access, share, disposition, 1 if it opened, else 0}
//   ReadFile       args {bytes asked, bytes read}
//   WriteFile      args {bytes asked, bytes written}
//   SetFilePointer args {distance, method, new position}
//   CloseHandle    args {}
//   PostQuitMessage args {exit code}
//   BitBlt         args {x, y, w, h, sx, sy}, only while JournalBlits(true)
struct Call {
    uint32_t time;  // virtual milliseconds
    std::string name;
    std::vector<int64_t> args;
    std::string text;
    std::string caption;
};

// The client area as presented: 0x00RRGGBB pixels, row by row from the top.
struct Frame {
    uint32_t time;
    int width;
    int height;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[y * width + x]; }
};

// Starts afresh: clock at 0, calendar clock at 0, no windows, timers or input,
// empty journal, a new empty temporary Windows directory, sound stopped.
void Reset();

// Virtual time.
uint32_t Now();
void SetCalendarTime(int64_t unixSeconds);  // as it is at virtual time 0

// Scripted input, delivered when the virtual clock reaches `at`. Inputs go to
// the main (first created top-level) window, or to the open modal box or
// dialog, which takes them the way a user's input would reach it.
void KeyDown(uint32_t at, UINT vk);
void KeyUp(uint32_t at, UINT vk);
// A key held from `at` until `until`: one press, auto-repeat presses after
// `delay` ms every `rate` ms, one release at `until`.
void HoldKey(uint32_t at, UINT vk, uint32_t until, uint32_t delay = 500, uint32_t rate = 33);
void MouseDown(uint32_t at, int x, int y);  // left button, client coordinates
void MouseUp(uint32_t at, int x, int y);
void MenuCommand(uint32_t at, UINT id);  // as if chosen from the menu bar
void CloseWindow(uint32_t at);           // the close button: WM_CLOSE
// Input read on demand: `more` schedules the next of it with the calls above
// (at times that never go back) and returns false when none is left. It is
// asked whenever all that was scheduled has come due, so that a long script
// is never held whole.
void FeedInput(std::function<bool()> more);
// A request to end the program (as a signal brings), or with `windowGone`
// the main window destroyed from outside.
void EndSession(uint32_t at, bool windowGone = false);
// The pointer on a dialog's edit control: pressed (clicks 2: a double
// click) or dragged with the button held, at a character boundary of its
// text counted in UTF-8 bytes, as a backend measures it under the pointer.
void EditPress(uint32_t at, int id, int utf8Offset, int clicks = 1);
void EditDrag(uint32_t at, int id, int utf8Offset);
// A middle click there: the primary selection pasted.
void EditPastePrimary(uint32_t at, int id, int utf8Offset);

// The clipboard the edit controls copy to and paste from, as UTF-8.
void SetClipboard(const std::string &utf8);
std::string Clipboard();
// The primary selection: what the user last selected in an edit control.
void SetPrimarySelection(const std::string &utf8);
std::string PrimarySelection();

// Answers. A message box is closed with OK `ms` virtual milliseconds after it
// opens (timers and paints of its owner go on meanwhile).
void SetBoxDelay(uint32_t ms);
// The next name dialog gets `text` typed (replacing the selection) and OK, or
// Cancel. Each answer serves one dialog; a dialog with no answer waiting
// gets Cancel. `whileOpen`, if given, runs as the dialog opens, for what
// happens elsewhere while a player types.
void AnswerDialog(const std::string &typedCp932, std::function<void()> whileOpen = nullptr);
void CancelDialog();
// Text typed at `at` into the focused edit control of the open dialog.
void TypeText(uint32_t at, const std::string &typedCp932);
// With `on`, a dialog with no answer waiting gets none: the scripted keys,
// closes and the program itself end it.
void LeaveDialogsToInput(bool on);

// When nothing is left to deliver and the clock passes `ms`, the main window
// gets WM_CLOSE, so that a program under test always ends.
void SetEndTime(uint32_t ms);

// Runs the real program: WinMain with the embedded resources' instance.
int RunProgram();

// Runs the message loop of a test's own windows until the virtual clock
// reaches `until` (for tests that do not go through WinMain).
void Pump(uint32_t until);

// What happened.
const std::vector<Call> &Journal();
std::vector<Call> JournalOf(const std::string &name);
void ClearJournal();
// With a sink, each call goes to it as it is made and the journal keeps
// nothing, so that a long run holds no record of it; null keeps them again.
void JournalTo(std::function<void(const Call &)> sink);
void JournalBlits(bool on);
int LiveDCs();      // memory DCs created and not deleted
int LiveBitmaps();  // bitmaps loaded and not deleted
int ModalsShown();  // boxes and dialogs the backend was asked to show

// The client area of the main window now, and a hook for every present (its
// frame is valid during the call only; the hook may replace or remove itself
// with OnPresent, so that a run that needs no more frames copies none).
Frame Screen();
void OnPresent(std::function<void(const Frame &)> hook);
bool WritePng(const Frame &frame, const std::string &path);

// The Windows directory of this run (score file's folder).
std::string WindowsDir();
void SetWindowsDir(const std::string &dir);

// Check marks of the main window's menu, by command id.
bool MenuItemChecked(UINT id);

}  // namespace vt

#endif
