#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/folder_tree.h"

namespace bm::platform {

// A folder tree over in-memory files by full path: the folders are those the paths name. The
// tree reads the map it was given, so files added later are seen.
std::unique_ptr<FolderTree> OpenFakeFolderTree(const std::map<std::string, std::basic_string<std::uint8_t>>& files,
                                               const std::string& path);

}  // namespace bm::platform
