#pragma once
#include <memory>

#include "platform/file_registry.h"
#include "platform/platform.h"

namespace bm::platform {

// The platform of the real executable on Linux. The registry roots are the files
// "$XDG_CONFIG_HOME/Kestrelworks/Brightmine.reg" (per user) and
// "<first $XDG_CONFIG_DIRS entry>/Kestrelworks/Brightmine.reg" (machine-wide), each loaded on
// first use.
class PosixPlatform : public Platform {
public:
    // "./" when the running executable cannot be found through /proc.
    std::string executableDir() override;
    std::unique_ptr<MappedRegion> mapFile(const std::string& path) override;
    Registry& registry(RegistryRoot root) override;
    std::uint32_t clockMs() override;
    std::string userName() override;

private:
    std::unique_ptr<FileRegistry> currentUser_;
    std::unique_ptr<FileRegistry> localMachine_;
};

}  // namespace bm::platform
