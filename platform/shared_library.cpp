/*
 * Wraps dlopen, dlsym and dlclose: OpenSharedLibrary loads a library and hands the handle to an
 * object that closes it on destruction. With the default lifetime, addresses from symbol must not
 * be used after that.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace bm::platform {

namespace {

class LoadedLibrary final : public SharedLibrary {
public:
    explicit LoadedLibrary(void* handle) : handle_(handle) {}
    ~LoadedLibrary() override { dlclose(handle_); }
    // A copy would close the same handle a second time.
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    void* symbol(const char* name) override { return dlsym(handle_, name); }

private:
    void* handle_;
};

}  // namespace

std::unique_ptr<SharedLibrary> OpenSharedLibrary(const std::string& path, LibraryLifetime lifetime, std::string* error) {
    // A full path only: the library beside the executable, never one found on a search path.
    if (path.empty() || path.front() != '/') {
        if (error) *error = "not a full path: " + path;
        return nullptr;
    }
    // RTLD_NODELETE keeps the library mapped even after dlclose, so the destructor needs no
    // special case.
    const int keep = lifetime == LibraryLifetime::Process ? RTLD_NODELETE : 0;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | keep);
    if (!handle) {
        const char* reason = dlerror();
        if (error) *error = reason ? reason : "the loader gave no reason";
        return nullptr;
    }
    return std::make_unique<LoadedLibrary>(handle);
}

}  // namespace bm::platform
