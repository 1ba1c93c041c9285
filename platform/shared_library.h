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

enum class LibraryLifetime {
    UntilClosed,  // unloaded when the SharedLibrary is destroyed
    Process,      // kept until the process ends, with every library it brought
};

// Null when the file is missing or does not load; `error`, when given, then says why.
std::unique_ptr<SharedLibrary> OpenSharedLibrary(const std::string& path,
                                                 LibraryLifetime lifetime = LibraryLifetime::UntilClosed,
                                                 std::string* error = nullptr);

}  // namespace bm::platform
