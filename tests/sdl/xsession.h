// A private X server (Xvfb) with the native program in it, for tests that
// drive the real program with real input events and read its pixels back.
// Every process started here is ended by the destructor.
#ifndef TUMBRAVU_TESTS_SDL_XSESSION_H
#define TUMBRAVU_TESTS_SDL_XSESSION_H

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace xtest {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
    bool ok() const { return width > 0; }
};

// The monotonic clock, in ms.
long long NowMs();

// Runs a command (argv), waits at most `timeoutMs`, returns its standard
// output; `status` gets the exit code, or -1 when it had to be killed.
std::string Run(const std::vector<std::string> &argv, int timeoutMs, int *status = nullptr,
                const std::vector<std::string> &env = {});

class Session {
  public:
    // `dpi` is what the X server reports for its screen, `screen` its size
    // and depth.
    explicit Session(int dpi = 96, const std::string &screen = "1024x768x24");
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool ok() const { return display_ >= 0; }
    std::string display() const { return ":" + std::to_string(display_); }
    std::string dataHome() const { return sharedData_.empty() ? dir_ + "/data" : sharedData_; }
    // The next Start uses `other`'s data folder: two copies, one score file.
    void ShareDataWith(const Session &other) { sharedData_ = other.dataHome(); }
    std::string scoreFile() const { return dataHome() + "/tumbravu/Vuzarivo.hsc"; }
    std::string tracePath() const { return dir_ + "/trace"; }
    std::string dir() const { return dir_; }

    // Starts openbox and waits until it manages the screen.
    bool StartWindowManager();
    // xprop's line for one property of a window, decoded as UTF-8 text.
    std::string Property(const std::string &window, const std::string &name);

    // Starts the program; false when it shows no window within the time
    // (or, under a window manager, one it does not manage).
    bool Start(const std::string &program, const std::vector<std::string> &args = {});
    // Waits until the window manager manages `window`: its frame is set.
    bool WaitManaged(const std::string &window, int timeoutMs);
    pid_t pid() const { return app_; }
    // CLOCK_REALTIME in ns just before the program was started.
    long long startNs() const { return startNs_; }
    // The X window id of the main window (or of a window by its title).
    std::string mainWindow() const { return main_; }
    std::string FindWindow(const std::string &title, int timeoutMs = 5000);
    // A visible window other than the main one: the open modal.
    std::string ModalWindow(int timeoutMs = 5000);

    // xdotool with this display; returns its output.
    std::string Xdo(const std::vector<std::string> &args, int timeoutMs = 5000);
    // Types `keys` ("alt+f": each key pressed in turn, then let go) into the
    // focused window and, with `waitTaken`, waits until the program has read
    // them all (or has ended): each key it reads is traced.
    void Key(const std::string &keys, bool waitTaken = true);
    void Click(const std::string &window, int x, int y);  // window coordinates
    // Holds Down until the game is over and answers its box; the window of
    // the name dialog that follows, or empty when none opens.
    std::string PlayToTheNameDialog();
    // Publishes the desktop's scaling as a desktop does: Xft.dpi in the
    // root window's resources.
    bool SetXftDpi(int dpi);
    // Asks the window manager to maximize a window, or to restore it, as
    // its button does.
    bool Maximize(const std::string &window, bool on = true);
    // Holds Down until the game is over, closes the "Game Over" box and
    // waits for the name dialog; then types `name` into it and waits until
    // it is drawn. The dialog's window, or "" when any step fails.
    std::string TypeIntoNameDialog(const std::string &name);

    // Sends the close request a window manager sends for a close button.
    bool CloseRequest(const std::string &window);
    // Destroys a window from a client of its own, as another program may.
    bool DestroyFromOutside(const std::string &window);
    // Maps a window of another client over `window` and takes it away
    // again, so that the part it covered is exposed.
    bool CoverAndUncover(const std::string &window);
    // Ends the X server: every client's connection breaks.
    void EndServer();

    Image Screenshot(const std::string &window);
    // Lines of the program's trace file.
    std::vector<std::string> Trace() const;
    // Waits until the trace holds a line starting with `prefix`.
    bool WaitTrace(const std::string &prefix, int timeoutMs, size_t from = 0);

    // Whether the program has ended (and not yet been waited for).
    bool Ended() const;
    // Waits for the program to end; its exit code, or -1 after a timeout
    // (it is killed then).
    int WaitExit(int timeoutMs);
    // Process CPU time (user + system, all threads) of the program and of
    // the X server so far, in ms, to the nanosecond the scheduler counts.
    double CpuMs() const;
    double ServerCpuMs() const;
    long RssKb() const;

  private:
    int display_ = -1;
    pid_t xvfb_ = -1;
    pid_t app_ = -1;
    pid_t windowManager_ = -1;
    std::string dir_;
    std::string sharedData_;
    std::string main_;
    long long startNs_ = 0;
};

std::vector<uint8_t> ReadFile(const std::string &path);
// A score file's 32-bit little-endian field, and the name stored at `at`
// (up to its terminator or the field's 10 bytes).
int32_t Int32At(const std::vector<uint8_t> &file, size_t at);
std::string NameAt(const std::vector<uint8_t> &file, size_t at);

// A client message to `window` from a connection of its own to `display`,
// as another program's would come; false when that connection fails.
bool SendFromAnotherClient(const std::string &display, unsigned long window);

}  // namespace xtest

#endif
