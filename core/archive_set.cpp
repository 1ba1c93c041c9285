#include "core/archive_set.h"

#include <string>
#include <vector>

#include "core/storage_archive.h"
#include "core/storage_folder.h"
#include "core/storage_path.h"

namespace bm::core {

namespace {

// A longer variant is skipped by the lookup and left out of the miss message; the plain path has
// no such limit.
constexpr std::size_t kMaxVariantName = 259;

// "<base>.<language><ext>" from the file-name part of `path`; the extension keeps its dot.
std::string LanguageVariantName(std::string_view path, std::string_view language) {
    // The folder part is cut off before the dot is sought, so a dot in a folder name can't pass
    // for the extension. With "eng", "Gfx/ball.png" gives "ball.eng.png" and "Gfx/readme" gives
    // "readme.eng".
    const std::size_t slash = path.find_last_of("\\/");
    const std::string_view fileName = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = fileName.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : fileName.substr(dot);
    std::string variant;
    variant.reserve(base.size() + 1 + language.size() + extension.size());
    variant.append(base).append(".").append(language).append(extension);
    return variant;
}

std::unique_ptr<StorageRoot> OpenFolder(const ArchiveSet::FolderOpener& openFolder, const std::string& path) {
    // The two-argument mount passes an empty opener, and calling an empty std::function would
    // throw.
    auto tree = openFolder ? openFolder(path) : nullptr;
    if (!tree) return nullptr;
    return std::make_unique<StorageFolder>(std::move(tree), path);
}

std::string SlotName(const StorageRoot* root, std::size_t index) {
    if (!root) return {};
    if (const auto* folder = dynamic_cast<const StorageFolder*>(root)) return "the folder " + folder->location();
    return ArchiveSet::kFileNames[index];
}

// "a", "a or b", "a, b or c" (or "and").
std::string Listed(const std::vector<std::string>& items, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? last : ", ";
        text += items[i];
    }
    return text;
}

}  // namespace

std::unique_ptr<StorageRoot> ArchiveSet::openSlot(std::size_t index, const std::string& folder,
                                                  const FileMapper& mapFile, const FolderOpener& openFolder,
                                                  const std::string& gameFolder) const {
    // A game folder that can't be opened leaves the slot null; the archive is not tried in its
    // place.
    if (index == kRequiredSlot && !gameFolder.empty()) return OpenFolder(openFolder, gameFolder);
    auto archive = std::make_unique<StorageArchive>();
    if (archive->open(mapFile(folder + kFileNames[index]))) return archive;
    return OpenFolder(openFolder, folder + kFolderNames[index]);
}

bool ArchiveSet::mount(const std::string& folder, const FileMapper& mapFile, const FolderOpener& openFolder,
                       const std::string& gameFolder) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i] = openSlot(i, folder, mapFile, openFolder, gameFolder);
        slotNames_[i] = SlotName(slots_[i].get(), i);
        // The other slots may stay empty. This one is last, so when it fails the earlier slots are
        // already filled and close() has to release them.
        if (!slots_[i] && i == kRequiredSlot) {
            close();
            return false;
        }
    }
    return true;
}

void ArchiveSet::close() {
    for (auto& slot : slots_) slot.reset();
    for (auto& name : slotNames_) name.clear();
}

bool ArchiveSet::search(std::string_view name, bool sourceFirst, StorageFile& out, std::string* storedPath,
                        bool* isSource) const {
    for (const auto& slot : slots_) {
        if (!slot) continue;
        // Set before find, so after a miss it still names the last open slot; only the return
        // value tells whether a file was found.
        out.root = slot.get();
        // Source and plain name are both tried before the next slot, so a compiled file in slot 0
        // wins over a source in slot 1.
        if (sourceFirst && slot->holdsSources() && slot->find(ScriptSourceName(name), out, storedPath)) {
            if (isSource) *isSource = true;
            return true;
        }
        if (slot->find(name, out, storedPath)) return true;
    }
    return false;
}

bool ArchiveSet::locateIn(std::string_view path, std::string_view language, bool sourceFirst, StorageFile& out,
                          std::string* storedPath, bool* isSource) const {
    if (!language.empty()) {
        const std::string variant = LanguageVariantName(path, language);
        // "ball.eng.png" in slot 2 is therefore found ahead of "Gfx/ball.png" in slot 0.
        if (variant.size() <= kMaxVariantName && search(variant, sourceFirst, out, storedPath, isSource)) return true;
    }
    return search(path, sourceFirst, out, storedPath, isSource);
}

bool ArchiveSet::locate(std::string_view path, std::string_view language, StorageFile& out) const {
    return locateIn(path, language, false, out, nullptr, nullptr);
}

bool ArchiveSet::locate(std::string_view path, std::string_view language, bool sourceFirst, FoundFile& out) const {
    // The search only ever sets this flag to true, so a reused FoundFile would otherwise keep an
    // old value.
    out.isSource = false;
    return locateIn(path, language, sourceFirst, out.file, &out.storedPath, &out.isSource);
}

std::string ArchiveSet::describeMiss(const std::vector<std::string>& paths, std::string_view language) const {
    std::vector<std::string> tried;
    for (const std::string& path : paths) {
        if (!language.empty()) {
            const std::string variant = LanguageVariantName(path, language);
            if (variant.size() <= kMaxVariantName) tried.push_back("\"" + variant + "\"");
        }
        tried.push_back("\"" + path + "\"");
    }
    std::vector<std::string> places;
    // Slots that did not open have an empty name.
    for (const std::string& name : slotNames_)
        if (!name.empty()) places.push_back(name);
    return "not found in " + Listed(places, " or ") + " (tried " + Listed(tried, " and ") + ")";
}

}  // namespace bm::core
