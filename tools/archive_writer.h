#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bm::tools {

struct ArchiveEntry {
    std::string path;  // components separated by '/' or '\\'
    std::basic_string<std::uint8_t> bytes;
};

// Lays out a "stg2" version 1 archive holding the files, with every folder their paths name.
// Throws std::invalid_argument for an empty, "." or ".." component, a name used both as a file and as a
// folder, a name used twice (compared without regard to ASCII case), a name of more than 65,520
// bytes, or an archive that would exceed 4 GiB.
std::basic_string<std::uint8_t> BuildArchive(const std::vector<ArchiveEntry>& files);

}  // namespace bm::tools
