/*
 * Converts between TSV text and a StringTableSource, in both directions. Going in, the text is
 * checked as UTF-8 and split into rows, and the header decides which code page each column is
 * encoded in. Going out, the language names are decoded first, because the code pages are looked
 * up by them, and then one row is formatted per key. Language i, its code page and cell i + 1 of a
 * row belong together throughout.
 */
#include "tools/string_table_tsv.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "tools/code_page.h"
#include "tools/string_tsv.h"

namespace bm::tools {

namespace {

constexpr char kCodePageSeparator = ':';

// What one header cell says about its language; codePage is null only while ReadHeader is still
// filling the column in.
struct LanguageColumn {
    std::string name;
    std::unique_ptr<CodePage> codePage;
};

std::string Where(std::size_t row, std::size_t column) {
    return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

// Validates by encoding UTF-8 to UTF-8 and dropping the result. It runs on the raw text before any
// splitting, so later steps can take every cell as UTF-8.
void CheckUtf8(std::string_view text) {
    CodePage utf8("UTF-8");
    std::size_t failedAt = 0;
    if (utf8.encode(text, failedAt)) return;
    // The row is one more than the line feeds before the bad byte: in "key\nx" with the failure at
    // offset 4, one precedes it, giving row 2.
    const auto row = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(failedAt), '\n');
    throw TsvError("row " + std::to_string(row) + ": not valid UTF-8");
}

ByteString Encode(CodePage& codePage, const std::string& cell, const std::string& where) {
    std::size_t failedAt = 0;
    auto bytes = codePage.encode(cell, failedAt);
    if (!bytes) {
        throw TsvError(where + ": character " + CodePointName(cell, failedAt) + " cannot be written in " +
                       codePage.name());
    }
    return *bytes;
}

std::vector<LanguageColumn> ReadHeader(const TsvRow& header) {
    // front() needs at least one cell, which ParseRow gives even for a row without tabs.
    if (header.cells.front() != "key") {
        throw TsvError("row " + std::to_string(header.line) + ": the header must start with the cell \"key\"");
    }
    if (header.cells.size() < 2) throw TsvError("row " + std::to_string(header.line) + ": the header names no language");
    std::vector<LanguageColumn> columns;
    for (std::size_t i = 1; i < header.cells.size(); ++i) {
        const std::string& cell = header.cells[i];
        const std::size_t colon = cell.find(kCodePageSeparator);
        // The first colon splits the cell: "pol:CP1250" gives the name "pol" and the code page
        // "CP1250". Without a colon, substr(0, npos) below takes the whole cell as the name.
        const std::string codePage = colon == std::string::npos ? std::string(kDefaultCodePage) : cell.substr(colon + 1);
        columns.push_back({cell.substr(0, colon), nullptr});
        try {
            columns.back().codePage = std::make_unique<CodePage>(codePage);
        } catch (const CodePageError& e) {
            // Rethrown as a TsvError so that the message carries the position; cell index 1 is
            // column 2 to the reader.
            throw TsvError(Where(header.line, i + 1) + ": " + e.what());
        }
    }
    return columns;
}

std::string Decode(CodePage& codePage, const ByteString& bytes, const std::string& where) {
    std::size_t failedAt = 0;
    auto text = codePage.decode({bytes.data(), bytes.size()}, failedAt);
    if (!text) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", bytes[failedAt]);
        throw TsvError(where + ": byte " + byte + " is not a character of " + codePage.name());
    }
    return *text;
}

}  // namespace

StringTableSource SourceFromTsv(std::string_view text) {
    CheckUtf8(text);
    const auto rows = ParseTsv(text);
    if (rows.empty()) throw TsvError("empty file: the first row must be the header \"key<TAB>language...\"");
    auto columns = ReadHeader(rows.front());
    CodePage latin1{std::string(kDefaultCodePage)};

    StringTableSource source;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The key column comes first and messages count from 1, so language 0 stands in cell 1 and
        // is reported as column 2.
        source.languages.push_back({Encode(latin1, columns[i].name, Where(rows.front().line, i + 2)), {}});
    }
    for (auto row = rows.begin() + 1; row != rows.end(); ++row) {
        // The loop below indexes cells by language, so each row must be exactly as wide as the
        // header. With two languages that is 3 cells; a trailing tab counts as one more, empty
        // cell.
        if (row->cells.size() != columns.size() + 1) {
            throw TsvError("row " + std::to_string(row->line) + " has " + std::to_string(row->cells.size()) +
                           " cells; the header has " + std::to_string(columns.size() + 1));
        }
        source.keys.push_back(Encode(latin1, row->cells[0], Where(row->line, 1) + " (key)"));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string where = Where(row->line, i + 2) + " (" + columns[i].name + ")";
            source.languages[i].texts.push_back(Encode(*columns[i].codePage, row->cells[i + 1], where));
        }
    }
    return source;
}

std::string TsvFromSource(const StringTableSource& source, const std::map<std::string, std::string>& codePages) {
    CodePage latin1{std::string(kDefaultCodePage)};
    std::vector<std::string> names;
    for (const auto& language : source.languages) {
        names.push_back(Decode(latin1, language.name, "language name"));
        // SourceFromTsv would take everything after the colon for a code page, so such a name
        // could not be read back.
        if (names.back().find(kCodePageSeparator) != std::string::npos) {
            throw TsvError("language name \"" + names.back() + "\" cannot be written in a TSV header");
        }
    }
    for (const auto& [name, codePage] : codePages) {
        // Names must match exactly, case included. An unmatched one is an error, since its code
        // page would otherwise go unused without notice.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            throw TsvError("the table has no language \"" + name + "\" (code page " + codePage + ")");
        }
    }

    std::vector<std::string> header{"key"};
    std::vector<std::unique_ptr<CodePage>> languageCodePages;
    for (const auto& name : names) {
        auto given = codePages.find(name);
        header.push_back(given == codePages.end() ? name : name + kCodePageSeparator + given->second);
        languageCodePages.push_back(
            std::make_unique<CodePage>(given == codePages.end() ? std::string(kDefaultCodePage) : given->second));
    }

    std::string out = FormatTsvRow(header);
    // Each language must have a text for every key, as the texts are indexed by key number without
    // a check here.
    for (std::size_t number = 0; number < source.keys.size(); ++number) {
        const std::string key = Decode(latin1, source.keys[number], "key number " + std::to_string(number));
        std::vector<std::string> cells{key};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string where = "key \"" + key + "\", language " + names[i];
            cells.push_back(Decode(*languageCodePages[i], source.languages[i].texts[number], where));
        }
        out += FormatTsvRow(cells);
    }
    return out;
}

}  // namespace bm::tools
