#include "sound/formats/it_pattern_effects.h"

#include <array>
#include <optional>
#include <span>

#include "core/byte_reader.h"

namespace bm::sound {

namespace {

constexpr std::uint64_t kHeaderBytes = 0xC0;
constexpr std::uint64_t kPatternHeaderBytes = 8;
constexpr std::uint8_t kLastItEffect = 26;  // Z
constexpr std::uint8_t kChannelMask = 63;
constexpr std::uint8_t kNewMask = 0x80;
constexpr std::uint8_t kNote = 0x01;
constexpr std::uint8_t kInstrument = 0x02;
constexpr std::uint8_t kVolume = 0x04;
constexpr std::uint8_t kEffect = 0x08;

// One pattern's packed data: each cell starts with its channel byte (0 ends a row), then a new
// mask when the channel byte's top bit says so, else the channel's last mask in this pattern.
bool PatternIsSafe(std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, kChannelMask + 1> masks{};
    for (std::size_t at = 0; at < data.size();) {
        const std::uint8_t channelByte = data[at++];
        if (channelByte == 0) continue;
        std::uint8_t& mask = masks[(channelByte - 1) & kChannelMask];
        if (channelByte & kNewMask) {
            if (at >= data.size()) return false;
            mask = data[at++];
        }
        for (const std::uint8_t field : {kNote, kInstrument, kVolume}) {
            if (mask & field) ++at;
        }
        if (mask & kEffect) {
            if (at + 2 > data.size() || data[at] > kLastItEffect) return false;
            at += 2;
        }
        if (at > data.size()) return false;
    }
    return true;
}

}  // namespace

bool ItEffectsAreSafeForDumb(const std::uint8_t* bytes, std::uint32_t size) {
    const core::ByteReader file({bytes, size});
    const std::uint64_t orders = file.u16(0x20).value_or(0);
    const std::uint64_t instruments = file.u16(0x22).value_or(0);
    const std::uint64_t samples = file.u16(0x24).value_or(0);
    const std::uint64_t patterns = file.u16(0x26).value_or(0);
    const std::uint64_t offsets = kHeaderBytes + orders + (instruments + samples) * 4;
    for (std::uint64_t i = 0; i < patterns; ++i) {
        const std::optional<std::uint32_t> at = file.u32(offsets + i * 4);
        // Past the table's end, and at offset 0 (an empty pattern), the reader reads no cells.
        if (!at || *at == 0) continue;
        const std::optional<std::uint16_t> dataBytes = file.u16(*at);
        const auto data = dataBytes ? file.range(std::uint64_t{*at} + kPatternHeaderBytes, *dataBytes) : std::nullopt;
        if (!data || !PatternIsSafe(*data)) return false;
    }
    return true;
}

}  // namespace bm::sound
