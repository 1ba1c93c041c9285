#pragma once
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace bm::tools {

// What went wrong, in the tool's own words: the library's filesystem errors carry its function
// names and a generic prefix that mean nothing to someone packing a game.
inline std::string ToolErrorText(const std::exception& error) {
    if (const auto* fsError = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        const std::string path = fsError->path1().string();
        const std::string reason = fsError->code().message();
        return path.empty() ? reason : path + ": " + reason;
    }
    return error.what();
}

}  // namespace bm::tools
