/*
 * Lays out a string table in memory from keys and texts. The source is checked in full first; then
 * every section's offset is computed from the counts, and the size is held within 32 bits before
 * anything is written. The fixed-size records go to the output while the variable-length bytes
 * collect in a DataArea, which is appended last. One sorted order of key numbers drives both the
 * key index and every text table, so the same position means the same key in all of them.
 */
#include "tools/string_table_writer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <numeric>
#include <span>

#include "core/string_table.h"

namespace bm::tools {

namespace {

using core::StringTable;

// One byte of the record is held back so that a name of full length still ends in a zero.
constexpr std::size_t kMaxLanguageName = StringTable::kLanguageRecordSize - 1;
// Not read by the host; names the file for people looking at its bytes.
constexpr std::uint8_t kTag[8] = {'B', 'M', 'S', 'T', 1, 0, 0, 0};

std::span<const std::uint8_t> View(const ByteString& s) { return {s.data(), s.size()}; }

bool HasZero(const ByteString& s) { return s.find(std::uint8_t{0}) != ByteString::npos; }

// Keys and names as they appear in messages: printable ASCII kept, other bytes as \xNN.
std::string Printable(const ByteString& bytes) {
    std::string out;
    for (std::uint8_t b : bytes) {
        // The backslash is escaped too, so a literal one cannot be mistaken for the start of an
        // escape: the bytes a\b come out as a\x5Cb.
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += static_cast<char>(b);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        }
    }
    return out;
}

void CheckKeys(const std::vector<ByteString>& keys) {
    for (const auto& key : keys) {
        if (key.empty()) throw StringTableError("empty key");
        if (HasZero(key)) throw StringTableError("key \"" + Printable(key) + "\" holds a zero byte");
    }
}

// Key numbers in index order; neighbours that compare equal are duplicates.
std::vector<std::size_t> KeyIndexOrder(const std::vector<ByteString>& keys) {
    // Holds key numbers, not keys, so that the texts can follow the same order: order[p] is the
    // number of the key at index position p. For keys "b", "a" it is {1, 0}.
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Uses the core's own comparison so that the sort order and the notion of equal keys come
        // from one place.
        return core::CompareKeys(View(keys[a]), View(keys[b])) < 0;
    });
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Sorting brings equal keys together, so comparing neighbours finds every duplicate.
        if (core::CompareKeys(View(keys[order[i - 1]]), View(keys[order[i]])) == 0) {
            throw StringTableError("duplicate key \"" + Printable(keys[order[i]]) + "\" (keys ignore case)");
        }
    }
    return order;
}

void CheckLanguages(const StringTableSource& source) {
    if (source.languages.empty()) throw StringTableError("a table needs at least one language");
    for (std::size_t i = 0; i < source.languages.size(); ++i) {
        const auto& language = source.languages[i];
        const std::string name = Printable(language.name);
        if (language.name.empty()) throw StringTableError("empty language name");
        if (HasZero(language.name)) throw StringTableError("language name \"" + name + "\" holds a zero byte");
        if (language.name.size() > kMaxLanguageName) {
            throw StringTableError("language name \"" + name + "\" is longer than 31 bytes");
        }
        // BuildStringTable indexes texts by key number and relies on this count.
        if (language.texts.size() != source.keys.size()) {
            throw StringTableError("language \"" + name + "\" has " + std::to_string(language.texts.size()) +
                                   " texts for " + std::to_string(source.keys.size()) + " keys");
        }
        // Compares only with earlier languages, which covers each pair once.
        for (std::size_t j = 0; j < i; ++j) {
            if (core::CompareKeys(View(source.languages[j].name), View(language.name)) == 0) {
                throw StringTableError("duplicate language name \"" + name + "\" (names ignore case)");
            }
        }
    }
}

// Writes the low 32 bits, least significant byte first: 0x1234 becomes 34 12 00 00. Higher bits
// are dropped, so callers must pass values that fit.
void AppendU32(ByteString& out, std::uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The keys and texts after the fixed-size part, and the offsets at which each one lands.
class DataArea {
public:
    explicit DataArea(std::uint64_t start) : start_(start) {}

    // Appends the bytes (and a zero byte when asked) and returns their offset in the file.
    std::uint64_t add(const ByteString& bytes, bool zeroAfter) {
        // Taken before appending, so it points at the first of the new bytes. With a start of 100
        // and 5 bytes held, the next item lands at 105.
        const std::uint64_t offset = start_ + bytes_.size();
        bytes_ += bytes;
        if (zeroAfter) bytes_.push_back(0);
        return offset;
    }
    const ByteString& bytes() const { return bytes_; }

private:
    std::uint64_t start_;
    ByteString bytes_;
};

// Must count what DataArea::add appends: keys bare, texts with one zero byte. Keys "a" and "bc"
// with one language's texts "x" and "" add 3 + 2 + 1 = 6 bytes.
std::uint64_t FileSize(const StringTableSource& source, std::uint64_t dataStart) {
    std::uint64_t size = dataStart;
    for (const auto& key : source.keys) size += key.size();
    for (const auto& language : source.languages) {
        for (const auto& text : language.texts) size += text.size() + 1;
    }
    return size;
}

}  // namespace

ByteString BuildStringTable(const StringTableSource& source) {
    CheckKeys(source.keys);
    const auto order = KeyIndexOrder(source.keys);
    CheckLanguages(source);

    const std::uint64_t keyCount = source.keys.size();
    const std::uint64_t languageCount = source.languages.size();
    // The sections follow each other without gaps, so each offset is the previous one plus that
    // section's size. The writes below must fill exactly these sizes in this order.
    const std::uint64_t languageTable = StringTable::kHeaderSize + keyCount * StringTable::kEntrySize;
    const std::uint64_t textTables = languageTable + languageCount * StringTable::kLanguageRecordSize;
    const std::uint64_t dataStart = textTables + languageCount * keyCount * StringTable::kEntrySize;
    const std::uint64_t fileSize = FileSize(source, dataStart);
    // No offset, length or count written below exceeds the file size, so this one check keeps
    // AppendU32 from truncating any of them.
    if (fileSize > std::numeric_limits<std::uint32_t>::max()) {
        throw StringTableError("the table would be larger than 4 GiB");
    }

    ByteString out(kTag, sizeof kTag);
    out.reserve(fileSize);
    AppendU32(out, keyCount);
    AppendU32(out, textTables);
    AppendU32(out, languageCount);
    AppendU32(out, languageTable);

    DataArea data(dataStart);
    for (std::size_t number : order) {
        // The offset and length are recorded now, though the bytes reach the output only at the
        // end.
        AppendU32(out, data.add(source.keys[number], false));
        AppendU32(out, source.keys[number].size());
    }
    for (const auto& language : source.languages) {
        ByteString record = language.name;
        // Pads the name with zeros to the fixed record size.
        record.resize(StringTable::kLanguageRecordSize, 0);
        out += record;
    }
    for (const auto& language : source.languages) {
        // Entry p of language l is number l * keyCount + p in this section: with 3 keys, position
        // 2 of language 1 is entry 5.
        for (std::size_t number : order) {
            AppendU32(out, data.add(language.texts[number], true));
            AppendU32(out, language.texts[number].size());
        }
    }
    // The output is now dataStart bytes long, which makes the offsets handed out by add() correct.
    out += data.bytes();
    return out;
}

}  // namespace bm::tools
