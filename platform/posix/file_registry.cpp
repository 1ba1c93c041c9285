/*
 * Keeps a registry root in memory and in one file. Construction loads the file; after that query()
 * answers from memory, while set() locks the folder, reads the file again, merges its one value in
 * and replaces the file. Memory and seen_ change only once that has succeeded. seen_ is what lets
 * merged() tell a value this process changed from one it merely writes back.
 */
#include "platform/posix/file_registry.h"

#include <cstdio>

#include "platform/posix/file_io.h"
#include "platform/posix/folder_lock.h"
#include "platform/registry_file.h"

namespace bm::platform {

FileRegistry::FileRegistry(std::string path, RegistryRoot root) : path_(std::move(path)), root_(root) {
    if (!path_.starts_with('/')) {
        setFailing(true);
        return;
    }
    load();
}

// A missing file leaves the store empty but usable, and so does a damaged one that could be moved
// aside. Any other trouble sets the failing flag, which createKey() and set() check first.
void FileRegistry::load() {
    const std::string target = ResolveLinks(path_);
    if (target.empty()) {
        setFailing(true);
        return;
    }
    // Every writer holds the lock, so a temporary file found under it is one whose writer died.
    // A missing folder cannot be locked, and holds nothing to clean up or read.
    FolderLock lock(ParentFolder(target));
    // Without the lock only the cleanup is skipped; the file is still read.
    if (lock.held()) RemoveLeftTemporaryFiles(target);
    StoredKeys stored = readFile(target);
    switch (stored.contents) {
    case Contents::Read:
        // Copied before the next line moves the keys away.
        seen_ = stored.keys;
        replaceKeys(std::move(stored.keys));
        return;
    case Contents::Missing:
        return;
    case Contents::Damaged:
        if (!moveDamagedFileAside(target)) setFailing(true);
        return;
    case Contents::Failed:
        setFailing(true);
        return;
    }
}

FileRegistry::StoredKeys FileRegistry::readFile(const std::string& target) const {
    auto file = ReadWholeFile(target, kMaxRegistryFileSize);
    switch (file.status) {
    case FileReadStatus::Missing:
        return {Contents::Missing, {}};
    case FileReadStatus::Failed:
        return {Contents::Failed, {}};
    case FileReadStatus::TooLarge:
        // Treated as damaged, so an oversized file is moved aside like one that does not parse.
        return {Contents::Damaged, {}};
    case FileReadStatus::Read:
        break;
    }
    if (auto keys = ParseRegistryFile(file.contents, root_)) return {Contents::Read, std::move(*keys)};
    return {Contents::Damaged, {}};
}

bool FileRegistry::moveDamagedFileAside(const std::string& target) const {
    std::string aside = target + ".bad";
    return std::rename(target.c_str(), aside.c_str()) == 0;
}

bool FileRegistry::createKey(const std::string& key) {
    if (failing() || !IsStorableKeyPath(key)) return false;
    // Remembered apart from the in-memory keys, because set() replaces those with the file's
    // content plus these.
    createdKeys_.insert(key);
    return MemoryRegistry::createKey(key);
}

std::optional<RegistryValue> FileRegistry::query(const std::string& key, const std::string& name) {
    std::optional<RegistryValue> value = MemoryRegistry::query(key, name);
    // Recorded so that setting this same value later counts as no change.
    if (value) seen_[key].insert_or_assign(name, *value);
    return value;
}

std::optional<RegistryValue> FileRegistry::seen(const std::string& key, const std::string& name) const {
    auto k = seen_.find(key);
    if (k == seen_.end()) return std::nullopt;
    auto v = k->second.find(name);
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

RegistryWrite FileRegistry::set(const std::string& key, const std::string& name, const RegistryValue& value) {
    if (failing() || !IsStorableKeyPath(key) || !IsStorableValueName(name)) return RegistryWrite::Failed;
    const std::string target = ResolveLinks(path_);
    const std::string folder = ParentFolder(target);
    // The path is resolved again on each call, and the folder has to exist before it can be
    // locked.
    if (target.empty() || !CreateFolders(folder, root_ == RegistryRoot::CurrentUser ? 0700 : 0755)) {
        return RegistryWrite::Failed;
    }
    FolderLock lock(folder);
    if (!lock.held()) return RegistryWrite::Failed;
    // Read under the lock, which is held until return, so no other writer holding it can slip in
    // between this read and the rename.
    const StoredKeys stored = readFile(target);
    if (stored.contents == Contents::Failed) return RegistryWrite::Failed;
    RegistryKeys updated = merged(stored, key, name, value);
    RegistryWrite written = RegistryWrite::Stored;
    // A file that already holds the merged result is not rewritten; a missing or damaged one
    // always is.
    if (stored.contents != Contents::Read || updated != stored.keys) {
        written = writeFile(target, updated, stored.contents == Contents::Damaged);
    }
    if (written == RegistryWrite::Stored) {
        replaceKeys(std::move(updated));
        seen_[key].insert_or_assign(name, value);
    }
    return written;
}

// What the file holds now (or, when it is missing or damaged, what this store holds), with the
// keys this store created and the value set when this process changed it.
RegistryKeys FileRegistry::merged(const StoredKeys& stored, const std::string& key, const std::string& name,
                                  const RegistryValue& value) const {
    RegistryKeys result = stored.contents == Contents::Read ? stored.keys : keys();
    // try_emplace leaves a key that the file already has, with its values, as it is.
    for (const std::string& created : createdKeys_) result.try_emplace(created);
    RegistryValues& values = result[key];
    // Suppose this process last saw 5 and another has since written 7. Setting 5 keeps the 7,
    // while setting 6 replaces it. A value never seen counts as changed, and one absent from the
    // file is written even if unchanged.
    if (seen(key, name) != value || !values.contains(name)) values.insert_or_assign(name, value);
    return result;
}

// A damaged file (another process's, or an editor's) is kept aside before it is replaced.
RegistryWrite FileRegistry::writeFile(const std::string& target, const RegistryKeys& keys, bool damaged) const {
    // Formatting and the size check come before the move, so a refused value leaves the damaged
    // file where it was.
    auto text = FormatRegistryFile(keys, root_);
    if (!text) return RegistryWrite::Failed;
    if (text->size() > kMaxRegistryFileSize) return RegistryWrite::TooLarge;
    if (damaged && !moveDamagedFileAside(target)) return RegistryWrite::Failed;
    return WriteFileAtomically(target, *text, root_ == RegistryRoot::CurrentUser ? 0600 : 0644) ? RegistryWrite::Stored
                                                                                                : RegistryWrite::Failed;
}

}  // namespace bm::platform
