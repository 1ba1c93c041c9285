/*
 * Reads a table of named frames from raw bytes and looks frames up by name. Parse checks that the
 * whole table fits before ReadEntry decodes each entry, and one bad entry rejects the file. find
 * depends on the entries already standing in CompareFrameNames order, which Parse does not check.
 */
#include "graphics/sequence_file.h"

#include "core/byte_reader.h"

namespace bm::graphics {

namespace {

constexpr std::uint64_t kCountOffset = 8;
constexpr std::uint64_t kEntriesOffset = 12;
// Entry 0 starts at byte 12 and entry 1 at byte 32.
constexpr std::uint64_t kEntrySize = 20;

unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

std::optional<SeqFrame> ReadEntry(const core::ByteReader& reader, std::uint64_t at) {
    const auto nameOffset = reader.u32(at);
    const auto nameLength = reader.u32(at + 4);
    if (!nameOffset || !nameLength) return std::nullopt;
    const auto name = reader.range(*nameOffset, *nameLength);
    if (!name) return std::nullopt;
    SeqFrame frame;
    frame.name = std::string_view(reinterpret_cast<const char*>(name->data()), name->size());
    // Dereferenced unchecked: Parse has already proved that the full entry lies within the bytes.
    frame.left = *reader.s16(at + 8);
    frame.top = *reader.s16(at + 10);
    frame.right = *reader.s16(at + 12);
    frame.bottom = *reader.s16(at + 14);
    frame.pageX = *reader.u16(at + 16);
    frame.pageY = *reader.u16(at + 18);
    return frame;
}

}  // namespace

// Length decides first, so "b" sorts before "aa", while "AB" equals "ab". Bytes compare as
// unsigned, which puts those above 127 after ASCII.
int CompareFrameNames(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = AsciiLower(static_cast<unsigned char>(a[i]));
        const unsigned char y = AsciiLower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<Sequence> Sequence::Parse(std::span<const std::uint8_t> bytes) {
    const core::ByteReader reader(bytes);
    const auto count = reader.u32(kCountOffset);
    // The product is taken in 64 bits so that a large count cannot wrap and pass. Checking before
    // reserve also keeps a bad count from asking for huge memory.
    if (!count || !reader.contains(kEntriesOffset, std::uint64_t{*count} * kEntrySize)) return std::nullopt;
    Sequence sequence;
    sequence.frames_.reserve(*count);
    for (std::uint64_t i = 0; i < *count; ++i) {
        auto frame = ReadEntry(reader, kEntriesOffset + i * kEntrySize);
        if (!frame) return std::nullopt;
        sequence.frames_.push_back(*frame);
    }
    return sequence;
}

std::optional<std::uint32_t> Sequence::find(std::string_view name) const {
    std::size_t low = 0;
    std::size_t high = frames_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = CompareFrameNames(name, frames_[middle].name);
        if (order == 0) return static_cast<std::uint32_t>(middle);
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return std::nullopt;
}

// A frame from left -8 to right 8 placed at x 100 covers 92 up to, but not including, 108.
FramePlacement SeqFramePlace(const SeqFrame& frame, std::int32_t x, std::int32_t y) {
    return {{WrapAdd(x, frame.left), WrapAdd(y, frame.top), WrapAdd(x, frame.right), WrapAdd(y, frame.bottom)},
            frame.pageX, frame.pageY};
}

}  // namespace bm::graphics
