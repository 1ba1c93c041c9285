#pragma once
#include <memory>
#include <string>

namespace bm::platform {

// A shared library loaded by its full path, unloaded when destroyed.
class SharedLibrary {
public:
    virtual ~SharedLibrary() = default;
    // The address of an exported symbol, or null.
    virtual void* symbol(const char* name) = 0;
};

// Null when the file is missing or does not load.
std::unique_ptr<SharedLibrary> OpenSharedLibrary(const std::string& path);

}  // namespace bm::platform
