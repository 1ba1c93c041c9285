#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/score_record.h"

namespace bm::host {

// What HScoreBestPlace answers when the score does not enter the table.
inline constexpr std::int32_t kNoScorePlace = 2147483647;

// One line of the table as the scripts get it: the name and the score's decimal digits.
struct ScoreListing {
    std::string name;
    std::string score;
    bool operator==(const ScoreListing&) const = default;
};

// The host's own high-score table and the score of the game in progress, used when no score
// service is bound. A view over the settings' score record and the host's current score.
class ScoreTable {
public:
    ScoreTable(ScoreRecord& record, std::int32_t& currentScore) : record_(record), currentScore_(currentScore) {}

    void gameNew() { currentScore_ = 0; }
    // Adds the points; the score never drops below 0 and stops at the largest 32-bit score.
    void gameScoreAdd(std::int32_t points);
    std::int32_t gameScore() const { return currentScore_; }

    // Inserts the current score, scores compared as unsigned 32-bit: it goes above every entry it
    // equals or beats, with the last entered name, and the lowest entry falls out. Returns its
    // place, or kNoScorePlace. Each call inserts again.
    std::int32_t bestPlace();
    // Names entry `place` with the name's bytes up to the first zero, at most 8, and makes that
    // the last entered name. False, changing nothing, when place is not below kScoreEntryCount.
    bool setName(std::uint32_t place, std::string_view name);
    // The default entries again; the last entered name stays.
    void clear() { record_.resetEntries(); }
    std::array<ScoreListing, kScoreEntryCount> listing() const;

private:
    ScoreRecord& record_;
    std::int32_t& currentScore_;
};

}  // namespace bm::host
