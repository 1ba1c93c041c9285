#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace bm::core {

class StorageRoot;

// A file located in the mounted archives or the folders standing in for them. The bytes lie
// inside the archive's read-only mapping, or in the folder's copy of the file, and stay valid
// while the roots are mounted, which is the life of the process.
struct StorageFile {
    const StorageRoot* root = nullptr;
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;

    const std::uint8_t* dataAt(std::size_t offset) const { return data + offset; }
    std::span<const std::uint8_t> bytes() const { return {data, size}; }
    void release() { data = nullptr; }
};

}  // namespace bm::core
