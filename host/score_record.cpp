/*
 * Reads and writes the high-score table directly in its 72 stored bytes, with no decoded copy to
 * keep in step. The entry accessors find their place through EntryOffset, and the name helpers
 * serve both the entries and the last name. Scramble works on any byte span and is not applied by
 * the accessors.
 */
#include "host/score_record.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "platform/little_endian.h"

namespace bm::host {

namespace {

// The score follows the name within an entry, so entry 2 has its score at 2 * 12 + 8 = 32.
constexpr std::size_t kScoreValueOffset = kScoreNameSize;
constexpr std::string_view kDefaultEntryName = "Empty";
constexpr std::array<std::int32_t, kScoreEntryCount> kDefaultScores = {25, 20, 15, 10, 5};

std::string ReadName(const std::uint8_t* field) {
    // Without a zero the search stops at the field's end, so an 8-byte name never runs on into the
    // score.
    const std::uint8_t* end = std::find(field, field + kScoreNameSize, 0);
    return std::string(field, end);
}

void WriteName(std::uint8_t* field, std::string_view name) {
    std::size_t length = std::min(name.size(), kScoreNameSize);
    std::copy_n(name.data(), length, field);
    // Clears the tail of a longer old name. Records compare byte by byte, so leftovers would make
    // equal names differ.
    std::fill(field + length, field + kScoreNameSize, 0);
}

std::size_t EntryOffset(std::size_t entry) {
    // Index 5 would give offset 60, the last name's field.
    assert(entry < kScoreEntryCount);
    return entry * kScoreEntrySize;
}

}  // namespace

void Scramble(std::span<std::uint8_t> bytes) {
    std::uint32_t key = kScoreScrambleKey;
    for (std::uint8_t& byte : bytes) {
        byte ^= static_cast<std::uint8_t>(key);
        // The low bytes used begin 0x6B, 0xD7. Each call starts the key afresh, so data must be
        // passed whole, not in pieces.
        key = std::rotl(key, 1);
    }
}

ScoreRecord ScoreRecord::Defaults() {
    ScoreRecord record;
    record.resetEntries();
    return record;
}

void ScoreRecord::resetEntries() {
    for (std::size_t entry = 0; entry < kScoreEntryCount; ++entry) {
        setEntryName(entry, kDefaultEntryName);
        setEntryScore(entry, kDefaultScores[entry]);
    }
}

std::string ScoreRecord::entryName(std::size_t entry) const { return ReadName(&bytes[EntryOffset(entry)]); }

void ScoreRecord::setEntryName(std::size_t entry, std::string_view name) {
    WriteName(&bytes[EntryOffset(entry)], name);
}

std::int32_t ScoreRecord::entryScore(std::size_t entry) const {
    // Zeroed bytes read as 0x5D2C8E37, not 0; a stored score of 0 is the mask itself.
    return static_cast<std::int32_t>(platform::LoadLe32(&bytes[EntryOffset(entry) + kScoreValueOffset]) ^ ScoreMask);
}

void ScoreRecord::setEntryScore(std::size_t entry, std::int32_t score) {
    platform::StoreLe32(&bytes[EntryOffset(entry) + kScoreValueOffset], static_cast<std::uint32_t>(score) ^ ScoreMask);
}

std::string ScoreRecord::lastName() const { return ReadName(&bytes[kScoreLastNameOffset]); }

void ScoreRecord::setLastName(std::string_view name) { WriteName(&bytes[kScoreLastNameOffset], name); }

std::uint32_t ScoreRecord::reserved() const { return platform::LoadLe32(&bytes[kScoreReservedOffset]); }

void ScoreRecord::setReserved(std::uint32_t value) { platform::StoreLe32(&bytes[kScoreReservedOffset], value); }

}  // namespace bm::host
