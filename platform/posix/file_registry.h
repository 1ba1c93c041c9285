#pragma once
#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "platform/memory_registry.h"

namespace bm::platform {

// The largest registry file read, and so the largest written: anything larger is not one of ours.
inline constexpr std::size_t kMaxRegistryFileSize = 16u << 20;

// A registry root kept in one registry file (see registry_file.h).
//
// The file is read once, on construction: a missing file gives an empty store; a damaged one is
// renamed to "<path>.bad", replacing an older one, and the store starts empty. Temporary files a
// killed process left while writing are removed then.
//
// Every successful `set` rewrites the whole file atomically, creating its folders when they are
// missing; a failed write leaves file and store as they were. Several processes may share the
// file: each `set` reads the file again under a lock on its folder and keeps what the others
// wrote, writing over it only the value it sets, and that only when it differs from what this
// process last saw of it (read at start, by `query` or written by `set`): a value written back
// unchanged keeps another process's newer one. A value that
// would make the file larger than kMaxRegistryFileSize is refused. `createKey` only creates the
// key in memory: the key reaches the file with the next `set`.
//
// A file that is a symbolic link is written through: its target is replaced, in its own folder.
//
// Every call fails when the file cannot be read or a damaged file cannot be moved aside, so that
// contents that could not be read are never overwritten; so does a store whose path is not
// absolute. Per-user files are private to their user (folders 0700, file 0600); machine-wide ones
// are readable by everyone (0755, 0644).
class FileRegistry : public MemoryRegistry {
public:
    FileRegistry(std::string path, RegistryRoot root);

    bool createKey(const std::string& key) override;
    std::optional<RegistryValue> query(const std::string& key, const std::string& name) override;
    RegistryWrite set(const std::string& key, const std::string& name, const RegistryValue& value) override;

    const std::string& path() const { return path_; }

private:
    enum class Contents { Read, Missing, Damaged, Failed };
    struct StoredKeys {
        Contents contents = Contents::Failed;
        RegistryKeys keys;
    };

    void load();
    StoredKeys readFile(const std::string& target) const;
    bool moveDamagedFileAside(const std::string& target) const;
    RegistryKeys merged(const StoredKeys& stored, const std::string& key, const std::string& name,
                        const RegistryValue& value) const;
    std::optional<RegistryValue> seen(const std::string& key, const std::string& name) const;
    RegistryWrite writeFile(const std::string& target, const RegistryKeys& keys, bool damaged) const;

    std::string path_;
    RegistryRoot root_;
    // Keys made by createKey, which reach the file with the next write whatever the file then holds.
    std::set<std::string, CaseInsensitiveLess> createdKeys_;
    // The values as this process last saw them; what other processes wrote since is not among them.
    RegistryKeys seen_;
};

}  // namespace bm::platform
