/*
 * Drives a VideoDevice over a fake window system and checks what the accelerated backend asks of
 * its quad renderer. The renderer only records: uploads, draws and presents land in a
 * QuadRecording that the fixture owns and the tests inspect. Drawing calls are queued, so a test
 * has to end the frame before it looks for its quads, unless a texture reuse forces them out
 * early. Presented frames also reach a capture sink, which samples two of their pixels.
 */
#include <gtest/gtest.h>

#include "drawing_fixture.h"
#include "graphics/accel_backend.h"
#include "graphics/page_blit.h"
#include "graphics/video_device.h"
#include "recording_quad_renderer.h"

namespace bm::graphics::test {
namespace {

// Keeps the last frame's layout and its two opposite corner pixels, enough to show that a whole
// 800 by 600 frame was handed over.
struct FrameCounter final : FrameSink {
    void frame(const std::uint8_t* pixels, std::int32_t pitch, const PixelFormat& format) override {
        ++frames;
        lastFormat = format;
        lastPitch = pitch;
        firstPixel = LoadPixel(pixels, 4);
        // Row 599, column 799: with a pitch of 3200 this is offset 1919996, the last four bytes of
        // a 1920000-byte frame.
        lastPixel = LoadPixel(pixels + 599 * pitch + 799 * 4, 4);
    }
    int frames = 0;
    PixelFormat lastFormat;
    std::int32_t lastPitch = 0;
    std::uint32_t firstPixel = 0;
    std::uint32_t lastPixel = 0;
};

// The grid pages and a device that may open the accelerated backend on a recording renderer.
class AccelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A new renderer is made on request but writes to the same record, so a test can set its
        // limits before opening the device and read the calls afterwards.
        files.fake.windows.quadRenderers = [this] { return std::make_unique<RecordingQuadRenderer>(record); };
    }
    void TearDown() override { device.close(); }

    bool open(int depth = 32, bool fullScreen = true, bool allow3D = true) {
        VideoOpenRequest request;
        request.windows = &files.fake.windows;
        request.window = files.window.get();
        request.depth = depth;
        request.fullScreen = fullScreen;
        request.allow3D = allow3D;
        return device.open(request);
    }
    const AccelBackend& accel() { return dynamic_cast<const AccelBackend&>(device.backend()); }

    DrawingFixture files{32, false};
    QuadRecording record;
    FrameCounter sink;
    // Declared last so that it is destroyed before the sink, the record and the window system it
    // uses.
    VideoDevice device{&sink};
};

TEST_F(AccelFixture, TriedFirstWhen3DIsAllowedElseTheBlitBackendOpens) {
    struct Case {
        const char* name;
        bool allow3D;
        bool haveRenderer;
        bool rendererOpens;
        std::vector<platform::TextureFormat> formats;
        std::int32_t backend;
    };
    // Copied up front because the loop overwrites record.formats, and the last case leaves it
    // empty.
    const std::vector<platform::TextureFormat> all = record.formats;
    const std::vector<Case> cases = {
        {"3D allowed", true, true, true, all, kBackendAccel},
        {"3D not allowed", false, true, true, all, kBackendBlit},
        {"no accelerated drawing on this window system", true, false, true, all, kBackendBlit},
        {"the context cannot be made", true, true, false, all, kBackendBlit},
        {"no texture layout with alpha", true, true, true, {}, kBackendBlit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record.opens = c.rendererOpens;
        record.formats = c.formats;
        // Takes away the factory that SetUp installed; the SetUp call at the end of the loop puts
        // it back for the next case.
        if (!c.haveRenderer) files.fake.windows.quadRenderers = nullptr;
        ASSERT_TRUE(open(32, true, c.allow3D));
        EXPECT_EQ(device.backendIndex(), c.backend);
        const bool accelerated = c.backend == kBackendAccel;
        EXPECT_EQ(device.backend().capabilities(), accelerated ? kBackendNeeds3D : kBackendKeyedTransparency);
        EXPECT_EQ((device.flags() & kVideoAdditive) != 0, accelerated);
        device.close();
        // The additive flag belongs to the open backend, so closing the device has to clear it.
        EXPECT_EQ(device.flags() & kVideoAdditive, 0u);
        SetUp();
    }
}

TEST_F(AccelFixture, TextureLayoutAndDitherFollowTheDepth) {
    struct Case {
        int requested;
        bool fullScreen;
        int depth;
        int bitsPerPixel;
        std::uint32_t alphaConv255;  // where full alpha lands
        bool needsDither;
    };
    // At 16 bits, full alpha fills the lowest four bits, 0x000F. At 24 and 32 bits a pixel takes
    // 32 bits with alpha in the top byte, so 24 differs from 32 only in the reported depth.
    const std::vector<Case> cases = {
        {16, true, 16, 16, 0x000F, true},
        {24, true, 24, 32, 0xFF000000, false},
        {32, true, 32, 32, 0xFF000000, false},
        {16, false, 32, 32, 0xFF000000, false},  // windowed: the desktop's 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        ASSERT_TRUE(open(c.requested, c.fullScreen));
        ASSERT_EQ(device.backendIndex(), kBackendAccel);
        EXPECT_EQ(device.depth(), c.depth);
        EXPECT_EQ(device.pixelTables().bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(device.pixelTables().conv[ChannelAlpha][255], c.alphaConv255);
        EXPECT_EQ(device.pixelTables().needsDither, c.needsDither);
        device.close();
    }
}

TEST_F(AccelFixture, PalettesKeepTheirOrderAndAlpha) {
    ASSERT_TRUE(open());
    const auto grid = DDrawPage::Make(files.storage, "Gfx/Grid", device);
    ASSERT_NE(grid, nullptr);
    // Entry 0 is the only transparent one; on the blit backend it would be the key and every
    // other entry would move up by one.
    EXPECT_EQ(grid->convertedPalette()[0], 0x0000FF00u);  // green 255, alpha 0
    const png_color colour = GridColour(5);
    EXPECT_EQ(grid->convertedPalette()[5],
              0xFF000000u | std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue);
}

// The 256 by 128 area spans two 128-pixel tiles. With one texture to share, the first tile's quad
// must be drawn before the second upload replaces the pixels it refers to.
TEST_F(AccelFixture, ASlotReusedInTheSameFrameIsFlushedBeforeItIsRewritten) {
    ASSERT_TRUE(open());
    record.texturesLeft = 1;  // so the second tile must take the first one's slot
    const auto grid = DDrawPage::Make(files.storage, "Gfx/Grid", device);
    ASSERT_NE(grid, nullptr);
    PageBlit(*grid, {0, 0, 256, 128}, 0, 0, false);
    device.endFrame(0, 0);
    const std::uint32_t firstTile = grid->convertedPalette()[GridIndex(0, 0)];
    const std::uint32_t secondTile = grid->convertedPalette()[GridIndex(128, 0)];
    // If both tiles had the same colour, the contents checks below could not tell a late flush
    // from a timely one.
    ASSERT_NE(firstTile, secondTile);
    ASSERT_EQ(record.draws.size(), 2u);
    EXPECT_EQ(record.draws[0].contents, firstTile);
    // Quad corners sit half a pixel up and left of the pixel grid: 0 becomes -0.5, and the second
    // tile's 128 becomes 127.5.
    EXPECT_EQ(record.draws[0].vertices[0].x, -0.5f);
    EXPECT_EQ(record.draws[1].contents, secondTile);
    EXPECT_EQ(record.draws[1].vertices[0].x, 127.5f);
    // The second draw needs no new bind or mode, as both are unchanged, and its vertices are added
    // with keep so that the first quad's stay intact.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"upload 1", "map 0 1 discard", "bind 1", "mode 3", "draw 0 1",
                                                      "upload 1", "map 1 1 keep", "draw 1 1", "present"}));
}

TEST_F(AccelFixture, AnUploadIntoATextureNotQueuedInThisBatchDoesNotFlush) {
    ASSERT_TRUE(open());
    const auto grid = DDrawPage::Make(files.storage, "Gfx/Grid", device);
    PageBlit(*grid, {0, 0, 128, 128}, 0, 0, false);
    device.endFrame(0, 0);
    // The next frame draws another tile into a new slot: no early flush.
    PageBlit(*grid, {0, 0, 128, 128}, 128, 0, true);
    // Still the first frame's draw alone: the new quad waits in the queue until endFrame.
    EXPECT_EQ(record.callsStarting("draw").size(), 1u);
    device.endFrame(0, 0);
    EXPECT_EQ(record.callsStarting("draw").size(), 2u);
    EXPECT_EQ(record.draws[1].mode, QuadMode::TransparentTile);
}

TEST_F(AccelFixture, FillsBecomeColouredQuads) {
    ASSERT_TRUE(open());
    // The colour's low byte is dropped, so 0x11223344 reaches the vertices as 0x112233.
    device.fillRect({10, 20, 30, 40}, 0x11223344);
    device.fillShadedAdded({0, 0, 8, 8}, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x80808000});
    device.fillRect({5, 5, 5, 9}, 0xFFFFFFFF);  // empty: no quad
    device.endFrame(0, 0);
    ASSERT_EQ(record.draws.size(), 2u);
    EXPECT_EQ(record.draws[0].mode, QuadMode::SolidFill);
    for (const auto& vertex : record.draws[0].vertices) EXPECT_EQ(vertex.colour, 0x112233u);
    // Vertex 2 is the bottom right corner: the rectangle's 30 and 40 are edges, not a size, and
    // lose the half pixel to give 29.5 and 39.5.
    EXPECT_EQ(record.draws[0].vertices[2].x, 29.5f);
    EXPECT_EQ(record.draws[0].vertices[2].y, 39.5f);
    EXPECT_EQ(record.draws[1].mode, QuadMode::AdditiveShaded);
    std::vector<std::uint32_t> corners;
    for (const auto& vertex : record.draws[1].vertices) corners.push_back(vertex.colour);
    EXPECT_EQ(corners, (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x808080}));
}

TEST_F(AccelFixture, EveryPresentedFrameReachesTheCaptureAsXrgb) {
    // The display runs at 16 bits here, yet the capture must still get 32-bit pixels: 800 of them
    // make the pitch of 3200.
    ASSERT_TRUE(open(16));
    device.endFrame(0, 0);
    device.endFrame(0, 0);
    EXPECT_EQ(sink.frames, 2);
    EXPECT_EQ(record.frames, 2);
    EXPECT_EQ(sink.lastFormat, PixelFormatForDepth(32));
    EXPECT_EQ(sink.lastPitch, 3200);
    EXPECT_EQ(sink.firstPixel, record.frameColour);
    EXPECT_EQ(sink.lastPixel, record.frameColour);
}

}  // namespace
}  // namespace bm::graphics::test
