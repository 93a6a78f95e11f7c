/*
 * Turns the text of a replay script into timed events, one line at a time, and makes text from
 * outside fit to print in messages. ReadScript drives the work: it pulls events from a
 * ScriptReader, which takes bounded lines from a LineReader, splits them into words and checks
 * each value, and passes every event to the caller's sink. ParseScript is the same loop with a
 * sink that stores the events. Reading stops at the first bad line, and the message then carries
 * its line number. Excerpt and Escaped stand apart from that path and keep control bytes out of
 * the output.
 */
#include "tools/replay/script.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace replay {

namespace {

// Times stay well below the wrap of the virtual clock, with room for the
// second that follows the last event.
const uint64_t kMaxTime = 0x7FFFFFFFu;

// Takes decimal digits only, with no sign or blank. The limit of ten characters, leading zeros
// included, keeps `v` below 10^10, so the sum cannot wrap before it is compared with `max`.
// `*value` is left alone on failure.
bool ParseUnsigned(const std::string &word, uint64_t max, uint64_t *value) {
    if (word.empty() || word.size() > 10) return false;
    uint64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (uint64_t)(c - '0');
    }
    if (v > max) return false;
    *value = v;
    return true;
}

// Strips at most one sign and leaves the rest to ParseUnsigned, so "-" and "--5" are refused. The
// limit depends on the sign: "-32768" passes and "32768" does not.
bool ParseCoordinate(const std::string &word, int *value) {
    std::string digits = word;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    uint64_t v = 0;
    // Client coordinates travel as signed 16-bit values.
    if (!ParseUnsigned(digits, negative ? 32768 : 32767, &v)) return false;
    *value = negative ? -(int)v : (int)v;
    return true;
}

// A line longer than any event needs is refused without being kept.
const size_t kMaxLine = 4096;

}  // namespace

// Reads lines of at most kMaxLine bytes; a longer one is reported as too
// long at its first byte beyond them, without reading on: the script may
// be a line that never ends (/dev/zero).
class LineReader {
  public:
    explicit LineReader(std::istream &in) : in_(in) {}

    // False means that nothing was left to read. A last line without a newline still counts:
    // "a\nb" gives "a", then "b", then false, and "a\n" gives just "a".
    bool Next(std::string *line, bool *tooLong) {
        line->clear();
        *tooLong = false;
        std::streambuf *buffer = in_.rdbuf();
        if (!buffer || !in_.good()) return false;
        bool any = false;
        for (;;) {
            int c = buffer->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                // Reading from the buffer directly does not touch the stream's state, so the end
                // is recorded by hand; the good() test above then stops the next call.
                in_.setstate(std::ios::eofbit);
                return any;
            }
            any = true;
            if (c == '\n') return true;
            // Tested after the newline, so a line of exactly kMaxLine bytes still passes. The rest
            // of a longer line stays unread, and another call would return it as if it were a new
            // line; the caller has to stop here.
            if (line->size() == kMaxLine) {
                *tooLong = true;
                return true;
            }
            line->push_back(static_cast<char>(c));
        }
    }

  private:
    // Borrowed: the stream must outlive the reader.
    std::istream &in_;
};

namespace {

// The cast matters: tolower is undefined for negative values, which a plain char above 0x7F may
// be.
std::string Lower(std::string s) {
    for (char &c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

// Splits off the next word after position `pos`, skipping blanks.
bool NextWord(const std::string &line, size_t *pos, std::string *word) {
    // `*pos` ends on the blank after the word, not past it, which the name event relies on. If
    // only blanks remain, the word is empty and the result false.
    size_t p = *pos;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    size_t start = p;
    while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
    *pos = p;
    *word = line.substr(start, p - start);
    return !word->empty();
}

// True when only blanks or a comment remain.
bool OnlyCommentLeft(const std::string &line, size_t pos, std::string *extra) {
    // A '#' starts a comment only at the start of a word: "menu 5 #x" is good, while in "menu 5#x"
    // the number is refused.
    std::string word;
    size_t p = pos;
    if (!NextWord(line, &p, &word)) return true;
    if (word[0] == '#') return true;
    *extra = word;
    return false;
}

}  // namespace

// Quotes a word for an error message. The limit counts bytes of the word, not of the output, where
// one byte can take four characters; a word of 30 bytes shows 24 and then " (30 bytes)".
std::string Excerpt(const std::string &word) {
    const size_t kMaxShown = 24;
    static const char kHex[] = "0123456789abcdef";
    std::string out = "'";
    for (size_t i = 0; i < word.size() && i < kMaxShown; ++i) {
        unsigned char c = static_cast<unsigned char>(word[i]);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // Control bytes must not reach a terminal; other bytes need not
            // be text.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += "'";
    if (word.size() > kMaxShown) out += " (" + std::to_string(word.size()) + " bytes)";
    return out;
}

namespace {

// The length of the well-formed UTF-8 character at `at`, else 0.
size_t Utf8Length(const std::string &text, size_t at, uint32_t *code) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // The choice above gives 0xF5 to 0xFF a length of 3, so they are turned away here. The bounds
    // test must come before the loop reads the following bytes.
    if (length == 0 || c > 0xF4 || at + length > text.size()) return 0;
    // Keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E3 81
    // 82 goes from 0x3 to 0xC1 to 0x3042.
    uint32_t v = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        unsigned char t = static_cast<unsigned char>(text[at + k]);
        if ((t & 0xC0) != 0x80) return 0;
        v = (v << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no characters.
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, E0 81 81 yields 0x41, which is below the 0x800 that three bytes must reach.
    if (v < kLeast[length] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) return 0;
    *code = v;
    return length;
}

}  // namespace

// Gives the whole text as one line, with well-formed characters kept readable. Backslashes are
// doubled so that a written "\n" differs from a real newline.
std::string Escaped(const std::string &text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto hex = [&out](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\\') {
                out += "\\\\";
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c < 0x20 || c == 0x7F) {
                hex(c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            // ASCII has to be finished here, because Utf8Length returns 0 for it and it would be
            // written as hex.
            continue;
        }
        uint32_t code = 0;
        size_t length = Utf8Length(text, i, &code);
        if (length == 0) {
            // Not UTF-8: a lone byte, which a terminal may take as a control.
            hex(c);
            // Moves on by one byte only, so that a good character after a broken one survives: E3
            // 41 becomes "\xe3A".
            ++i;
        } else if (code <= 0x9F) {
            // U+0080 to U+009F, the C1 controls, which terminals obey too.
            for (size_t k = 0; k < length; ++k) hex(static_cast<unsigned char>(text[i + k]));
            i += length;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

// Names match in any case; anything else must be a code from 1 to 255, so "left" and "37" give the
// same key.
bool ParseKey(const std::string &word, unsigned *vk) {
    static const struct {
        const char *name;
        unsigned vk;
    } names[] = {{"left", 0x25}, {"right", 0x27},  {"up", 0x26},
                 {"down", 0x28}, {"escape", 0x1B}, {"space", 0x20}};
    std::string lower = Lower(word);
    for (const auto &n : names) {
        if (lower == n.name) {
            *vk = n.vk;
            return true;
        }
    }
    uint64_t v = 0;
    if (!ParseUnsigned(word, 255, &v) || v == 0) return false;
    *vk = (unsigned)v;
    return true;
}

// Builds the script in a local, so `*script` is unchanged when a line is bad.
bool ParseScript(std::istream &in, Script *script, std::string *error) {
    Script result;
    auto keep = [&result](const Event &event, std::string *) {
        result.events.push_back(event);
        return true;
    };
    if (!ReadScript(in, keep, &result, error)) return false;
    *script = std::move(result);
    return true;
}

ScriptReader::ScriptReader(std::istream &in) : lines_(new LineReader(in)) {}
ScriptReader::~ScriptReader() = default;

// Returns false both at the end of the script and on a bad line; only a non-empty `*error` tells
// them apart.
bool ScriptReader::Next(Event *out, std::string *error) {
    error->clear();
    std::string line;
    bool tooLong = false;
    // References to members, so line numbers and the order of times carry over from call to call.
    // Blank and comment lines are counted too.
    int &number = number_;
    uint32_t &previous = lastTime_;
    while (lines_->Next(&line, &tooLong)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Editors on Windows often begin a UTF-8 file with a byte order mark.
        if (number == 1 && line.compare(0, 3, "\xef\xbb\xbf") == 0) line.erase(0, 3);
        auto fail = [&](const std::string &what) {
            std::ostringstream message;
            message << "line " << number << ": " << what;
            *error = message.str();
            return false;
        };

        if (tooLong) return fail("longer than " + std::to_string(kMaxLine) + " bytes");

        size_t pos = 0;
        std::string word;
        if (!NextWord(line, &pos, &word) || word[0] == '#') continue;

        uint64_t time = 0;
        if (!ParseUnsigned(word, kMaxTime, &time)) {
            return fail(Excerpt(word) + " is not a time in milliseconds (0 to 2147483647)");
        }
        // Equal times are allowed, so several events can share a millisecond.
        if ((uint32_t)time < previous) {
            return fail("time " + word + " is earlier than the line before (" +
                        std::to_string(previous) + ")");
        }
        previous = (uint32_t)time;

        // A fresh event for each line keeps values of an earlier one from showing through.
        Event event;
        event.at = (uint32_t)time;
        event.line = number;
        std::string name;
        if (!NextWord(line, &pos, &name)) return fail("an event is missing after the time");
        std::string verb = Lower(name);

        if (verb == "name") {
            // The rest of the line, after one separating blank, is the text
            // typed; '#' is part of it.
            if (pos < line.size()) ++pos;
            event.type = Event::Name;
            // Only one blank is dropped: "10 name  Bob" gives " Bob", and "10 name" gives an empty
            // text. Returning here keeps the text away from the check for extra words below.
            event.text = line.substr(pos);
            *out = event;
            return true;
        }

        std::string a, b;
        if (verb == "down" || verb == "up") {
            event.type = verb == "down" ? Event::KeyDown : Event::KeyUp;
            if (!NextWord(line, &pos, &a)) return fail(Excerpt(name) + " needs a key");
            if (!ParseKey(a, &event.vk)) {
                return fail(Excerpt(a) +
                            " is not a key (left, right, up, down, escape, space, or a "
                            "virtual-key code 1 to 255)");
            }
        } else if (verb == "click" || verb == "release") {
            event.type = verb == "click" ? Event::Click : Event::Release;
            if (!NextWord(line, &pos, &a) || !NextWord(line, &pos, &b)) {
                return fail(Excerpt(name) + " needs two coordinates X Y");
            }
            if (!ParseCoordinate(a, &event.x) || !ParseCoordinate(b, &event.y)) {
                return fail(Excerpt(a + " " + b) + " are not client coordinates");
            }
        } else if (verb == "menu") {
            event.type = Event::Menu;
            uint64_t id = 0;
            if (!NextWord(line, &pos, &a)) return fail("'menu' needs a command number");
            if (!ParseUnsigned(a, 65535, &id)) {
                return fail(Excerpt(a) + " is not a command number (0 to 65535)");
            }
            event.id = (unsigned)id;
        } else if (verb == "name-cancel") {
            event.type = Event::NameCancel;
        } else if (verb == "close") {
            event.type = Event::Close;
            closes_ = true;
        } else {
            return fail("unknown event " + Excerpt(name) +
                        " (down, up, click, release, menu, name, name-cancel, close)");
        }
        std::string extra;
        if (!OnlyCommentLeft(line, pos, &extra)) {
            return fail("unexpected " + Excerpt(extra) + " after " + Excerpt(name));
        }
        *out = event;
        return true;
    }
    return false;
}

// The sink gets each event as soon as it is read, so it has already acted on earlier lines when a
// later one fails. `summary` receives only the last time and the close flag, and only on success.
bool ReadScript(std::istream &in, const EventSink &each, Script *summary, std::string *error) {
    ScriptReader reader(in);
    Event event;
    while (reader.Next(&event, error)) {
        std::string why;
        if (!each(event, &why)) {
            *error = "line " + std::to_string(event.line) + ": " + why;
            return false;
        }
    }
    if (!error->empty()) return false;
    summary->lastTime = reader.LastTime();
    summary->closes = reader.Closes();
    return true;
}

}  // namespace replay
