/*
 * Checks that loose images packed together, or one sheet cut into frames, give a page image with a
 * palette and a list of frame rectangles. The helpers make RGBA images from a seed, the tests run
 * them through PackFrameImages or SliceSheet, and the indexed pixels are compared with the source
 * through the page's palette. One test carries the result on through BuildSequence and a page
 * loader, so that frame numbers and positions are also checked as a reader sees them. Bad input is
 * expected to end in std::runtime_error.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>

#include "graphics/sequence_file.h"
#include "page_tool_test_support.h"
#include "tools/sequence_page_builder.h"
#include "tools/sequence_writer.h"

namespace bm::tools {
namespace {

// An image whose pixel (x, y) has a colour made from the seed, x % 8 and y % 8 (64 colours a
// seed); pixels where
// (x + y) % 3 == 0 are transparent (alpha 0) or, every other one, nearly so (alpha 127).
RgbaImage Picture(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
    RgbaImage image{width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const bool clear = (x + y) % 3 == 0;
            // The four alpha values sit on both sides of the threshold at 128: pixel (3, 0) is
            // clear with an odd x and gets 127, pixel (1, 0) is opaque with an odd x and gets 128.
            image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(seed * 40 + x % 8), static_cast<std::uint8_t>(seed),
                                                 static_cast<std::uint8_t>(y % 8 * 7),
                                                 static_cast<std::uint8_t>(clear ? (x % 2 ? 127 : 0) : (x % 2 ? 128 : 255))});
        }
    }
    return image;
}

// Every pixel of the frame's rectangle in the page shows the source pixel: its colour when the
// source alpha is 128 or more, index 0 otherwise.
void ExpectFramePixels(const IndexedImage& page, const SequenceFrameSource& frame, const RgbaImage& source,
                       std::uint32_t sourceX = 0, std::uint32_t sourceY = 0) {
    // right and bottom are exclusive, so a frame from -2 to 3 is 5 pixels wide.
    const std::uint32_t width = static_cast<std::uint32_t>(frame.right - frame.left);
    const std::uint32_t height = static_cast<std::uint32_t>(frame.bottom - frame.top);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* rgba = &source.rgba[(std::size_t{sourceY + y} * source.width + sourceX + x) * 4];
            const std::uint8_t index = page.at(frame.pageX + x, frame.pageY + y);
            // A failed ASSERT leaves this helper but not the test that called it, so later frames
            // are still compared.
            if (rgba[3] < 128) {
                ASSERT_EQ(index, 0) << frame.name << " " << x << "," << y;
            } else {
                // Checked before the colour, because an opaque pixel with index 0 would show as a
                // hole even if palette entry 0 held the right colour.
                ASSERT_NE(index, 0) << frame.name << " " << x << "," << y;
                ASSERT_EQ(page.palette.at(index), (PaletteColour{rgba[0], rgba[1], rgba[2]})) << frame.name << " " << x << "," << y;
            }
        }
    }
}

// Matches the exact letter case. The result refers into page.frames, so the page must outlive it;
// an unknown name throws and so fails the test.
const SequenceFrameSource& Named(const SequencePage& page, const std::string& name) {
    for (const auto& frame : page.frames) {
        if (frame.name == name) return frame;
    }
    throw std::out_of_range(name);
}

// The names mix letter case and are not in sorted order. Seeds 1 to 3 give at most 3 * 64 = 192
// colours, which fit one palette.
std::vector<FrameImage> ThreeFrames() {
    return {{"spark", Picture(5, 3, 1), {}}, {"Gem2", Picture(32, 32, 2), {}}, {"a", Picture(7, 40, 3), {}}};
}

TEST(PackFrameImages, EveryFrameShowsItsSourcePixels) {
    const auto frames = ThreeFrames();
    const SequencePage page = PackFrameImages(frames);
    EXPECT_EQ(page.image.width, 128u);
    EXPECT_LE(page.image.height, 128u);
    for (const FrameImage& frame : frames) ExpectFramePixels(page.image, Named(page, frame.name), frame.image);
}

TEST(PackFrameImages, FramesArePlacedByTheirCentreUnlessAnchored) {
    auto frames = ThreeFrames();
    // "GEM2" must find "Gem2", so anchors match ignoring case. An anchor is the image point that
    // becomes the origin: (16, 31) in a 32x32 image gives -16, -31, 16, 1. It may lie outside the
    // image, as (-3, 50) does for the 7x40 one. Without an anchor the halved size is used, rounded
    // down: 5x3 gives (2, 1).
    ApplyAnchors(frames, {{"GEM2", {16, 31}}, {"a", {-3, 50}}}, "anchors.txt");
    const SequencePage page = PackFrameImages(frames);
    const auto& spark = Named(page, "spark");
    EXPECT_EQ((std::vector<int>{spark.left, spark.top, spark.right, spark.bottom}), (std::vector<int>{-2, -1, 3, 2}));
    const auto& gem = Named(page, "Gem2");
    EXPECT_EQ((std::vector<int>{gem.left, gem.top, gem.right, gem.bottom}), (std::vector<int>{-16, -31, 16, 1}));
    const auto& a = Named(page, "a");
    EXPECT_EQ((std::vector<int>{a.left, a.top, a.right, a.bottom}), (std::vector<int>{3, -50, 10, -10}));
}

TEST(PackFrameImages, AnchorsForMissingFramesAreRefused) {
    auto frames = ThreeFrames();
    EXPECT_THROW(ApplyAnchors(frames, {{"gem3", {0, 0}}}, "anchors.txt"), std::runtime_error);
}

TEST(PackFrameImages, TheHostFindsEveryFrameUnderItsSortedNumber) {
    const SequencePage page = PackFrameImages(ThreeFrames());
    test::ToolPageLoader loader;
    const auto loaded = loader.load(page.image, "seq", BuildSequence(page.frames));
    ASSERT_TRUE(loaded);
    test::ExpectPageMatches(*loaded, page.image);
    ASSERT_EQ(loaded->resourceType(), graphics::ResTypeSeq);
    const graphics::Sequence* sequence = loaded->sequence();
    ASSERT_TRUE(sequence);
    // The order ignores letter case; by plain byte values "Gem2" would come before "a". A frame's
    // place in this list is the number by which the loaded sequence knows it.
    const auto names = SortedFrameNames(page.frames);
    ASSERT_EQ(names, (std::vector<std::string>{"a", "Gem2", "spark"}));
    for (std::uint32_t number = 0; number < names.size(); ++number) {
        EXPECT_EQ(sequence->find(names[number]), number);
        const graphics::SeqFrame* frame = sequence->frame(number);
        const SequenceFrameSource& source = Named(page, names[number]);
        EXPECT_EQ(frame->pageX, source.pageX);
        EXPECT_EQ(frame->pageY, source.pageY);
        EXPECT_EQ(frame->left, source.left);
        EXPECT_EQ(frame->bottom, source.bottom);
    }
}

TEST(PackFrameImages, FramesDoNotOverlap) {
    std::vector<FrameImage> frames;
    // Widths run from 3 to 9 and heights from 2 to 12. As 7 and 11 share no factor, the 40 sizes
    // all differ. One seed keeps the colours to at most 64.
    for (int i = 0; i < 40; ++i) frames.push_back({"f" + std::to_string(i), Picture(3 + i % 7, 2 + i % 11, 1), {}});
    const SequencePage page = PackFrameImages(frames);
    for (std::size_t i = 0; i < page.frames.size(); ++i) {
        const auto& a = page.frames[i];
        EXPECT_LE(a.pageX + a.right - a.left, static_cast<int>(page.image.width));
        EXPECT_LE(a.pageY + a.bottom - a.top, static_cast<int>(page.image.height));
        for (std::size_t j = i + 1; j < page.frames.size(); ++j) {
            const auto& b = page.frames[j];
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Touching edges count as apart because the ends are exclusive.
            const bool apart = a.pageX + (a.right - a.left) <= b.pageX || b.pageX + (b.right - b.left) <= a.pageX ||
                               a.pageY + (a.bottom - a.top) <= b.pageY || b.pageY + (b.bottom - b.top) <= a.pageY;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
}

// An image of `colours` distinct opaque colours, one per pixel.
RgbaImage ManyColours(std::uint32_t colours) {
    RgbaImage image{colours, 1, {}};
    // Only the red byte varies, so at most 256 colours can differ; 300 pixels repeat the first 44
    // of them and are still over the limit of 255.
    for (std::uint32_t i = 0; i < colours; ++i) image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(i), 9, 9, 255});
    return image;
}

TEST(PackFrameImages, TwoHundredFiftyFiveColoursFitOneMoreDoesNot) {
    // The 200 colours of "a" are also in "b", so the union is 255 and, with index 0 kept for
    // transparency, fills 256 entries. Counting the images separately would give 455 and refuse
    // them.
    const SequencePage page = PackFrameImages({{"a", ManyColours(200), {}}, {"b", ManyColours(255), {}}});
    EXPECT_EQ(page.image.palette.size(), 256u);
    EXPECT_THROW(PackFrameImages({{"a", ManyColours(200), {}}, {"b", ManyColours(256), {}}}), std::runtime_error);
}

struct RefusedPack {
    const char* what;
    std::vector<FrameImage> frames;
    // Need only occur somewhere in the exception text, so the rest of the wording can change.
    const char* message;
};

void PrintTo(const RefusedPack& c, std::ostream* out) { *out << c.what; }

class RefusedPacks : public ::testing::TestWithParam<RefusedPack> {};

TEST_P(RefusedPacks, AreRefusedWithAClearMessage) {
    try {
        PackFrameImages(GetParam().frames);
        // Reached when nothing was thrown. An exception of another type is not caught below and
        // fails the test too.
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    PackFrameImages, RefusedPacks,
    ::testing::Values(RefusedPack{"nothing", {}, "no images"},
                      RefusedPack{"names equal ignoring case", {{"Gem", Picture(2, 2, 1), {}}, {"gEM", Picture(2, 2, 1), {}}}, "letter case"},
                      RefusedPack{"too many colours", {{"a", ManyColours(300), {}}}, "more than 255"},
                      RefusedPack{"too wide", {{"a", Picture(4097, 1, 1), {}}}, "4096"},
                      RefusedPack{"empty image", {{"a", RgbaImage{}, {}}}, "no pixels"},
                      RefusedPack{"anchor too far", {{"a", Picture(2, 2, 1), FrameAnchor{40000, 0}}}, "32767"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "too wide"
        // becomes "too_wide". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name = info.param.what;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(SliceSheet, TheSheetIsThePageAndFramesAreItsRectangles) {
    const RgbaImage sheet = Picture(20, 12, 4);
    // The numbers are x, y, width and height in the sheet. "walk1" has no anchor and is placed by
    // its centre (5, 6); "walk2" starts at (10, 2), which must come back as its page position.
    const SequencePage page = SliceSheet(sheet, {{"walk1", 0, 0, 10, 12, std::nullopt}, {"walk2", 10, 2, 10, 10, FrameAnchor{5, 10}}});
    EXPECT_EQ(page.image.width, 20u);
    EXPECT_EQ(page.image.height, 12u);
    const auto& first = Named(page, "walk1");
    EXPECT_EQ((std::vector<int>{first.left, first.top, first.right, first.bottom, first.pageX, first.pageY}),
              (std::vector<int>{-5, -6, 5, 6, 0, 0}));
    const auto& second = Named(page, "walk2");
    EXPECT_EQ((std::vector<int>{second.left, second.top, second.right, second.bottom, second.pageX, second.pageY}),
              (std::vector<int>{-5, -10, 5, 0, 10, 2}));
    // A frame made up to cover the sheet, so that one call compares all 20x12 pixels, including
    // those outside the two slices.
    const SequenceFrameSource whole{"all", 0, 0, 20, 12, 0, 0};
    ExpectFramePixels(page.image, whole, sheet);
}

TEST(SliceSheet, RefusesBadFrameLists) {
    const RgbaImage sheet = Picture(20, 12, 4);
    EXPECT_THROW(SliceSheet(sheet, {}), std::runtime_error);
    // 11 + 10 = 21 passes the width of 20, and below it row 12 is one past the last. The accepted
    // case ends exactly on both edges: 10 + 10 = 20 and 11 + 1 = 12.
    EXPECT_THROW(SliceSheet(sheet, {{"a", 11, 0, 10, 1, std::nullopt}}), std::runtime_error);
    EXPECT_THROW(SliceSheet(sheet, {{"a", 0, 12, 1, 1, std::nullopt}}), std::runtime_error);
    EXPECT_NO_THROW(SliceSheet(sheet, {{"a", 10, 11, 10, 1, std::nullopt}}));
    EXPECT_THROW(SliceSheet(sheet, {{"Run", 0, 0, 1, 1, std::nullopt}, {"rUN", 1, 0, 1, 1, std::nullopt}}), std::runtime_error);
    // The limits on colours and width hold for the sheet as a whole, even when the only frame is a
    // single pixel.
    EXPECT_THROW(SliceSheet(ManyColours(256), {{"a", 0, 0, 1, 1, std::nullopt}}), std::runtime_error);
    EXPECT_THROW(SliceSheet(Picture(4097, 1, 1), {{"a", 0, 0, 1, 1, std::nullopt}}), std::runtime_error);
}

}  // namespace
}  // namespace bm::tools
