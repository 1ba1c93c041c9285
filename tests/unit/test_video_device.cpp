/*
 * Opens a video device on a fake window system, draws through it and reads pixels back from the
 * last frame that the fake presenter kept. Each test sets the desktop mode or a failure switch on
 * the fake first, because open() chooses the depth and the backend from them. Drawing becomes
 * visible to a test once endFrame has presented it. Tile tests take a slot, link it to a page cell
 * and fill its pixels under a lock before they draw it. The same fake then stands for a lost
 * display, so the tests can follow what becomes of the links between cells and slots.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <deque>

#include "graphics/display_modes.h"
#include "graphics/video_device.h"
#include "platform/fake/fake_window_system.h"

namespace bm::graphics {
namespace {

// A device opened on a fake window whose presenter keeps the last frame.
class VideoFixture : public ::testing::Test {
protected:
    // The device stays closed here, so that each test can change the fake before it opens the
    // device.
    void SetUp() override { window = windows.createWindow(false); }

    // The request borrows the fixture's window system and window by pointer, so the window must
    // exist first. The remaining fields keep their defaults, and tests that need allow3D or
    // noDither set them on the returned copy.
    VideoOpenRequest request(int depth, bool fullScreen) {
        VideoOpenRequest r;
        r.windows = &windows;
        r.window = window.get();
        r.depth = depth;
        r.fullScreen = fullScreen;
        return r;
    }

    // The presented pixel at (x, y), in the presented format's size.
    std::uint32_t presented(int x, int y) const {
        // The frame is packed, 800 pixels to a row with no padding. At 24 bits, pixel (1, 2)
        // starts at byte (2 * 800 + 1) * 3 = 4803.
        const int bytes = device.depth() / 8;
        const auto& frame = windows.presenter.lastFrame;
        return LoadPixel(frame.data() + (y * 800 + x) * bytes, bytes);
    }

    // A new tile slot filled with one pixel value, with `keyed` in its top-left 2 x 2 corner.
    std::uint32_t tileOf(std::uint32_t pixel, std::uint32_t keyed, TileCell& cell) {
        // Slot numbers start at 1, and 0 means that no slot was given. EXPECT is used because the
        // ASSERT macros return without a value and so do not compile in a function that returns
        // one.
        const auto number = device.acquireSlot();
        EXPECT_NE(number, 0u);
        // Links both ways: the cell learns its slot number and the slot its owner. Each live slot
        // needs a cell of its own.
        device.cache().assign(number, cell);
        const LockedTile locked = device.lockTile(number);
        EXPECT_NE(locked.pixels, nullptr);
        const int bytes = device.depth() / 8;
        // Rows are stepped by the locked pitch, which need not equal kTileSize * bytes. A caller
        // that wants a plain tile passes the same value for both pixels.
        for (int y = 0; y < kTileSize; ++y)
            for (int x = 0; x < kTileSize; ++x)
                StorePixel(locked.pixels + y * locked.pitch + x * bytes, bytes, x < 2 && y < 2 ? keyed : pixel);
        // The lock ends before any draw uses the slot, and locked.pixels is not touched
        // afterwards.
        device.unlockTile(number);
        return number;
    }

    // Members are destroyed in reverse order: the device goes first, while the cells, the window
    // and the window system it points to still exist.
    platform::FakeWindowSystem windows;
    std::unique_ptr<platform::GameWindow> window;
    // Page cells outlive the device, as pages unlink their own cells only when they go first.
    std::deque<TileCell> cells{4};
    VideoDevice device;
};

// The first three fields go into the open request and the fake desktop, the last two are what the
// device must report.
struct DepthCase {
    int desktop;
    int requested;
    bool fullScreen;
    int used;
    bool needsDither;
};

// GoogleTest finds this by argument lookup and prints a failing case with it instead of the raw
// bytes of the struct.
void PrintTo(const DepthCase& c, std::ostream* out) {
    *out << "desktop " << c.desktop << ", asked " << c.requested << (c.fullScreen ? " full screen" : " windowed");
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from VideoFixture.
class DepthChoice : public VideoFixture, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthChoice, WindowsTakeTheDesktopsDepthAndFullScreenTheSettings) {
    // The desktop has to be set before open(). With a 16-bit desktop and 32 asked for, a window
    // gets 16; with a 32-bit desktop and 16 asked for, full screen gets 16.
    windows.desktop = platform::DisplayMode{1920, 1080, GetParam().desktop};
    ASSERT_TRUE(device.open(request(GetParam().requested, GetParam().fullScreen)));
    EXPECT_EQ(device.backendIndex(), kBackendBlit);
    EXPECT_EQ(device.depth(), GetParam().used);
    EXPECT_EQ(device.pixelTables().needsDither, GetParam().needsDither);
    EXPECT_EQ(device.pixelTables().bitsPerPixel, GetParam().used);
    EXPECT_EQ((device.flags() & kVideoFullScreen) != 0, GetParam().fullScreen);
    EXPECT_EQ(windows.presenter.fullScreen, GetParam().fullScreen);
    EXPECT_EQ(windows.presenter.window, window->nativeHandle());
    EXPECT_TRUE(windows.presenter.vsync);
    EXPECT_EQ(windows.presenter.format, FrameFormatForDepth(GetParam().used));
}

// The last case asks for 8 bits in full screen and gets 16, as a depth that is not offered falls
// to the smallest usable one. Dithering is needed at 16 bits and not at 24 or 32.
INSTANTIATE_TEST_SUITE_P(Modes, DepthChoice,
                         ::testing::Values(DepthCase{16, 32, false, 16, true}, DepthCase{24, 16, false, 24, false},
                                           DepthCase{32, 16, false, 32, false}, DepthCase{32, 16, true, 16, true},
                                           DepthCase{16, 24, true, 24, false}, DepthCase{16, 32, true, 32, false},
                                           DepthCase{32, 8, true, 16, true}));

TEST(FullScreenDepth, MissingRequestedDepthFallsToTheSmallestOffered) {
    const std::vector<platform::DisplayMode> modes{{800, 600, 32}, {1024, 768, 16}, {800, 600, 16}, {800, 600, 8}};
    // 24 is missing at 800 x 600, so 16 is taken; the 8-bit mode is smaller but does not count.
    EXPECT_EQ(ChooseFullScreenDepth(modes, 24), 16);
    EXPECT_EQ(ChooseFullScreenDepth(modes, 32), 32);
    // The 32-bit mode has another size and the 800 x 600 mode has 8 bits, so nothing fits and the
    // result is 0.
    EXPECT_EQ(ChooseFullScreenDepth({{1024, 768, 32}, {800, 600, 8}}, 32), 0);
}

TEST(DisplayModeList, AlwaysOffers800By600AtEveryDepthAndTheDesktop) {
    platform::FakeWindowSystem windows;
    windows.desktop = platform::DisplayMode{1280, 1024, 32};
    std::vector<std::array<int, 3>> listed;
    ASSERT_TRUE(ListDisplayModes(windows, [&](int w, int h, int bpp) { listed.push_back({w, h, bpp}); }));
    const std::vector<std::array<int, 3>> expected{{800, 600, 16}, {800, 600, 24}, {800, 600, 32}, {1280, 1024, 32}};
    EXPECT_EQ(listed, expected);
    // Without a readable desktop the three 800 x 600 entries remain, and the fourth, which came
    // from the desktop, is gone.
    windows.desktop.reset();
    listed.clear();
    ListDisplayModes(windows, [&](int w, int h, int bpp) { listed.push_back({w, h, bpp}); });
    EXPECT_EQ(listed.size(), 3u);
}

TEST_F(VideoFixture, OpenFailsWhenNothingCanBeShown) {
    windows.presenter.failOpen = true;
    EXPECT_FALSE(device.open(request(32, true)));
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.backendIndex(), kBackendNone);
    // A device that failed to open still answers calls: it hands out slot 0, which means none.
    EXPECT_EQ(device.acquireSlot(), 0u);
}

TEST_F(VideoFixture, OpenFailsOnAWindowedDesktopWithoutAnRgbFormat) {
    windows.desktop = platform::DisplayMode{1920, 1080, 8};
    EXPECT_FALSE(device.open(request(32, false)));
    windows.desktop.reset();
    EXPECT_FALSE(device.open(request(32, false)));
    // The depth is settled before the presenter is asked, so neither attempt reached it.
    EXPECT_EQ(windows.presenter.opens, 0);
}

TEST_F(VideoFixture, ThreeDAllowedStillOpensTheBlitBackendHere) {
    // allow3D is a permission, not a demand: open() still succeeds with the blit backend and
    // reports no additive drawing.
    auto r = request(32, true);
    r.allow3D = true;
    ASSERT_TRUE(device.open(r));
    EXPECT_EQ(device.backendIndex(), kBackendBlit);
    EXPECT_EQ(device.backend().capabilities(), kBackendKeyedTransparency);
    EXPECT_EQ(device.flags() & kVideoAdditive, 0u);
}

TEST_F(VideoFixture, NoDitheringFlagIsKept) {
    auto r = request(16, true);
    r.noDither = true;
    ASSERT_TRUE(device.open(r));
    // The whole flag word is compared, so an extra flag would fail the test too.
    EXPECT_EQ(device.flags(), kVideoFullScreen | kVideoNoDither);
}

#if !defined(BM_ADDRESS_SANITIZER)
// This thread's own: threads that earlier tests left running fault pages of their own meanwhile.
long MinorFaultsSoFar() {
    // RUSAGE_THREAD is a Linux extension. ru_minflt counts page faults served without disk access,
    // which is how fresh zero pages appear.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The 800 x 600 back buffer (469 pages at 32 bits) is faulted in by the first frame that draws,
// not by opening the device before the game starts. AddressSanitizer's allocator clears what it
// hands out itself.
TEST_F(VideoFixture, OpeningLeavesTheBackBufferUntouchedUntilTheFirstFrame) {
    const long before = MinorFaultsSoFar();
    ASSERT_TRUE(device.open(request(32, true)));
    // Clearing the buffer in open() would cost about 469 faults, so a limit of 100 tells the two
    // apart and leaves room for the small allocations of opening.
    EXPECT_LT(MinorFaultsSoFar() - before, 100);
    device.endFrame(0, 0);
    EXPECT_EQ(presented(0, 0), 0u);
    EXPECT_EQ(presented(799, 599), 0u);
}
#endif

TEST_F(VideoFixture, FillConvertsTheColourAndClipsToTheScreen) {
    ASSERT_TRUE(device.open(request(16, true)));
    // Colours are packed as red, green, blue from the top byte down, so this is black. Rectangles
    // are left, top, right, bottom, with the right and bottom edges left out.
    device.fillRect({-10, -10, 800, 600}, 0x000000FF);
    device.fillRect({790, 590, 900, 700}, 0xFF8040FF);
    device.endFrame(0, 0);
    EXPECT_EQ(windows.presenter.presents, 1);
    EXPECT_EQ(presented(0, 0), 0u);
    // The expected value comes from the device's own tables, since 16 bits cannot hold every 8-bit
    // channel value exactly.
    EXPECT_EQ(presented(799, 599), device.pixelTables().convert(0xFF, 0x80, 0x40, 0));
    EXPECT_EQ(presented(789, 599), 0u);
}

class KeyedDraw : public VideoFixture, public ::testing::WithParamInterface<int> {};

TEST_P(KeyedDraw, TheKeyColourLeavesTheBackgroundAndOpaqueCopiesEverything) {
    ASSERT_TRUE(device.open(request(GetParam(), true)));
    const auto& tables = device.pixelTables();
    const std::uint32_t background = tables.convert(0, 0, 0xFF, 0);
    const std::uint32_t colour = tables.convert(0xFF, 0, 0, 0);
    // The key is already in the device's pixel format, unlike the packed colour that fillRect
    // takes and converts itself.
    const std::uint32_t key = tables.convert(0, 0xFF, 0, 0);
    device.fillRect({0, 0, 800, 600}, 0x0000FFFF);
    const auto number = tileOf(colour, key, cells[0]);
    device.drawTile(number, {10, 20, 138, 148}, 0, 0, &key);
    // A null key copies every pixel. This 2 x 2 piece is exactly the keyed corner, so the key
    // colour itself must show at (300, 300).
    device.drawTile(number, {300, 300, 302, 302}, 0, 0, nullptr);
    device.endFrame(0, 0);
    EXPECT_EQ(presented(10, 20), background);
    EXPECT_EQ(presented(11, 21), background);
    EXPECT_EQ(presented(12, 20), colour);
    EXPECT_EQ(presented(137, 147), colour);
    EXPECT_EQ(presented(138, 148), background);
    EXPECT_EQ(presented(300, 300), key);
    // After both draws the slot's tag holds the key of the keyed one.
    EXPECT_EQ(device.cache().slot(number).tag, key);
}

INSTANTIATE_TEST_SUITE_P(Depths, KeyedDraw, ::testing::Values(16, 24, 32));

TEST_F(VideoFixture, TilesHangingOffTheScreenOrTileAreCut) {
    ASSERT_TRUE(device.open(request(32, true)));
    const auto number = tileOf(0x00112233, 0x00112233, cells[0]);
    // The tile's top left quarter is off the screen, so screen pixel (0, 0) shows tile pixel (64,
    // 64) and (63, 63) is the last one covered.
    device.drawTile(number, {-64, -64, 64, 64}, 0, 0, nullptr);
    // The rectangle is 200 wide but the tile holds 128, so it would reach 828 x 628 and is cut
    // again at the screen edge, 800 x 600.
    device.drawTile(number, {700, 500, 900, 700}, 0, 0, nullptr);
    device.drawTile(number, {400, 400, 500, 500}, 100, 100, nullptr);  // only 28 x 28 inside the tile
    device.endFrame(0, 0);
    EXPECT_EQ(presented(0, 0), 0x00112233u);
    EXPECT_EQ(presented(63, 63), 0x00112233u);
    EXPECT_EQ(presented(64, 64), 0u);
    EXPECT_EQ(presented(799, 599), 0x00112233u);
    EXPECT_EQ(presented(427, 427), 0x00112233u);
    EXPECT_EQ(presented(428, 428), 0u);
}

TEST_F(VideoFixture, EndFrameAgesTheCacheAfterPresenting) {
    ASSERT_TRUE(device.open(request(32, true)));
    for (int i = 0; i < 3; ++i) device.drawTile(tileOf(0, 0, cells[i]), {0, 0, 1, 1}, 0, 0, nullptr);
    EXPECT_EQ(device.cache().usedThisFrame(), 3u);
    device.endFrame(0, 0);
    EXPECT_EQ(device.cache().maxSlots(), 6u);
    EXPECT_EQ(device.cache().usedThisFrame(), 0u);
    // Slot 1 was assigned and drawn once, and one ended frame takes 1 off its priority.
    EXPECT_EQ(device.cache().slot(1).priority, kSlotAssignedPriority + kSlotDrawBonus - 1);
}

TEST_F(VideoFixture, AResetDisplayUnlinksEveryTileOnce) {
    ASSERT_TRUE(device.open(request(32, true)));
    for (int i = 0; i < 2; ++i) device.drawTile(tileOf(0, 0, cells[i]), {0, 0, 1, 1}, 0, 0, nullptr);
    // Nothing is lost yet, so this call must leave the links alone.
    device.restoreLost();
    EXPECT_EQ(cells[0].slot, 1u);
    windows.presenter.lost = true;
    windows.presenter.failRestore = true;
    device.restoreLost();
    EXPECT_EQ(cells[0].slot, 1u);  // not restored yet: the links wait for the restore
    // While the display is lost, endFrame presents nothing.
    device.endFrame(0, 0);
    EXPECT_EQ(windows.presenter.presents, 0);
    windows.presenter.failRestore = false;
    device.restoreLost();
    EXPECT_FALSE(windows.presenter.lost);
    EXPECT_EQ(cells[0].slot, 0u);
    EXPECT_EQ(cells[1].slot, 0u);
    // The link is cut on both sides: the cell's slot is 0 and the slot has no owner, so neither
    // refers to content that is gone.
    EXPECT_EQ(device.cache().slot(1).owner, nullptr);
    EXPECT_EQ(device.cache().slotCount(), 2u);  // the surfaces stay for the next uploads
}

TEST_F(VideoFixture, CloseReleasesTheSlotsAndUnlinksTheCells) {
    ASSERT_TRUE(device.open(request(32, true)));
    tileOf(0, 0, cells[0]);
    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.cache().slotCount(), 0u);
    EXPECT_EQ(cells[0].slot, 0u);
    // Ending a frame on a closed device does nothing, so no present is counted.
    device.endFrame(0, 0);
    EXPECT_EQ(windows.presenter.presents, 0);
}

}  // namespace
}  // namespace bm::graphics
