#include "sound/stream_ring.h"

#include <cstring>

namespace bm::sound {

void FillRing(SampleRecord& stream, std::uint8_t* from, std::uint8_t* to) {
    bool answeredEmpty = false;
    while (from < to) {
        const auto room = static_cast<std::uint32_t>(to - from);
        std::uint32_t written = room;
        const bool more = stream.refill(from, written, stream.user);
        if (written > room) written = room;  // a source that claims more than it was given
        from += written;
        // A looping source answers once with nothing while it starts over, and its data must
        // follow without a gap; one that writes nothing twice in a row would keep this loop
        // going for ever, so it is taken as ended.
        const bool stalled = written == 0 && answeredEmpty;
        answeredEmpty = written == 0;
        if (!more || stalled) {
            const auto silence = static_cast<std::uint32_t>(to - from);
            std::memset(from, 0, silence);
            stream.length += silence;
            return;
        }
    }
}

}  // namespace bm::sound
