#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/storage_root.h"
#include "platform/folder_tree.h"

namespace bm::core {

// A folder standing in for an archive while a game is made: the same lookup rules over the
// files of a folder tree. Of two names that differ only in case, the one spelled exactly as
// asked wins, else the first in byte order. A folder named last, where a file is asked for,
// is not found. Files are read at each lookup, so edits show at the next load.
class StorageFolder final : public StorageRoot {
public:
    // `location` names the folder in messages.
    StorageFolder(std::unique_ptr<platform::FolderTree> tree, std::string location)
        : tree_(std::move(tree)), location_(std::move(location)) {}

    bool holdsSources() const override { return true; }
    const std::string& location() const { return location_; }

private:
    bool findFile(std::string_view path, StorageFile& out, std::string* storedPath) const override;
    // The entry that `name` selects; null when none.
    static const platform::FolderEntry* Select(const std::vector<platform::FolderEntry>& entries,
                                               std::string_view name);
    const std::uint8_t* keep(const std::string& path, std::unique_ptr<platform::MappedRegion> bytes) const;

    std::unique_ptr<platform::FolderTree> tree_;
    std::string location_;
    // Consumers keep pointers into the files they were given for the life of the process, so
    // every copy handed out stays; a file read again unchanged reuses its last copy.
    mutable std::map<std::string, std::vector<std::unique_ptr<platform::MappedRegion>>> copies_;
};

}  // namespace bm::core
