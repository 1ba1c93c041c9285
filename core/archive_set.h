#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/storage_archive.h"
#include "core/storage_file.h"

namespace bm::host {

// The three archive slots, in mount order, which is also the search order.
class ArchiveSet {
public:
    static constexpr std::array<const char*, 3> kFileNames{"Distr.stg", "Lang.stg", "Brightmine.stg"};
    static constexpr std::size_t kRequiredSlot = 2;

    using FileMapper = std::function<std::unique_ptr<platform::MappedRegion>(const std::string& path)>;

    // Opens the slots from `folder` (ending with a separator); false when the product archive fails.
    bool mount(const std::string& folder, const FileMapper& mapFile);
    void close();
    StorageArchive& slot(std::size_t index) { return slots_[index]; }

    // Looks `path` up in every open slot. With a language, its variant
    // "<base>.<language><ext>" is looked for at each archive's root first.
    bool locate(std::string_view path, std::string_view language, StorageFile& out) const;

private:
    std::array<StorageArchive, 3> slots_;
};

}  // namespace bm::host
