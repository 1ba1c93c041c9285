#include "core/string_table.h"
#include "platform/little_endian.h"

#include <algorithm>

namespace bm::core {

namespace {

constexpr std::uint8_t Fold(std::uint8_t b) {
    return (b >= 'A' && b <= 'Z') ? static_cast<std::uint8_t>(b + ('a' - 'A')) : b;
}

// Bytes compared unsigned with ASCII letters folded, stopping at the first difference or at a
// zero byte, which ends both strings alike.
int CompareFolded(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const int fa = Fold(a[i]);
        const int fb = Fold(b[i]);
        if (fa != fb) return fa - fb;
        if (fa == 0) return 0;
    }
    return 0;
}

std::span<const std::uint8_t> UpToZero(std::span<const std::uint8_t> bytes) {
    // Without a zero byte the whole range is taken, as for a name that fills its record.
    return bytes.first(static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin()));
}

bool NamesEqual(std::span<const std::uint8_t> recordName, std::string_view wanted) {
    const auto* wantedBytes = reinterpret_cast<const std::uint8_t*>(wanted.data());
    return recordName.size() == wanted.size() &&
           CompareFolded(recordName.data(), wantedBytes, wanted.size()) == 0;
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return platform::LoadLe32(bytes.data() + offset);
}

// Whether `count` records of `recordSize` bytes starting at `offset` end inside `size` bytes,
// computed without overflow whatever the counts are.
bool BlockInside(std::uint64_t offset, std::uint64_t count, std::uint64_t recordSize, std::uint64_t size) {
    if (offset > size) return false;
    if (count == 0 || recordSize == 0) return true;
    // Dividing avoids a product that could wrap: 80 bytes left and 8-byte records allow 10
    // records, not 11.
    return count <= (size - offset) / recordSize;
}

}  // namespace

int CompareKeys(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    // Length decides before content, so "zz" sorts before "aaa". The key table has to be in this
    // order for findKey to work.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return CompareFolded(a.data(), b.data(), a.size());
}

std::optional<StringTable::Header> StringTable::ReadHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    Header header{ReadU32(bytes, 8), ReadU32(bytes, 12), ReadU32(bytes, 16), ReadU32(bytes, 20)};
    const std::uint64_t size = bytes.size();
    // A 64-bit product, as a large key count would wrap in 32 bits. It is the size of one
    // language's text table.
    const std::uint64_t tableSize = std::uint64_t{header.keyCount} * kEntrySize;
    if (!BlockInside(kHeaderSize, header.keyCount, kEntrySize, size)) return std::nullopt;
    if (!BlockInside(header.languageTableOffset, header.languageCount, kLanguageRecordSize, size)) return std::nullopt;
    if (!BlockInside(header.textTablesOffset, header.languageCount, tableSize, size)) return std::nullopt;
    return header;
}

bool StringTable::load(std::span<const std::uint8_t> bytes, std::string_view language) {
    // Closing first means a failed load leaves no table, not the previous one. `bytes` is not
    // copied and has to outlive the table's use.
    close();
    auto header = ReadHeader(bytes);
    if (!header) return false;
    bytes_ = bytes;
    header_ = *header;
    // Keys are read by their stored length and need no zero byte after them.
    bool inside = entriesInside(kHeaderSize, false);
    for (std::uint32_t i = 0; inside && i < header_.languageCount; ++i) {
        inside = entriesInside(header_.textTablesOffset + std::size_t{i} * header_.keyCount * kEntrySize, true);
    }
    // findLanguage works before `loaded_` is set because it reads `header_` directly;
    // languageCount() would still answer 0 here.
    auto selected = inside ? findLanguage(language) : std::nullopt;
    if (!selected) {
        close();
        return false;
    }
    current_ = *selected;
    loaded_ = true;
    return true;
}

// Texts must also be followed by their zero byte, so that host-side zero-terminated reads stop
// inside the bytes.
bool StringTable::entriesInside(std::size_t tableOffset, bool followedByZero) const {
    const std::uint64_t size = bytes_.size();
    for (std::uint32_t j = 0; j < header_.keyCount; ++j) {
        const std::size_t entry = tableOffset + std::size_t{j} * kEntrySize;
        // Added in 64 bits: offset 0xFFFFFFFF with length 2 gives 0x100000001, where 32 bits would
        // wrap to 1 and pass.
        const std::uint64_t end = std::uint64_t{readU32(entry)} + readU32(entry + 4);
        if (end + (followedByZero ? 1 : 0) > size) return false;
        if (followedByZero && bytes_[end] != 0) return false;
    }
    return true;
}

void StringTable::close() {
    bytes_ = {};
    header_ = {};
    loaded_ = false;
    current_ = 0;
}

bool StringTable::loaded() const { return loaded_; }

std::optional<std::uint32_t> StringTable::findKey(std::span<const std::uint8_t> key) const {
    std::uint32_t low = 0;
    std::uint32_t high = keyCount();
    // With 5 keys and number 3 wanted, the probes are 2, 4 and 3. A closed table has a key count
    // of 0 and skips the loop.
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const int order = CompareKeys(key, entryBytes(kHeaderSize + std::size_t{middle} * kEntrySize));
        if (order == 0) return middle;
        if (order < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return std::nullopt;
}

std::optional<std::span<const std::uint8_t>> StringTable::text(std::span<const std::uint8_t> key) const {
    auto number = findKey(key);
    if (!number) return std::nullopt;
    return textAt(current_, *number);
}

const char* StringTable::textZ(std::string_view key) const {
    auto found = text({reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
    // load() made sure of the zero byte after each text, so the pointer works as a C string. An
    // empty text gives "", while a missing key or a closed table gives null.
    return found ? reinterpret_cast<const char*>(found->data()) : nullptr;
}

bool StringTable::selectLanguage(std::string_view name) {
    if (!loaded_) return false;
    auto selected = findLanguage(name);
    if (!selected) return false;
    current_ = *selected;
    return true;
}

// A name is compared as the zero-terminated string it would be in C.
std::optional<std::uint32_t> StringTable::findLanguage(std::string_view name) const {
    if (header_.languageCount == 0) return std::nullopt;
    name = name.substr(0, name.find('\0'));
    // An empty name selects the first language. The count test above makes it fail for a table
    // with no languages, and load() with it.
    if (name.empty()) return 0;
    for (std::uint32_t i = 0; i < header_.languageCount; ++i) {
        auto record = bytes_.subspan(header_.languageTableOffset + std::size_t{i} * kLanguageRecordSize,
                                     kLanguageRecordSize);
        if (NamesEqual(UpToZero(record), name)) return i;
    }
    return std::nullopt;
}

std::uint32_t StringTable::languageCount() const { return loaded_ ? header_.languageCount : 0; }

std::optional<std::string_view> StringTable::languageName(std::uint32_t index) const {
    if (index >= languageCount()) return std::nullopt;
    auto record = bytes_.subspan(header_.languageTableOffset + std::size_t{index} * kLanguageRecordSize,
                                 kLanguageRecordSize);
    auto name = UpToZero(record);
    return std::string_view(reinterpret_cast<const char*>(name.data()), name.size());
}

std::string_view StringTable::currentLanguageName() const {
    return languageName(current_).value_or(std::string_view{});
}

std::uint32_t StringTable::keyCount() const { return loaded_ ? header_.keyCount : 0; }

std::optional<std::span<const std::uint8_t>> StringTable::key(std::uint32_t number) const {
    if (number >= keyCount()) return std::nullopt;
    return entryBytes(kHeaderSize + std::size_t{number} * kEntrySize);
}

std::optional<std::span<const std::uint8_t>> StringTable::textAt(std::uint32_t language, std::uint32_t number) const {
    if (language >= languageCount() || number >= keyCount()) return std::nullopt;
    // With 10 keys, text 3 of language 2 is entry 2 * 10 + 3 = 23 from the start of the text
    // tables.
    const std::size_t table = header_.textTablesOffset + std::size_t{language} * header_.keyCount * kEntrySize;
    return entryBytes(table + std::size_t{number} * kEntrySize);
}

std::span<const std::uint8_t> StringTable::entryBytes(std::size_t entryOffset) const {
    // An entry is an offset from the start of the bytes, then a length. Neither is checked here,
    // so the entry must be one that load() has passed.
    return bytes_.subspan(readU32(entryOffset), readU32(entryOffset + 4));
}

std::uint32_t StringTable::readU32(std::size_t offset) const { return ReadU32(bytes_, offset); }

}  // namespace bm::core
