#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bm::tools {

struct ListedFile {
    std::string path;  // components joined by '\\', as the game names them
    std::uint32_t size;
};

// Every file of an archive, walking its folders. Records that point outside the bytes and
// folders met again (a damaged archive can loop) are skipped, and so is every record met again
// or whose name is longer than its folder's entry size allows, so a damaged count is harmless.
std::vector<ListedFile> ListArchive(std::span<const std::uint8_t> archive);

}  // namespace bm::tools
