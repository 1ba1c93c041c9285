/*
 * Pushes quads into a QuadQueue, flushes them to a recording renderer and compares what was
 * recorded: the merged draws, the corner vertices and the text of the map, bind, mode and draw
 * calls. The queue joins quads of equal texture and mode where the screen result cannot change,
 * and remembers the bound texture, the mode and its place in the vertex ring from one flush to the
 * next, so several tests flush more than once. The last tests cover how a texture format is chosen
 * and how its pixels are laid out.
 */
#include <gtest/gtest.h>

#include "graphics/quad_queue.h"
#include "graphics/texture_format.h"
#include "recording_quad_renderer.h"

namespace bm::graphics::test {
namespace {

using platform::TextureFormat;
using Calls = std::vector<std::string>;

// A tile quad of `texture` covering (x, y, x + 10, y + 10) on the screen, already shifted.
QuadRecord Tile(std::uint32_t texture, float x, float y, QuadMode mode = QuadMode::OpaqueTile) {
    // Edges lie half a pixel back: x = 20 gives 19.5 to 29.5, still 10 wide. This is why the
    // expected left edges end in .5.
    QuadRecord quad;
    quad.texture = texture;
    quad.mode = mode;
    quad.x0 = x - 0.5f;
    quad.y0 = y - 0.5f;
    quad.x1 = x + 9.5f;
    quad.y1 = y + 9.5f;
    return quad;
}

class QuadQueueTest : public ::testing::Test {
protected:
    // Textures of the draws in order, with their quad counts.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs() const {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
        // One entry per draw, not per texture, so a texture that could not be merged shows up
        // twice.
        for (const auto& draw : record.draws) seen.emplace_back(draw.texture, draw.count);
        return seen;
    }
    // The left edge of every drawn quad, in drawing order.
    std::vector<float> drawnLefts() const {
        // A quad is four vertices starting at its top left corner, hence the step of 4.
        std::vector<float> lefts;
        for (const auto& draw : record.draws)
            for (std::size_t k = 0; k < draw.vertices.size(); k += 4) lefts.push_back(draw.vertices[k].x);
        return lefts;
    }

    QuadRecording record;
    RecordingQuadRenderer calls{record};
    QuadQueue queue;
};

TEST_F(QuadQueueTest, ReordersOnlyWherePaintersOrderAllows) {
    struct Case {
        const char* name;
        std::vector<QuadRecord> quads;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
        std::vector<float> lefts;
    };
    // A new quad walks back from the newest one and may pass only quads it does not overlap. In
    // the touching case B spans 9.5 to 19.5 and the second A 19.5 to 29.5, a shared edge without
    // shared area. A quad that joins goes to the end of its run, so the lefts read -0.5, 39.5,
    // 19.5. In the fourth case texture 3 blocks the walk, though texture 2 behind it would not.
    const std::vector<Case> cases = {
        {"A B A apart: the second A joins the first", {Tile(1, 0, 0), Tile(2, 20, 0), Tile(1, 40, 0)},
         {{1, 2}, {2, 1}}, {-0.5f, 39.5f, 19.5f}},
        {"B overlaps the second A: nothing moves", {Tile(1, 0, 0), Tile(2, 20, 0), Tile(1, 25, 5)},
         {{1, 1}, {2, 1}, {1, 1}}, {-0.5f, 19.5f, 24.5f}},
        {"rectangles that only touch do not overlap", {Tile(1, 0, 0), Tile(2, 10, 0), Tile(1, 20, 0)},
         {{1, 2}, {2, 1}}, {-0.5f, 19.5f, 9.5f}},
        {"the walk stops at the first overlap, even with an A further back",
         {Tile(1, 0, 0), Tile(2, 100, 0), Tile(3, 40, 0), Tile(1, 45, 5)},
         {{1, 1}, {2, 1}, {3, 1}, {1, 1}}, {-0.5f, 99.5f, 39.5f, 44.5f}},
        {"A B C A apart: A passes both", {Tile(1, 0, 0), Tile(2, 20, 0), Tile(3, 40, 0), Tile(1, 60, 0)},
         {{1, 2}, {2, 1}, {3, 1}}, {-0.5f, 59.5f, 19.5f, 39.5f}},
        {"same texture, another mode: two runs", {Tile(1, 0, 0), Tile(1, 20, 0, QuadMode::TransparentTile)},
         {{1, 1}, {1, 1}}, {-0.5f, 19.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the draws but not the queue's bound state, which is harmless as runs() and
        // drawnLefts() look at draws alone.
        record.draws.clear();
        for (const QuadRecord& quad : c.quads) queue.push(quad);
        queue.flush(calls);
        EXPECT_EQ(runs(), c.runs);
        EXPECT_EQ(drawnLefts(), c.lefts);
        EXPECT_EQ(queue.size(), 0u);
    }
}

TEST_F(QuadQueueTest, BindsAndSetsModesOnlyWhenTheyChangeAcrossBatches) {
    queue.push(Tile(1, 0, 0));
    queue.push(Tile(2, 20, 0, QuadMode::TransparentTile));
    queue.flush(calls);
    queue.push(Tile(2, 40, 0, QuadMode::TransparentTile));
    QuadRecord fill = Tile(0, 60, 0, QuadMode::SolidFill);
    queue.push(fill);
    queue.push(Tile(2, 80, 0, QuadMode::TransparentTile));
    queue.flush(calls);
    // The second batch opens with texture 2 and mode 0 still set, so its first draw needs neither
    // call. The quad at 80 passes the fill at 60 and joins the one at 40, giving "draw 2 2". The
    // fill changes the mode but binds nothing. Positions go on from the first batch: two quads
    // there, so the next map starts at 2 and keeps the contents.
    EXPECT_EQ(record.calls, (Calls{"map 0 2 discard", "bind 1", "mode 3", "draw 0 1", "bind 2", "mode 0", "draw 1 1",
                                   "map 2 3 keep", "draw 2 2", "mode 1", "draw 4 1"}));
    EXPECT_EQ(queue.batch(), 2u);
}

TEST_F(QuadQueueTest, WritesCornersHalfAPixelBackWithTheirColoursAndTexels) {
    QuadRecord quad = Tile(1, 100, 50);
    quad.x1 = 129.5f;  // 30 x 10 pixels from (4, 64) in the tile
    quad.u = 4;
    quad.v = 64;
    // Colours go clockwise from the top left corner, the same order as the expected rows.
    quad.colours = {0x111111, 0x222222, 0x333333, 0x444444};
    queue.push(quad);
    queue.flush(calls);
    ASSERT_EQ(record.draws.size(), 1u);
    const auto& v = record.draws[0].vertices;
    // The far texel is the near one plus the size on screen: 4 + 30 = 34 and 64 + 10 = 74, each
    // divided by 128. Division by 128 is exact in binary and the colours fit in 24 bits, so exact
    // comparison of floats works.
    const float expected[4][5] = {{99.5f, 49.5f, 0x111111, 4 / 128.0f, 64 / 128.0f},
                                  {129.5f, 49.5f, 0x222222, 34 / 128.0f, 64 / 128.0f},
                                  {129.5f, 59.5f, 0x333333, 34 / 128.0f, 74 / 128.0f},
                                  {99.5f, 59.5f, 0x444444, 4 / 128.0f, 74 / 128.0f}};
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE(corner);
        EXPECT_EQ(v[corner].x, expected[corner][0]);
        EXPECT_EQ(v[corner].y, expected[corner][1]);
        EXPECT_EQ(v[corner].colour, static_cast<std::uint32_t>(expected[corner][2]));
        EXPECT_EQ(v[corner].u, expected[corner][3]);
        EXPECT_EQ(v[corner].v, expected[corner][4]);
    }
}

TEST_F(QuadQueueTest, MoreQuadsThanTheRingWrapWithAFreshDiscardAtZero) {
    // 1,500 fills in one frame, then a small flush before an upload, then the next frame.
    for (int k = 0; k < 1500; ++k) queue.push(Tile(0, static_cast<float>(k % 80) * 10, 0, QuadMode::SolidFill));
    queue.flush(calls);
    queue.push(Tile(0, 0, 100, QuadMode::SolidFill));
    queue.flush(calls);
    // Without this the third flush would continue at 477 with "keep"; after it the next map starts
    // at 0 and discards.
    queue.restartRing();
    queue.push(Tile(0, 0, 200, QuadMode::SolidFill));
    queue.flush(calls);
    // The ring holds 1024 quads, so 1500 become 1024 and 476, the second part starting again at 0
    // with its own discard. The single quad then fits behind them at 476.
    EXPECT_EQ(record.callsStarting("map"),
              (Calls{"map 0 1024 discard", "map 0 476 discard", "map 476 1 keep", "map 0 1 discard"}));
    EXPECT_EQ(record.callsStarting("draw"), (Calls{"draw 0 1024", "draw 0 476", "draw 476 1", "draw 0 1"}));
    EXPECT_EQ(queue.ringPosition(), 1u);
}

TEST_F(QuadQueueTest, ForgettingATextureUnbindsWhateverIsBound) {
    // With nothing bound there is nothing to undo, so no call may be made.
    queue.forgetTexture(calls);
    EXPECT_TRUE(record.calls.empty());
    queue.push(Tile(7, 0, 0));
    queue.flush(calls);
    queue.forgetTexture(calls);
    // The same number as before, yet it must be bound again: after a forget the queue may not rely
    // on its memory of texture 7.
    queue.push(Tile(7, 0, 0));
    queue.flush(calls);
    EXPECT_EQ(record.callsStarting("bind"), (Calls{"bind 7", "bind 0", "bind 7"}));
}

TEST(TextureFormatChoice, AlphaNearAQuarterOfTheDepthAndSizeNearTheDepth) {
    const std::vector<TextureFormat> widestFirst{TextureFormat::Rgba8888, TextureFormat::Rgba4444,
                                                 TextureFormat::Rgb5a1};
    // The same formats in another order. At depth 24 the two best are equally far off and the
    // order decides; at 32 the result does not depend on it.
    const std::vector<TextureFormat> narrowFirst{TextureFormat::Rgba4444, TextureFormat::Rgb5a1,
                                                 TextureFormat::Rgba8888};
    struct Case {
        int depth;
        std::vector<TextureFormat> offered;
        // Empty only when nothing is offered; a lone format is taken however far it is from the
        // depth.
        std::optional<TextureFormat> chosen;
    };
    const std::vector<Case> cases = {
        {16, widestFirst, TextureFormat::Rgba4444},  // |4 - 4| + 0 against 1 + 16 and 3 + 0
        {24, widestFirst, TextureFormat::Rgba8888},  // 2 + 8 ties with 4444's 2 + 8: first offered
        {24, narrowFirst, TextureFormat::Rgba4444},
        {32, widestFirst, TextureFormat::Rgba8888},
        {32, narrowFirst, TextureFormat::Rgba8888},
        {16, {TextureFormat::Rgb5a1, TextureFormat::Rgba8888}, TextureFormat::Rgb5a1},  // 3 + 0 against 0 + 16
        {32, {TextureFormat::Rgb5a1}, TextureFormat::Rgb5a1},
        {32, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(ChooseTextureFormat(c.depth, c.offered), c.chosen);
    }
}

TEST(TextureFormatChoice, MasksDescribeEachLayout) {
    // In each layout the masks do not overlap and together fill the pixel. The fourth mask is the
    // top byte at 32 bits but the lowest bits in both 16-bit layouts.
    EXPECT_EQ(TexturePixelFormat(TextureFormat::Rgba8888), (PixelFormat{0xFF0000, 0xFF00, 0xFF, 0xFF000000, 32}));
    EXPECT_EQ(TexturePixelFormat(TextureFormat::Rgba4444), (PixelFormat{0xF000, 0x0F00, 0x00F0, 0x000F, 16}));
    EXPECT_EQ(TexturePixelFormat(TextureFormat::Rgb5a1), (PixelFormat{0xF800, 0x07C0, 0x003E, 0x0001, 16}));
}

}  // namespace
}  // namespace bm::graphics::test
