/*
 * Converts between text, byte strings and spans for string table tests, and reads or patches
 * 32-bit fields inside such bytes.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "tools/string_table_source.h"

namespace bm::test {

using tools::ByteString;

inline ByteString TextBytes(std::string_view text) { return {text.begin(), text.end()}; }

// The span borrows the text's memory, so the text must outlive it.
inline std::span<const std::uint8_t> Span(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string Str(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Little-endian: bytes 78 56 34 12 give 0x12345678. The caller keeps offset + 3 inside the string.
inline std::uint32_t GetU32(const ByteString& bytes, std::size_t offset) {
    // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of an int.
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

inline void SetU32(ByteString& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Bytes in a heap block of exactly their size, so that AddressSanitizer reports any read past
// the end.
class ExactBytes {
public:
    explicit ExactBytes(const ByteString& bytes)
        : size_(bytes.size()), data_(std::make_unique<std::uint8_t[]>(bytes.size())) {
        // An empty source may have a null data pointer, which memcpy must not be given.
        if (size_ > 0) std::memcpy(data_.get(), bytes.data(), size_);
    }
    std::span<const std::uint8_t> span() const { return {data_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> data_;
};

}  // namespace bm::test
