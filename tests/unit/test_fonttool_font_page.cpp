/*
 * Checks how rasterised glyphs become a font page, that is, an indexed image plus one record per
 * character code. A fixture rasterises codes 32 to 255 of an installed font once, and its tests
 * read that shared page for baseline, box layout, ink and loading through the host. Further tests
 * pass hand-made coverage rows through OneGlyphPage to BuildFontPage, so that shades, outline,
 * palette and size limits can be compared with exact numbers. The last test gives the rasteriser a
 * missing path and a text file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "graphics/font_file.h"
#include "page_tool_test_support.h"
#include "temp_folder.h"
#include "tools/font_page_builder.h"
#include "tools/font_writer.h"
#include "tools/glyph_rasteriser.h"

namespace bm::tools {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr PaletteColour kWhite{255, 255, 255};
constexpr PaletteColour kNavy{0, 0, 128};

// Boxes are half-open, so boxes that merely touch do not overlap: with a at x 0, width 8, and b at
// x 8, the test 8 < 0 + 8 fails.
bool Overlap(const graphics::GlyphRecord& a, const graphics::GlyphRecord& b) {
    return a.pageX < b.pageX + b.width && b.pageX < a.pageX + a.width && a.pageY < b.pageY + b.height &&
           b.pageY < a.pageY + a.height;
}

// Bottom and top of a glyph drawn with the pen at y = 0, as the text drawing computes them.
int Bottom(const graphics::GlyphRecord& g) { return g.offsetY >> 8; }
// y grows downwards, so the top is the smaller number. An offsetY of -5 * 256 with height 3 gives
// bottom -5 and top -8.
int Top(const graphics::GlyphRecord& g) { return Bottom(g) - g.height; }

// The page is built once for the suite and shared through a static pointer, so tests must only
// read it; one that needs to change the image works on a copy.
class DejaVuFontPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A fatal assertion returns from this function and leaves page_ null. SetUp then fails the
        // test before record() can dereference the pointer.
        ASSERT_TRUE(std::filesystem::exists(kDejaVuSans)) << "scripts/install-deps installs fonts-dejavu-core";
        GlyphRasteriser rasteriser(kDejaVuSans, 20);
        // Code 32 lands at index 0 and code 255 at index 223, which is the offset record() relies
        // on. The suite owns the page until TearDownTestSuite deletes it.
        page_ = new FontPage(BuildFontPage(RenderLatin1Codes(rasteriser, 32, 255), FontStyle{kWhite, std::nullopt}));
    }
    static void TearDownTestSuite() {
        delete page_;
        page_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(page_, nullptr); }
    // A code below 32 wraps to a huge unsigned index, which at() turns into an exception instead
    // of a stray read.
    static const graphics::GlyphRecord& record(unsigned code) { return page_->font.records.at(code - 32); }

    static FontPage* page_;
};

FontPage* DejaVuFontPage::page_ = nullptr;

TEST_F(DejaVuFontPage, LettersSitOnTheBaselineAndDescendersGoBelowIt) {
    const auto& a = record('A');
    EXPECT_GT(a.width, 8);
    EXPECT_GT(a.height, 10);
    EXPECT_EQ(Bottom(a), 0);      // capitals end on the baseline
    EXPECT_LT(Top(a), -10);       // and rise above it (y grows down)
    EXPECT_GT(Bottom(record('g')), 2);
    EXPECT_GT(Bottom(record('p')), 2);
    EXPECT_LT(Top(record('l')), Top(record('o')));
    EXPECT_GT(record('A').advanceX, record('i').advanceX);
    // Advances are in 1/256 pixel, so a remainder of zero means a whole number of pixels.
    EXPECT_EQ(record('A').advanceX % 256, 0) << "hinted advances are whole pixels";
}

TEST_F(DejaVuFontPage, SpacesAndUnmappedCodesDrawNothingAndTakeTheDefaultAdvance) {
    const auto& space = record(' ');
    EXPECT_EQ(space.width, 0);
    EXPECT_GT(space.advanceX, 0);
    EXPECT_EQ(page_->font.defaultAdvanceX, space.advanceX);
    for (unsigned code = 0x80; code < 0xA0; ++code) {  // C1 controls have no glyph in Latin-1
        EXPECT_EQ(record(code).width, 0) << code;
        // The advance must equal that of the space, since a record without ink takes the page's
        // default advance.
        EXPECT_EQ(record(code).advanceX, space.advanceX) << code;
    }
}

TEST_F(DejaVuFontPage, HighBytesAreLatin1Characters) {
    const auto& eAcute = record(0xE9);
    const auto& e = record('e');
    ASSERT_GT(eAcute.width, 0);
    // The accent may raise the top edge but must not move the letter, so the bottom and the
    // advance stay those of the plain e.
    EXPECT_EQ(Bottom(eAcute), Bottom(e));
    EXPECT_LT(Top(eAcute), Top(e));  // the accent
    EXPECT_EQ(eAcute.advanceX, e.advanceX);
    EXPECT_GT(record(0xFF).width, 0);  // y with diaeresis, the last code
}

TEST_F(DejaVuFontPage, GlyphBoxesLieInsideThePageWithoutOverlapping) {
    const IndexedImage& image = page_->image;
    EXPECT_EQ(image.width % 128, 0u);
    const auto& records = page_->font.records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Records without ink are skipped because Overlap would count a zero-width box lying
        // strictly inside another as a collision.
        if (records[i].width == 0) continue;
        EXPECT_LE(records[i].pageX + records[i].width, image.width) << i + 32;
        EXPECT_LE(records[i].pageY + records[i].height, image.height) << i + 32;
        for (std::size_t j = i + 1; j < records.size(); ++j) {
            if (records[j].width == 0) continue;
            EXPECT_FALSE(Overlap(records[i], records[j])) << i + 32 << " and " << j + 32;
        }
    }
}

TEST_F(DejaVuFontPage, InkStaysInsideTheGlyphBoxes) {
    // Works on a copy: every glyph box is wiped to index 0, so whatever is still non-zero
    // afterwards is ink that lies outside the boxes.
    IndexedImage outside = page_->image;
    std::size_t fullPixels = 0;
    for (const auto& r : page_->font.records) {
        for (std::uint32_t y = r.pageY; y < r.pageY + r.height; ++y) {
            for (std::uint32_t x = r.pageX; x < r.pageX + r.width; ++x) {
                // Counted before the wipe on the next line. The total proves the page holds fully
                // inked pixels, as a blank page would pass the final loop too.
                fullPixels += outside.at(x, y) == kShadeCount;
                outside.at(x, y) = 0;
            }
        }
    }
    EXPECT_GT(fullPixels, 500u);
    for (const std::uint8_t index : outside.pixels) ASSERT_EQ(index, 0);
}

TEST_F(DejaVuFontPage, TheHostLoadsThePageWithItsFont) {
    test::ToolPageLoader loader;
    const auto page = loader.load(page_->image, "fnt", BuildFont(page_->font));
    ASSERT_TRUE(page);
    test::ExpectPageMatches(*page, page_->image);
    ASSERT_EQ(page->resourceType(), graphics::ResTypeFnt);
    const graphics::Font* font = page->font();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->first(), 32);
    EXPECT_EQ(font->last(), 255);
    EXPECT_EQ(font->defaultAdvanceX(), page_->font.defaultAdvanceX);
    const graphics::GlyphRecord* g = font->glyph('g');
    ASSERT_TRUE(g);
    EXPECT_EQ(g->offsetY, record('g').offsetY);
    EXPECT_EQ(g->pageX, record('g').pageX);
    // A record without ink yields no glyph, so callers have to fall back to the default advance
    // checked above.
    EXPECT_FALSE(font->glyph(' '));
}

// A hand-made glyph: one row of coverage values, left 2, top 7 (the row is 7 pixels above the
// baseline), advance 9 pixels.
RasterGlyph RowGlyph(std::vector<std::uint8_t> coverage) {
    RasterGlyph glyph;
    glyph.inFont = true;
    glyph.width = static_cast<std::uint32_t>(coverage.size());
    glyph.height = 1;
    glyph.left = 2;
    glyph.top = 7;
    // 26.6 fixed point has 64 units to the pixel, so this is 576; the page record stores the same
    // advance as 9 * 256.
    glyph.advance26_6 = 9 * 64;
    glyph.coverage = std::move(coverage);
    return glyph;
}

FontPage OneGlyphPage(RasterGlyph glyph, FontStyle style) {
    FontGlyphs glyphs;
    glyphs.first = 'A';
    // Five pixels differs from RowGlyph's nine, so a test can tell which of the two advances
    // reached the record.
    glyphs.defaultAdvance26_6 = 5 * 64;
    glyphs.glyphs.push_back(std::move(glyph));
    return BuildFontPage(glyphs, style);
}

struct ShadeCase {
    std::uint8_t coverage;
    std::uint8_t index;
};

// GoogleTest finds this by argument-dependent lookup. The int conversions make the bytes print as
// numbers instead of characters.
void PrintTo(const ShadeCase& c, std::ostream* out) { *out << "coverage " << int{c.coverage} << " -> " << int{c.index}; }

class CoverageShades : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(CoverageShades, CoverageIsThresholdedIntoOpaqueShades) {
    const FontPage page = OneGlyphPage(RowGlyph({GetParam().coverage}), FontStyle{kWhite, std::nullopt});
    const auto& r = page.font.records.at(0);
    ASSERT_EQ(r.width, 1);
    EXPECT_EQ(page.image.at(r.pageX, r.pageY), GetParam().index);
}

// The pairs sit on both sides of each threshold: 32, 96, 160 and 224. They agree with (coverage +
// 32) / 64 rounded down: 95 gives 127 / 64 = 1 and 96 gives 128 / 64 = 2.
INSTANTIATE_TEST_SUITE_P(FontPage, CoverageShades,
                         ::testing::Values(ShadeCase{0, 0}, ShadeCase{31, 0}, ShadeCase{32, 1}, ShadeCase{95, 1},
                                           ShadeCase{96, 2}, ShadeCase{159, 2}, ShadeCase{160, 3}, ShadeCase{223, 3},
                                           ShadeCase{224, 4}, ShadeCase{255, 4}));

TEST(FontPage, TheOutlineRingsTheInkAndGrowsTheBoxByOnePixel) {
    const FontPage page = OneGlyphPage(RowGlyph({255, 0, 0, 255}), FontStyle{kWhite, kNavy});
    const auto& r = page.font.records.at(0);
    ASSERT_EQ(r.width, 6);
    ASSERT_EQ(r.height, 3);
    EXPECT_EQ(r.offsetX, 1 * 256);               // left 2, less the ring
    EXPECT_EQ(r.offsetY, (3 - 8) * 256);         // bottom edge: top 7 + ring 1, height 3
    EXPECT_EQ(r.advanceX, 9 * 256);
    constexpr std::uint8_t O = kOutlineIndex;
    // Diagonal neighbours count as touching, so the corners are filled. Both empty pixels of the
    // row adjoin ink, so the gap between the two inked pixels becomes outline as well.
    const std::vector<std::uint8_t> expected = {O, O, O, O, O, O,  //
                                                O, 4, O, O, 4, O,  //
                                                O, O, O, O, O, O};
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t x = 0; x < 6; ++x) EXPECT_EQ(page.image.at(r.pageX + x, r.pageY + y), expected[y * 6 + x]) << x << "," << y;
    }
}

TEST(FontPage, ShadesBlendTheTextColourTowardsTheOutline) {
    const FontPage page = OneGlyphPage(RowGlyph({255}), FontStyle{kWhite, kNavy});
    const auto& palette = page.image.palette;
    ASSERT_EQ(palette.size(), 6u);
    EXPECT_EQ(palette[kShadeCount], kWhite);
    EXPECT_EQ(palette[kOutlineIndex], kNavy);
    // Shade 2 of 4 is an even mix, rounded to nearest: (255 + 0) / 2 = 127.5 becomes 128, and (255
    // + 128) / 2 = 191.5 becomes 192.
    EXPECT_EQ(palette[2], (PaletteColour{128, 128, 192}));
    const FontPage plain = OneGlyphPage(RowGlyph({255}), FontStyle{kNavy, std::nullopt});
    EXPECT_EQ(plain.image.palette.size(), 5u);
    // Without an outline the shades blend from black, so shade 1 of 4 has a quarter of the blue:
    // 128 / 4 = 32.
    EXPECT_EQ(plain.image.palette[1], (PaletteColour{0, 0, 32}));
}

TEST(FontPage, RecordsWithoutInkCarryTheDefaultAdvance) {
    RasterGlyph blank;
    blank.inFont = true;
    // The glyph's own advance of 11 pixels must be dropped in favour of the default 5.
    blank.advance26_6 = 11 * 64;
    const FontPage page = OneGlyphPage(blank, FontStyle{});
    EXPECT_EQ(page.font.records.at(0).width, 0);
    EXPECT_EQ(page.font.records.at(0).advanceX, 5 * 256);
    EXPECT_EQ(page.font.defaultAdvanceX, 5 * 256);
}

TEST(FontPage, GlyphsThatDoNotFitTheRecordAreRefused) {
    // A width of 255 is the largest accepted; one pixel more must throw instead of being cut
    // short.
    EXPECT_THROW(OneGlyphPage(RowGlyph(std::vector<std::uint8_t>(256, 255)), FontStyle{}), std::runtime_error);
    EXPECT_NO_THROW(OneGlyphPage(RowGlyph(std::vector<std::uint8_t>(255, 255)), FontStyle{}));
    RasterGlyph far = RowGlyph({255});
    // The bitmap is a single pixel, so the advance alone causes the refusal: 200 pixels would be
    // 51200 in 1/256 units.
    far.advance26_6 = 200 * 64;
    EXPECT_THROW(OneGlyphPage(far, FontStyle{}), std::runtime_error);
}

TEST(GlyphRasteriser, RefusesFilesThatAreNotFonts) {
    EXPECT_THROW(GlyphRasteriser("/nonexistent/font.ttf", 20), std::runtime_error);
    bm::test::TempFolder folder;
    // The file exists and has a font's suffix, so the refusal has to come from its content.
    bm::test::WriteFileText(folder / "notes.ttf", "not a font at all");
    EXPECT_THROW(GlyphRasteriser(folder / "notes.ttf", 20), std::runtime_error);
}

}  // namespace
}  // namespace bm::tools
