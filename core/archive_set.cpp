#include "core/archive_set.h"

#include <string>


namespace bm::host {

namespace {

constexpr std::size_t kMaxVariantName = 259;

// "<base>.<language><ext>" from the file-name part of `path`; the extension keeps its dot.
std::string LanguageVariantName(std::string_view path, std::string_view language) {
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

}  // namespace

bool ArchiveSet::mount(const std::string& folder, const FileMapper& mapFile) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].open(mapFile(folder + kFileNames[i])) && i == kRequiredSlot) {
            close();
            return false;
        }
    }
    return true;
}

void ArchiveSet::close() {
    for (auto& slot : slots_) slot.close();
}

bool ArchiveSet::locate(std::string_view path, std::string_view language, StorageFile& out) const {
    auto search = [&](std::string_view name) {
        for (const auto& slot : slots_) {
            if (!slot.isOpen()) continue;
            out.archive = &slot;
            if (slot.find(name, out)) return true;
        }
        return false;
    };
    if (!language.empty()) {
        const std::string variant = LanguageVariantName(path, language);
        if (variant.size() <= kMaxVariantName && search(variant)) return true;
    }
    return search(path);
}

}  // namespace bm::host
