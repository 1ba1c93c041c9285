#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bm::host {

inline constexpr std::size_t kScoreRecordSize = 72;
inline constexpr std::size_t kScoreEntryCount = 5;
inline constexpr std::size_t kScoreNameSize = 8;
// The longest name the scripts let a player type (HScoreNameLen), one short of the stored field.
inline constexpr std::size_t kScoreTypedNameLength = 7;
inline constexpr std::size_t kScoreEntrySize = 12;
inline constexpr std::size_t kScoreLastNameOffset = 60;
inline constexpr std::size_t kScoreReservedOffset = 68;

// Scores are stored XOR-ed with this, so that a plain number is not visible in the record.
inline constexpr std::uint32_t ScoreMask = 0x5D2C8E37;
// The key of Scramble for the record's first byte.
inline constexpr std::uint32_t kScoreScrambleKey = 0xA3E1F46B;

// XORs byte i with the low byte of the key, the key rotated left by one bit after each byte and
// starting at kScoreScrambleKey. Applying it twice restores the bytes.
void Scramble(std::span<std::uint8_t> bytes);

// The high-score table as stored: five entries of a name (8 bytes, zero-padded, no terminator
// when 8 long) and a signed 32-bit little-endian score XOR-ed with ScoreMask; then the last
// entered name (8 bytes, zero-padded) and 4 reserved bytes that are kept as found.
// Entry indices run from 0 to kScoreEntryCount - 1.
struct ScoreRecord {
    std::array<std::uint8_t, kScoreRecordSize> bytes{};

    // The default table: five entries "Empty" scoring 25, 20, 15, 10 and 5; no last name.
    static ScoreRecord Defaults();
    // Puts the default table's five entries back; the last name and reserved bytes stay.
    void resetEntries();

    // Names are the bytes up to the first zero; a longer name is cut to 8 bytes when set.
    std::string entryName(std::size_t entry) const;
    void setEntryName(std::size_t entry, std::string_view name);
    std::int32_t entryScore(std::size_t entry) const;
    void setEntryScore(std::size_t entry, std::int32_t score);
    std::string lastName() const;
    void setLastName(std::string_view name);
    std::uint32_t reserved() const;
    void setReserved(std::uint32_t value);

    bool operator==(const ScoreRecord&) const = default;
};

}  // namespace bm::host
