#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/storage_root.h"
#include "platform/mapped_region.h"

namespace bm::core {

// The hash of an entry name: h = h ^ (h << 8) ^ x for each byte, lower-cased (ASCII letters;
// bytes above 127 by Latin-1) and sign-extended from 8 bits.
std::uint32_t ArchiveNameHash(std::span<const std::uint8_t> name);

// One mounted "stg2" archive. Lookups stay inside the mapping whatever its records say: an
// offset, count or length that points outside the file makes the lookup answer not found.
class StorageArchive final : public StorageRoot {
public:
    // Takes the bytes over when they hold a valid header; otherwise stays closed.
    bool open(std::unique_ptr<platform::MappedRegion> region);
    void close() { region_.reset(); }
    bool isOpen() const { return region_ != nullptr; }
    std::span<const std::uint8_t> bytes() const;

    bool holdsSources() const override { return false; }

private:
    bool findFile(std::string_view path, StorageFile& out, std::string* storedPath) const override;

    std::unique_ptr<platform::MappedRegion> region_;
};

}  // namespace bm::core
