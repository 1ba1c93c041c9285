// Feeds arbitrary bytes to the sequence and font readers. Whatever they accept must be safe to
// use: every frame name lies inside the bytes, lookups by every frame's own name find a frame of
// that name, and text measuring over every code stays within the glyph records.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "graphics/font_file.h"
#include "graphics/font_text.h"
#include "graphics/sequence_file.h"

namespace {

void CheckSequence(std::span<const std::uint8_t> bytes) {
    const auto sequence = bm::graphics::Sequence::Parse(bytes);
    if (!sequence) return;
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    for (std::uint32_t i = 0; i < sequence->frameCount(); ++i) {
        const bm::graphics::SeqFrame& frame = *sequence->frame(i);
        if (!frame.name.empty() && (frame.name.data() < begin || frame.name.data() + frame.name.size() > begin + bytes.size()))
            std::abort();
        const auto found = sequence->find(frame.name);
        if (found && bm::graphics::CompareFrameNames(sequence->frame(*found)->name, frame.name) != 0) std::abort();
        bm::graphics::SeqFramePlace(frame, -2147483647 - 1, 2147483647);
    }
    if (sequence->frame(sequence->frameCount())) std::abort();
}

void CheckFont(std::span<const std::uint8_t> bytes) {
    const auto font = bm::graphics::Font::Parse(bytes);
    if (!font) return;
    std::string every;
    for (int code = 1; code < 256; ++code) every.push_back(static_cast<char>(code));
    bm::graphics::FontTextWidth(*font, every);
    bm::graphics::FontTextBounds(*font, every, 2147483647, -2147483647 - 1);
    bm::graphics::FontTextPosition(*font, every, 0, 0, 0xFFFFFFFFu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckSequence(std::span(data, size));
    CheckFont(std::span(data, size));
    return 0;
}
