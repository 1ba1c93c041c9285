#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm::core {

// The components of a storage path: separated by '\\' or '/', runs of separators counting as
// one. None for an empty path or one with a leading or trailing separator.
std::optional<std::vector<std::string_view>> StoragePathComponents(std::string_view path);

// A module file's path with the extension ".py" in place of its own: the source beside it.
std::string ScriptSourceName(std::string_view path);

// ASCII letters compared without regard to case; other bytes as they are.
bool SameStorageName(std::string_view a, std::string_view b);

}  // namespace bm::core
