/*
 * Folds the bytes in order into one 32-bit state: empty input gives 0, the single byte 1 gives
 * 0x1053.
 */
#include "host/host_checksum.h"

namespace bm::host {

std::uint32_t HostChecksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t state = 0;
    for (std::uint8_t byte : bytes) {
        state ^= byte;
        std::uint32_t spread = state;
        for (unsigned shift : kHostChecksumShifts) spread ^= state << shift;
        state = spread;
    }
    return state;
}

}  // namespace bm::host
