/*
 * Builds image pages from a small archive and checks their layout, the font or sequence attached
 * to them, and what reaches the screen. SetUp packs and mounts the archive and opens a 32-bit
 * full-screen device on the fake platform; the tests hand that storage and device to
 * DDrawPage::Make. A loaded page is either inspected directly or used for tiles: a slot is
 * acquired, assigned to one of the page's cells, filled by uploadTile, then drawn or locked for
 * reading. The assignment links the device's cache to a cell owned by the page, so the page's
 * lifetime matters to the cache.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/ddraw_page.h"
#include "jpeg_test_support.h"
#include "platform/fake/fake_platform.h"
#include "png_test_support.h"
#include "tests/support/strings_fixture.h"
#include "tools/archive_writer.h"
#include "tools/font_writer.h"
#include "tools/sequence_writer.h"

namespace bm::graphics {
namespace {

using Bytes = std::basic_string<std::uint8_t>;

Bytes AsBytes(const std::vector<std::uint8_t>& v) { return Bytes(v.begin(), v.end()); }

std::vector<std::uint8_t> FlatJpeg(std::uint32_t width, std::uint32_t height) {
    return test::EncodeJpeg(width, height, 3, std::vector<std::uint8_t>(std::size_t{width} * height * 3, 0x80));
}

// A 130 x 3 palette PNG whose entry 0 is transparent: pixel value x % 2.
std::vector<std::uint8_t> KeyedPng() {
    test::PngPicture picture;
    picture.width = 130;
    picture.height = 3;
    for (std::uint32_t i = 0; i < picture.width * picture.height; ++i) picture.values.push_back(static_cast<std::uint8_t>(i % 2));
    picture.palette = {{0, 0, 0}, {0xFF, 0, 0}};
    picture.alpha = {0};
    return test::EncodePng(picture);
}

// Members are destroyed in reverse order, so the device goes before the window and the fake
// platform whose pointers it was opened with.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<std::uint8_t> damaged(40, 0x89);
        // The names come in pairs that show which file wins: photo has a good sequence beside nine
        // bytes that are no font, cut has a seven-byte stub of a sequence beside a good font, and
        // broken has a bad PNG beside a good JPEG.
        fake.addFile(fake.exeDir + "Brightmine.stg",
                     tools::BuildArchive({{"strings.bin", bm::test::StringsBin({"eng"}, {{"Key", {"a"}}})},
                                          {"Gfx/keyed.png", AsBytes(KeyedPng())},
                                          {"Gfx/keyed.fnt", AsBytes(tools::BuildFont({}))},
                                          {"Gfx/photo.jpg", AsBytes(FlatJpeg(20, 10))},
                                          {"Gfx/photo.seq", AsBytes(tools::BuildSequence({{"f", 0, 0, 1, 1, 0, 0}}))},
                                          {"Gfx/cut.jpg", AsBytes(FlatJpeg(4, 4))},
                                          {"Gfx/cut.seq", Bytes(7, 2)},
                                          {"Gfx/cut.fnt", AsBytes(tools::BuildFont({}))},
                                          {"Gfx/photo.fnt", Bytes(9, 3)},
                                          {"Gfx/broken.png", AsBytes(damaged)},
                                          {"Gfx/broken.jpg", AsBytes(FlatJpeg(4, 4))}}));
        ASSERT_TRUE(storage.mount(fake));
        window = fake.windows.createWindow(true);
        VideoOpenRequest request;
        request.windows = &fake.windows;
        request.window = window.get();
        request.depth = 32;
        request.fullScreen = true;
        ASSERT_TRUE(device.open(request));
    }
    void TearDown() override { storage.unmount(); }

    platform::FakePlatform fake;
    core::Storage storage;
    std::unique_ptr<platform::GameWindow> window;
    VideoDevice device;
};

TEST_F(PageTest, APngPageKeepsIndicesTilesAndItsFont) {
    const auto page = DDrawPage::Make(storage, "Gfx/keyed", device);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageType(), PageTypePng8);
    EXPECT_EQ(page->width(), 130u);
    EXPECT_EQ(page->height(), 3u);
    // Indices take one byte each, and the row of 130 is padded to a multiple of four: 132.
    EXPECT_EQ(page->pitch(), 132u);
    // The second column starts at x 128, so a width of 130 needs two columns, the last one 2
    // pixels wide.
    EXPECT_EQ(page->columns(), 2u);
    EXPECT_EQ(page->rows(), 1u);
    EXPECT_EQ(page->resourceType(), ResTypeFnt);
    EXPECT_TRUE(page->font());
    EXPECT_EQ(page->pixels()[1], 1);  // red stays index 1, transparent black index 0
    EXPECT_EQ(page->convertedPalette()[1], 0xFF0000u);
}

TEST_F(PageTest, AJpegPagePrefersTheSequence) {
    const auto page = DDrawPage::Make(storage, "Gfx/photo", device);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageType(), PageTypeJpg32);
    EXPECT_EQ(page->pitch(), 80u);
    // At four bytes a pixel a row is 20 * 4 = 80 bytes; the buffer holds four bytes more than its
    // ten rows.
    EXPECT_EQ(page->pixels().size(), 80u * 10u + 4u);
    EXPECT_EQ(page->resourceType(), ResTypeSeq);
    ASSERT_TRUE(page->sequence());
    EXPECT_EQ(page->sequence()->frameCount(), 1u);
    EXPECT_FALSE(page->font());
}

TEST_F(PageTest, ADamagedSequenceLeavesThePageWithoutAResource) {
    const auto page = DDrawPage::Make(storage, "Gfx/cut", device);
    ASSERT_TRUE(page);
    // The good cut.fnt is not used as a fallback: a sequence that exists but cannot be read
    // settles the matter, while the image still makes a page.
    EXPECT_EQ(page->resourceType(), ResTypeLast);
    EXPECT_FALSE(page->sequence());
    EXPECT_FALSE(page->font());
}

TEST_F(PageTest, MissingOrUndecodableImagesGiveNoPage) {
    EXPECT_FALSE(DDrawPage::Make(storage, "Gfx/none", device));
    EXPECT_FALSE(DDrawPage::Make(storage, "Gfx/broken", device));  // the PNG decides, though a JPEG exists
    EXPECT_FALSE(DDrawPage::Make(storage, std::string(300, 'a'), device));
    // Even a name that loads in other tests gives no page once the device is closed.
    device.close();
    EXPECT_FALSE(DDrawPage::Make(storage, "Gfx/keyed", device));
}

TEST_F(PageTest, UploadedTilesDrawWithTheKeyAndPagesUnlinkTheirCells) {
    auto page = DDrawPage::Make(storage, "Gfx/keyed", device);
    ASSERT_TRUE(page);
    const auto slot = device.acquireSlot();
    device.cache().assign(slot, page->cell(1, 0));
    // Takes the 2 x 3 pixels that the second column holds, starting at page x 128.
    page->uploadTile(slot, 2, 3, 128, 0, true);
    // The low byte of the fill value is not part of the colour: 0x0000FFFF reads back as 0x0000FF,
    // plain blue.
    device.fillRect({0, 0, 800, 600}, 0x0000FFFF);
    const std::uint32_t key = page->convertedPalette()[0];
    device.drawTile(slot, {10, 10, 12, 13}, 0, 0, &key);
    device.endFrame(0, 0);
    const auto& frame = fake.windows.presenter.lastFrame;
    const auto pixel = [&](int x, int y) { return LoadPixel(frame.data() + (y * 800 + x) * 4, 4); };
    EXPECT_EQ(pixel(10, 10), 0x0000FFu);  // page pixel 128 is index 0: the background shows
    EXPECT_EQ(pixel(11, 10), 0xFF0000u);
    EXPECT_EQ(page->cell(1, 0).slot, slot);
    // The slot outlives the page, so the page must clear the owner on destruction, or the cache
    // would point into a freed cell.
    page.reset();
    EXPECT_EQ(device.cache().slot(slot).owner, nullptr);
    EXPECT_EQ(device.cache().slotCount(), 1u);
}

TEST_F(PageTest, JpegTilesAreCopiedRowByRow) {
    const auto page = DDrawPage::Make(storage, "Gfx/photo", device);
    ASSERT_TRUE(page);
    const auto slot = device.acquireSlot();
    device.cache().assign(slot, page->cell(0, 0));
    page->uploadTile(slot, 128, 128, 0, 0, false);  // cut to the page's 20 x 10
    const LockedTile tile = device.lockTile(slot);
    // Row 9, column 19 is the image's last pixel. Each side uses its own pitch, since a tile row
    // need not be 80 bytes long.
    EXPECT_EQ(LoadPixel(tile.pixels + 9 * tile.pitch + 19 * 4, 4), LoadPixel(page->pixels().data() + 9 * 80 + 19 * 4, 4));
    // Row 10 is the first below the image; zero there shows that the copy stopped at the page's
    // edge.
    EXPECT_EQ(LoadPixel(tile.pixels + 10 * tile.pitch, 4), 0u);
    device.unlockTile(slot);
}

}  // namespace
}  // namespace bm::graphics
