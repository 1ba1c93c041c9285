// Feeds arbitrary bytes to the archive lookup: the first byte gives the length of a path taken
// from the bytes after it, the rest is the archive. Every hit must lie inside the archive.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/storage_archive.h"
#include "platform/mapped_region.h"
#include "tools/archive_listing.h"

namespace {

void CheckFind(const bm::core::StorageArchive& archive, std::string_view path) {
    bm::core::StorageFile file;
    if (!archive.find(path, file)) return;
    const auto bytes = archive.bytes();
    if (file.data < bytes.data() || file.data + file.size > bytes.data() + bytes.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t pathLength = std::min<std::size_t>(data[0], size - 1);
    const std::string path(reinterpret_cast<const char*>(data + 1), pathLength);
    const std::basic_string<std::uint8_t> archiveBytes(data + 1 + pathLength, data + size);

    bm::core::StorageArchive archive;
    if (!archive.open(std::make_unique<bm::platform::BufferRegion>(archiveBytes))) return 0;
    CheckFind(archive, path);
    for (const char* fixed : {"Main.pyo", "Lib\\Main.pyo", "strings.bin", "a/b/c"}) CheckFind(archive, fixed);
    for (const auto& listed : bm::tools::ListArchive(archive.bytes())) CheckFind(archive, listed.path);
    return 0;
}
