/*
 * Turns TSV text into rows of unescaped cells and back. Lines and cells are split on the raw
 * characters before escapes are undone, so an escaped tab or line feed stays inside its cell.
 */
#include "tools/string_tsv.h"

namespace bm::tools {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Unescape(std::string_view cell, std::size_t line, std::size_t column) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            out += cell[i];
            continue;
        }
        const std::string where = "row " + std::to_string(line) + ", column " + std::to_string(column);
        // Steps onto the character after the backslash; reaching the end means there is none.
        if (++i == cell.size()) throw TsvError(where + ": lone backslash at the end of the cell (write \\\\)");
        switch (cell[i]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '0': out += '\0'; break;
            case '\\': out += '\\'; break;
            default:
                throw TsvError(where + ": unknown escape \\" + std::string(1, cell[i]) +
                               " (known: \\n \\r \\t \\0 \\\\)");
        }
    }
    return out;
}

TsvRow ParseRow(std::string_view line, std::size_t number) {
    TsvRow row{number, {}};
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // The last cell runs to the end of the line. A trailing tab yields a final empty cell, and
        // a line without tabs yields one cell.
        const std::string_view cell = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
        row.cells.push_back(Unescape(cell, number, row.cells.size() + 1));
        if (tab == std::string_view::npos) return row;
        start = tab + 1;
    }
}

}  // namespace

std::vector<TsvRow> ParseTsv(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<TsvRow> rows;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before empty lines are dropped, so messages give the line's real place in the
        // file.
        ++number;
        // Done before the emptiness test, so that a blank CR LF line is skipped too.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) rows.push_back(ParseRow(line, number));
    }
    return rows;
}

std::string FormatTsvRow(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += '\t';
        // Escaping the backslash itself keeps a literal \n in a text from being read back as a
        // line feed.
        for (char c : cells[i]) {
            switch (c) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\0': out += "\\0"; break;
                case '\\': out += "\\\\"; break;
                default: out += c;
            }
        }
    }
    out += '\n';
    return out;
}

}  // namespace bm::tools
