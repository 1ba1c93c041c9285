/*
 * Reads and writes integers byte by byte, lowest byte first, so the result depends on neither the
 * machine's byte order nor the pointer's alignment.
 */
#pragma once
#include <cstdint>

namespace bm::core {

inline std::uint32_t LoadLe32(const std::uint8_t* bytes) {
    // The bytes 78 56 34 12 give 0x12345678, and StoreLe32 turns that back into them.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline void StoreLe16(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreLe32(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
    bytes[2] = static_cast<std::uint8_t>(value >> 16);
    bytes[3] = static_cast<std::uint8_t>(value >> 24);
}

}  // namespace bm::core
