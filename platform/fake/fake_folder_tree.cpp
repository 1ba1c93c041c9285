/*
 * Presents a flat map of full paths as folders. Folders are not stored: one exists as long as some
 * path begins with its name and a slash. OpenFakeFolderTree checks that for the top folder, and
 * the tree then puts the top in front of the names it is asked for.
 */
#include "platform/fake/fake_folder_tree.h"

namespace bm::platform {

namespace {

using FileMap = std::map<std::string, std::basic_string<std::uint8_t>>;

class FakeFolderTree final : public FolderTree {
public:
    FakeFolderTree(const FileMap& files, std::string top) : files_(files), top_(std::move(top)) {}

    std::vector<FolderEntry> list(const std::string& folder) override {
        // The closing slash keeps "data" from matching "database/x".
        const std::string prefix = top_ + (folder.empty() ? "" : folder + "/");
        std::map<std::string, bool> names;  // name -> is a folder
        // The map is sorted, so paths sharing the prefix stand together from lower_bound on.
        for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix); ++it) {
            const std::string rest = it->first.substr(prefix.size());
            const std::size_t slash = rest.find('/');
            // Under "/g/", both "/g/a/x" and "/g/a/y" give "a", which the map merges into one
            // folder entry.
            names[rest.substr(0, slash)] = slash != std::string::npos;
        }
        std::vector<FolderEntry> entries;
        for (const auto& [name, isFolder] : names) entries.push_back({name, isFolder});
        return entries;
    }

    std::unique_ptr<MappedRegion> read(const std::string& file) override {
        auto it = files_.find(top_ + file);
        if (it == files_.end()) return nullptr;
        return std::make_unique<BufferRegion>(it->second);
    }

private:
    // Held by reference, so the map must outlive the tree.
    const FileMap& files_;
    std::string top_;  // ends with '/'
};

}  // namespace

std::unique_ptr<FolderTree> OpenFakeFolderTree(const FileMap& files, const std::string& path) {
    std::string top = path;
    while (top.size() > 1 && top.back() == '/') top.pop_back();
    top += '/';
    auto first = files.lower_bound(top);
    // A folder with no file beneath it cannot be opened.
    if (first == files.end() || !first->first.starts_with(top)) return nullptr;
    return std::make_unique<FakeFolderTree>(files, std::move(top));
}

}  // namespace bm::platform
