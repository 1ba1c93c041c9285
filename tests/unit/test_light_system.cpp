/*
 * Drives a LightSystem by hand: each test adds fading or blinking lights, advances time with
 * cycle, and then reads back lit points, dirty cells or the corners handed to render. Positions
 * and sizes are in pixels, while points and cells count in steps of 8, so pixel 200 is point 25.
 * The expected values pin down colour mixing, fade timing, blink phases and when a light is
 * removed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/light_system.h"

namespace bm::graphics {
namespace {

constexpr RgbaValue kRed = 0xFF000000u;

LightParameters Light(float x, float y, std::uint8_t size, RgbaValue start, RgbaValue end = 0,
                      std::uint16_t duration = 1000) {
    LightParameters parameters;
    parameters.x = x;
    parameters.y = y;
    parameters.width = size;
    parameters.height = size;
    parameters.start = start;
    // An end of 0 means no fade and repeats the start colour, so a fade to 0 cannot be requested
    // through this helper.
    parameters.end = end == 0 ? start : end;
    parameters.duration = duration;
    return parameters;
}

TEST(LightSystem, ALightPaintsItsPointsAndMarksTheCellsAroundThem) {
    LightSystem lights;
    ASSERT_TRUE(lights.addFading(Light(100, 100, 16, kRed)));
    lights.cycle(1);
    for (int j = 10; j <= 15; ++j)
        for (int i = 10; i <= 15; ++i) {
            // Points 11 to 14 are pixels 88 to 112, within 16 of the centre at 100. Points 10 and
            // 15, at 80 and 120, are 20 away and stay dark.
            const bool inside = i >= 11 && i <= 14 && j >= 11 && j <= 14;
            EXPECT_EQ(lights.lit(i, j), inside) << i << "," << j;
            if (inside) {
                EXPECT_EQ(lights.point(i, j), (LightRgb{255, 0, 0}));
            }
        }
    for (int v = 9; v <= 16; ++v)
        for (int u = 9; u <= 16; ++u) EXPECT_EQ(lights.dirty(u, v), u >= 10 && u <= 15 && v >= 10 && v <= 15) << u;
}

TEST(LightSystem, OverlappingLightsKeepTheBrighterChannels) {
    LightSystem lights;
    lights.addFading(Light(200, 200, 16, 0xC8000000u));
    lights.addFading(Light(200, 200, 16, 0x64640000u));
    lights.cycle(1);
    // Each channel keeps its own maximum: red is the larger of 200 and 100, green the larger of 0
    // and 100. Adding them would give a red of 300 before any clipping.
    EXPECT_EQ(lights.point(25, 25), (LightRgb{200, 100, 0}));
}

TEST(LightSystem, FadingLightsInterpolateAndEndWhenTheirTimeIsShort) {
    LightSystem lights;
    lights.addFading(Light(300, 300, 16, 0x01000000u, 0xC9000000u, 1000));  // red 1 to 201
    lights.cycle(400);
    EXPECT_EQ(lights.point(37, 37)[0], 1 + 200 * 400 / 1000);
    lights.cycle(400);
    EXPECT_EQ(lights.point(37, 37)[0], 1 + 200 * 800 / 1000);
    lights.cycle(300);  // 300 is not below the 200 left
    EXPECT_TRUE(lights.empty());
    EXPECT_FALSE(lights.lit(37, 37));
}

TEST(LightSystem, BlinkingLightsStartOnForAnOffPhase) {
    LightSystem lights;
    lights.addBlinking(Light(400, 300, 16, kRed, kRed, 60000), 100, 300);
    std::vector<bool> painted;
    for (int cycle = 1; cycle <= 14; ++cycle) {
        lights.cycle(50);
        painted.push_back(lights.lit(50, 37));
    }
    // A phase ends only once its elapsed time exceeds its length. The first 100 ms phase covers 50
    // and 100 and flips at 150, so cycle 3 is dark; the 300 ms phase lasts from cycle 6 through
    // cycle 12.
    const std::vector<bool> expected = {true, true, false, false, false, true, true,
                                        true, true, true, true, true, false, false};
    EXPECT_EQ(painted, expected);
}

TEST(LightSystem, LightsLeavingTheScreenGoAndNothingIsDrawnWithoutLights) {
    LightSystem lights;
    LightParameters away = Light(-50, 100, 20, kRed);
    away.vx = -0.1f;
    lights.addFading(away);
    lights.cycle(1);
    EXPECT_TRUE(lights.empty());
    int fills = 0;
    lights.render([&](const ClipRect&, const std::array<RgbaValue, 4>&) { ++fills; });
    EXPECT_EQ(fills, 0);
    lights.addFading(Light(100, 100, 16, kRed));
    lights.cycle(1);
    std::vector<std::array<RgbaValue, 4>> corners;
    lights.render([&](const ClipRect& cell, const std::array<RgbaValue, 4>& c) {
        if (cell.left == 88 && cell.top == 88) corners.push_back(c);
        ++fills;
    });
    // The 36 fills are the 6 by 6 block of dirty cells; the earlier render added none to the
    // shared counter.
    EXPECT_EQ(fills, 36);
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_EQ(corners[0], (std::array<RgbaValue, 4>{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}));
}

TEST(LightSystem, AZeroDurationEndsAtOnceInsteadOfDividingByZero) {
    LightSystem lights;
    lights.addFading(Light(100, 100, 16, kRed, kRed, 0));
    // A step of -5 is below the 0 ms left, so comparing the step with the remaining time would not
    // end this light.
    lights.cycle(-5);
    EXPECT_TRUE(lights.empty());
}

}  // namespace
}  // namespace bm::graphics
