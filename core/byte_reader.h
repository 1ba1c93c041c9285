#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "platform/little_endian.h"

namespace bm::core {

// Little-endian reads that check their bounds in 64-bit arithmetic, so no offset or count taken
// from a file can reach outside that file's bytes.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    std::optional<std::uint8_t> u8(std::uint64_t offset) const {
        if (!contains(offset, 1)) return std::nullopt;
        return bytes_[offset];
    }
    std::optional<std::uint16_t> u16(std::uint64_t offset) const {
        if (!contains(offset, 2)) return std::nullopt;
        return platform::LoadLe16(bytes_.data() + offset);
    }
    std::optional<std::int16_t> s16(std::uint64_t offset) const {
        const std::optional<std::uint16_t> value = u16(offset);
        if (!value) return std::nullopt;
        return static_cast<std::int16_t>(*value);
    }
    std::optional<std::uint32_t> u32(std::uint64_t offset) const {
        if (!contains(offset, 4)) return std::nullopt;
        return platform::LoadLe32(bytes_.data() + offset);
    }
    // A sub-range, or an empty optional when it does not lie inside.
    std::optional<std::span<const std::uint8_t>> range(std::uint64_t offset, std::uint64_t length) const {
        if (!contains(offset, length)) return std::nullopt;
        return bytes_.subspan(offset, length);
    }
    std::size_t size() const { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace bm::core
