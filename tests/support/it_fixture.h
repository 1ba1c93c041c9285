#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bm::test {

// Offset of the one sample header in MinimalIt(), and of its fields.
inline constexpr std::size_t kItSampleHeaderAt = 0xC0 + 2 + 4 + 4;
inline constexpr std::size_t kItSampleFlagsAt = kItSampleHeaderAt + 0x12;
inline constexpr std::size_t kItSampleLengthAt = kItSampleHeaderAt + 0x30;
inline constexpr std::size_t kItSampleSpeedAt = kItSampleHeaderAt + 0x3C;
inline constexpr std::size_t kItTempoAt = 0x33;
inline constexpr std::size_t kItFlagsAt = 0x2C;
inline constexpr std::size_t kItPatternAt = kItSampleHeaderAt + 0x50;

// A minimal IT module in sample mode: one 32-row pattern whose first row plays C-5 with a looped
// 32-byte square-wave sample (the same file as the module loader's IT seed). `firstRow` replaces
// the first row's packed cells.
inline std::vector<std::uint8_t> MinimalIt(const std::vector<std::uint8_t>& firstRow = {0x81, 0x03, 60, 1}) {
    std::vector<std::uint8_t> it;
    auto u8 = [&it](unsigned value) { it.push_back(static_cast<std::uint8_t>(value)); };
    auto u16 = [&u8](unsigned value) {
        u8(value & 0xFF);
        u8(value >> 8);
    };
    auto u32 = [&u16](unsigned value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    };
    auto text = [&u8](const std::string& value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) u8(i < value.size() ? static_cast<unsigned char>(value[i]) : 0);
    };
    const unsigned rowBytes = static_cast<unsigned>(firstRow.size()) + 1 + 31;
    const unsigned dataAt = static_cast<unsigned>(kItPatternAt) + 8 + rowBytes;
    constexpr unsigned kSampleLength = 32;

    text("IMPM", 4);
    text("seed tune", 26);
    u16(0x1004);                                      // pattern row highlight
    for (unsigned value : {2u, 0u, 1u, 1u, 0x0214u, 0x0214u, 0x0001u, 0u}) u16(value);  // counts, versions, stereo
    for (unsigned value : {128u, 48u, 6u, 125u, 128u, 0u}) u8(value);  // volumes, speed, tempo, separation
    u16(0);                                           // no message
    u32(0);
    u32(0);
    for (int channel = 0; channel < 64; ++channel) u8(channel < 2 ? 32 : 32 | 128);  // two channels on
    for (int channel = 0; channel < 64; ++channel) u8(64);
    u8(0);  // orders: pattern 0, then the end
    u8(255);
    u32(kItSampleHeaderAt);
    u32(kItPatternAt);

    text("IMPS", 4);
    text("square.raw", 12);
    for (unsigned value : {0u, 64u, 0x11u, 64u}) u8(value);  // global volume, flags: data and loop
    text("square", 26);
    u8(1);  // signed samples
    u8(0);
    for (unsigned value : {kSampleLength, 0u, kSampleLength, 8363u, 0u, 0u, dataAt}) u32(value);
    u32(0);  // no vibrato

    u16(rowBytes);
    u16(32);
    u32(0);
    for (std::uint8_t value : firstRow) u8(value);  // by default channel 1: C-5, sample 1
    for (unsigned row = 0; row < 32; ++row) u8(0);
    for (unsigned i = 0; i < kSampleLength; ++i) u8(i < kSampleLength / 2 ? 100 : 256 - 100);
    return it;
}

}  // namespace bm::test
