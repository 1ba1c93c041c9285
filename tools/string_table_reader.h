#pragma once
#include <cstdint>
#include <span>

#include "tools/string_table_source.h"

namespace bm::tools {

// Reads a table back through the host's own loader, keys in key-number order. Throws
// StringTableError when the bytes do not load.
StringTableSource ReadStringTable(std::span<const std::uint8_t> bytes);

}  // namespace bm::tools
