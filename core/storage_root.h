#pragma once
#include <string>
#include <string_view>

#include "core/storage_file.h"

namespace bm::core {

// A place the storage lookup searches: a mounted archive, or a folder standing in for one.
// Every kind follows the same path rules: components separated by '\\' or '/', runs of
// separators counting as one, a leading or trailing separator finding nothing, and names
// compared without regard to ASCII case.
class StorageRoot {
public:
    virtual ~StorageRoot() = default;

    // With `storedPath`, also names the file as the root holds it: its components as stored,
    // joined by '/'.
    bool find(std::string_view path, StorageFile& out, std::string* storedPath = nullptr) const {
        return findFile(path, out, storedPath);
    }
    // Whether script sources (.py) are used from here: a folder is what a game maker edits; an
    // archive carries compiled modules only.
    virtual bool holdsSources() const = 0;

private:
    virtual bool findFile(std::string_view path, StorageFile& out, std::string* storedPath) const = 0;
};

}  // namespace bm::core
