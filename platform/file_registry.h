#pragma once
#include <string>

#include "platform/memory_registry.h"

namespace bm::platform {

// A registry root kept in one registry file (see registry_file.h).
//
// The file is read once, on construction: a missing file gives an empty store; a damaged one is
// renamed to "<path>.bad", replacing an older one, and the store starts empty. Every successful
// `set` rewrites the whole file atomically, creating its folders when they are missing; a failed
// write leaves file and store as they were. `createKey` only creates the key in memory: reading
// never writes, and the key reaches the file with the next `set`.
//
// Every call fails when the file cannot be read or a damaged file cannot be moved aside, so that
// contents that could not be read are never overwritten; so does a store whose path is not
// absolute. Per-user files are private to their user (folders 0700, file 0600); machine-wide ones
// are readable by everyone (0755, 0644).
class FileRegistry : public MemoryRegistry {
public:
    FileRegistry(std::string path, RegistryRoot root);

    bool createKey(const std::string& key) override;
    bool set(const std::string& key, const std::string& name, const RegistryValue& value) override;

    const std::string& path() const { return path_; }

private:
    void load();
    void moveDamagedFileAside();
    bool writeFile(const RegistryKeys& keys) const;

    std::string path_;
    RegistryRoot root_;
};

}  // namespace bm::platform
