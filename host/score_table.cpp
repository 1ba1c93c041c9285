#include "host/score_table.h"

#include <algorithm>
#include <limits>

namespace bm::host {

namespace {

std::uint8_t* EntryBytes(ScoreRecord& record, std::size_t entry) { return &record.bytes[entry * kScoreEntrySize]; }

std::uint8_t* LastNameBytes(ScoreRecord& record) { return &record.bytes[kScoreLastNameOffset]; }

}  // namespace

void ScoreTable::gameScoreAdd(std::int32_t points) {
    // A 32-bit sum could wrap a huge score to a negative one and so lose it; the sum is taken in
    // 64 bits and held inside the score's range instead.
    const std::int64_t sum = std::int64_t{currentScore_} + points;
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    currentScore_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kHighest));
}

std::int32_t ScoreTable::bestPlace() {
    const auto score = static_cast<std::uint32_t>(currentScore_);
    std::int32_t place = kNoScorePlace;
    for (std::size_t entry = kScoreEntryCount; entry-- > 0;) {
        if (score < static_cast<std::uint32_t>(record_.entryScore(entry))) break;
        if (entry + 1 < kScoreEntryCount) {
            std::copy_n(EntryBytes(record_, entry), kScoreEntrySize, EntryBytes(record_, entry + 1));
        }
        // All 8 bytes of the last name, as stored.
        std::copy_n(LastNameBytes(record_), kScoreNameSize, EntryBytes(record_, entry));
        record_.setEntryScore(entry, currentScore_);
        place = static_cast<std::int32_t>(entry);
    }
    return place;
}

bool ScoreTable::setName(std::uint32_t place, std::string_view name) {
    if (place >= kScoreEntryCount) return false;
    record_.setEntryName(place, name.substr(0, std::min(name.find('\0'), kScoreNameSize)));
    std::copy_n(EntryBytes(record_, place), kScoreNameSize, LastNameBytes(record_));
    return true;
}

std::array<ScoreListing, kScoreEntryCount> ScoreTable::listing() const {
    std::array<ScoreListing, kScoreEntryCount> lines;
    for (std::size_t entry = 0; entry < kScoreEntryCount; ++entry) {
        lines[entry] = {record_.entryName(entry), std::to_string(record_.entryScore(entry))};
    }
    return lines;
}

}  // namespace bm::host
