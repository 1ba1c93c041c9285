#pragma once
#include <map>
#include <string>
#include <string_view>

#include "tools/string_table_source.h"

namespace bm::tools {

// The TSV form of a string table, UTF-8 text: a header row "key<TAB>eng<TAB>pol:CP1250...",
// one column per language, naming the code page its texts are written in after a colon
// (ISO-8859-1 when none is named); then one row per key with one text per language. Keys and
// language names are written in ISO-8859-1.
//
// Throws TsvError (or CodePageError for an unknown code page) naming the row and column of
// whatever cannot be converted.
StringTableSource SourceFromTsv(std::string_view text);

// The TSV of a table, keys in key-number order. `codePages` maps language names to the code page
// their texts are in; those languages carry it in the header, the others are read as ISO-8859-1.
std::string TsvFromSource(const StringTableSource& source, const std::map<std::string, std::string>& codePages);

}  // namespace bm::tools
