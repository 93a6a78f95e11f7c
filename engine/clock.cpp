// The calendar clock that seeds the generator.
#include "engine/game.h"

namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
const int64_t FILETIME_UNIX_EPOCH = 116444736000000000ll;
const int64_t FILETIME_PER_SECOND = 10000000ll;

}  // namespace

// Whole seconds since the Unix epoch (UTC), rounded down; only the low 32 bits
// are kept.
uint32_t ClockSeconds() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    int64_t since = static_cast<int64_t>(ticks) - FILETIME_UNIX_EPOCH;
    int64_t seconds = since / FILETIME_PER_SECOND;
    if (since % FILETIME_PER_SECOND < 0) seconds -= 1;
    return static_cast<uint32_t>(seconds);
}
