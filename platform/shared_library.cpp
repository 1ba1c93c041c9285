#include "platform/shared_library.h"

#include <dlfcn.h>

namespace bm::platform {

namespace {

class LoadedLibrary final : public SharedLibrary {
public:
    explicit LoadedLibrary(void* handle) : handle_(handle) {}
    ~LoadedLibrary() override { dlclose(handle_); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    void* symbol(const char* name) override { return dlsym(handle_, name); }

private:
    void* handle_;
};

}  // namespace

std::unique_ptr<SharedLibrary> OpenSharedLibrary(const std::string& path) {
    // A full path only: the library beside the executable, never one found on a search path.
    if (path.empty() || path.front() != '/') return nullptr;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return std::make_unique<LoadedLibrary>(handle);
}

}  // namespace bm::platform
