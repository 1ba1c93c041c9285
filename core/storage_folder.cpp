/*
 * Answers lookups from a live folder tree by listing one folder per path component, then reading
 * the whole file. The spelling found in each listing builds the path for the next, so the tree is
 * asked with its own names. The bytes read are kept in `copies_` before their address is handed
 * out.
 */
#include "core/storage_folder.h"

#include <algorithm>
#include <limits>

#include "core/storage_path.h"

namespace bm::core {

const platform::FolderEntry* StorageFolder::Select(const std::vector<platform::FolderEntry>& entries,
                                                   std::string_view name) {
    const platform::FolderEntry* chosen = nullptr;
    for (const auto& entry : entries) {
        if (entry.name == name) return &entry;
        // Asked for "foo" with "FOO" and "Foo" present, "FOO" is chosen whatever order they are
        // listed in.
        if (SameStorageName(entry.name, name) && (!chosen || entry.name < chosen->name)) chosen = &entry;
    }
    return chosen;
}

const std::uint8_t* StorageFolder::keep(const std::string& path, std::unique_ptr<platform::MappedRegion> bytes) const {
    auto& copies = copies_[path];
    // Only the newest copy is compared, so contents going A, B, A are held three times.
    if (!copies.empty() && std::ranges::equal(copies.back()->bytes(), bytes->bytes())) {
        return copies.back()->bytes().data();
    }
    copies.push_back(std::move(bytes));
    return copies.back()->bytes().data();
}

bool StorageFolder::findFile(std::string_view path, StorageFile& out, std::string* storedPath) const {
    const auto components = StoragePathComponents(path);
    if (!components) return false;
    std::string resolved;
    for (std::size_t i = 0; i < components->size(); ++i) {
        const auto entries = tree_->list(resolved);
        const platform::FolderEntry* entry = Select(entries, (*components)[i]);
        const bool last = i + 1 == components->size();
        // Rejects a folder in last place and a file in any earlier one.
        if (!entry || entry->isFolder == last) return false;
        resolved.append(i == 0 ? "" : "/").append(entry->name);
    }
    auto bytes = tree_->read(resolved);
    if (!bytes || bytes->bytes().size() > std::numeric_limits<std::uint32_t>::max()) return false;
    // Read before the move below empties `bytes`.
    out.size = static_cast<std::uint32_t>(bytes->bytes().size());
    out.data = keep(resolved, std::move(bytes));
    if (storedPath) *storedPath = resolved;
    return true;
}

}  // namespace bm::core
