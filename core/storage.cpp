#include "core/storage.h"

#include "platform/platform.h"

namespace bm::core {

namespace {
constexpr std::string_view kDefaultLanguage = "eng";
}

bool Storage::mount(platform::Platform& platform) {
    gameFolder_ = platform.environmentValue(kGameFolderVariable).value_or("");
    auto mapFile = [&platform](const std::string& path) { return platform.mapFile(path); };
    auto openFolder = [&platform](const std::string& path) { return platform.openFolderTree(path); };
    // The archives come first because the string table is itself looked up in them; a failed mount
    // skips that lookup.
    return archives_.mount(platform.executableDir(), mapFile, openFolder, gameFolder_) &&
           loadStrings("strings.bin", kDefaultLanguage);
}

void Storage::unmount() {
    // The table holds views into archive bytes, so it is emptied before they go.
    strings_.close();
    archives_.close();
}

std::string_view Storage::language() const {
    return strings_.loaded() ? strings_.currentLanguageName() : kDefaultLanguage;
}

bool Storage::locate(std::string_view path, bool localized, StorageFile& out) const {
    return archives_.locate(path, localized ? language() : std::string_view{}, out);
}

std::string Storage::describeMiss(const std::vector<std::string>& paths, bool localized) const {
    return archives_.describeMiss(paths, localized ? language() : std::string_view{});
}

bool Storage::locateModule(std::string_view compiledPath, FoundFile& out) const {
    return archives_.locate(compiledPath, language(), true, out);
}

bool Storage::loadStrings(std::string_view fileName, std::string_view language) {
    strings_.close();
    StorageFile file;
    if (!archives_.locate(fileName, {}, file)) return false;
    return strings_.load(file.bytes(), language);
}

}  // namespace bm::core
