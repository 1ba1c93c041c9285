/*
 * Reads the sample rate straight from the first Ogg page, without a decoder, and words how playing
 * at another rate changes the sound.
 */
#include "sound/formats/vorbis_rate.h"

#include <cstring>

#include "platform/little_endian.h"

namespace bm::sound {

namespace {

constexpr std::uint32_t kPageHeaderSize = 27;
constexpr std::uint32_t kSegmentCountOffset = 26;
constexpr std::uint32_t kIdentificationSize = 30;
constexpr std::uint32_t kRateOffset = 12;

}  // namespace

std::optional<std::uint32_t> VorbisFileRate(const std::uint8_t* bytes, std::uint32_t size) {
    if (size < kPageHeaderSize || std::memcmp(bytes, "OggS", 4) != 0) return std::nullopt;
    const std::uint32_t segments = bytes[kSegmentCountOffset];
    const std::uint32_t body = kPageHeaderSize + segments;
    if (size < body) return std::nullopt;
    // The first packet's length is the sum of the segment sizes through the first below 255: 255
    // then 10 gives 265.
    std::uint32_t packetSize = 0;
    for (std::uint32_t i = 0; i < segments; ++i) {
        packetSize += bytes[kPageHeaderSize + i];
        if (bytes[kPageHeaderSize + i] < 255) break;
    }
    // The table may declare 30 bytes that a cut-off file lacks, so both are tested; the
    // subtraction cannot wrap after the check above.
    if (packetSize < kIdentificationSize || size - body < kIdentificationSize) return std::nullopt;
    const std::uint8_t* packet = bytes + body;
    if (packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) return std::nullopt;
    return platform::LoadLe32(packet + kRateOffset);
}

std::optional<std::string> RateEffect(std::uint32_t rate, std::uint32_t playedAt) {
    if (rate == playedAt) return std::nullopt;
    // A 44,100 Hz file played at 22,050 lasts twice as long, an octave lower.
    return rate > playedAt ? "slower and lower" : "faster and higher";
}

}  // namespace bm::sound
