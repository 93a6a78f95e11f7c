// The core's code page 932 table against the system's iconv "CP932": the
// committed table is what the generator writes now, and every byte pair and
// every character converts as iconv converts it, errors included.
#include <cstdio>
#include <cstdlib>
#include <errno.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/formats.h"
#include "tests/platform_formats/utf8_of.h"

namespace {

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Cp932Table, IsWhatTheGeneratorWritesNow) {
    char dir[] = "/tmp/tumbravu-cp932-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fresh = std::string(dir) + "/cp932_table.inc";
    const std::string command = std::string("\"") + CP932GEN_PATH + "\" " + fresh;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string committed = ReadFile(CP932_TABLE);
    EXPECT_FALSE(committed.empty());
    EXPECT_TRUE(ReadFile(fresh) == committed)
        << CP932_TABLE << " differs from what cp932gen writes now";
    std::remove(fresh.c_str());
    rmdir(dir);
}

// One iconv converter for the life of the test program.
class Converter {
  public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter() { iconv_close(cd_); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

// Converts with iconv the way the program did before it had a table of its
// own: on a sequence iconv refuses, `skip` says how many bytes to drop and
// `replacement` is written instead; a sequence cut off at the end is one
// replacement.
std::string Iconv(iconv_t cd, const std::string &text, const char *replacement,
                  const std::function<size_t(const char *, size_t)> &skip) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char *in = const_cast<char *>(text.data());
    size_t inLeft = text.size();
    char chunk[256];
    while (inLeft > 0) {
        char *o = chunk;
        size_t oLeft = sizeof chunk;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(chunk, static_cast<size_t>(o - chunk));
        if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
        size_t n = errno == EINVAL ? inLeft : skip(in, inLeft);
        if (n == 0 || n > inLeft) n = 1;
        out += replacement;
        in += n;
        inLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

bool IsLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsTrail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

std::string IconvCp932ToUtf8(const std::string &text) {
    static const Converter fromCp932("UTF-8", "CP932");
    return Iconv(fromCp932.get(), text, "\xEF\xBF\xBD", [](const char *p, size_t left) {
        const unsigned char b = static_cast<unsigned char>(p[0]);
        return IsLead(b) && left >= 2 && IsTrail(static_cast<unsigned char>(p[1])) ? 2u : 1u;
    });
}

std::string IconvUtf8ToCp932(const std::string &text) {
    static const Converter toCp932("CP932", "UTF-8");
    return Iconv(toCp932.get(), text, "?", [](const char *p, size_t left) {
        const unsigned char b = static_cast<unsigned char>(p[0]);
        const size_t n = b >= 0xC2 && b <= 0xDF   ? 2
                         : b >= 0xE0 && b <= 0xEF ? 3
                         : b >= 0xF0 && b <= 0xF4 ? 4
                                                  : 1;
        size_t i = 1;
        while (i < n && i < left && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80) ++i;
        return i;
    });
}

std::string Hex(const std::string &s) {
    std::string h;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        h += b;
    }
    return h;
}

// Compares the core with iconv on every input and reports the first few
// that differ.
class Differences {
  public:
    explicit Differences(const char *what) : what_(what) {}
    void Check(const std::string &in, const std::string &ours, const std::string &theirs) {
        if (ours == theirs) return;
        if (++count_ <= 5) {
            examples_ += "\n  " + Hex(in) + "-> ours " + Hex(ours) + "iconv " + Hex(theirs);
        }
    }
    ~Differences() { EXPECT_EQ(count_, 0) << what_ << " differ from iconv, e.g." << examples_; }

  private:
    const char *what_;
    int count_ = 0;
    std::string examples_;
};

std::string Ours932ToUtf8(const std::string &s) {
    return plat::Cp932ToUtf8(s.data(), s.size());
}

TEST(Cp932Table, DecodesEveryByteAndBytePairAsIconv) {
    Differences diff("decoded byte pairs");
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        diff.Check(one, Ours932ToUtf8(one), IconvCp932ToUtf8(one));
        for (int second = 0; second < 256; ++second) {
            const std::string pair = one + static_cast<char>(second);
            // Alone, before ASCII, and before a lead byte that the text cuts off.
            for (const std::string &text : {pair, pair + "z", pair + "\x82", "a" + pair}) {
                diff.Check(text, Ours932ToUtf8(text), IconvCp932ToUtf8(text));
            }
        }
    }
}

TEST(Cp932Table, EncodesEveryCharacterAsIconv) {
    Differences diff("encoded characters");
    // Surrogates too: written as UTF-8 they are invalid sequences.
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        const std::string text = "a" + cp932test::Utf8Of(c) + "z";
        diff.Check(text, plat::Utf8ToCp932(text), IconvUtf8ToCp932(text));
    }
}

TEST(Cp932Table, RefusesBrokenUtf8AsIconv) {
    Differences diff("broken UTF-8 sequences");
    for (int i = 0; i < 0x10000; ++i) {
        const std::string two{static_cast<char>(i >> 8), static_cast<char>(i & 0xFF)};
        diff.Check(two, plat::Utf8ToCp932(two), IconvUtf8ToCp932(two));
    }
    // Up to four bytes from those that start, continue or break a sequence
    // at the edges of the ranges UTF-8 allows.
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F, 0xA0, 0xA1,
                                   0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                   0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFE, 0xFF};
    std::vector<std::string> texts{""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string &t : texts) {
            for (unsigned char b : edges) longer.push_back(t + static_cast<char>(b));
        }
        for (const std::string &t : longer) {
            diff.Check(t, plat::Utf8ToCp932(t), IconvUtf8ToCp932(t));
            const std::string framed = "a" + t + "z";
            diff.Check(framed, plat::Utf8ToCp932(framed), IconvUtf8ToCp932(framed));
        }
        texts.swap(longer);
    }
    // Every byte that may lead a sequence, followed by up to six
    // continuation bytes: iconv still knows the five- and six-byte forms.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        std::string t(1, static_cast<char>(lead));
        for (int continuation = 0; continuation <= 6; ++continuation, t += '\x80') {
            diff.Check(t, plat::Utf8ToCp932(t), IconvUtf8ToCp932(t));
            const std::string framed = "a" + t + "z";
            diff.Check(framed, plat::Utf8ToCp932(framed), IconvUtf8ToCp932(framed));
        }
    }
}

}  // namespace
