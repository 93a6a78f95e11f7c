// The body's coding: a byte of kind, then the entry's fields as LEB128
// varints (signed ones zigzagged) and length-prefixed strings. Clock values
// are coded as the step from the one before, and a step below 64 ms, which
// most are, fits in the kind's byte itself.
#include "platform/record/format.h"

#include <cstring>

namespace record {

// SplitFile matches this with its newline, so the digit must be the whole version: a first line
// ending in "12" is not taken for version 1.
const char kFirstLine[] = "tumbravu recording 1\n";
const char kFirstLineStart[] = "tumbravu recording ";

namespace {

// The top two bits 01 mark a short step and leave six bits for it: 0x45 is a step of 5 ms. No
// entry kind may take a value in 0x40..0x7F, or DecodeBody would read it as a step.
const uint8_t kShortNow = 0x40;  // 0x40 | step, for a step of 0..63 ms
// The highest type Reader::Input accepts. A type added after it would still be written by PutInput
// but refused on reading, unless this moves too.
const uint8_t kLastInputType = plat::InputEvent::EditPaste;

// The input's fields that differ from their defaults, one bit each.
enum InputField : uint8_t {
    kVk = 1,
    // The bit is the whole value; no bytes follow for it.
    kRepeat = 2,
    kX = 4,
    kY = 8,
    kId = 16,
    kText = 32,
    kOffset = 64,
    kClicks = 128,
};

// Low seven bits go first, with 0x80 set on every byte but the last: 300 becomes AC 02. Zero still
// takes one byte, and a 64-bit value at most ten.
void PutVarint(std::string *out, uint64_t v) {
    while (v >= 0x80) {
        out->push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out->push_back(static_cast<char>(v));
}

// Puts the sign in bit 0 so that small negatives stay short: 0, -1, 1, -2 become 0, 1, 2, 3. The
// left shift is done unsigned, and v >> 63 is all ones for a negative v, which flips the other
// bits.
void PutSigned(std::string *out, int64_t v) {
    PutVarint(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

void PutString(std::string *out, const std::string &s) {
    PutVarint(out, s.size());
    out->append(s);
}

// Type and mask come first, so the reader knows which fields follow. The order of the writes is
// the format and must match Reader::Input. With x = 3, clicks = 1 and the rest zero or empty, the
// event is three bytes: the type, mask 4, and 6 for the zigzagged 3.
void PutInput(std::string *out, const plat::InputEvent &e) {
    uint8_t mask = 0;
    if (e.vk != 0) mask |= kVk;
    if (e.repeat) mask |= kRepeat;
    if (e.x != 0) mask |= kX;
    if (e.y != 0) mask |= kY;
    if (e.id != 0) mask |= kId;
    if (!e.text.empty()) mask |= kText;
    if (e.offset != 0) mask |= kOffset;
    // One click is the default here, not zero, so an event with clicks 0 does carry the field.
    if (e.clicks != 1) mask |= kClicks;
    out->push_back(static_cast<char>(e.type));
    out->push_back(static_cast<char>(mask));
    if (mask & kVk) PutVarint(out, e.vk);
    if (mask & kX) PutSigned(out, e.x);
    if (mask & kY) PutSigned(out, e.y);
    if (mask & kId) PutVarint(out, e.id);
    if (mask & kText) PutString(out, e.text);
    if (mask & kOffset) PutSigned(out, e.offset);
    if (mask & kClicks) PutSigned(out, e.clicks);
}

// Reads a body front to back; the first fault stops it.
class Reader {
  public:
    explicit Reader(const std::string &body) : body_(body) {}

    bool AtEnd() const { return at_ == body_.size(); }
    const char *fault() const { return fault_; }

    bool Byte(uint8_t *v) {
        if (at_ >= body_.size()) return Fail("cut short");
        *v = static_cast<uint8_t>(body_[at_++]);
        return true;
    }

    // Ten groups of seven bits cover 64 bits, so a tenth byte that still has 0x80 set is refused.
    // AC 02 gives 0x2C + (2 << 7) = 300.
    bool Varint(uint64_t *v) {
        *v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = 0;
            if (!Byte(&b)) return false;
            *v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return Fail("damaged (a number too long)");
    }

    bool Unsigned32(uint32_t *v) {
        uint64_t u = 0;
        if (!Varint(&u)) return false;
        if (u > 0xFFFFFFFFu) return Fail("damaged (a number out of range)");
        *v = static_cast<uint32_t>(u);
        return true;
    }

    // Undoes PutSigned: bit 0 becomes a mask of 0 or -1, so a coded 3 gives 1 ^ -1 = -2.
    bool Signed(int64_t *v) {
        uint64_t u = 0;
        if (!Varint(&u)) return false;
        *v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
        return true;
    }

    // The range is checked before narrowing, so a damaged number is reported and not silently cut
    // to 32 bits.
    bool Int(int *v) {
        int64_t s = 0;
        if (!Signed(&s)) return false;
        if (s < INT32_MIN || s > INT32_MAX) return Fail("damaged (a number out of range)");
        *v = static_cast<int>(s);
        return true;
    }

    bool String(std::string *s) {
        uint64_t size = 0;
        if (!Varint(&size)) return false;
        // Compared by subtraction because at_ + size could wrap for a huge size; at_ never passes
        // the body's size. The check also comes before assign, so a damaged length cannot ask for
        // a huge allocation.
        if (size > body_.size() - at_) return Fail("cut short");
        s->assign(body_, at_, static_cast<size_t>(size));
        at_ += static_cast<size_t>(size);
        return true;
    }

    // Starts from a default event, so a field whose bit is clear keeps its default. The reads must
    // follow PutInput's order, since nothing but the mask says which field a byte belongs to.
    bool Input(plat::InputEvent *e) {
        uint8_t type = 0, mask = 0;
        if (!Byte(&type) || !Byte(&mask)) return false;
        if (type > kLastInputType) return Fail("damaged (an input of no known kind)");
        *e = plat::InputEvent();
        e->type = static_cast<plat::InputEvent::Type>(type);
        e->repeat = (mask & kRepeat) != 0;
        uint32_t u = 0;
        if ((mask & kVk) && !Unsigned32(&u)) return false;
        if (mask & kVk) e->vk = u;
        if ((mask & kX) && !Int(&e->x)) return false;
        if ((mask & kY) && !Int(&e->y)) return false;
        if ((mask & kId) && !Unsigned32(&u)) return false;
        if (mask & kId) e->id = u;
        if ((mask & kText) && !String(&e->text)) return false;
        if ((mask & kOffset) && !Int(&e->offset)) return false;
        if ((mask & kClicks) && !Int(&e->clicks)) return false;
        return true;
    }

    // Keeps the first reason and returns false, so that a caller can return the call itself. The
    // texts complete DecodeBody's "the recording is ...".
    bool Fail(const char *why) {
        if (!fault_) fault_ = why;
        return false;
    }

  private:
    // Borrowed, not copied: the body must outlive the reader.
    const std::string &body_;
    size_t at_ = 0;
    const char *fault_ = nullptr;
};

}  // namespace

// Phrases that fit inside a sentence, as in Player::Expect's "the program asked for a sleep where
// the recording has input".
const char *Entry::KindName() const {
    switch (kind) {
        case Now:
            return "the clock";
        case Calendar:
            return "the calendar";
        case Wait:
            return "a wait";
        case Sleep:
            return "a sleep";
        case PlaySound:
            return "a sound";
        case ModalOpened:
            return "a box opening";
        case ModalChanged:
            return "a box changing";
        case ModalClosed:
            return "a box closing";
        case WindowCreated:
            return "the window made";
        case WindowDestroyed:
            return "the window gone";
        case ClipboardText:
            return "the clipboard";
        case PrimaryText:
            return "the selection";
        case Input:
            return "input";
        case FileOpen:
            return "a file opening";
        case Finish:
            return "the end";
        case Start:
            return "the start";
    }
    return "?";
}

// lastNow_ and lastCalendar_ must change at the same entries as their counterparts in DecodeBody;
// if one side skips an update, every later time of that sort is off.
void BodyWriter::Add(const Entry &e) {
    std::string &out = bytes_;
    if (e.kind == Entry::Now) {
        uint32_t now = static_cast<uint32_t>(e.value);
        // Unsigned subtraction follows the 32-bit clock through its wrap: from 0xFFFFFFF0 to 0x10
        // is a step of 32, which still fits the short form.
        uint32_t step = now - lastNow_;
        lastNow_ = now;
        if (step < 64) {
            out.push_back(static_cast<char>(kShortNow | step));
        } else {
            out.push_back(static_cast<char>(Entry::Now));
            PutVarint(&out, step);
        }
        return;
    }
    out.push_back(static_cast<char>(e.kind));
    switch (e.kind) {
        case Entry::Calendar:
            // The first one steps from 0 and so carries the full time. The step is signed because
            // the calendar can be set back.
            PutSigned(&out, e.value - lastCalendar_);
            lastCalendar_ = e.value;
            break;
        case Entry::Sleep:
        case Entry::PlaySound:
            PutVarint(&out, static_cast<uint32_t>(e.value));
            break;
        case Entry::Start:
            // Written in full, and the base for the next clock value: after a start at 1000, a
            // clock of 1016 is the single byte 0x50.
            lastNow_ = static_cast<uint32_t>(e.value);
            PutVarint(&out, lastNow_);
            break;
        case Entry::ClipboardText:
        case Entry::PrimaryText:
            PutString(&out, e.text);
            break;
        case Entry::Input:
            PutInput(&out, e.input);
            break;
        case Entry::FileOpen:
            PutString(&out, e.text);
            PutVarint(&out, static_cast<uint32_t>(e.value));
            // Only an open that succeeded has more to tell; a failed one ends with its error. The
            // flag keeps an empty file apart from one that was not there.
            if (e.value == 0) {
                out.push_back(e.existed ? 1 : 0);
                if (e.existed) PutString(&out, e.bytes);
            }
            break;
        // The other kinds are their one byte and nothing more.
        default:
            break;
    }
}

// bytes_ itself does not get the Finish byte, so a body can be taken in mid-run and entries added
// afterwards.
std::string BodyWriter::Finished() const {
    return bytes_ + static_cast<char>(Entry::Finish);
}

// On failure `entries` holds what was decoded before the fault; on success `why` is left as it
// was.
bool DecodeBody(const std::string &body, std::vector<Entry> *entries, std::string *why) {
    entries->clear();
    Reader in(body);
    uint32_t lastNow = 0;
    int64_t lastCalendar = 0;
    bool finished = false;
    while (!in.AtEnd() && !finished) {
        uint8_t kind = 0;
        in.Byte(&kind);
        Entry e;
        bool ok = true;
        // Tested before the range check below, since a short step's byte is not an Entry::Kind.
        if ((kind & 0xC0) == kShortNow) {
            lastNow += kind & 0x3F;
            e.kind = Entry::Now;
            e.value = lastNow;
            entries->push_back(std::move(e));
            continue;
        }
        // The two bounds suffice only while the kinds run from Now to Start without a gap.
        if (kind < Entry::Now || kind > Entry::Start) {
            ok = in.Fail("damaged (an entry of no known kind)");
        } else {
            e.kind = static_cast<Entry::Kind>(kind);
        }
        // A failed read leaves u and s at 0, so the sums below stay put until the fault is
        // reported.
        uint32_t u = 0;
        int64_t s = 0;
        uint8_t b = 0;
        if (ok) switch (e.kind) {
                case Entry::Now:
                    ok = in.Unsigned32(&u);
                    lastNow += u;
                    e.value = lastNow;
                    break;
                case Entry::Calendar:
                    ok = in.Signed(&s);
                    lastCalendar += s;
                    e.value = lastCalendar;
                    break;
                case Entry::Sleep:
                case Entry::PlaySound:
                    ok = in.Unsigned32(&u);
                    e.value = u;
                    break;
                case Entry::Start:
                    ok = in.Unsigned32(&u);
                    lastNow = u;
                    e.value = u;
                    break;
                case Entry::ClipboardText:
                case Entry::PrimaryText:
                    ok = in.String(&e.text);
                    break;
                case Entry::Input:
                    ok = in.Input(&e.input);
                    break;
                case Entry::FileOpen:
                    ok = in.String(&e.text) && in.Unsigned32(&u);
                    e.value = u;
                    if (ok && u == 0) {
                        ok = in.Byte(&b);
                        if (ok && b > 1) ok = in.Fail("damaged (a file entry)");
                        e.existed = b == 1;
                        if (ok && e.existed) ok = in.String(&e.bytes);
                    }
                    break;
                case Entry::Finish:
                    // Ends the loop, yet the Finish entry is still added to `entries`; Player
                    // relies on meeting it there.
                    finished = true;
                    break;
                default:
                    break;
            }
        if (!ok) {
            *why = std::string("the recording is ") + in.fault();
            return false;
        }
        entries->push_back(std::move(e));
    }
    // Reached when the bytes run out between two entries, and for an empty body.
    if (!finished) {
        *why = "the recording is cut short";
        return false;
    }
    if (!in.AtEnd()) {
        *why = "the recording is damaged (bytes after its end)";
        return false;
    }
    return true;
}

// compare clips the range to the string's length, so a shorter string is merely unequal.
bool LooksLikeRecording(const std::string &start) {
    size_t n = std::strlen(kFirstLineStart);
    return start.compare(0, n, kFirstLineStart) == 0;
}

bool SplitFile(const std::string &file, std::string *stream, std::string *why) {
    size_t n = std::strlen(kFirstLine);
    if (file.compare(0, n, kFirstLine) == 0) {
        *stream = file.substr(n);
        return true;
    }
    if (!LooksLikeRecording(file)) {
        *why = "not a recording of this game";
        return false;
    }
    size_t end = file.find('\n');
    // The newline cannot come before the prefix's end, so the subtraction does not go below zero.
    // Without a newline, eight characters are taken.
    std::string version =
        file.substr(std::strlen(kFirstLineStart),
                    end == std::string::npos ? 8 : end - std::strlen(kFirstLineStart));
    // Only one to eight digits count as a version: "2" is named in the message, while "2b" makes
    // the file no recording at all.
    bool digits = !version.empty() && version.size() <= 8 &&
                  version.find_first_not_of("0123456789") == std::string::npos;
    *why = digits ? "a recording of version " + version + ", which this program does not read"
                  : std::string("not a recording of this game");
    return false;
}

}  // namespace record
