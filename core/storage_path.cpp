/*
 * Holds the text rules for storage paths: splitting them, swapping an extension and comparing
 * names, with no file access.
 */
#include "core/storage_path.h"

namespace bm::core {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

std::optional<std::vector<std::string_view>> StoragePathComponents(std::string_view path) {
    // With separators ruled out at both ends, no component can be empty: "a\b//c" gives a, b and
    // c.
    if (path.empty() || IsSeparator(path.front()) || IsSeparator(path.back())) return std::nullopt;
    std::vector<std::string_view> components;
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t end = pos;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        // A view into `path`, whose text must outlive the result.
        components.push_back(path.substr(pos, end - pos));
        while (end < path.size() && IsSeparator(path[end])) ++end;
        pos = end;
    }
    return components;
}

std::string ScriptSourceName(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = path.find_last_of("\\/");
    // A dot in a folder name is no extension: "a.b/c" gives "a.b/c.py", while "a/b.pyc" gives
    // "a/b.py".
    const bool hasExtension = dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
    return std::string(hasExtension ? path.substr(0, dot) : path).append(".py");
}

bool SameStorageName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace bm::core
