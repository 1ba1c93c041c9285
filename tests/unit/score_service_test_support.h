#pragma once
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/score_service.h"
#include "tests/unit/temp_folder.h"

namespace bm::test {

// Copies one of the test score libraries into a folder under the name the host looks for.
inline void InstallScoreService(const char* library, const TempFolder& folder) {
    std::filesystem::copy_file(library, folder / host::kScoreServiceFileName);
}

// The calls the test library logged, one per line.
inline std::vector<std::string> ServiceLogLines(const std::string& path) {
    std::istringstream text(ReadFileText(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

}  // namespace bm::test
