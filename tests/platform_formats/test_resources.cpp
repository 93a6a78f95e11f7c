/*
 * Parses the linked-in resource image into a static list when that list is empty, then searches it
 * in order for a numeric type and id; the filled list stays unchanged, so returned pointers last
 * until exit.
 */
#include "tests/platform_formats/test_resources.h"

#include <gtest/gtest.h>
#include <vector>

extern "C" const unsigned char formats_test_resource_image[];
extern "C" const unsigned long formats_test_resource_image_size;

namespace formats_test {

const plat::ResEntry *TestResource(uint16_t type, uint16_t id) {
    static std::vector<plat::ResEntry> entries;
    if (entries.empty()) {
        EXPECT_TRUE(plat::ParseResImage(formats_test_resource_image,
                                        formats_test_resource_image_size, &entries));
    }
    for (const plat::ResEntry &e : entries) {
        if (e.type.isId && e.type.id == type && e.name.isId && e.name.id == id) return &e;
    }
    return nullptr;
}

}  // namespace formats_test
