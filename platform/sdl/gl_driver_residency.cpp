#include "platform/sdl/gl_driver_residency.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace bm::platform {

bool IsGlDriverPath(std::string_view path) {
    constexpr std::string_view kFolder = "/dri/";
    constexpr std::string_view kSuffix = "_dri.so";
    const auto folder = path.rfind(kFolder);
    return folder != std::string_view::npos && path.ends_with(kSuffix) &&
           path.size() > folder + kFolder.size() + kSuffix.size() &&
           path.find('/', folder + kFolder.size()) == std::string_view::npos;
}

namespace {

int CollectGlDriver(dl_phdr_info* info, size_t, void* found) {
    if (info->dlpi_name && IsGlDriverPath(info->dlpi_name))
        static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
    return 0;
}

}  // namespace

void KeepGlDriversResident() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(CollectGlDriver, &drivers);
    // Opening an object that is already loaded with RTLD_NODELETE marks it for the process's
    // life; the handle itself can go at once.
    for (const std::string& driver : drivers)
        if (void* handle = dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
}

}  // namespace bm::platform
