#pragma once
#include <cstdint>

// The records that describe samples, voices and streams. They belong to the script objects,
// which zero them before the first driver call; the driver keeps its own fields in them.
namespace bm::sound {

// Volume level 0..128, 128 being full level.
using SoundVolume = std::int32_t;
inline constexpr SoundVolume kSoundVolumeMax = 128;

// Volume level scaled to 0..65535 for the mixing arithmetic.
using MixGain = std::uint16_t;

enum VolumeType : std::uint32_t {
    VolTypeSnd = 0,  // sound effects
    VolTypeMus = 1,  // music
};
inline constexpr std::uint32_t kVolumeTypeCount = 2;

// Which busy voice slot a new sound may take over.
enum ReusePolicy : std::uint32_t {
    ReUseTime = 0,  // the one playing longest
    ReUseVol = 1,   // the quietest one quieter than the new sound
    ReUseNone = 2,  // none
};

// Writes up to `bytes` bytes of PCM to `destination` and sets `bytes` to what it wrote; false
// once the source has ended. Runs with the driver lock held and must not call the driver.
using StreamRefill = bool (*)(std::uint8_t* destination, std::uint32_t& bytes, void* user);
// Copies `bytes` bytes of the decoded sound, from `offset` on, to `destination`.
using SampleFill = void (*)(std::uint8_t* destination, std::uint32_t offset, std::uint32_t bytes, void* user);

inline constexpr std::uint32_t kSampleFlagStereo = 0x01;
// Bytes of PCM a stream keeps ahead of what has been played.
inline constexpr std::uint32_t kStreamRingBytes = 32768;

// The header of a sample, and of a stream (whose data is its ring).
struct SampleRecord {
    std::uint8_t* data = nullptr;  // the driver's own copy, or the stream's ring
    StreamRefill refill = nullptr;  // null for a sample
    void* user = nullptr;
    std::uint32_t length = 0;  // data bytes of a sample; bytes of silence written for a stream
    std::uint32_t flags = 0;   // kSampleFlagStereo
    // The DirectSound driver's one copy of a sample: a buffer per channel.
    std::uint32_t channelBuffers[2] = {};

    bool isStereo() const { return (flags & kSampleFlagStereo) != 0; }
    bool isStream() const { return refill != nullptr; }
};

// One voice: a place in the play list and where it reads its owner's data.
struct VoiceSlot {
    std::uint8_t* readPosition = nullptr;  // null while the slot is idle
    SampleRecord* owner = nullptr;
    VoiceSlot* next = nullptr;
    VoiceSlot* previous = nullptr;
    // (left / 2, right / 2, left / 2, right / 2) for the vector kernels.
    std::int16_t vectorGains[4] = {};
    MixGain leftGain = 0;
    MixGain rightGain = 0;
    std::uint32_t startTime = 0;  // frame clock when last started
    // The DirectSound driver's voice: a source heard on the left and one on the right, and the
    // volume and pan (hundredths of a decibel) last given to them.
    std::uint32_t sources[2] = {};
    std::int16_t cachedVolume = 0;
    std::int16_t cachedPan = 0;

    bool isActive() const { return readPosition != nullptr; }
};

struct StreamRecord;

// The DirectSound driver's ring stands in OpenAL as this many buffers queued in ring order.
inline constexpr std::uint32_t kStreamRingPieces = 8;
inline constexpr std::uint32_t kStreamRingPieceBytes = kStreamRingBytes / kStreamRingPieces;

// The DirectSound driver's fields of a stream.
struct BufferedStream {
    StreamRecord* next = nullptr;  // links in the driver's stream list
    StreamRecord* previous = nullptr;
    std::uint32_t sources[2] = {};  // left, right
    // For each piece of the ring, the buffer of each channel (a mono stream uses the first).
    std::uint32_t pieces[kStreamRingPieces][2] = {};
    std::uint32_t firstQueuedPiece = 0;  // the piece at the front of both queues
    // Byte offset in the ring up to which fresh data has been written; -1 while not playing.
    std::int32_t writePosition = 0;
    std::int16_t cachedVolume = 0;
    std::int16_t cachedPan = 0;
};

struct StreamRecord {
    SampleRecord header;  // the ring; `length` counts the silence written since the start
    VoiceSlot voice;      // its owner is `header`
    BufferedStream buffered;
};

}  // namespace bm::sound
