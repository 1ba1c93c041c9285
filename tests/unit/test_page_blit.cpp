/*
 * Draws parts of a test page with the blit and tiling calls, repeats the same copies pixel by
 * pixel in a plain array, and compares the two as 800 x 600 screens. A test builds its fixture
 * first, loads the page through it, and then makes the model, which refers to both. The real calls
 * and the model calls may run in either order, because they meet only in the final comparison. The
 * clipping test works on numbers alone, and the longest tiling runs are checked by sampling a few
 * pixels against arithmetic.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "drawing_fixture.h"
#include "graphics/frame_drawing.h"
#include "graphics/page_blit.h"

namespace bm::graphics {
namespace {

// A whole-screen model of what the blits must leave: every pixel is checked, so a tile drawn
// one pixel off, twice, or outside its rectangle shows.
class ScreenModel {
public:
    // The array starts at 0, so a pixel no copy touches must also read as 0 on the fixture's
    // screen for the comparison to hold.
    ScreenModel(test::DrawingFixture& f, const DDrawPage& page) : f_(f), page_(page), pixels_(800 * 600, 0) {}

    // The grid's pixels of the source rectangle copied to the destination, cut to the screen.
    void blit(const ClipRect& d, std::int32_t sx, std::int32_t sy, bool transparent) {
        // The loops cover just the part of the destination on the screen, so a rectangle wholly
        // outside runs no iteration and the array index stays in range.
        for (std::int32_t y = std::max(d.top, 0); y < std::min(d.bottom, 600); ++y)
            for (std::int32_t x = std::max(d.left, 0); x < std::min(d.right, 800); ++x) {
                // The sum is 64-bit because the case with source x 2147483600 reaches 2147483649
                // at screen column 49, past what 32 bits hold.
                const std::int64_t px = std::int64_t{sx} + x - d.left;
                const std::int64_t py = std::int64_t{sy} + y - d.top;
                // The grid page is 300 x 200. Source positions outside it leave the screen pixel
                // as it was rather than painting it black.
                if (px < 0 || py < 0 || px >= 300 || py >= 200) continue;
                const auto pageX = static_cast<std::int32_t>(px);
                const auto pageY = static_cast<std::int32_t>(py);
                // Index 0 is the transparent one in a keyed blit; an opaque blit copies it like
                // any other index.
                if (transparent && test::GridIndex(pageX, pageY) == 0) continue;
                pixels_[y * 800 + x] = f_.gridPixel(page_, pageX, pageY);
            }
    }
    // The first differing pixel, or "same".
    std::string compare() {
        // The scan goes row by row, so the position reported is the topmost difference, and the
        // leftmost within that row.
        for (std::int32_t y = 0; y < 600; ++y)
            for (std::int32_t x = 0; x < 800; ++x)
                if (f_.pixel(x, y) != pixels_[y * 800 + x])
                    return "differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return "same";
    }

private:
    // Both references are borrowed, so the fixture and the page must outlive the model.
    test::DrawingFixture& f_;
    const DDrawPage& page_;
    std::vector<std::uint32_t> pixels_;
};

struct BlitCase {
    const char* name;
    ClipRect destination;
    std::int32_t sourceX;
    std::int32_t sourceY;
    bool transparent;
};

// Lets a failing case be printed by its name.
std::ostream& operator<<(std::ostream& out, const BlitCase& c) { return out << c.name; }

class PageBlitTest : public ::testing::TestWithParam<BlitCase> {};

// The model gets the same arguments as the real call, so a new case needs only a rectangle and a
// source point, with no expected pixels.
TEST_P(PageBlitTest, DrawsExactlyTheSourcePixels) {
    test::DrawingFixture f;
    ASSERT_TRUE(f.mounted && f.opened);
    auto page = f.page("Gfx/Grid");
    ASSERT_TRUE(page);
    ScreenModel model(f, *page);
    const BlitCase& c = GetParam();
    PageBlit(*page, c.destination, c.sourceX, c.sourceY, c.transparent);
    model.blit(c.destination, c.sourceX, c.sourceY, c.transparent);
    EXPECT_EQ(model.compare(), "same");
}

// Tiles are 128 pixels wide and high. Source columns 100 to 299 therefore cross the edges at 128
// and 256, and rows 100 to 199 cross the one at 128. With the destination at (-50, -40) and the
// source at (20, 30), screen pixel (0, 0) must show page pixel (70, 70). With the source at (-30,
// -20), page pixel (0, 0) lands on (130, 120) and the strips before it stay untouched.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, PageBlitTest,
    ::testing::Values(BlitCase{"WholePageOpaque", {10, 20, 310, 220}, 0, 0, false},
                      BlitCase{"WholePageKeyed", {10, 20, 310, 220}, 0, 0, true},
                      BlitCase{"AcrossEveryTileEdgeFromInside", {400, 300, 600, 400}, 100, 100, true},
                      BlitCase{"OffTheLeftAndTop", {-50, -40, 100, 60}, 20, 30, true},
                      BlitCase{"OffTheRightAndBottom", {750, 560, 1000, 700}, 0, 0, false},
                      BlitCase{"SourcePastThePage", {0, 0, 200, 200}, 200, 100, true},
                      BlitCase{"SourceBeforeThePage", {100, 100, 200, 200}, -30, -20, false},
                      BlitCase{"WhollyOffScreen", {-300, 0, -1, 100}, 0, 0, false},
                      BlitCase{"ExtremeSource", {0, 0, 50, 50}, 2147483600, -2147483600, true}),
    [](const ::testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.name); });

TEST(PageBlit, ATileCachedWithTheKeyIsDrawnKeyedAgainAndBothFlagsShareTheSlot) {
    test::DrawingFixture f;
    auto page = f.page("Gfx/Grid");
    ASSERT_TRUE(page);
    ScreenModel model(f, *page);
    PageBlit(*page, {0, 0, 128, 128}, 0, 0, true);
    PageBlit(*page, {200, 0, 328, 128}, 0, 0, true);
    model.blit({0, 0, 128, 128}, 0, 0, true);
    model.blit({200, 0, 328, 128}, 0, 0, true);
    EXPECT_EQ(model.compare(), "same");
    // Both draws take the same 128 x 128 tile, so the second must find the slot the first one
    // filled instead of adding another.
    EXPECT_EQ(f.device.cache().slotCount(), 1u);
}

// The rectangle and the source point are changed in place, and the result tells whether anything
// is left to draw.
TEST(ClipDestination, CutsEachSideAndMovesTheSourceOnlyForLeftAndTop) {
    struct Case {
        ClipRect d;
        ClipRect clip;
        ClipRect expected;
        std::int32_t sx, sy;
        bool drawn;
    };
    // Cutting 10 columns on the left moves the source by 10, while a cut on the right or bottom
    // moves nothing. In the fifth case the left edge moves to 60, past the right edge at 50, so
    // the result is false though the values have already changed. In the last case the shift of
    // 2147483648 does not fit in 32 bits and is expected to wrap to the lowest value.
    const Case cases[] = {
        {{-10, 5, 20, 25}, {0, 0, 800, 600}, {0, 5, 20, 25}, 10, 0, true},
        {{5, -7, 20, 25}, {0, 0, 800, 600}, {5, 0, 20, 25}, 0, 7, true},
        {{5, 5, 900, 700}, {0, 0, 800, 600}, {5, 5, 800, 600}, 0, 0, true},
        {{90, 95, 130, 135}, {100, 100, 200, 200}, {100, 100, 130, 135}, 10, 5, true},
        {{0, 0, 50, 50}, {60, 0, 100, 100}, {60, 0, 50, 50}, 60, 0, false},
        {{-2147483647 - 1, 0, 10, 10}, {0, 0, 800, 600}, {0, 0, 10, 10}, -2147483647 - 1, 0, true},
    };
    for (const Case& c : cases) {
        ClipRect d = c.d;
        // Starting from 0 makes the final source point equal to the shift itself.
        std::int32_t sx = 0;
        std::int32_t sy = 0;
        EXPECT_EQ(ClipDestination(d, sx, sy, c.clip), c.drawn);
        EXPECT_EQ(d.left, c.expected.left);
        EXPECT_EQ(d.top, c.expected.top);
        EXPECT_EQ(d.right, c.expected.right);
        EXPECT_EQ(d.bottom, c.expected.bottom);
        EXPECT_EQ(sx, c.sx);
        EXPECT_EQ(sy, c.sy);
    }
}

// "Wide" is 30 x 20 from page (120, 100); placed at y it covers rows y..y+20.
TEST(TileOut, CopiesRunTowardsTheEndAndTheLastIsCut) {
    struct Case {
        const char* name;
        std::int32_t from, to;
        std::uint8_t gap;
        std::vector<std::pair<ClipRect, std::int32_t>> copies;  // destination and source x
    };
    // Rightwards, copies 30 wide with a gap of 5 start at 0, 35 and 70, and the last is cut at 90
    // to 20 columns. Leftwards, the third copy would cover -10 to 20, so it loses its first 10
    // columns and its source starts at 130 instead of 120. Equal ends draw nothing.
    const Case cases[] = {
        {"rightwards", 0, 90, 5, {{{0, 50, 30, 70}, 120}, {{35, 50, 65, 70}, 120}, {{70, 50, 90, 70}, 120}}},
        {"leftwards", 90, 0, 5, {{{60, 50, 90, 70}, 120}, {{25, 50, 55, 70}, 120}, {{0, 50, 20, 70}, 130}}},
        {"nothing", 40, 40, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case gives a fresh screen, so the pixels of one run cannot hide a
        // fault in the next.
        test::DrawingFixture f;
        auto page = f.page("Gfx/Grid");
        ASSERT_TRUE(page);
        const std::uint32_t wide = *page->sequence()->find("Wide");
        ScreenModel model(f, *page);
        TileOutX(*page, wide, c.from, 50, c.to, c.gap, false);
        for (const auto& [d, sx] : c.copies) model.blit(d, sx, 100, false);
        EXPECT_EQ(model.compare(), "same");
    }
}

// Going up, the third copy would cover rows -14 to 6. Its first 14 rows are cut, so the source row
// moves from 100 to 114.
TEST(TileOut, VerticalRunsShowTheFramesLowerPartLastWhenGoingUp) {
    test::DrawingFixture f;
    auto page = f.page("Gfx/Grid");
    ASSERT_TRUE(page);
    const std::uint32_t wide = *page->sequence()->find("Wide");
    ScreenModel model(f, *page);
    TileOutY(*page, wide, 300, 50, 0, 2, true);  // frame height 20, from 50 up to 0
    model.blit({300, 30, 330, 50}, 120, 100, true);
    model.blit({300, 8, 330, 28}, 120, 100, true);
    model.blit({300, 0, 330, 6}, 120, 114, true);
    // This run goes down at x 500, clear of the one at 300, so a single comparison checks both.
    // Its last copy keeps just its top 5 rows.
    TileOutY(*page, wide, 500, 0, 45, 0, false);
    model.blit({500, 0, 530, 20}, 120, 100, false);
    model.blit({500, 20, 530, 40}, 120, 100, false);
    model.blit({500, 40, 530, 45}, 120, 100, false);
    EXPECT_EQ(model.compare(), "same");
}

// Each run spans 4294967295 columns, about 268 million copies of a 16-pixel frame, and must still
// land in step with its far-off starting point.
TEST(TileOut, RunsAcrossTheWholeRangeFinishAndDrawOnlyTheScreen) {
    test::DrawingFixture f;
    auto page = f.page("Gfx/Grid");
    ASSERT_TRUE(page);
    const std::uint32_t box = *page->sequence()->find("Box");
    TileOutX(*page, box, -2147483647 - 1, 100, 2147483647, 0, false);
    TileOutX(*page, box, 2147483647, 300, -2147483647 - 1, 0, false);
    // "Box" is 16 x 16 from page (32, 64), placed above its point: rows 84..99 and 284..299.
    for (const std::int32_t column : {0, 5, 17, 400, 799}) {
        // The copies are 16 wide without a gap and start at -2147483648, so the distance from
        // there modulo 16 gives the column within the frame: screen column 17 shows frame column
        // 1.
        const std::int64_t fromLeft = (std::int64_t{column} + 2147483648LL) % 16;
        // This run is aligned to its right end, 2147483647. The remainder of a negative number is
        // negative or zero in C++, so 16 is added before the second modulo: column 0 gives -15,
        // then 1.
        const std::int64_t fromRight = ((std::int64_t{column} - 2147483647LL) % 16 + 16) % 16;
        // Row 90 is 6 rows below the top of the copy at 84, which is page row 64 + 6 = 70; row 290
        // is likewise 6 below 284.
        EXPECT_EQ(f.pixel(column, 90), f.gridPixel(*page, 32 + static_cast<std::int32_t>(fromLeft), 70)) << column;
        EXPECT_EQ(f.pixel(column, 290), f.gridPixel(*page, 32 + static_cast<std::int32_t>(fromRight), 70)) << column;
    }
}

}  // namespace
}  // namespace bm::graphics
