#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace bm::core {

// The order of the key index: shorter keys first, then bytes compared unsigned with ASCII letters
// folded to lower case, up to the first difference or a zero byte. Negative, zero or positive.
int CompareKeys(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// The localized texts of "strings.bin", read in place from the archive's bytes.
//
// Loading checks every header field, key entry, language record and text entry against the
// bytes, so later lookups never leave them: a table whose entries point outside its bytes, or
// whose texts are not followed by a zero byte inside them, does not load.
class StringTable {
public:
    static constexpr std::size_t kHeaderSize = 24;
    static constexpr std::size_t kEntrySize = 8;
    static constexpr std::size_t kLanguageRecordSize = 32;

    // Loads a table from its bytes and selects the language by name (empty: language 0).
    // Fails, leaving no table loaded, when the bytes do not hold a table or no language matches.
    // The bytes are kept, not copied: they must outlive the table or the next load/close.
    bool load(std::span<const std::uint8_t> bytes, std::string_view language);
    void close();
    bool loaded() const;

    std::optional<std::uint32_t> findKey(std::span<const std::uint8_t> key) const;
    // The text of a key in the current language; the text is followed by a zero byte in the file.
    std::optional<std::span<const std::uint8_t>> text(std::span<const std::uint8_t> key) const;
    // Host-side lookup: the text as a zero-terminated string, or null.
    const char* textZ(std::string_view key) const;

    // LangIdSet's selection: empty selects language 0; false when nothing matches.
    bool selectLanguage(std::string_view name);
    std::uint32_t languageCount() const;
    // A name is the record's bytes up to its zero byte, or all 32 when the record has none.
    std::optional<std::string_view> languageName(std::uint32_t index) const;
    // Empty when no table is loaded.
    std::string_view currentLanguageName() const;
    std::uint32_t currentLanguage() const { return current_; }

    // Walking the table in key-number order, as tools and checks do. 0 / nothing when not loaded.
    std::uint32_t keyCount() const;
    std::optional<std::span<const std::uint8_t>> key(std::uint32_t number) const;
    std::optional<std::span<const std::uint8_t>> textAt(std::uint32_t language, std::uint32_t number) const;

private:
    struct Header {
        std::uint32_t keyCount;
        std::uint32_t textTablesOffset;
        std::uint32_t languageCount;
        std::uint32_t languageTableOffset;
    };

    static std::optional<Header> ReadHeader(std::span<const std::uint8_t> bytes);
    bool entriesInside(std::size_t tableOffset, bool followedByZero) const;
    std::optional<std::uint32_t> findLanguage(std::string_view name) const;
    std::span<const std::uint8_t> entryBytes(std::size_t entryOffset) const;
    std::uint32_t readU32(std::size_t offset) const;

    std::span<const std::uint8_t> bytes_;
    Header header_{};
    bool loaded_ = false;
    std::uint32_t current_ = 0;
};

}  // namespace bm::core
