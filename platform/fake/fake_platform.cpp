#include "platform/fake/fake_platform.h"

namespace bm::platform {

std::unique_ptr<MappedRegion> FakePlatform::mapFile(const std::string& path) {
    auto it = files.find(path);
    if (it == files.end()) return nullptr;
    return std::make_unique<BufferRegion>(it->second);
}

}  // namespace bm::platform
