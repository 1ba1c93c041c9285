/*
 * Keeps a registry root in memory and saves it to one file. Construction loads the file, and a
 * store that ends up failing refuses the changes made here. A set is applied to a copy, written
 * out, and only then taken into memory, so a failed write leaves the old values in place.
 */
#include "platform/file_registry.h"

#include <cstdio>

#include "platform/file_io.h"
#include "platform/registry_file.h"

namespace bm::platform {

namespace {

// Far beyond what the host and its scripts store; anything larger is not one of our files.
constexpr std::size_t kMaxRegistryFileSize = 16u << 20;

}  // namespace

FileRegistry::FileRegistry(std::string path, RegistryRoot root) : path_(std::move(path)), root_(root) {
    // A relative path would depend on the working directory, so the store fails before touching
    // the disk.
    if (!path_.starts_with('/')) {
        setFailing(true);
        return;
    }
    load();
}

void FileRegistry::load() {
    auto file = ReadWholeFile(path_, kMaxRegistryFileSize);
    switch (file.status) {
    case FileReadStatus::Missing:
        // No file yet is a normal start: the store is empty but usable, and a later set creates
        // the file.
        return;
    case FileReadStatus::Failed:
        setFailing(true);
        return;
    case FileReadStatus::TooLarge:
        moveDamagedFileAside();
        return;
    case FileReadStatus::Read:
        break;
    }
    if (auto keys = ParseRegistryFile(file.contents, root_)) {
        replaceKeys(std::move(*keys));
    } else {
        moveDamagedFileAside();
    }
}

void FileRegistry::moveDamagedFileAside() {
    std::string aside = path_ + ".bad";
    // After a successful move the path is free and the store stays usable. If the move fails, the
    // unread contents are still there and the next set would overwrite them, hence the failing
    // state.
    if (std::rename(path_.c_str(), aside.c_str()) != 0) setFailing(true);
}

bool FileRegistry::createKey(const std::string& key) {
    if (failing() || !IsStorableKeyPath(key)) return false;
    return MemoryRegistry::createKey(key);
}

bool FileRegistry::set(const std::string& key, const std::string& name, const RegistryValue& value) {
    if (failing() || !IsStorableKeyPath(key) || !IsStorableValueName(name)) return false;
    RegistryKeys updated = keys();
    updated[key].insert_or_assign(name, value);
    if (!writeFile(updated)) return false;
    replaceKeys(std::move(updated));
    return true;
}

bool FileRegistry::writeFile(const RegistryKeys& keys) const {
    auto text = FormatRegistryFile(keys, root_);
    if (!text) return false;
    bool perUser = root_ == RegistryRoot::CurrentUser;
    return CreateFolders(ParentFolder(path_), perUser ? 0700 : 0755) &&
           WriteFileAtomically(path_, *text, perUser ? 0600 : 0644);
}

}  // namespace bm::platform
