#include "sound/stream_ring.h"

#include <cstring>

namespace bm::sound {

void FillRing(SampleRecord& stream, std::uint8_t* from, std::uint8_t* to) {
    while (from < to) {
        const auto room = static_cast<std::uint32_t>(to - from);
        std::uint32_t written = room;
        const bool more = stream.refill(from, written, stream.user);
        if (written > room) written = room;  // a source that claims more than it was given
        from += written;
        // A source that writes nothing would keep this loop going for ever: take it as ended.
        if (!more || written == 0) {
            const auto silence = static_cast<std::uint32_t>(to - from);
            std::memset(from, 0, silence);
            stream.length += silence;
            return;
        }
    }
}

}  // namespace bm::sound
