/*
 * Runs pairs of current and requested video drivers through AcceptsVideoDriver: x11, wayland and
 * KMSDRM pass unasked, offscreen and dummy pass when requested by name, an empty request counts as
 * none, and without a current driver the answer is no.
 */
#include "platform/video_driver_choice.h"

#include <gtest/gtest.h>

namespace bm::platform {
namespace {

TEST(VideoDriverChoice, HeadlessDriversOnlyWhenAskedFor) {
    struct Case {
        const char* current;
        const char* requested;
        bool accepted;
    };
    const Case cases[] = {
        {"x11", nullptr, true},         {"wayland", nullptr, true},   {"KMSDRM", nullptr, true},
        {"x11", "x11", true},           {"offscreen", nullptr, false}, {"dummy", nullptr, false},
        {"evdev", nullptr, false},      {"offscreen", "", false},      {"offscreen", "offscreen", true},
        {"dummy", "dummy", true},       {nullptr, nullptr, false},     {nullptr, "dummy", false},
    };
    for (const Case& c : cases) {
        // Nulls get a text first, as a std::string can't be built from a null pointer.
        SCOPED_TRACE(std::string(c.current ? c.current : "(none)") + " / " + (c.requested ? c.requested : "(unset)"));
        EXPECT_EQ(AcceptsVideoDriver(c.current, c.requested), c.accepted);
    }
}

}  // namespace
}  // namespace bm::platform
