#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace bm::gamelib {

// The localized texts of "strings.bin", read in place from the archive's bytes.
class StringTable {
public:
    // Loads a table from its bytes and selects the language by name (empty: language 0).
    // Fails, leaving no table loaded, when the bytes do not hold a table or no language matches.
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
    std::optional<std::string_view> languageName(std::uint32_t index) const;
    // Empty when no table is loaded.
    std::string_view currentLanguageName() const;
};

}  // namespace bm::gamelib
