// tumbravu-replay: plays a script of timed inputs into the real program on
// the virtual backend and writes what a player would have seen.
#include <windows.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/formats.h"
#ifndef TUMBRAVU_NO_RECORDINGS
#include "platform/record/player.h"
#include "platform/record/recording_file.h"
#endif
#include "platform/virtual/virtual_backend.h"
#include "platform/virtual/vt.h"
#include "tools/replay/script.h"

namespace {

const char kUsage[] =
    "usage: tumbravu-replay [--clock SECONDS] [--windows-dir DIR] [--box-ms MS]\n"
    "                       [--shot MS=FILE.png]... [--frames DIR] SCRIPT\n"
    "       tumbravu-replay [--windows-dir DIR] [--shot MS=FILE.png]... [--frames DIR]\n"
    "                       RECORDING\n"
    "\n"
    "A RECORDING (a file that starts 'tumbravu recording') is a game the program\n"
    "recorded; MS then counts from the start of the recording.\n"
    "\n"
    "SCRIPT has one event a line, 'MS EVENT', MS the virtual milliseconds since\n"
    "start (non-decreasing); '#' starts a comment:\n"
    "  down KEY | up KEY     KEY: left right up down escape space, or a code\n"
    "  click X Y | release X Y   left button, client coordinates\n"
    "  menu ID               a menu command number\n"
    "  name TEXT             the next name dialog: TEXT typed (UTF-8), then OK\n"
    "  name-cancel           the next name dialog: Cancel\n"
    "  close                 the window's close button\n";

struct Shot {
    uint32_t at = 0;
    std::string path;
    bool have = false;
    vt::Frame frame;
};

// The picture on screen at a shot's time is the last one presented at or
// before it, known once a later one comes or the run ends. Only the last
// frame is held, and only while a shot may still take it.
class ShotTaker {
  public:
    explicit ShotTaker(std::vector<Shot> *shots) {
        for (Shot &shot : *shots) pending_.push_back(&shot);
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const Shot *a, const Shot *b) { return a->at < b->at; });
    }

    void Presented(const vt::Frame &frame) {
        TakeUntil(frame.time);
        if (next_ == pending_.size()) return;
        last_.time = frame.time;
        last_.width = frame.width;
        last_.height = frame.height;
        last_.pixels.assign(frame.pixels.begin(), frame.pixels.end());
        haveLast_ = true;
    }

    bool Waiting() const { return next_ < pending_.size(); }

    void Ended() { TakeUntil(0, true); }

  private:
    // Shots before `time` (all with `all`) show the last frame presented.
    void TakeUntil(uint32_t time, bool all = false) {
        for (; next_ < pending_.size() && (all || pending_[next_]->at < time); ++next_) {
            if (!haveLast_) continue;
            pending_[next_]->frame = last_;
            pending_[next_]->have = true;
        }
    }

    std::vector<Shot *> pending_;
    size_t next_ = 0;
    vt::Frame last_;
    bool haveLast_ = false;
};

struct Options {
    bool haveBoxMs = false;
    bool haveClock = false;
    int64_t clock = 0;
    std::string windowsDir;
    uint32_t boxMs = 0;
    std::vector<Shot> shots;
    std::string framesDir;
    std::string script;
};

int UsageError(const std::string &message) {
    std::cerr << "tumbravu-replay: " << message << "\n" << kUsage;
    return 2;
}

bool ParseNumber(const std::string &text, int64_t min, int64_t max, int64_t *value) {
    if (text.empty()) return false;
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    *value = v;
    return true;
}

// Returns 0 when the options are good, else the exit code.
int ParseOptions(int argc, char **argv, Options *options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string *out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        int64_t n = 0;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return -1;
        } else if (arg == "--clock") {
            if (!value(&v) || !ParseNumber(v, 0, INT64_C(0xFFFFFFFF), &n)) {
                return UsageError("--clock needs Unix seconds");
            }
            options->haveClock = true;
            options->clock = n;
        } else if (arg == "--windows-dir") {
            if (!value(&v) || v.empty()) return UsageError("--windows-dir needs a folder");
            options->windowsDir = v;
        } else if (arg == "--box-ms") {
            if (!value(&v) || !ParseNumber(v, 0, 0x7FFFFFFF, &n)) {
                return UsageError("--box-ms needs milliseconds");
            }
            options->boxMs = (uint32_t)n;
            options->haveBoxMs = true;
        } else if (arg == "--shot") {
            size_t eq;
            if (!value(&v) || (eq = v.find('=')) == std::string::npos ||
                !ParseNumber(v.substr(0, eq), 0, 0x7FFFFFFF, &n) || eq + 1 == v.size()) {
                return UsageError("--shot needs MS=FILE.png");
            }
            Shot shot;
            shot.at = (uint32_t)n;
            shot.path = v.substr(eq + 1);
            options->shots.push_back(shot);
        } else if (arg == "--frames") {
            if (!value(&v) || v.empty()) return UsageError("--frames needs a folder");
            options->framesDir = v;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return UsageError("unknown option " + replay::Excerpt(arg));
        } else if (options->script.empty()) {
            options->script = arg;
        } else {
            return UsageError("only one SCRIPT is read");
        }
    }
    if (options->script.empty()) return UsageError("no SCRIPT given");
    return 0;
}

// False when a name's text has a byte that is not UTF-8, or a character
// that code page 932 cannot hold: the conversion would type '?' instead.
bool TypableName(const std::string &utf8) {
    std::string cp932 = plat::Utf8ToCp932(utf8);
    size_t asked = 0, typed = 0;
    for (char c : utf8) asked += c == '?';
    for (char c : cp932) typed += c == '?';
    return typed == asked;
}

// Message-box text as one line of UTF-8, whose control bytes (a name from
// a crafted score file may hold any) cannot reach the terminal.
std::string OneLine(const std::string &cp932) {
    return replay::Escaped(plat::Cp932ToUtf8(cp932.data(), cp932.size()));
}

// Hands one event of the script to the virtual backend; a name that could
// not be typed as written is refused.
bool ScheduleEvent(const replay::Event &e, std::string *why) {
    switch (e.type) {
        case replay::Event::KeyDown:
            vt::KeyDown(e.at, e.vk);
            break;
        case replay::Event::KeyUp:
            vt::KeyUp(e.at, e.vk);
            break;
        case replay::Event::Click:
            vt::MouseDown(e.at, e.x, e.y);
            break;
        case replay::Event::Release:
            vt::MouseUp(e.at, e.x, e.y);
            break;
        case replay::Event::Menu:
            vt::MenuCommand(e.at, e.id);
            break;
        case replay::Event::Name:
            if (!TypableName(e.text)) {
                *why = "the name is not UTF-8 text of characters that code page 932 holds";
                return false;
            }
            vt::AnswerDialog(plat::Utf8ToCp932(e.text));
            break;
        case replay::Event::NameCancel:
            vt::CancelDialog();
            break;
        case replay::Event::Close:
            vt::CloseWindow(e.at);
            break;
    }
    return true;
}

// The answers to name dialogs, which serve the dialogs in the order written
// whatever their times, go to the backend first.
bool ScheduleAnswer(const replay::Event &e, std::string *why) {
    if (e.type != replay::Event::Name && e.type != replay::Event::NameCancel) return true;
    return ScheduleEvent(e, why);
}

// Makes the folders the options name; false, with the error line written,
// when one cannot be made.
bool MakeFolders(const Options &options) {
    std::error_code ec;
    for (const std::string &dir : {options.framesDir, options.windowsDir}) {
        if (dir.empty()) continue;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::cerr << "tumbravu-replay: " << replay::Escaped(dir) << ": " << ec.message()
                      << "\n";
            return false;
        }
    }
    return true;
}

// What a run shows, as the tool writes it: a line per message box as it
// opens, the frames and the shots. It works on the virtual backend's own
// hooks, so that it serves a run whatever backend is in use above it.
class RunOutput {
  public:
    RunOutput(Options *options, vt::VirtualBackend *display)
        : options_(options), display_(display), shots_(&options->shots) {}

    void Attach() {
        // Box lines are written as the boxes open: a long run keeps no record.
        display_->journalSink = [](const vt::Call &call) {
            if (call.name != "MessageBoxA") return;
            std::cout << "box " << OneLine(call.caption) << " | " << OneLine(call.text) << "\n";
        };
        display_->presentHook = [this](const vt::Frame &frame) { Presented(frame); };
    }

    // Writes the exit line and the shots; the tool's exit status.
    int Finish(int code) {
        display_->presentHook = nullptr;
        display_->journalSink = nullptr;
        shots_.Ended();
        std::cout << "exit " << code << "\n";
        std::cout.flush();
        bool shotsOk = true;
        for (const Shot &shot : options_->shots) {
            if (!shot.have) {
                std::cerr << "tumbravu-replay: nothing was presented by " << shot.at << " ms for "
                          << replay::Escaped(shot.path) << "\n";
                shotsOk = false;
            } else if (!vt::WritePng(shot.frame, shot.path)) {
                std::cerr << "tumbravu-replay: " << replay::Escaped(shot.path) << ": not written\n";
                shotsOk = false;
            }
        }
        if (!shotsOk || !framesOk_) return 1;
        return code;
    }

  private:
    void Presented(const vt::Frame &frame) {
        shots_.Presented(frame);
        if (!options_->framesDir.empty()) {
            char name[64];
            std::snprintf(name, sizeof name, "frame-%06d-%09ums.png", frameNumber_,
                          (unsigned)frame.time);
            std::string path = options_->framesDir + "/" + name;
            if (!vt::WritePng(frame, path)) {
                if (framesOk_)
                    std::cerr << "tumbravu-replay: " << replay::Escaped(path) << ": not written\n";
                framesOk_ = false;
            }
        }
        ++frameNumber_;
        // Once no shot is waiting, frames are no longer copied at all.
        if (options_->framesDir.empty() && !shots_.Waiting()) display_->presentHook = nullptr;
    }

    Options *options_;
    vt::VirtualBackend *display_;
    ShotTaker shots_;
    int frameNumber_ = 0;
    bool framesOk_ = true;
};

#ifndef TUMBRAVU_NO_RECORDINGS
// A recording played into the program, the virtual backend as its display;
// its clock is the recording's, counted from its start.
int PlayRecording(Options &options) {
    if (options.haveClock || options.haveBoxMs) {
        return UsageError(std::string(options.haveClock ? "--clock" : "--box-ms") +
                          " is for scripts: a recording has its own");
    }
    std::vector<record::Entry> entries;
    std::string why;
    if (!record::LoadRecording(options.script, &entries, &why)) {
        std::cerr << "tumbravu-replay: " << replay::Escaped(options.script) << ": " << why << "\n";
        return 2;
    }
    if (!MakeFolders(options)) return 2;
    vt::Reset();
    if (!options.windowsDir.empty()) vt::SetWindowsDir(options.windowsDir);
    vt::VirtualBackend &display = vt::Instance();
    record::UnpacedReplay pace;
    pace.reached = [&display](uint32_t sinceStart) { display.clock = sinceStart; };
    record::Player player(std::move(entries), &display, &pace);
    RunOutput output(&options, &display);
    output.Attach();
    plat::SetBackend(&player);
    player.Start();
    int code = WinMain(plat::ProgramInstance(), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    player.Stop();
    plat::SetBackend(&display);
    int status = output.Finish(code);
    if (player.Mismatched()) {
        std::cerr << "tumbravu-replay: " << replay::Escaped(options.script)
                  << ": this recording does not match this program (" << player.MismatchDetail()
                  << ")\n";
        return 1;
    }
    return status;
}
#endif

}  // namespace

int main(int argc, char **argv) {
    Options options;
    int bad = ParseOptions(argc, argv, &options);
    if (bad == -1) return 0;
    if (bad != 0) return bad;
#ifndef TUMBRAVU_NO_RECORDINGS
    if (record::StartsAsRecording(options.script)) return PlayRecording(options);
#endif

    std::ifstream in(options.script, std::ios::binary);
    // A folder opens like a file here and reads as an empty script.
    std::error_code kind;
    if (!in || std::filesystem::is_directory(options.script, kind)) {
        std::cerr << "tumbravu-replay: " << replay::Escaped(options.script) << ": cannot be read\n";
        return 2;
    }
    // A bad line ends the tool before anything runs, so the whole script is
    // read first. A file is then read again as the run goes, so that a long
    // script is never held whole; a pipe cannot be, and is scheduled at once.
    vt::Reset();
    std::error_code regularError;
    bool rereadable = std::filesystem::is_regular_file(options.script, regularError);
    replay::Script script;
    std::string error;
    if (!replay::ReadScript(in, rereadable ? ScheduleAnswer : ScheduleEvent, &script, &error)) {
        std::cerr << "tumbravu-replay: " << replay::Escaped(options.script) << ": " << error
                  << "\n";
        return 2;
    }
    std::ifstream again;
    std::unique_ptr<replay::ScriptReader> reader;
    if (rereadable) {
        again.open(options.script, std::ios::binary);
        reader.reset(new replay::ScriptReader(again));
        vt::FeedInput([&reader]() {
            replay::Event event;
            std::string ignored;
            if (!reader->Next(&event, &ignored)) return false;
            if (event.type != replay::Event::Name && event.type != replay::Event::NameCancel) {
                ScheduleEvent(event, &ignored);
            }
            return true;
        });
    }

    if (!MakeFolders(options)) return 2;
    if (options.haveClock) vt::SetCalendarTime(options.clock);
    if (!options.windowsDir.empty()) vt::SetWindowsDir(options.windowsDir);
    vt::SetBoxDelay(options.boxMs);
    // Whatever the script does, the program ends a second after its last
    // event: a close the script sends while a box is open goes to the box.
    vt::SetEndTime(script.lastTime + 1000);

    RunOutput output(&options, &vt::Instance());
    output.Attach();
    int code = vt::RunProgram();
    return output.Finish(code);
}
