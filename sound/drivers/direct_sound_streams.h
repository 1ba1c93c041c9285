#pragma once
#include <cstdint>

#include "sound/driver_state.h"
#include "sound/sound_records.h"

namespace bm::sound {

// The DirectSound driver's streams: a ring of kStreamRingBytes in memory, refilled where it has
// been played, and a queue of OpenAL buffers standing for it, one per piece of the ring.

bool CreateBufferedStream(DirectSoundState& state, StreamRecord& stream, bool stereo);
void ReleaseBufferedStream(DirectSoundState& state, StreamRecord& stream);
bool StartBufferedStream(DirectSoundState& state, StreamRecord& stream, StreamRefill refill, void* user,
                         SoundVolume left, SoundVolume right);
void StopBufferedStream(DirectSoundState& state, StreamRecord& stream);
void SetBufferedStreamVolume(DirectSoundState& state, SoundVolume left, SoundVolume right);

// One pass of the service loop over the stream list: each stream refilled with what has been
// played since the last pass; streams that have written more than a ring of silence end.
void DirectSoundPass(DirectSoundState& state);

// Bytes played since the write position when the play position is `play`, in ring arithmetic.
inline constexpr std::uint32_t PlayedSpan(std::uint32_t play, std::uint32_t write) {
    return (play - write) % kStreamRingBytes;
}

// Fills [from, to) of the ring from the stream's source, advancing its write position; once the
// source has ended having written nothing, or writes nothing twice in a row, the rest is zeroed
// and counted as silence.
void RefillStep(StreamRecord& stream, std::uint8_t* from, std::uint8_t* to);

}  // namespace bm::sound
