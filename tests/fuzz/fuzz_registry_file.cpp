// Feeds arbitrary text to the registry-file reader. Whatever it accepts must be writable, and the
// written text must read back to the same keys.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto root : {bm::platform::RegistryRoot::CurrentUser, bm::platform::RegistryRoot::LocalMachine}) {
        auto keys = bm::platform::ParseRegistryFile(text, root);
        if (!keys) continue;
        auto written = bm::platform::FormatRegistryFile(*keys, root);
        if (!written) std::abort();
        auto reread = bm::platform::ParseRegistryFile(*written, root);
        if (!reread || *reread != *keys) std::abort();
        if (bm::platform::FormatRegistryFile(*reread, root) != written) std::abort();
    }
    return 0;
}
