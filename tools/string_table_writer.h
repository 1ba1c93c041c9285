#pragma once
#include "tools/string_table_source.h"

namespace bm::tools {

// Builds the bytes of "strings.bin": the header, the key index sorted as the host searches it,
// the language records, the text tables, then the keys and the texts, each text followed by a
// zero byte. Throws StringTableError for duplicate keys (ASCII case ignored), empty keys or keys
// with zero bytes, no language, empty, duplicate or over-long (over 31 bytes) language names,
// names with zero bytes, a language whose text count differs from the key count, or a table
// larger than 32-bit offsets reach.
ByteString BuildStringTable(const StringTableSource& source);

}  // namespace bm::tools
