/*
 * Builds sequence and font files in memory with the tools writers, parses them with
 * Sequence::Parse and Font::Parse, and checks what lookups return. The refusal tests start from
 * the same good bytes and cut the end off or overwrite one field, so one thing is wrong at a time.
 * Sample sources come from SampleFrames and SampleFont, and the expected numbers are taken from
 * their literals.
 */
#include <gtest/gtest.h>

#include "graphics/font_file.h"
#include "graphics/sequence_file.h"
#include "platform/little_endian.h"
#include "tools/font_writer.h"
#include "tools/sequence_writer.h"

namespace bm::graphics {
namespace {

// Names are out of order and in mixed case on purpose. Ignoring case they sort to A, b, walk1,
// Walk2; a plain byte order would put Walk2 before b.
std::vector<tools::SequenceFrameSource> SampleFrames() {
    return {{"Walk2", -8, -16, 8, 0, 32, 64}, {"b", 0, 0, 4, 4, 1, 2}, {"walk1", 0, 0, 2, 2, 3, 4}, {"A", 1, 1, 2, 2, 5, 6}};
}

TEST(SequenceFile, FramesAreNumberedInTheWrittenOrderAndFoundIgnoringCase) {
    const auto bytes = tools::BuildSequence(SampleFrames());
    const auto sequence = Sequence::Parse(bytes);
    ASSERT_TRUE(sequence);
    ASSERT_EQ(sequence->frameCount(), 4u);
    EXPECT_EQ(tools::SortedFrameNames(SampleFrames()), (std::vector<std::string>{"A", "b", "walk1", "Walk2"}));
    struct Case {
        const char* query;
        std::optional<std::uint32_t> number;
    };
    // "walk" is a prefix of two names and "walk3" would sort after the last one, so a search that
    // stops at a near match fails here.
    for (const Case& c : {Case{"a", 0}, Case{"B", 1}, Case{"WALK1", 2}, Case{"walk2", 3}, Case{"walk", std::nullopt},
                          Case{"", std::nullopt}, Case{"walk3", std::nullopt}})
        EXPECT_EQ(sequence->find(c.query), c.number) << c.query;
    EXPECT_EQ(sequence->frame(3)->name, "Walk2");
    EXPECT_EQ(sequence->frame(4), nullptr);
}

TEST(SequenceFile, PlacementAddsTheFrameRectangleToThePoint) {
    const auto bytes = tools::BuildSequence(SampleFrames());
    const auto sequence = Sequence::Parse(bytes);
    // Frame 3 is Walk2 with rectangle -8, -16, 8, 0, so left is 100 - 8 = 92 and top is 50 - 16 =
    // 34. The source position is passed through unmoved.
    const FramePlacement placed = SeqFramePlace(*sequence->frame(3), 100, 50);
    EXPECT_EQ(placed.destination.left, 92);
    EXPECT_EQ(placed.destination.top, 34);
    EXPECT_EQ(placed.destination.right, 108);
    EXPECT_EQ(placed.destination.bottom, 50);
    EXPECT_EQ(placed.sourceX, 32);
    EXPECT_EQ(placed.sourceY, 64);
}

TEST(SequenceFile, TablesOrNamesOutsideTheFileAreRefused) {
    auto bytes = tools::BuildSequence(SampleFrames());
    EXPECT_FALSE(Sequence::Parse(std::span(bytes).first(11)));  // no count
    // The table starts at byte 12 and takes 20 bytes a frame, so four frames end at byte 92 and 91
    // bytes are one too few.
    EXPECT_FALSE(Sequence::Parse(std::span(bytes).first(12 + 20 * 4 - 1)));  // table cut
    EXPECT_FALSE(Sequence::Parse(std::span(bytes).first(bytes.size() - 1)));  // last name cut
    auto huge = bytes;
    // At 20 bytes a frame this count needs 0x140000000 bytes, which does not fit in 32 bits, so
    // the size check must not wrap.
    platform::StoreLe32(huge.data() + 8, 0x10000000);
    EXPECT_FALSE(Sequence::Parse(huge));
    auto farName = bytes;
    platform::StoreLe32(farName.data() + 12, 0xFFFFFFFF);
    EXPECT_FALSE(Sequence::Parse(farName));
    auto empty = bytes;
    // A count of zero is valid even though the old table and names still follow it.
    platform::StoreLe32(empty.data() + 8, 0);
    ASSERT_TRUE(Sequence::Parse(empty));
    EXPECT_EQ(Sequence::Parse(empty)->frameCount(), 0u);
}

tools::FontSource SampleFont() {
    tools::FontSource font;
    font.first = 'A';
    font.last = 'C';
    font.defaultAdvanceX = 1024;
    font.defaultAdvanceY = -5;
    // The middle record, for B, has no width but an advance of 777. So glyph('B') is null while
    // record('B') still gives the advance.
    font.records = {{5, 7, -256, 512, 1536, 0, 10, 20}, {0, 0, 0, 0, 777, 0, 0, 0}, {3, 3, 0, 0, 900, 1, 4, 4}};
    return font;
}

TEST(FontFile, RecordsCoverFirstToLastAndGlyphsNeedAWidth) {
    const auto bytes = tools::BuildFont(SampleFont());
    const auto font = Font::Parse(bytes);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->defaultAdvanceX(), 1024);
    EXPECT_EQ(font->defaultAdvanceY(), -5);
    ASSERT_NE(font->glyph('A'), nullptr);
    EXPECT_EQ(font->glyph('A')->offsetX, -256);
    EXPECT_EQ(font->glyph('A')->pageY, 20);
    EXPECT_EQ(font->glyph('B'), nullptr);
    ASSERT_NE(font->record('B'), nullptr);
    EXPECT_EQ(font->record('B')->advanceX, 777);
    // '@' and 'D' are the direct neighbours of the range A to C, which tests both bounds.
    EXPECT_EQ(font->record('@'), nullptr);
    EXPECT_EQ(font->record('D'), nullptr);
}

TEST(FontFile, CutHeadersOrRecordsAreRefused) {
    const auto bytes = tools::BuildFont(SampleFont());
    EXPECT_FALSE(Font::Parse(std::span(bytes).first(15)));
    EXPECT_FALSE(Font::Parse(std::span(bytes).first(bytes.size() - 1)));
    tools::FontSource none;  // last below first
    const auto noRecords = Font::Parse(tools::BuildFont(none));
    ASSERT_TRUE(noRecords);
    EXPECT_EQ(noRecords->record(32), nullptr);
}

}  // namespace
}  // namespace bm::graphics
