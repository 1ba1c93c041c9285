/*
 * Reads or writes a whole file as raw bytes in one call, turning any stream failure it detects
 * into an exception.
 */
#include "tools/tool_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace bm::tools {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Opening a directory can succeed on some platforms, so it is ruled out separately.
    if (!in || std::filesystem::is_directory(path)) throw std::runtime_error("can't read " + path.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first exposes errors in buffered writes.
    if (!out.flush()) throw std::runtime_error("can't write " + path.string());
}

}  // namespace bm::tools
