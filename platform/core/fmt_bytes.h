// Little-endian reads from a bounded byte range, shared by the format readers.
#ifndef TUMBRAVU_PLATFORM_CORE_FMT_BYTES_H
#define TUMBRAVU_PLATFORM_CORE_FMT_BYTES_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// A cursor over [data, data + size). Every read checks the remaining length;
// a read that does not fit sets `failed` and returns 0, and all later reads
// fail too, so a parser can read a whole record and test once.
class ByteReader {
  public:
    ByteReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    size_t Offset() const { return pos_; }
    size_t Remaining() const { return failed_ ? 0 : size_ - pos_; }
    bool Failed() const { return failed_; }
    const uint8_t *Here() const { return data_ + pos_; }

    bool Skip(size_t n) {
        if (failed_ || n > size_ - pos_) return Fail();
        pos_ += n;
        return true;
    }
    bool Seek(size_t offset) {
        if (failed_ || offset > size_) return Fail();
        pos_ = offset;
        return true;
    }
    // Moves to the next multiple of four from the start of the range.
    bool AlignDword() { return Skip((4 - pos_ % 4) % 4); }

    uint8_t U8() {
        if (!Need(1)) return 0;
        return data_[pos_++];
    }
    uint16_t U16() {
        if (!Need(2)) return 0;
        uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = static_cast<uint32_t>(data_[pos_]) |
                     (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                     (static_cast<uint32_t>(data_[pos_ + 2]) << 16) |
                     (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    int32_t S32() { return static_cast<int32_t>(U32()); }

    // A NUL-terminated UTF-16 string; the terminator is consumed.
    bool Utf16z(std::u16string *out) {
        out->clear();
        for (;;) {
            uint16_t c = U16();
            if (failed_) return false;
            if (c == 0) return true;
            out->push_back(static_cast<char16_t>(c));
        }
    }

  private:
    bool Need(size_t n) {
        if (failed_ || n > size_ - pos_) return Fail();
        return true;
    }
    bool Fail() {
        failed_ = true;
        return false;
    }

    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

inline uint16_t PeekU16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t PeekU32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace plat

#endif
