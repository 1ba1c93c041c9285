#pragma once
#include <string_view>

#include "core/string_table.h"
#include "core/archive_set.h"
#include "core/storage_file.h"

namespace bm::platform {
class Platform;
}

namespace bm::host {

// The archives and the string table together: they are mounted and released as one, and the
// localized lookup takes its language from the table.
class Storage {
public:
    // Mounts the three archives beside the executable and loads "strings.bin" with "eng".
    bool mount(platform::Platform& platform);
    void unmount();

    // With `localized`, the language variant of the name is looked for first.
    bool locate(std::string_view path, bool localized, StorageFile& out) const;

    ArchiveSet& archives() { return archives_; }
    gamelib::StringTable& strings() { return strings_; }
    const gamelib::StringTable& strings() const { return strings_; }

    // Loads a table found by its plain name; what StrHost's ModInit and the start-up load do.
    bool loadStrings(std::string_view fileName, std::string_view language);

private:
    ArchiveSet archives_;
    gamelib::StringTable strings_;
};

}  // namespace bm::host
