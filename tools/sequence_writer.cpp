/*
 * Lays out the bytes of a sequence file: a 12-byte header, a table of 20-byte entries and then the
 * frame names. Both public functions sort their own copy of the frames through SortFrames, so the
 * name at position i belongs to table entry i. The caller's vector keeps its order.
 */
#include "tools/sequence_writer.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace bm::tools {

namespace {

// Stable, so names that compare equal keep the order they were given in, and both callers arrive
// at the same numbering.
void SortFrames(std::vector<SequenceFrameSource>& frames) {
    std::stable_sort(frames.begin(), frames.end(), [](const SequenceFrameSource& a, const SequenceFrameSource& b) {
        return graphics::CompareFrameNames(a.name, b.name) < 0;
    });
}

}  // namespace

std::vector<std::uint8_t> BuildSequence(std::vector<SequenceFrameSource> frames) {
    SortFrames(frames);
    // 8 bytes of magic and 4 of count make 12; two 32-bit and six 16-bit fields make 20. With two
    // frames the first name starts at 12 + 2 * 20 = 52.
    constexpr std::size_t kTable = 12;
    constexpr std::size_t kEntry = 20;
    std::vector<std::uint8_t> out(kTable + kEntry * frames.size(), 0);
    const char magic[8] = {'B', 'M', 'S', 'E', 'Q', '1', 0, 0};
    std::copy(magic, magic + 8, out.begin());
    platform::StoreLe32(out.data() + 8, static_cast<std::uint32_t>(frames.size()));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SequenceFrameSource& frame = frames[i];
        const std::size_t at = kTable + i * kEntry;
        // The current size is the offset at which this frame's name is about to be appended, so it
        // must be stored before the insert below. out.data() is fetched anew each time because
        // that insert may move the buffer.
        platform::StoreLe32(out.data() + at, static_cast<std::uint32_t>(out.size()));
        platform::StoreLe32(out.data() + at + 4, static_cast<std::uint32_t>(frame.name.size()));
        // The cast keeps the bits of a negative edge: -5 is stored as 65531, which reads back as
        // -5 when taken as signed.
        platform::StoreLe16(out.data() + at + 8, static_cast<std::uint16_t>(frame.left));
        platform::StoreLe16(out.data() + at + 10, static_cast<std::uint16_t>(frame.top));
        platform::StoreLe16(out.data() + at + 12, static_cast<std::uint16_t>(frame.right));
        platform::StoreLe16(out.data() + at + 14, static_cast<std::uint16_t>(frame.bottom));
        platform::StoreLe16(out.data() + at + 16, frame.pageX);
        platform::StoreLe16(out.data() + at + 18, frame.pageY);
        out.insert(out.end(), frame.name.begin(), frame.name.end());
    }
    return out;
}

std::vector<std::string> SortedFrameNames(std::vector<SequenceFrameSource> frames) {
    SortFrames(frames);
    std::vector<std::string> names;
    for (const SequenceFrameSource& frame : frames) names.push_back(frame.name);
    return names;
}

}  // namespace bm::tools
