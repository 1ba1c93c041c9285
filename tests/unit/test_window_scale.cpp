/*
 * Checks the whole-number factor that WindowScale picks for a desktop of a given width and height.
 */
#include "platform/window_scale.h"

#include <gtest/gtest.h>

namespace bm::platform {
namespace {

struct ScaleCase {
    int width, height, scale;
};

class WindowScaleCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScaleCases, LeavesRoomAroundTheWindow) {
    EXPECT_EQ(WindowScale(GetParam().width, GetParam().height), GetParam().scale);
}

// Both sides must leave room: 3840 x 1080 is as wide as 3840 x 2160 but gets 1 instead of 2. Small
// desktops, even 0 x 0, still get 1, so the scale can be used as a factor.
INSTANTIATE_TEST_SUITE_P(Desktops, WindowScaleCases,
                         ::testing::Values(ScaleCase{1280, 720, 1}, ScaleCase{1920, 1080, 1},
                                           ScaleCase{1920, 1044, 1},  // a panel takes 36 lines
                                           ScaleCase{2560, 1440, 1}, ScaleCase{3840, 2160, 2},
                                           ScaleCase{3840, 2100, 2}, ScaleCase{5120, 2880, 3},
                                           ScaleCase{7680, 4320, 5}, ScaleCase{3840, 1080, 1},  // two side by side
                                           ScaleCase{640, 480, 1}, ScaleCase{0, 0, 1}));

}  // namespace
}  // namespace bm::platform
