#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/string_table.h"
#include "core/archive_set.h"
#include "core/storage_file.h"

namespace bm::platform {
class Platform;
}

namespace bm::core {

// The archives and the string table together: they are mounted and released as one, and the
// localized lookup takes its language from the table.
class Storage {
public:
    // Names a folder that stands in for the product archive while a game is made.
    static constexpr const char* kGameFolderVariable = "BRIGHTMINE_GAME_DIR";

    // Mounts the three archives beside the executable (or the folders standing in for them) and
    // loads "strings.bin" with "eng".
    bool mount(platform::Platform& platform);
    void unmount();

    // With `localized`, the language variant of the name is looked for first.
    bool locate(std::string_view path, bool localized, StorageFile& out) const;
    // Why locate(..., localized, ...) found none of `paths`: the names tried and the places searched.
    std::string describeMiss(const std::vector<std::string>& paths, bool localized) const;
    // A script module's compiled file by its name, localized; in a folder, the source
    // "<name>.py" beside it is used first.
    bool locateModule(std::string_view compiledPath, FoundFile& out) const;
    // The value of kGameFolderVariable at the mount; empty when unset.
    const std::string& gameFolder() const { return gameFolder_; }

    ArchiveSet& archives() { return archives_; }
    StringTable& strings() { return strings_; }
    const StringTable& strings() const { return strings_; }

    // Loads a table found by its plain name; what StrHost's ModInit and the start-up load do.
    bool loadStrings(std::string_view fileName, std::string_view language);

private:
    std::string_view language() const;

    ArchiveSet archives_;
    std::string gameFolder_;
    StringTable strings_;
};

}  // namespace bm::core
