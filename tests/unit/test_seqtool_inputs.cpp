/*
 * Checks the input and output helpers of the sequence tools: the parsers of frame and anchor
 * lists, the PNG writer and reader, and the packer that lays frames out on a page. Parsers and
 * reader report bad input as std::runtime_error with the file's name in the text, which MessageOf
 * turns into a string to search. The writer signals a malformed image with std::invalid_argument
 * instead. Pictures are encoded in memory, so the tests touch no files.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "png_test_support.h"
#include "tools/frame_lists.h"
#include "tools/png_image_reader.h"
#include "tools/png_page_writer.h"
#include "tools/shelf_packer.h"

namespace bm::tools {
namespace {

// Other exception types pass through and fail the test. When nothing is thrown, the word returned
// lacks the expected text, so the search fails and a printed message shows why.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "accepted";
}

TEST(FrameLists, SheetLinesWithAndWithoutAnchors) {
    // The text mixes a comment, an empty line, a Windows line end, leading spaces and a tab, none
    // of which may end up in a name or number.
    const auto frames = ParseSheetFrameList("# name x y w h\n\nrun1 0 0 16 24\r\n  run2\t16 0 16 24 8 -2\n", "frames.txt");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].name, "run1");
    EXPECT_EQ(frames[0].height, 24u);
    EXPECT_FALSE(frames[0].anchor);
    EXPECT_EQ(frames[1].x, 16u);
    ASSERT_TRUE(frames[1].anchor);
    EXPECT_EQ(frames[1].anchor->x, 8);
    EXPECT_EQ(frames[1].anchor->y, -2);
}

struct BadLine {
    const char* text;
    const char* message;
};

void PrintTo(const BadLine& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class BadSheetLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadSheetLines, NameTheFileAndLine) {
    const std::string message = MessageOf([] { ParseSheetFrameList(std::string("ok 0 0 1 1\n") + GetParam().text, "f.txt"); });
    EXPECT_NE(message.find("f.txt:2: "), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

// Six fields are refused because an anchor needs both of its numbers. Width and height start at 1,
// x and y at 0. A number too large for its type is refused like a malformed one and does not wrap
// around.
INSTANTIATE_TEST_SUITE_P(FrameLists, BadSheetLines,
                         ::testing::Values(BadLine{"a 0 0 1", "expected NAME X Y W H"},
                                           BadLine{"a 0 0 1 1 2", "expected NAME X Y W H"},
                                           BadLine{"a 0 x 1 1", "\"x\" is not a whole number"},
                                           BadLine{"a 0 0 0 1", "at least 1"},
                                           BadLine{"a -1 0 1 1", "at least 0"},
                                           BadLine{"a 0 0 1 1 2 3z", "not a whole number"},
                                           BadLine{"a 0 0 99999999999 1", "not a whole number"}));

TEST(FrameLists, AnchorLines) {
    const auto anchors = ParseAnchorList("gem 16 31\n# comment\nspark -4 0\n", "anchors.txt");
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[1].name, "spark");
    EXPECT_EQ(anchors[1].anchor.x, -4);
    EXPECT_NE(MessageOf([] { ParseAnchorList("gem 16\n", "anchors.txt"); }).find("anchors.txt:1: expected NAME X Y"),
              std::string::npos);
}

TEST(PalettePng, WrittenPagesDecodeWithIndexZeroTransparent) {
    // The rows are 0 1 2 and 2 1 0. Index 0 keeps its colour {9, 9, 9} but gets alpha 0, while the
    // other entries are opaque.
    IndexedImage page{3, 2, {0, 1, 2, 2, 1, 0}, {{9, 9, 9}, {255, 0, 0}, {0, 10, 20}}};
    const RgbaImage decoded = DecodePngRgba(EncodePalettePng(page), "page");
    EXPECT_EQ(decoded.width, 3u);
    EXPECT_EQ(decoded.height, 2u);
    EXPECT_EQ(decoded.rgba, (std::vector<std::uint8_t>{9, 9, 9, 0, 255, 0, 0, 255, 0, 10, 20, 255,  //
                                                       0, 10, 20, 255, 255, 0, 0, 255, 9, 9, 9, 0}));
}

TEST(PalettePng, PixelsPastThePaletteAreNotWritten) {
    // Two colours allow indexes 0 and 1, so 2 is refused. The next image is 2 x 1 but has a single
    // pixel value.
    EXPECT_THROW(EncodePalettePng(IndexedImage{1, 1, {2}, {{0, 0, 0}, {1, 1, 1}}}), std::invalid_argument);
    EXPECT_THROW(EncodePalettePng(IndexedImage{2, 1, {0}, {{0, 0, 0}}}), std::invalid_argument);
}

TEST(PngReader, ExpandsGreyAndLowDepthImagesToRgba) {
    graphics::test::PngPicture grey;
    grey.width = 2;
    grey.bitDepth = 1;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.values = {0, 1};
    const RgbaImage decoded = DecodePngRgba(graphics::test::EncodePng(grey), "grey");
    // One-bit grey is stretched to the full range: the value 1 becomes 255.
    EXPECT_EQ(decoded.rgba, (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255, 255, 255}));

    graphics::test::PngPicture interlaced;
    // Nine pixels reach one past the 8 x 8 tile that PNG interlacing works in, so partly filled
    // tiles are decoded too.
    interlaced.width = 9;
    interlaced.height = 9;
    interlaced.interlaced = true;
    interlaced.palette = graphics::test::RampPalette(81);
    for (int i = 0; i < 81; ++i) interlaced.values.push_back(static_cast<std::uint8_t>(i));
    const RgbaImage ramp = DecodePngRgba(graphics::test::EncodePng(interlaced), "ramp");
    ASSERT_EQ(ramp.rgba.size(), 81u * 4);
    // The green byte of the last pixel, at 80 * 4 + 1 = 321.
    EXPECT_EQ(ramp.rgba[80 * 4 + 1], 160);
}

TEST(PngReader, RefusesDamagedFilesWithTheirName) {
    graphics::test::PngPicture picture;
    picture.width = 40;
    picture.height = 40;
    picture.palette = graphics::test::RampPalette(2);
    picture.values.assign(1600, 1);
    std::vector<std::uint8_t> png = graphics::test::EncodePng(picture);
    EXPECT_NE(MessageOf([] { DecodePngRgba(std::vector<std::uint8_t>{1, 2, 3}, "x.png"); }).find("x.png: not a PNG"),
              std::string::npos);
    // The first half still holds the PNG signature, so this file gets past the check that refused
    // the three bytes and fails during decoding.
    png.resize(png.size() / 2);
    EXPECT_NE(MessageOf([&] { DecodePngRgba(png, "half.png"); }).find("half.png: damaged PNG"), std::string::npos);
}

TEST(ShelfPacker, RowsOneApartAndPagesOfWholeTiles) {
    // Positions come back in the order of the input, whatever order the packer places them in. Of
    // the two sizes 8 high, the one given first is placed first.
    const PackedLayout layout = PackInRows({{10, 5}, {0, 0}, {120, 8}, {10, 8}});
    EXPECT_EQ(layout.width, 128u);
    EXPECT_EQ(layout.positions[2].x, 0u);  // tallest first
    EXPECT_EQ(layout.positions[2].y, 0u);
    EXPECT_EQ(layout.positions[3].x, 0u);  // 121 + 10 passes 128: next row
    // The row above is 8 high and one pixel is left free, so this row starts at 9. Its tallest
    // frame is 8 high, which makes the page 9 + 8 = 17.
    EXPECT_EQ(layout.positions[3].y, 9u);
    EXPECT_EQ(layout.positions[0].x, 11u);
    EXPECT_EQ(layout.positions[0].y, 9u);
    EXPECT_EQ(layout.height, 17u);
}

TEST(ShelfPacker, WidensThePageRatherThanGrowingATallStrip) {
    const PackedLayout layout = PackInRows(std::vector<PackSize>(30, PackSize{40, 40}));
    // Six frames with gaps take 6 * 40 + 5 = 245, a seventh would need 286. At 128 wide only three
    // would fit, giving ten rows and a strip 409 high.
    EXPECT_EQ(layout.width, 256u);  // six a row: five rows, 204 pixels
    EXPECT_EQ(layout.height, 204u);
    // Each frame fills a row, so the height would be 2100 + 1 + 2100 = 4201, which is refused,
    // while 2000 + 1 + 2000 = 4001 below is accepted.
    EXPECT_THROW(PackInRows({{4096, 2100}, {4096, 2100}}), std::runtime_error);
    EXPECT_THROW(PackInRows({{4097, 1}}), std::runtime_error);
    EXPECT_EQ(PackInRows({{4096, 2000}, {4096, 2000}}).height, 4001u);
}

}  // namespace
}  // namespace bm::tools
