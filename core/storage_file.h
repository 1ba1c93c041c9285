#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace bm::host {

class StorageArchive;

// A file located in the mounted archives. The bytes lie inside the archive's read-only mapping
// and stay valid while the archives are mounted, which is the life of the process.
struct StorageFile {
    const StorageArchive* archive = nullptr;
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;

    const std::uint8_t* dataAt(std::size_t offset) const { return data + offset; }
    std::span<const std::uint8_t> bytes() const { return {data, size}; }
    void release() { data = nullptr; }
};

}  // namespace bm::host
