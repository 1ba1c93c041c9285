#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_writer.h"

namespace bm::test {

using Bytes = std::basic_string<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// An archive of files whose contents are their own names, so a hit tells where it came from.
inline Bytes ArchiveOf(const std::vector<std::string>& paths, std::string_view tag = {}) {
    std::vector<tools::ArchiveEntry> entries;
    for (const auto& path : paths) entries.push_back({path, ToBytes(std::string(tag) + path)});
    return tools::BuildArchive(entries);
}

}  // namespace bm::test
