// The replay script: one timed input a line.
#ifndef TUMBRAVU_TOOLS_REPLAY_SCRIPT_H
#define TUMBRAVU_TOOLS_REPLAY_SCRIPT_H

#include <cstdint>
#include <istream>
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

// A virtual-key code by name (left, right, up, down, escape, space) or in
// decimal. False when it is neither.
bool ParseKey(const std::string &word, unsigned *vk);

}  // namespace replay

#endif
