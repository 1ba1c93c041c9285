/*
 * Serves file reads from the in-memory map; mapFile needs the exact stored path, and folder trees
 * are built over the same map.
 */
#include "platform/fake/fake_platform.h"

#include "platform/fake/fake_folder_tree.h"

namespace bm::platform {

std::unique_ptr<MappedRegion> FakePlatform::mapFile(const std::string& path) {
    auto it = files.find(path);
    if (it == files.end()) return nullptr;
    return std::make_unique<BufferRegion>(it->second);
}

std::unique_ptr<FolderTree> FakePlatform::openFolderTree(const std::string& path) {
    return OpenFakeFolderTree(files, path);
}

}  // namespace bm::platform
