#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bm::tools {

// A row of a TSV file with its line number (the first line is 1), for messages.
struct TsvRow {
    std::size_t line = 0;
    std::vector<std::string> cells;
};

class TsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Splits text into rows at line ends (LF or CR LF) and into cells at tabs, undoing the escapes
// \n, \r, \t, \0 and \\. Empty lines are skipped; a byte-order mark at the start is dropped.
// Throws TsvError naming the row and column of an unknown escape or a lone backslash.
std::vector<TsvRow> ParseTsv(std::string_view text);

// One line of TSV: the cells escaped so that ParseTsv gives them back, joined by tabs.
std::string FormatTsvRow(const std::vector<std::string>& cells);

}  // namespace bm::tools
