#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage_root.h"
#include "platform/folder_tree.h"
#include "platform/mapped_region.h"

namespace bm::core {

// A file the lookup found, named as its root holds it.
struct FoundFile {
    StorageFile file;
    std::string storedPath;  // components joined by '/'
    bool isSource = false;   // a script source found in place of the compiled name asked for
};

// The three slots, in mount order, which is also the search order. A slot holds the archive
// beside the executable or, while a game is made, a folder standing in for it.
class ArchiveSet {
public:
    static constexpr std::array<const char*, 3> kFileNames{"Distr.stg", "Lang.stg", "Brightmine.stg"};
    static constexpr std::array<const char*, 3> kFolderNames{"Distr", "Lang", "Brightmine"};
    static constexpr std::size_t kRequiredSlot = 2;

    using FileMapper = std::function<std::unique_ptr<platform::MappedRegion>(const std::string& path)>;
    using FolderOpener = std::function<std::unique_ptr<platform::FolderTree>(const std::string& path)>;

    // Opens the archives from `folder` (ending with a separator); false when the product
    // archive fails.
    bool mount(const std::string& folder, const FileMapper& mapFile) { return mount(folder, mapFile, {}, {}); }
    // As above; a slot whose archive is missing or invalid takes the folder of its name beside
    // it instead, and a non-empty `gameFolder` stands in for the product archive whether or not
    // that exists (false when it is no readable folder).
    bool mount(const std::string& folder, const FileMapper& mapFile, const FolderOpener& openFolder,
               const std::string& gameFolder);
    void close();
    bool isOpen(std::size_t slot) const { return slots_[slot] != nullptr; }
    const StorageRoot* slot(std::size_t index) const { return slots_[index].get(); }

    // Looks `path` up in every open slot. With a language, its variant
    // "<base>.<language><ext>" is looked for at each slot's root first.
    bool locate(std::string_view path, std::string_view language, StorageFile& out) const;
    // As locate, naming the file found. With `sourceFirst`, a root that holds sources is asked
    // for "<name>.py" before each name it is asked for.
    bool locate(std::string_view path, std::string_view language, bool sourceFirst, FoundFile& out) const;
    // Why locate(path, language, ...) found none of `paths`, for a message: the names it tried
    // and the places it looked, e.g. "not found in Distr.stg or the folder src (tried
    // \"ball.eng.png\" and \"Gfx/ball.png\")".
    std::string describeMiss(const std::vector<std::string>& paths, std::string_view language) const;

private:
    std::unique_ptr<StorageRoot> openSlot(std::size_t index, const std::string& folder, const FileMapper& mapFile,
                                          const FolderOpener& openFolder, const std::string& gameFolder) const;
    bool search(std::string_view name, bool sourceFirst, StorageFile& out, std::string* storedPath,
                bool* isSource) const;
    bool locateIn(std::string_view path, std::string_view language, bool sourceFirst, StorageFile& out,
                  std::string* storedPath, bool* isSource) const;

    std::array<std::unique_ptr<StorageRoot>, 3> slots_;
    // How messages name each open slot: the archive's file name, or "the folder <location>".
    std::array<std::string, 3> slotNames_;
};

}  // namespace bm::core
