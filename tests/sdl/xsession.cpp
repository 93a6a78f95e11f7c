#include "tests/sdl/xsession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace xtest {

namespace {

// The run time the scheduler has counted for every thread of a process:
// the first field of each /proc/PID/task/TID/schedstat, in ns.
double ProcessCpuMs(pid_t pid) {
    if (pid <= 0) return -1;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir) return -1;
    long long ns = 0;
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        long long run = 0;
        if (in >> run) ns += run;
    }
    closedir(dir);
    return ns / 1e6;
}

void SleepMs(int ms) {
    timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// The environment of this process with `extra` ("NAME=value") put over it.
std::vector<std::string> Environment(const std::vector<std::string> &extra) {
    std::vector<std::string> out;
    for (char **e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string &x : extra)
            if (x.substr(0, x.find('=')) == name) replaced = true;
        if (!replaced) out.push_back(entry);
    }
    for (const std::string &x : extra)
        if (x.find('=') != std::string::npos && x.back() != '=') out.push_back(x);
    return out;
}

pid_t Spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, int stdoutFd,
            int keepFd = -1) {
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&fa, devnull, 0);
    posix_spawn_file_actions_adddup2(&fa, stdoutFd >= 0 ? stdoutFd : devnull, 1);
    posix_spawn_file_actions_adddup2(&fa, devnull, 2);
    (void)keepFd;
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &fa, &attr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(devnull);
    return pid;
}

int WaitPid(pid_t pid, int timeoutMs) {
    long long end = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -1;
        if (NowMs() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        SleepMs(10);
    }
}

}  // namespace

long long NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

std::string Run(const std::vector<std::string> &argv, int timeoutMs, int *status,
                const std::vector<std::string> &env) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::string();
    pid_t pid = Spawn(argv, Environment(env), fds[1]);
    close(fds[1]);
    std::string out;
    long long end = NowMs() + timeoutMs;
    if (pid > 0) {
        char buf[4096];
        for (;;) {
            int left = static_cast<int>(end - NowMs());
            if (left <= 0) break;
            pollfd p = {fds[0], POLLIN, 0};
            if (poll(&p, 1, left) <= 0) break;
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    int code = pid > 0 ? WaitPid(pid, std::max<int>(0, static_cast<int>(end - NowMs())) + 50) : -1;
    if (status) *status = code;
    return out;
}

std::vector<uint8_t> ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

int32_t Int32At(const std::vector<uint8_t> &f, size_t at) {
    return static_cast<int32_t>(f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) |
                                (static_cast<uint32_t>(f[at + 3]) << 24));
}

std::string NameAt(const std::vector<uint8_t> &f, size_t at) {
    std::string s;
    for (size_t i = at; i < at + 10 && f[i]; ++i) s += static_cast<char>(f[i]);
    return s;
}

Session::Session(int dpi, const std::string &screen) {
    char tmpl[] = "/tmp/tumbravu-sdl-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    std::string mk = "mkdir -p '" + dataHome() + "'";
    if (std::system(mk.c_str()) != 0) return;
    // Xvfb picks a free display and writes its number to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> argv = {
        "Xvfb",    "-displayfd", std::to_string(fds[1]), "-screen",   "0",
        screen,    "-dpi",       std::to_string(dpi),    "-nolisten", "tcp",
        "-noreset"};
    xvfb_ = Spawn(argv, Environment({}), -1);
    close(fds[1]);
    std::string number;
    long long end = NowMs() + 10000;
    while (NowMs() < end) {
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) display_ = std::atoi(number.c_str());
}

Session::~Session() {
    if (app_ > 0) {
        kill(app_, SIGKILL);
        waitpid(app_, nullptr, 0);
    }
    if (windowManager_ > 0) {
        kill(windowManager_, SIGTERM);
        if (WaitPid(windowManager_, 3000) < 0) kill(windowManager_, SIGKILL);
    }
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        if (WaitPid(xvfb_, 3000) < 0) kill(xvfb_, SIGKILL);
    }
    if (!dir_.empty() && std::getenv("TUMBRAVU_KEEP_TEST_DIR") == nullptr) {
        std::string rm = "rm -rf '" + dir_ + "'";
        if (std::system(rm.c_str()) != 0) {
        }
    }
}

bool Session::StartWindowManager() {
    if (!ok()) return false;
    windowManager_ = Spawn({"openbox", "--sm-disable"},
                           Environment({"DISPLAY=" + display(), "HOME=" + dir_}), -1);
    if (windowManager_ <= 0) return false;
    long long end = NowMs() + 10000;
    while (NowMs() < end) {
        if (Property("root", "_NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos)
            return true;
        SleepMs(50);
    }
    return false;
}

std::string Session::Property(const std::string &window, const std::string &name) {
    std::vector<std::string> argv = {"xprop"};
    if (window == "root")
        argv.push_back("-root");
    else
        argv.insert(argv.end(), {"-id", window});
    argv.push_back(name);
    return Run(argv, 5000, nullptr, {"DISPLAY=" + display(), "LC_ALL=C.UTF-8"});
}

bool Session::Start(const std::string &program, const std::vector<std::string> &args) {
    if (!ok()) return false;
    std::vector<std::string> env = Environment({
        "DISPLAY=" + display(),
        "XDG_DATA_HOME=" + dataHome(),
        "TUMBRAVU_SDL_TRACE=" + tracePath(),
        "SDL_AUDIODRIVER=dummy",
        "WAYLAND_DISPLAY=",
        "SDL_VIDEODRIVER=",
        "XMODIFIERS=",
    });
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    startNs_ = ts.tv_sec * 1000000000LL + ts.tv_nsec;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    app_ = Spawn(argv, env, -1);
    if (app_ <= 0) return false;
    if (!WaitTrace("first-present", 10000)) return false;
    main_ = FindWindow("tumbra");
    if (main_.empty()) return false;
    // A window manager takes a moment to manage a new window, and ignores
    // requests about it until then.
    if (windowManager_ > 0 && !WaitManaged(main_, 5000)) return false;
    Xdo({"windowfocus", "--sync", main_});
    return true;
}

bool Session::WaitManaged(const std::string &window, int timeoutMs) {
    for (long long end = NowMs() + timeoutMs; NowMs() < end; SleepMs(20))
        if (Property(window, "_NET_FRAME_EXTENTS").find("=") != std::string::npos) return true;
    return false;
}

std::string Session::FindWindow(const std::string &title, int timeoutMs) {
    long long end = NowMs() + timeoutMs;
    while (NowMs() < end) {
        std::string out = Xdo({"search", "--onlyvisible", "--name", title}, 2000);
        std::istringstream lines(out);
        std::string first;
        if (std::getline(lines, first) && !first.empty()) return first;
        SleepMs(50);
    }
    return std::string();
}

std::string Session::ModalWindow(int timeoutMs) {
    long long end = NowMs() + timeoutMs;
    while (NowMs() < end) {
        std::istringstream lines(Xdo({"search", "--onlyvisible", "--name", "."}, 2000));
        std::string id;
        while (std::getline(lines, id))
            if (!id.empty() && id != main_) return id;
        SleepMs(50);
    }
    return std::string();
}

std::string Session::Xdo(const std::vector<std::string> &args, int timeoutMs) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv, timeoutMs, nullptr, {"DISPLAY=" + display()});
}

namespace {

// The trace's lines for the keys the program has read, pressed or let go.
size_t KeysRead(const std::vector<std::string> &trace) {
    size_t n = 0;
    for (const std::string &line : trace) n += line.compare(0, 12, "present-cpu ") == 0;
    return n;
}

}  // namespace

void Session::Key(const std::string &keys, bool waitTaken) {
    size_t before = KeysRead(Trace());
    Xdo({"key", "--delay", "30", keys});
    if (!waitTaken) return;
    size_t events = 2 * (1 + std::count(keys.begin(), keys.end(), '+'));
    for (long long end = NowMs() + 5000; NowMs() < end && !Ended(); SleepMs(10))
        if (KeysRead(Trace()) >= before + events) return;
}

bool Session::Ended() const {
    if (app_ <= 0) return true;
    std::ifstream in("/proc/" + std::to_string(app_) + "/stat");
    std::string pid, name, state;
    // The name is in parentheses and has no spaces here.
    if (!(in >> pid >> name >> state)) return true;
    return state == "Z";
}

void Session::Click(const std::string &window, int x, int y) {
    Xdo({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
    SleepMs(30);
    Xdo({"click", "1"});
    SleepMs(80);
}

std::string Session::PlayToTheNameDialog() {
    // Down held: pieces drop fast until the well is full.
    Xdo({"keydown", "Down"});
    bool over = WaitTrace("modal Game Over", 60000);
    Xdo({"keyup", "Down"});
    if (!over) return std::string();
    Key("Return");
    if (!WaitTrace("modal ﾊｲｽｺｱ", 5000)) return std::string();
    return ModalWindow();
}

bool Session::SetXftDpi(int dpi) {
    Display *dpy = XOpenDisplay(display().c_str());
    if (!dpy) return false;
    std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    XChangeProperty(dpy, DefaultRootWindow(dpy), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return true;
}

namespace {

// A client message about `window`, sent to `target` (the window itself, or
// the root for the window manager); `fill` puts in its type and data.
bool SendClientMessage(const std::string &display, const std::string &window, bool toRoot,
                       const std::function<void(Display *, XClientMessageEvent *)> &fill) {
    Display *dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10));
    ev.xclient.format = 32;
    fill(dpy, &ev.xclient);
    if (toRoot)
        XSendEvent(dpy, DefaultRootWindow(dpy), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    else
        XSendEvent(dpy, ev.xclient.window, False, NoEventMask, &ev);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return true;
}

}  // namespace

bool Session::Maximize(const std::string &window, bool on) {
    return SendClientMessage(display(), window, true, [on](Display *dpy, XClientMessageEvent *m) {
        m->message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
        m->data.l[0] = on ? 1 : 0;  // add or remove
        m->data.l[1] = static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        m->data.l[2] = static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        m->data.l[3] = 1;  // from an application
    });
}

bool Session::CloseRequest(const std::string &window) {
    return SendClientMessage(display(), window, false, [](Display *dpy, XClientMessageEvent *m) {
        m->message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        m->data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        m->data.l[1] = CurrentTime;
    });
}

namespace {

int DarkPixels(const Image &img) {
    int n = 0;
    for (uint32_t p : img.rgb)
        if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++n;
    return n;
}

}  // namespace

std::string Session::TypeIntoNameDialog(const std::string &name) {
    Xdo({"keydown", "Down"});
    bool over = WaitTrace("modal Game Over", 60000);
    Xdo({"keyup", "Down"});
    if (!over) return "";
    Key("Return");
    if (!WaitTrace("modal ﾊｲｽｺｱ", 5000)) return "";
    std::string dialog = ModalWindow();
    if (dialog.empty()) return "";
    int before = DarkPixels(Screenshot(dialog));
    Xdo({"type", "--delay", "40", name});
    // The caret blinks; typed letters add far more dark pixels than it.
    for (long long end = NowMs() + 5000; NowMs() < end; SleepMs(50))
        if (DarkPixels(Screenshot(dialog)) > before + 20) return dialog;
    return "";
}

bool Session::DestroyFromOutside(const std::string &window) {
    Display *dpy = XOpenDisplay(display().c_str());
    if (!dpy) return false;
    XDestroyWindow(dpy, static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10)));
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return true;
}

bool Session::CoverAndUncover(const std::string &window) {
    Display *dpy = XOpenDisplay(display().c_str());
    if (!dpy) return false;
    Window target = static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10));
    XWindowAttributes at;
    Window child = 0;
    int x = 0, y = 0;
    bool ok = XGetWindowAttributes(dpy, target, &at) &&
              XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    if (ok) {
        XSetWindowAttributes set;
        set.override_redirect = True;
        set.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
        Window cover =
            XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, at.width, at.height, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &set);
        XMapRaised(dpy, cover);
        XSync(dpy, False);
        SleepMs(100);
        XDestroyWindow(dpy, cover);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return ok;
}

void Session::EndServer() {
    if (xvfb_ <= 0) return;
    kill(xvfb_, SIGTERM);
    if (WaitPid(xvfb_, 3000) < 0) kill(xvfb_, SIGKILL);
    xvfb_ = -1;
}

Image Session::Screenshot(const std::string &window) {
    Image img;
    std::string path = dir_ + "/shot.ppm";
    int status = 0;
    Run({"import", "-window", window, "-depth", "8", path}, 10000, &status,
        {"DISPLAY=" + display()});
    if (status != 0) return img;
    std::vector<uint8_t> data = ReadFile(path);
    // Binary PPM: "P6", width, height, maxval, one whitespace, then RGB.
    size_t pos = 0;
    auto token = [&]() {
        while (pos < data.size() && (isspace(data[pos]) || data[pos] == '#')) {
            if (data[pos] == '#')
                while (pos < data.size() && data[pos] != '\n') ++pos;
            else
                ++pos;
        }
        std::string t;
        while (pos < data.size() && !isspace(data[pos])) t += static_cast<char>(data[pos++]);
        return t;
    };
    if (token() != "P6") return img;
    int w = std::atoi(token().c_str());
    int h = std::atoi(token().c_str());
    int maxval = std::atoi(token().c_str());
    ++pos;
    if (w <= 0 || h <= 0 || maxval != 255 || data.size() < pos + static_cast<size_t>(w) * h * 3)
        return img;
    img.width = w;
    img.height = h;
    img.rgb.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < img.rgb.size(); ++i, pos += 3)
        img.rgb[i] = (data[pos] << 16) | (data[pos + 1] << 8) | data[pos + 2];
    return img;
}

std::vector<std::string> Session::Trace() const {
    std::vector<std::string> lines;
    std::ifstream in(tracePath());
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool Session::WaitTrace(const std::string &prefix, int timeoutMs, size_t from) {
    long long end = NowMs() + timeoutMs;
    while (NowMs() < end) {
        std::vector<std::string> lines = Trace();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].compare(0, prefix.size(), prefix) == 0) return true;
        SleepMs(20);
    }
    return false;
}

int Session::WaitExit(int timeoutMs) {
    if (app_ <= 0) return -1;
    int code = WaitPid(app_, timeoutMs);
    app_ = -1;
    return code;
}

double Session::CpuMs() const {
    return ProcessCpuMs(app_);
}

double Session::ServerCpuMs() const {
    return ProcessCpuMs(xvfb_);
}

long Session::RssKb() const {
    std::ifstream in("/proc/" + std::to_string(app_) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool SendFromAnotherClient(const std::string &display, unsigned long window) {
    Display *other = XOpenDisplay(display.c_str());
    if (other == nullptr) return false;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(other, "TUMBRAVU_TEST", False);
    e.xclient.format = 32;
    XSendEvent(other, window, False, NoEventMask, &e);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}

}  // namespace xtest
