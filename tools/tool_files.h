#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace bm::tools {

// Whole-file reads and writes for the page tools; both throw std::runtime_error naming the file.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace bm::tools
