/*
 * Reads a font file into a table indexed by character code: a 16-byte header gives the code range
 * and default advances, and one 14-byte record follows for each code in the range. Sizes are
 * checked before the reads that depend on them.
 */
#include "graphics/font_file.h"

#include "core/byte_reader.h"

namespace bm::graphics {

namespace {

constexpr std::uint64_t kHeaderSize = 16;
constexpr std::uint64_t kRecordSize = 14;

// The reads are dereferenced unchecked, so the caller must first make sure that all 14 bytes lie
// inside the data.
GlyphRecord ReadRecord(const core::ByteReader& reader, std::uint64_t at) {
    GlyphRecord glyph;
    glyph.width = *reader.u8(at);
    glyph.height = *reader.u8(at + 1);
    glyph.offsetX = *reader.s16(at + 2);
    glyph.offsetY = *reader.s16(at + 4);
    glyph.advanceX = *reader.s16(at + 6);
    glyph.advanceY = *reader.s16(at + 8);
    glyph.pageX = *reader.u16(at + 10);
    glyph.pageY = *reader.u16(at + 12);
    return glyph;
}

}  // namespace

std::optional<Font> Font::Parse(std::span<const std::uint8_t> bytes) {
    const core::ByteReader reader(bytes);
    if (!reader.contains(0, kHeaderSize)) return std::nullopt;
    Font font;
    font.first_ = *reader.u8(8);
    font.last_ = *reader.u8(9);
    font.defaultAdvanceX_ = *reader.s16(10);
    font.defaultAdvanceY_ = *reader.s16(12);
    if (font.last_ < font.first_) return font;  // no records: every code takes the default advances
    // Codes 32 to 126 make 95 records, or 1330 bytes after the header. Widening before the
    // subtraction keeps the full range of 256 codes countable.
    const std::uint64_t count = std::uint64_t{font.last_} - font.first_ + 1;
    if (!reader.contains(kHeaderSize, count * kRecordSize)) return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i)
        font.records_[font.first_ + i] = ReadRecord(reader, kHeaderSize + i * kRecordSize);
    return font;
}

}  // namespace bm::graphics
