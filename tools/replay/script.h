// The replay script: one timed input a line.
#ifndef TUMBRAVU_TOOLS_REPLAY_SCRIPT_H
#define TUMBRAVU_TOOLS_REPLAY_SCRIPT_H

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace replay {

struct Event {
    enum Type { KeyDown, KeyUp, Click, Release, Menu, Name, NameCancel, Close };
    Type type = KeyDown;
    uint32_t at = 0;  // virtual milliseconds since start
    unsigned vk = 0;
    int x = 0;
    int y = 0;
    unsigned id = 0;
    std::string text;  // UTF-8, as written in the script
    int line = 0;
};

struct Script {
    std::vector<Event> events;
    uint32_t lastTime = 0;
    bool closes = false;
};

// Reads a whole script. On the first bad line returns false with `error`
// naming the line number.
bool ParseScript(std::istream &in, Script *script, std::string *error);

class LineReader;

// Reads a script one event at a time, keeping none.
class ScriptReader {
  public:
    explicit ScriptReader(std::istream &in);
    ~ScriptReader();
    ScriptReader(const ScriptReader &) = delete;
    ScriptReader &operator=(const ScriptReader &) = delete;

    // The next event; false at the end, or with `error` naming a bad line.
    bool Next(Event *event, std::string *error);
    // Of the lines read so far: the last time, and whether one closes.
    uint32_t LastTime() const { return lastTime_; }
    bool Closes() const { return closes_; }

  private:
    std::unique_ptr<LineReader> lines_;
    int number_ = 0;
    uint32_t lastTime_ = 0;
    bool closes_ = false;
};

// Takes one event as it is read; false with a reason refuses its line.
using EventSink = std::function<bool(const Event &, std::string *why)>;

// Reads a script event by event, keeping none: each goes to `each`, and
// `summary` gets the last time and whether the script closes (its events are
// left alone). On the first bad or refused line returns false with `error`
// naming it.
bool ReadScript(std::istream &in, const EventSink &each, Script *summary, std::string *error);

// A word of the script as an error quotes it: at most a short excerpt, in
// quotes, with control and non-ASCII bytes escaped and the size of a longer
// word given.
std::string Excerpt(const std::string &word);

// Text as the tool prints it, so that no byte of it can drive a terminal:
// a backslash written \\, a line feed \n, a carriage return \r, every other
// control character (below 0x20, 0x7F, and U+0080 to U+009F) and every byte
// that is not part of a UTF-8 character as \xNN for each of its bytes; all
// else as it is.
std::string Escaped(const std::string &text);

// A virtual-key code by name (left, right, up, down, escape, space) or in
// decimal. False when it is neither.
bool ParseKey(const std::string &word, unsigned *vk);

}  // namespace replay

#endif
