#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace bm::host {

// The shift distances of HostChecksum. Stored "Score" values and the scripts' checksums depend
// on them, so they never change. A distance of 1 gives the longest possible period (32 bytes)
// to the per-byte step; with these four, changes in two bytes cancel only when the bytes lie a
// multiple of 32 apart.
inline constexpr std::array<unsigned, 4> kHostChecksumShifts = {1, 4, 6, 12};

// 32-bit shift-and-XOR checksum: for each byte, state ^= byte, then state ^= the state shifted
// left by each distance (all four taken of the same state). Starts at 0.
std::uint32_t HostChecksum(std::span<const std::uint8_t> bytes);

}  // namespace bm::host
