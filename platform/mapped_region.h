#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace bm::platform {

// Read-only bytes of a whole file, kept valid until the object is destroyed.
class MappedRegion {
public:
    virtual ~MappedRegion() = default;
    virtual std::span<const std::uint8_t> bytes() const = 0;
};

// Maps an existing file read-only; null when it cannot be opened or mapped.
std::unique_ptr<MappedRegion> MapFileReadOnly(const std::string& path);

// Owns a byte buffer; stands in for a mapping in tests and tools.
class BufferRegion final : public MappedRegion {
public:
    explicit BufferRegion(std::basic_string<std::uint8_t> data) : data_(std::move(data)) {}
    std::span<const std::uint8_t> bytes() const override { return {data_.data(), data_.size()}; }

private:
    std::basic_string<std::uint8_t> data_;
};

}  // namespace bm::platform
