// The fuzzers' assertion: a broken promise stops the run with the line that
// found it, so that libFuzzer keeps the input as a crash.
#ifndef TUMBRAVU_TESTS_FUZZ_CHECK_H
#define TUMBRAVU_TESTS_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

#define CHECK(condition)                                                                 \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

#endif
