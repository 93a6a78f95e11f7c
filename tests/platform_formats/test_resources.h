// The test image: resources of kinds and depths the program's own do not
// have, compiled by windres into an image of their own.
#ifndef TUMBRAVU_TESTS_PLATFORM_FORMATS_TEST_RESOURCES_H
#define TUMBRAVU_TESTS_PLATFORM_FORMATS_TEST_RESOURCES_H

#include <cstdint>

#include "platform/core/formats.h"

namespace formats_test {

// The entry of the given numeric type and id, or null. The image is read
// once; a failure to read it fails the test that asked first.
const plat::ResEntry *TestResource(uint16_t type, uint16_t id);

}  // namespace formats_test

#endif
