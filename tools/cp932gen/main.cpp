// cp932gen OUTFILE: asks the system's iconv "CP932" how every single byte and
// every byte pair decodes and how every Unicode character encodes, and writes
// the platform core's conversion table (platform/core/cp932_table.inc). The
// browser's C library has no CP932, so every build converts with this table
// instead of iconv. The program checks that the table, read the way the core
// reads it, gives back exactly what iconv said, and refuses to write it if not.
#include <cstdint>
#include <cstdio>
#include <errno.h>
#include <iconv.h>
#include <map>
#include <string>
#include <vector>

namespace {

// A stretch of codes decoding to consecutive characters is written as its
// first character alone when it is at least this long.
const int kLinearMin = 8;

struct Run {
    uint32_t first, count, unicode;
    bool linear;
    size_t values;  // index of the run's first character in the value list
};

struct Table {
    std::vector<Run> runs;
    std::vector<uint32_t> values;
    std::vector<std::pair<uint32_t, uint32_t>> decodeOnly;  // code ranges
    std::vector<std::pair<uint32_t, uint32_t>> encodeOnly;  // character, code
    std::vector<std::pair<uint32_t, uint32_t>> dropped;     // character ranges
};

bool IsLeadByte(uint32_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

class Iconv {
  public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; false when iconv refuses any of it.
    bool Convert(const std::string &in, std::string *out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(in.data());
        size_t srcLeft = in.size();
        char buf[64];
        char *dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
        out->assign(buf, static_cast<size_t>(dst - buf));
        return r != static_cast<size_t>(-1) && srcLeft == 0;
    }

  private:
    iconv_t cd_;
};

std::string Utf32(uint32_t c) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((c >> (8 * i)) & 0xFF);
    return s;
}

std::string CodeBytes(uint32_t code) {
    std::string s;
    if (code > 0xFF) s.push_back(static_cast<char>(code >> 8));
    s.push_back(static_cast<char>(code & 0xFF));
    return s;
}

// What each code decodes to: a map from code to character.
bool ReadDecoding(Iconv *dec, std::map<uint32_t, uint32_t> *decoded) {
    std::vector<uint32_t> codes;
    for (uint32_t b = 0; b <= 0xFF; ++b) codes.push_back(b);
    for (uint32_t lead = 0; lead <= 0xFF; ++lead) {
        if (!IsLeadByte(lead)) continue;
        for (uint32_t trail = 0; trail <= 0xFF; ++trail) codes.push_back(lead << 8 | trail);
    }
    for (uint32_t code : codes) {
        std::string out;
        if (!dec->Convert(CodeBytes(code), &out)) continue;
        if (out.size() != 4) {
            std::fprintf(stderr, "cp932gen: code %X decodes to %zu bytes of UTF-32\n", code,
                         out.size());
            return false;
        }
        uint32_t c = 0;
        for (int i = 3; i >= 0; --i) c = c << 8 | static_cast<unsigned char>(out[i]);
        if (c > 0xFFFF) {
            std::fprintf(stderr, "cp932gen: code %X decodes outside the BMP\n", code);
            return false;
        }
        (*decoded)[code] = c;
    }
    return true;
}

// What each character encodes to: a map from character to code, and the
// characters iconv accepts but writes nothing for.
bool ReadEncoding(Iconv *enc, std::map<uint32_t, uint32_t> *encoded,
                  std::vector<uint32_t> *dropped) {
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string out;
        if (!enc->Convert(Utf32(c), &out)) continue;
        if (out.empty()) {
            dropped->push_back(c);
        } else if (out.size() == 1) {
            (*encoded)[c] = static_cast<unsigned char>(out[0]);
        } else if (out.size() == 2) {
            (*encoded)[c] = static_cast<uint32_t>(static_cast<unsigned char>(out[0])) << 8 |
                            static_cast<unsigned char>(out[1]);
        } else {
            std::fprintf(stderr, "cp932gen: U+%04X encodes to %zu bytes\n", c, out.size());
            return false;
        }
    }
    return true;
}

void AddRun(Table *t, uint32_t first, const std::vector<uint32_t> &chars, size_t begin, size_t end,
            bool linear) {
    Run run{first + static_cast<uint32_t>(begin), static_cast<uint32_t>(end - begin), chars[begin],
            linear, t->values.size()};
    if (!linear) t->values.insert(t->values.end(), chars.begin() + begin, chars.begin() + end);
    t->runs.push_back(run);
}

// Splits a block of consecutive codes into linear runs and runs of listed
// characters.
void AddBlock(Table *t, uint32_t first, const std::vector<uint32_t> &chars) {
    size_t listedFrom = 0, i = 0;
    while (i < chars.size()) {
        size_t j = i + 1;
        while (j < chars.size() && chars[j] == chars[j - 1] + 1) ++j;
        if (j - i >= static_cast<size_t>(kLinearMin)) {
            if (listedFrom < i) AddRun(t, first, chars, listedFrom, i, false);
            AddRun(t, first, chars, i, j, true);
            listedFrom = j;
        }
        i = j;
    }
    if (listedFrom < chars.size()) AddRun(t, first, chars, listedFrom, chars.size(), false);
}

std::vector<std::pair<uint32_t, uint32_t>> Ranges(const std::vector<uint32_t> &sorted) {
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (uint32_t v : sorted) {
        if (!ranges.empty() && ranges.back().second + 1 == v) {
            ranges.back().second = v;
        } else {
            ranges.push_back({v, v});
        }
    }
    return ranges;
}

Table MakeTable(const std::map<uint32_t, uint32_t> &decoded,
                const std::map<uint32_t, uint32_t> &encoded, const std::vector<uint32_t> &dropped) {
    Table t;
    std::vector<uint32_t> block;
    uint32_t blockFirst = 0;
    for (auto it = decoded.begin(); it != decoded.end(); ++it) {
        if (!block.empty() && it->first != blockFirst + block.size()) {
            AddBlock(&t, blockFirst, block);
            block.clear();
        }
        if (block.empty()) blockFirst = it->first;
        block.push_back(it->second);
    }
    if (!block.empty()) AddBlock(&t, blockFirst, block);

    std::vector<uint32_t> decodeOnly;
    for (const auto &d : decoded) {
        auto e = encoded.find(d.second);
        if (e == encoded.end() || e->second != d.first) decodeOnly.push_back(d.first);
    }
    t.decodeOnly = Ranges(decodeOnly);

    std::map<uint32_t, uint32_t> reverse;
    for (const auto &d : decoded) reverse.insert({d.second, d.first});
    for (const auto &e : encoded) {
        if (reverse.count(e.first) == 0) t.encodeOnly.push_back(e);
    }
    t.dropped = Ranges(dropped);
    return t;
}

// The table read back the way platform/core/cp932.cpp reads it.
bool ReadsBackAsIconv(const Table &t, const std::map<uint32_t, uint32_t> &decoded,
                      const std::map<uint32_t, uint32_t> &encoded,
                      const std::vector<uint32_t> &dropped) {
    std::map<uint32_t, uint32_t> dec, enc;
    for (const Run &r : t.runs) {
        for (uint32_t i = 0; i < r.count; ++i)
            dec[r.first + i] = r.linear ? r.unicode + i : t.values[r.values + i];
    }
    for (const auto &d : dec) {
        bool decodeOnly = false;
        for (const auto &range : t.decodeOnly)
            decodeOnly = decodeOnly || (d.first >= range.first && d.first <= range.second);
        if (decodeOnly) continue;
        if (!enc.insert({d.second, d.first}).second) {
            std::fprintf(stderr, "cp932gen: U+%04X would have two codes\n", d.second);
            return false;
        }
    }
    for (const auto &e : t.encodeOnly) enc[e.first] = e.second;
    std::vector<uint32_t> drop;
    for (const auto &range : t.dropped) {
        for (uint32_t c = range.first; c <= range.second; ++c) drop.push_back(c);
    }
    return dec == decoded && enc == encoded && drop == dropped;
}

void WritePairs(FILE *f, const char *type, const char *name,
                const std::vector<std::pair<uint32_t, uint32_t>> &items) {
    std::fprintf(f, "const %s %s[] = {\n", type, name);
    for (const auto &i : items) std::fprintf(f, "    {0x%04X, 0x%04X},\n", i.first, i.second);
    std::fprintf(f, "};\n");
}

bool Write(const Table &t, const char *path) {
    FILE *f = std::fopen(path, "w");
    if (!f) return false;
    std::fprintf(f,
                 "// Code page 932 as the system's iconv \"CP932\" converts it. Written by\n"
                 "// tools/cp932gen (the regenerate-cp932 target); do not edit.\n"
                 "// clang-format off\n\n");
    std::fprintf(f,
                 "// The codes that decode, in runs of consecutive codes: a linear run\n"
                 "// decodes to `unicode` and the characters after it, any other to\n"
                 "// kCp932Values from index `values` on.\n"
                 "const Cp932Run kCp932Runs[] = {\n");
    for (const Run &r : t.runs) {
        if (r.linear) {
            std::fprintf(f, "    {0x%04X, %u, 0x%04X, kCp932Linear},\n", r.first, r.count,
                         r.unicode);
        } else {
            std::fprintf(f, "    {0x%04X, %u, 0, %zu},\n", r.first, r.count, r.values);
        }
    }
    std::fprintf(f, "};\n\nconst uint16_t kCp932Values[] = {");
    for (size_t i = 0; i < t.values.size(); ++i)
        std::fprintf(f, "%s0x%04X,", i % 10 == 0 ? "\n    " : " ", t.values[i]);
    std::fprintf(f, "\n};\n\n");
    std::fprintf(f,
                 "// Codes that decode but are never written: their character has\n"
                 "// another code that the encoder prefers.\n");
    WritePairs(f, "Cp932Range", "kCp932DecodeOnly", t.decodeOnly);
    std::fprintf(f,
                 "\n// Characters that no code decodes to but that encode to the code of\n"
                 "// a look-alike.\n");
    WritePairs(f, "Cp932Pair", "kCp932EncodeOnly", t.encodeOnly);
    std::fprintf(f, "\n// Characters that are accepted and written as nothing.\n");
    WritePairs(f, "Cp932Range", "kCp932Dropped", t.dropped);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp932gen OUTFILE\n");
        return 2;
    }
    Iconv dec("UTF-32LE", "CP932"), enc("CP932", "UTF-32LE");
    if (!dec.ok() || !enc.ok()) {
        std::fprintf(stderr, "cp932gen: this system's iconv has no CP932\n");
        return 1;
    }
    std::map<uint32_t, uint32_t> decoded, encoded;
    std::vector<uint32_t> dropped;
    if (!ReadDecoding(&dec, &decoded) || !ReadEncoding(&enc, &encoded, &dropped)) return 1;
    const Table table = MakeTable(decoded, encoded, dropped);
    if (!ReadsBackAsIconv(table, decoded, encoded, dropped)) {
        std::fprintf(stderr, "cp932gen: the table would not convert as iconv does\n");
        return 1;
    }
    if (!Write(table, argv[1])) {
        std::fprintf(stderr, "cp932gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
