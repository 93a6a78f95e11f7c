// The recording's coding: every kind of entry comes back as it went in, the
// bytes are the ones the format's description gives, and a file that is not
// a whole recording is refused with its reason.
#include "platform/record/format.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/record/zlib_pack.h"

namespace {

using record::Entry;

// Fields not passed in keep Entry's defaults, and ExpectSame compares those too, so a decoder that
// fills in a field its kind doesn't carry is caught.
Entry Make(Entry::Kind kind, int64_t value = 0, const std::string &text = std::string()) {
    Entry e;
    e.kind = kind;
    e.value = value;
    e.text = text;
    return e;
}

Entry Input(plat::InputEvent::Type type) {
    Entry e = Make(Entry::Input);
    e.input.type = type;
    return e;
}

// One writer takes the whole list because clock entries are coded as steps from the reading
// before: 10 then 300 is written as +10 and +290. Finished closes the body with the end byte,
// 0x0F, which decodes to one more entry than went in.
std::string Encode(const std::vector<Entry> &entries) {
    record::BodyWriter writer;
    for (const Entry &e : entries) writer.Add(e);
    return writer.Finished();
}

// Entries of every kind, with values at the edges of their coding.
std::vector<Entry> EveryKind() {
    // The order matters for the Now entries, as each one's coding depends on the reading before
    // it. Moving or removing one changes which form its neighbour takes, and the edges named
    // beside them are no longer reached.
    std::vector<Entry> v;
    v.push_back(Make(Entry::Start, 0xFFFFFF00u));
    v.push_back(Make(Entry::Calendar, 1700000000));
    v.push_back(Make(Entry::Now, 5));
    v.push_back(Make(Entry::Now, 5 + 63));           // the largest short step
    v.push_back(Make(Entry::Now, 5 + 63 + 64));      // the smallest long one
    v.push_back(Make(Entry::Now, 0xFFFFFFF0u));      // near the wrap
    // From 0xFFFFFFF0 to 0x10 is a step of 32 modulo 2^32. A decoder that added it in 64 bits
    // would give 0x100000010 and fail the comparison.
    v.push_back(Make(Entry::Now, 0x00000010u));      // across it
    v.push_back(Make(Entry::Calendar, 1699999990));  // the calendar set back
    v.push_back(Make(Entry::Wait));
    v.push_back(Make(Entry::Sleep, 20));
    v.push_back(Make(Entry::Sleep, 0));
    v.push_back(Make(Entry::PlaySound, 2));
    v.push_back(Make(Entry::PlaySound, 1));
    v.push_back(Make(Entry::ModalOpened));
    v.push_back(Make(Entry::ModalChanged));
    v.push_back(Make(Entry::ModalClosed));
    v.push_back(Make(Entry::WindowCreated));
    v.push_back(Make(Entry::WindowDestroyed));
    // Bytes above 0x7F followed by plain ones, then an empty text: the length has to count bytes,
    // and zero is a valid length.
    v.push_back(Make(Entry::ClipboardText, 0, "\xE3\x81\x82 pasted"));
    v.push_back(Make(Entry::PrimaryText, 0, ""));
    Entry key = Input(plat::InputEvent::KeyDown);
    key.input.vk = 0x28;
    key.input.repeat = true;
    v.push_back(key);
    Entry mouse = Input(plat::InputEvent::MouseUp);
    // A negative coordinate, so the sign has to survive the coding; 260 needs more than one byte.
    mouse.input.x = -3;
    mouse.input.y = 260;
    v.push_back(mouse);
    Entry text = Input(plat::InputEvent::Text);
    text.input.text = "abc";
    v.push_back(text);
    Entry press = Input(plat::InputEvent::EditPress);
    press.input.id = 101;
    press.input.offset = 2;
    press.input.clicks = 2;
    v.push_back(press);
    Entry end = Input(plat::InputEvent::End);
    end.input.id = 1;
    v.push_back(end);
    v.push_back(Input(plat::InputEvent::Close));
    // An open has several outcomes: a file newly made (no error, existed false), one found with
    // its contents, and a failure, where the value is the error code.
    Entry made = Make(Entry::FileOpen, 0, "Vuzarivo.hsc");
    v.push_back(made);
    Entry found = made;
    found.existed = true;
    // The count of 3 is needed because the literal begins with a zero byte, which would otherwise
    // end it at once. With the 49 that follow, the contents are 52 bytes, as long as a score file.
    found.bytes = std::string("\x00\x01\xFF", 3) + std::string(49, 'x');
    v.push_back(found);
    v.push_back(Make(Entry::FileOpen, ERROR_SHARING_VIOLATION, "Vuzarivo.hsc"));
    v.push_back(Make(Entry::FileOpen, ERROR_FILE_NOT_FOUND, "Vuzarivo.hsc"));
    return v;
}

// `a` is the entry that went in and `b` the one decoded. The checks are EXPECTs, so one run shows
// all the fields that differ, with the entry's index in the trace.
void ExpectSame(const Entry &a, const Entry &b, size_t i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(a.kind, b.kind);
    // A clock reading is 32 bits wide, so only the low 32 bits of what went in can be expected
    // back; other kinds keep their full signed value.
    EXPECT_EQ(a.kind == Entry::Now ? uint32_t(a.value) : a.value, b.value);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.existed, b.existed);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.input.type, b.input.type);
    EXPECT_EQ(a.input.vk, b.input.vk);
    EXPECT_EQ(a.input.repeat, b.input.repeat);
    EXPECT_EQ(a.input.x, b.input.x);
    EXPECT_EQ(a.input.y, b.input.y);
    EXPECT_EQ(a.input.id, b.input.id);
    EXPECT_EQ(a.input.text, b.input.text);
    EXPECT_EQ(a.input.offset, b.input.offset);
    EXPECT_EQ(a.input.clicks, b.input.clicks);
}

TEST(RecordingFormat, EveryEntryComesBackAsItWent) {
    std::vector<Entry> in = EveryKind();
    std::string body = Encode(in);
    std::vector<Entry> out;
    std::string why;
    ASSERT_TRUE(record::DecodeBody(body, &out, &why)) << why;
    // The extra entry is the Finish that the end byte decodes to. The size is asserted before the
    // loop, which indexes `out` by the positions of `in`.
    ASSERT_EQ(out.size(), in.size() + 1);
    for (size_t i = 0; i < in.size(); ++i) ExpectSame(in[i], out[i], i);
    EXPECT_EQ(out.back().kind, Entry::Finish);

    // The packed layer is checked on its own: the body has to come back byte for byte, whatever
    // the compressed bytes look like.
    std::string unpacked;
    ASSERT_TRUE(record::UnpackRecording(record::PackRecording(body), &unpacked, &why)) << why;
    EXPECT_EQ(unpacked, body);
}

// The bytes as tools/replay/README.md describes them.
TEST(RecordingFormat, BodyBytesAreTheDescribedOnes) {
    Entry key = Input(plat::InputEvent::KeyDown);
    key.input.vk = 0x28;
    std::string body =
        Encode({Make(Entry::Calendar, -2), Make(Entry::Now, 10), Make(Entry::Now, 300),
                Make(Entry::Wait), key, Make(Entry::Sleep, 500), Make(Entry::FileOpen, 2, "a")});
    // Long numbers go seven bits at a time, lowest first, with the top bit set while more follow:
    // 290 is 0x22 + 2 * 128, hence A2 02, and 500 is 0x74 + 3 * 128, hence F4 03. A short clock
    // step is 0x40 plus the step, so +10 is 4A. Zigzag turns -2 into 3.
    const unsigned char expected[] = {
        0x02, 0x03,              // calendar -2, zigzagged
        0x4A,                    // clock +10, in the kind's byte
        0x01, 0xA2, 0x02,        // clock +290
        0x03,                    // wait
        0x0D, 0x00, 0x01, 0x28,  // input: key down, fields {vk}, 0x28
        0x04, 0xF4, 0x03,        // sleep 500
        0x0E, 0x01, 'a',  0x02,  // open of "a": error 2
        0x0F,                    // the end
    };
    // The length comes from sizeof because the bytes include a zero, where a plain C string would
    // stop.
    EXPECT_EQ(body, std::string(reinterpret_cast<const char *>(expected), sizeof expected));
}

// `reason` is only a part of the message expected, so the wording around it can change freely.
struct BadFile {
    const char *what;
    std::string file;
    const char *reason;
};

// Wraps a faulty body in a sound stream, so that unpacking succeeds and the fault is left for
// DecodeBody to find.
std::string Packed(const std::string &body) {
    return record::PackRecording(body);
}

TEST(RecordingFormat, FilesThatAreNoWholeRecordingAreRefused) {
    std::string body = Encode(EveryKind());
    std::string good = Packed(body);
    // Drops just the end byte; the entries before it stay whole.
    std::string unfinished = body.substr(0, body.size() - 1);
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x55;
    // Cutting five bytes takes the end byte, the error code and "hsc" from the last open, whose
    // name still claims 12 bytes. The string case claims 127 bytes and has two; its literal is
    // split because "ab" would be read as hex digits of the escape. The overlong number has eleven
    // bytes, while 64 bits need at most ten.
    const std::vector<BadFile> cases = {
        {"empty", "", "not a recording of this game"},
        {"a script", "0 down left\n100 up left\n", "not a recording of this game"},
        {"a PNG", "\x89PNG\r\n\x1A\n", "not a recording of this game"},
        {"a newer version", "tumbravu recording 2\nxyz", "version 2, which this program does not"},
        {"the first line alone", record::kFirstLine, "cut short"},
        {"the stream cut", good.substr(0, good.size() - 7), "cut short"},
        {"the stream damaged", flipped, "damaged"},
        {"bytes after the stream", good + "x", "bytes after its end"},
        {"a body without its end", Packed(unfinished), "cut short"},
        {"a body cut in an entry", Packed(body.substr(0, body.size() - 5)), "cut short"},
        {"an entry of no known kind", Packed(std::string("\x20\x0F", 2)), "no known kind"},
        {"an input of no known kind", Packed(std::string("\x0D\x40\x00\x0F", 4)), "no known kind"},
        {"bytes after the end", Packed(body + "\x03"), "bytes after its end"},
        {"a string past the end",
         Packed(std::string("\x0B\x7F"
                            "ab",
                            4)),
         "cut short"},
        {"a number too long",
         Packed(std::string("\x04\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01\x0F", 13)),
         "too long"},
    };
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand so that an unpacker that appended would show: the letters of "left"
        // decode as clock steps, and the space, 0x20, is no known kind, which would replace the
        // reason expected.
        std::string out = "left over";
        std::string why;
        std::vector<Entry> entries;
        bool ok =
            record::UnpackRecording(c.file, &out, &why) && record::DecodeBody(out, &entries, &why);
        EXPECT_FALSE(ok);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
    }
}

// Version 7 still counts as a recording here. Refusing a version is left to UnpackRecording, which
// can then name it instead of the file being taken for a script.
TEST(RecordingFormat, ScriptsAndRecordingsAreToldApartByTheirFirstLine) {
    EXPECT_TRUE(record::LooksLikeRecording(record::kFirstLine));
    EXPECT_TRUE(record::LooksLikeRecording("tumbravu recording 7\n"));
    EXPECT_FALSE(record::LooksLikeRecording("# tumbravu recording 1\n"));
    EXPECT_FALSE(record::LooksLikeRecording("0 down left\n"));
}

}  // namespace
