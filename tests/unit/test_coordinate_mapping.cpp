/*
 * Checks the mapping between window pixels and the 800 x 600 client area when the frame is scaled
 * to fit the window and centred in it. The tests build mappings with LetterboxMapping and compare
 * offsets and mapped points with known results; the last one takes client points to the window and
 * back.
 */
#include "platform/coordinate_mapping.h"

#include <gtest/gtest.h>

namespace bm::platform {
namespace {

TEST(CoordinateMapping, ClientSizedWindowsAreMappedOneToOne) {
    EXPECT_EQ(LetterboxMapping(800, 600), CoordinateMapping{});
    EXPECT_EQ(CoordinateMapping{}.toClient(-7, 612), (ClientPoint{-7, 612}));
    EXPECT_EQ(CoordinateMapping{}.toWindow(799, 0), (ClientPoint{799, 0}));
}

TEST(CoordinateMapping, SizesThatAreNotPositiveGiveIdentity) {
    EXPECT_EQ(LetterboxMapping(0, 600), CoordinateMapping{});
    EXPECT_EQ(LetterboxMapping(1024, -1), CoordinateMapping{});
}

TEST(CoordinateMapping, WideScreensGetBarsLeftAndRight) {
    CoordinateMapping mapping = LetterboxMapping(1920, 1080);  // 1440 x 1080 frame
    EXPECT_EQ(mapping.offsetX, 240);
    EXPECT_EQ(mapping.offsetY, 0);
    EXPECT_EQ(mapping.toClient(240, 0), (ClientPoint{0, 0}));
    // One pixel left of the frame gives (239 - 240) / 1.8 = -0.56, which has to round down to -1;
    // cutting towards zero would put the point inside the client.
    EXPECT_EQ(mapping.toClient(239, 1080), (ClientPoint{-1, 600}));
    EXPECT_EQ(mapping.toClient(1679, 1079), (ClientPoint{799, 599}));
}

TEST(CoordinateMapping, TallScreensGetBarsAboveAndBelow) {
    CoordinateMapping mapping = LetterboxMapping(1280, 1024);  // 1280 x 960 frame
    EXPECT_EQ(mapping.offsetX, 0);
    EXPECT_EQ(mapping.offsetY, 32);
    EXPECT_EQ(mapping.toClient(0, 32), (ClientPoint{0, 0}));
    EXPECT_EQ(mapping.toClient(1279, 991), (ClientPoint{799, 599}));
    EXPECT_EQ(mapping.toClient(0, 31), (ClientPoint{0, -1}));
}

TEST(CoordinateMapping, SmallScreensShrinkTheFrame) {
    CoordinateMapping mapping = LetterboxMapping(640, 480);
    // 639 / 0.8 = 798.75, so the last window column reads as 798 and no column of the frame reads
    // as 799.
    EXPECT_EQ(mapping.toClient(639, 479), (ClientPoint{798, 598}));
    EXPECT_EQ(mapping.toWindow(400, 300), (ClientPoint{320, 240}));
}

// Moving the cursor to a client point and reading it back must give that point, or the host
// sees a motion the player did not make.
TEST(CoordinateMapping, ClientPointsSurviveTheWayToTheWindowAndBack) {
    // These sizes enlarge the frame. A shrunk one has fewer pixels than client points and could
    // not give each point back.
    for (auto [width, height] : {std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{1366, 768},
                                 std::pair{1280, 1024}, std::pair{2560, 1440}}) {
        CoordinateMapping mapping = LetterboxMapping(width, height);
        for (std::int32_t x = -3; x < 803; ++x) {
            // At 1024 x 768 client column 1 lies at 1.28. Window column 2 must be chosen, since
            // column 1 would read back as 1 / 1.28, that is 0.
            ClientPoint window = mapping.toWindow(x, 599 - x % 600);
            ASSERT_EQ(mapping.toClient(window.x, window.y), (ClientPoint{x, 599 - x % 600}))
                << width << "x" << height << " at " << x;
        }
    }
}

}  // namespace
}  // namespace bm::platform
