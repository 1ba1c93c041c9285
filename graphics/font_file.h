#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace bm::graphics {

// One character's rectangle of the page and how it sits on the pen; offsets and advances are
// in 1/256 pixel.
struct GlyphRecord {
    std::uint8_t width = 0;  // 0: nothing to draw
    std::uint8_t height = 0;
    std::int16_t offsetX = 0;  // pen to the glyph's left edge
    std::int16_t offsetY = 0;  // pen to the glyph's bottom edge
    std::int16_t advanceX = 0;
    std::int16_t advanceY = 0;
    std::uint16_t pageX = 0;
    std::uint16_t pageY = 0;
};

// The glyphs of a ".fnt" file, read once when the page is made.
class Font {
public:
    // Nothing when the header or a glyph record lies outside the bytes.
    static std::optional<Font> Parse(std::span<const std::uint8_t> bytes);

    std::uint8_t first() const { return first_; }
    std::uint8_t last() const { return last_; }
    std::int16_t defaultAdvanceX() const { return defaultAdvanceX_; }
    std::int16_t defaultAdvanceY() const { return defaultAdvanceY_; }
    // The record of a code inside first..last, else null.
    const GlyphRecord* record(std::uint8_t code) const {
        return code >= first_ && code <= last_ ? &records_[code] : nullptr;
    }
    // The record of a code that has a visible glyph, else null.
    const GlyphRecord* glyph(std::uint8_t code) const {
        const GlyphRecord* found = record(code);
        return found && found->width != 0 ? found : nullptr;
    }

private:
    std::uint8_t first_ = 1;
    std::uint8_t last_ = 0;
    std::int16_t defaultAdvanceX_ = 0;
    std::int16_t defaultAdvanceY_ = 0;
    std::array<GlyphRecord, 256> records_{};
};

}  // namespace bm::graphics
