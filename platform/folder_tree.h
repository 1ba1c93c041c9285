#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/mapped_region.h"

namespace bm::platform {

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// A folder opened for reading what lies below it. Paths are relative to its top, with components
// separated by '/'. Nothing outside the tree is ever reached: "." and ".." name nothing, and a
// symbolic link that leads out of the tree counts as absent.
class FolderTree {
public:
    virtual ~FolderTree() = default;
    // The files and folders in a folder of the tree ("" is the top); empty when there is none.
    virtual std::vector<FolderEntry> list(const std::string& folder) = 0;
    // A copy of a regular file's bytes as they are now; null when there is no such file, it
    // cannot be read, or it holds 4 GiB or more.
    virtual std::unique_ptr<MappedRegion> read(const std::string& file) = 0;
};

// The real file system below `path`; null when it is not a folder that can be read.
std::unique_ptr<FolderTree> OpenFolderTree(const std::string& path);

}  // namespace bm::platform
