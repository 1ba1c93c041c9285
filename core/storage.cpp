#include "core/storage.h"

#include "platform/platform.h"

namespace bm::host {

namespace {
constexpr std::string_view kDefaultLanguage = "eng";
}

bool Storage::mount(platform::Platform& platform) {
    auto mapFile = [&platform](const std::string& path) { return platform.mapFile(path); };
    return archives_.mount(platform.executableDir(), mapFile) && loadStrings("strings.bin", kDefaultLanguage);
}

void Storage::unmount() {
    strings_.close();
    archives_.close();
}

bool Storage::locate(std::string_view path, bool localized, StorageFile& out) const {
    std::string_view language;
    if (localized) {
        language = strings_.loaded() ? strings_.currentLanguageName() : kDefaultLanguage;
    }
    return archives_.locate(path, language, out);
}

bool Storage::loadStrings(std::string_view fileName, std::string_view language) {
    strings_.close();
    StorageFile file;
    if (!archives_.locate(fileName, {}, file)) return false;
    return strings_.load(file.bytes(), language);
}

}  // namespace bm::host
