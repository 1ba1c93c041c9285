#include "host/host_checksum.h"

#include <gtest/gtest.h>

#include <vector>

namespace bm::host {
namespace {

std::uint32_t Checksum(std::vector<std::uint8_t> bytes) { return HostChecksum(bytes); }

TEST(HostChecksum, KnownValues) {
    EXPECT_EQ(Checksum({}), 0u);
    // 1 spread by the shifts 1, 4, 6 and 12: 1 ^ 0x2 ^ 0x10 ^ 0x40 ^ 0x1000.
    EXPECT_EQ(Checksum({0x01}), 0x1053u);
    // 0x80 ^ 0x100 ^ 0x800 ^ 0x2000 ^ 0x80000.
    EXPECT_EQ(Checksum({0x80}), 0x82980u);
    // 0x1053 ^ 1 = 0x1052, spread: 0x1052 ^ 0x20a4 ^ 0x10520 ^ 0x41480 ^ 0x1052000.
    EXPECT_EQ(Checksum({0x01, 0x01}), 0x1000156u);
}

TEST(HostChecksum, BitsShiftedOutOfTheTopAreLost) {
    // Each zero byte spreads the state once more; after 32 more spreads every bit of the state
    // has left the top, except what cancels, which brings the single-byte value back. A state
    // wider than 32 bits would not come back.
    std::vector<std::uint8_t> bytes(33, 0);
    bytes[0] = 0x01;
    EXPECT_EQ(Checksum(bytes), 0x1053u);
    bytes.pop_back();
    EXPECT_EQ(Checksum(bytes), 0x1u);
}

TEST(HostChecksum, EverySingleByteChangeOfAScoreRecordChangesIt) {
    std::vector<std::uint8_t> record(72);
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const std::uint32_t original = HostChecksum(record);
    for (std::size_t position = 0; position < record.size(); ++position) {
        for (unsigned change = 1; change < 256; ++change) {
            std::vector<std::uint8_t> changed = record;
            changed[position] ^= static_cast<std::uint8_t>(change);
            ASSERT_NE(HostChecksum(changed), original) << "position " << position << " change " << change;
        }
    }
}

TEST(HostChecksum, ChangesInTwoBytesDoNotCancelUnlessAMultipleOf32Apart) {
    const std::vector<std::uint8_t> record(72, 0x5a);
    const std::uint32_t original = HostChecksum(record);
    for (std::size_t first = 0; first < record.size(); ++first) {
        for (std::size_t second = first + 1; second < record.size(); ++second) {
            if ((second - first) % 32 == 0) continue;  // the step's period: such pairs can cancel
            for (unsigned change : {0x01u, 0x80u, 0xffu, 0x3cu}) {
                std::vector<std::uint8_t> changed = record;
                changed[first] ^= static_cast<std::uint8_t>(change);
                changed[second] ^= static_cast<std::uint8_t>(change);
                ASSERT_NE(HostChecksum(changed), original) << first << " " << second << " " << change;
            }
        }
    }
}

}  // namespace
}  // namespace bm::host
