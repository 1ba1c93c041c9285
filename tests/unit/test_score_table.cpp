/*
 * Exercises ScoreTable, which works by reference on the caller's record and current score, so the
 * tests read its effects from those two. A game goes through gameNew, gameScoreAdd and then
 * bestPlace, which inserts the current score under the record's last name and returns its place,
 * or kNoScorePlace if it is too small. A name set afterwards replaces both the entry's name and
 * the last name, and clear resets the entries but leaves the last name for the next game.
 */
#include "host/score_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace bm::host {
namespace {

using Scores = std::array<std::int32_t, kScoreEntryCount>;

constexpr std::int32_t kMaxScore = std::numeric_limits<std::int32_t>::max();

// A table with the given scores, entries named "E0" to "E4", and a last name.
ScoreRecord TableOf(const Scores& scores, std::string_view lastName = "Ann") {
    ScoreRecord record;
    for (std::size_t entry = 0; entry < kScoreEntryCount; ++entry) {
        // The number in the name is the entry's first place, so after an insertion the names show
        // which entries moved and which one dropped out.
        record.setEntryName(entry, "E" + std::to_string(entry));
        record.setEntryScore(entry, scores[entry]);
    }
    record.setLastName(lastName);
    return record;
}

Scores ScoresOf(const ScoreRecord& record) {
    Scores scores{};
    for (std::size_t entry = 0; entry < kScoreEntryCount; ++entry) scores[entry] = record.entryScore(entry);
    return scores;
}

std::array<std::string, kScoreEntryCount> NamesOf(const ScoreRecord& record) {
    std::array<std::string, kScoreEntryCount> names;
    for (std::size_t entry = 0; entry < kScoreEntryCount; ++entry) names[entry] = record.entryName(entry);
    return names;
}

// One insertion into a table: the entries before it, the score offered, the place returned, and
// the scores and names afterwards.
struct BestPlaceCase {
    const char* what;
    Scores before;
    std::int32_t score;
    std::int32_t place;
    Scores after;
    std::array<std::string, kScoreEntryCount> names;
};

// GoogleTest finds this by argument type and shows the text in its output; without it a failing
// case would be printed as raw bytes.
void PrintTo(const BestPlaceCase& c, std::ostream* os) { *os << c.what; }

class BestPlaceTest : public ::testing::TestWithParam<BestPlaceCase> {};

TEST_P(BestPlaceTest, InsertsTheScoreWithTheLastName) {
    const BestPlaceCase& c = GetParam();
    ScoreRecord record = TableOf(c.before);
    std::int32_t current = c.score;
    // The table object is a temporary, but its changes stay in `record`.
    EXPECT_EQ(ScoreTable(record, current).bestPlace(), c.place);
    EXPECT_EQ(ScoresOf(record), c.after);
    EXPECT_EQ(NamesOf(record), c.names);
    EXPECT_EQ(record.lastName(), "Ann");
    // Inserting leaves the current score as it was; only gameNew and gameScoreAdd change it in
    // these tests.
    EXPECT_EQ(current, c.score);
}

// The score takes the place of the first entry that is not greater, and the entries from there on
// move down by one. With 12, the entries 25, 20 and 15 are greater, so it lands at place 3, 10
// moves to place 4 and 5 drops out. A score of 5 leaves the numbers as they were, and only the
// name "Ann" shows that it replaced the last entry. Entries compare as unsigned: -1 acts as
// 4294967295, so 30 stays below it at place 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestPlaceTest,
    ::testing::Values(
        BestPlaceCase{"12 enters below 15", {25, 20, 15, 10, 5}, 12, 3, {25, 20, 15, 12, 10},
                      {"E0", "E1", "E2", "Ann", "E3"}},
        BestPlaceCase{"an equal score ranks above", {25, 20, 15, 10, 5}, 15, 2, {25, 20, 15, 15, 10},
                      {"E0", "E1", "Ann", "E2", "E3"}},
        BestPlaceCase{"equal to the last entry", {25, 20, 15, 10, 5}, 5, 4, {25, 20, 15, 10, 5},
                      {"E0", "E1", "E2", "E3", "Ann"}},
        BestPlaceCase{"a new best", {25, 20, 15, 10, 5}, 100, 0, {100, 25, 20, 15, 10},
                      {"Ann", "E0", "E1", "E2", "E3"}},
        BestPlaceCase{"too small", {25, 20, 15, 10, 5}, 4, kNoScorePlace, {25, 20, 15, 10, 5},
                      {"E0", "E1", "E2", "E3", "E4"}},
        BestPlaceCase{"zero never beats a positive entry", {25, 20, 15, 10, 1}, 0, kNoScorePlace,
                      {25, 20, 15, 10, 1}, {"E0", "E1", "E2", "E3", "E4"}},
        BestPlaceCase{"a negative entry counts as huge", {-1, 20, 15, 10, 5}, 30, 1, {-1, 30, 20, 15, 10},
                      {"E0", "Ann", "E1", "E2", "E3"}},
        BestPlaceCase{"the largest score", {25, 20, 15, 10, 5}, kMaxScore, 0, {kMaxScore, 25, 20, 15, 10},
                      {"Ann", "E0", "E1", "E2", "E3"}}));

// The call is not idempotent. The second 12 equals the one at place 3, goes above it and pushes it
// to place 4, and 10 drops out, so a game should ask for its place once.
TEST(ScoreTable, EveryBestPlaceInsertsAgain) {
    ScoreRecord record = ScoreRecord::Defaults();
    std::int32_t current = 12;
    ScoreTable table(record, current);
    EXPECT_EQ(table.bestPlace(), 3);
    EXPECT_EQ(table.bestPlace(), 3);
    EXPECT_EQ(ScoresOf(record), (Scores{25, 20, 15, 12, 12}));
}

TEST(ScoreTable, BestPlaceCopiesAllEightBytesOfTheLastName) {
    ScoreRecord record = ScoreRecord::Defaults();
    // Bytes after the terminator, as a record read from the settings may hold them.
    const std::uint8_t lastName[kScoreNameSize] = {'A', 'l', 0, 'x', 'y', 0, 0, 'z'};
    // Written straight into the bytes, because setLastName would pad with zeros after "Al" and
    // there would be no leftovers to copy.
    std::copy(std::begin(lastName), std::end(lastName), record.bytes.begin() + kScoreLastNameOffset);
    std::int32_t current = 30;
    ScoreTable(record, current).bestPlace();
    EXPECT_TRUE(std::equal(record.bytes.begin(), record.bytes.begin() + kScoreNameSize, std::begin(lastName)));
    // The getter stops at the first zero, although the bytes behind it were copied as well.
    EXPECT_EQ(record.entryName(0), "Al");
}

TEST(ScoreTable, BestPlaceKeepsAnEightCharacterName) {
    ScoreRecord record = ScoreRecord::Defaults();
    record.setLastName("Wilhelmi");
    std::int32_t current = 30;
    ScoreTable(record, current).bestPlace();
    EXPECT_EQ(record.entryName(0), "Wilhelmi");
    // The former best entry has moved down intact, so the name without a terminator did not spill
    // into its neighbour.
    EXPECT_EQ(record.entryName(1), "Empty");
}

struct AddCase {
    std::int32_t current;
    std::int32_t points;
    std::int32_t expected;
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.current << " + " << c.points; }

class GameScoreAddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(GameScoreAddTest, NeverDropsBelowZeroNorWraps) {
    ScoreRecord record;
    std::int32_t current = GetParam().current;
    // The record plays no part here; adding points changes only the current score.
    ScoreTable(record, current).gameScoreAdd(GetParam().points);
    EXPECT_EQ(current, GetParam().expected);
}

// The sum is held between 0 and the largest 32-bit value. 20 - 50 gives 0, and so does 5 plus the
// smallest integer. 2147483637 + 100 does not fit in 32 bits and ends at 2147483647, so the sum
// cannot simply be formed in that type and checked afterwards.
INSTANTIATE_TEST_SUITE_P(Cases, GameScoreAddTest,
                         ::testing::Values(AddCase{0, 12, 12}, AddCase{20, -50, 0}, AddCase{10, -10, 0},
                                           AddCase{10, -9, 1},
                                           AddCase{5, std::numeric_limits<std::int32_t>::min(), 0},
                                           AddCase{kMaxScore - 10, 10, kMaxScore},
                                           AddCase{kMaxScore - 10, 100, kMaxScore},
                                           AddCase{kMaxScore, kMaxScore, kMaxScore}));

TEST(ScoreTable, GameNewStartsAtZero) {
    ScoreRecord record;
    // A score left over from an earlier game, which gameNew has to discard.
    std::int32_t current = 40;
    ScoreTable table(record, current);
    table.gameNew();
    EXPECT_EQ(table.gameScore(), 0);
    table.gameScoreAdd(7);
    EXPECT_EQ(table.gameScore(), 7);
}

struct NameCase {
    std::string name;
    std::string stored;  // all 8 bytes of the entry's name
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class NameSetTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameSetTest, StoresAtMostEightBytesUpToAZeroAndMakesThemTheLastName) {
    ScoreRecord record = TableOf({25, 20, 15, 10, 5}, "Previous");
    // Eight letters fill the field, as "Previous" does for the last name, so a shorter name that
    // is not padded leaves visible remains: "Bob" would be followed by letters of "LongName".
    record.setEntryName(2, "LongName");
    std::int32_t current = 0;
    ASSERT_TRUE(ScoreTable(record, current).setName(2, GetParam().name));
    // The raw bytes are compared, since the getters stop at the first zero and would hide such
    // remains.
    const auto entry = record.bytes.begin() + 2 * kScoreEntrySize;
    const auto last = record.bytes.begin() + kScoreLastNameOffset;
    EXPECT_EQ(std::string(entry, entry + kScoreNameSize), GetParam().stored);
    EXPECT_EQ(std::string(last, last + kScoreNameSize), GetParam().stored);
    EXPECT_EQ(record.entryScore(2), 15);
}

// An empty name is accepted and clears both fields. The string with an inner zero needs its
// explicit length 6 to reach setName whole; it is then cut to "Al". Bytes above 0x7F are stored as
// they are, without any conversion.
INSTANTIATE_TEST_SUITE_P(Cases, NameSetTest,
                         ::testing::Values(NameCase{"Bob", std::string("Bob\0\0\0\0\0", 8)},
                                           NameCase{"", std::string(8, '\0')},
                                           NameCase{"Maximili", "Maximili"},
                                           NameCase{"Bartholomew", "Bartholo"},
                                           NameCase{std::string("Al\0ice", 6), std::string("Al\0\0\0\0\0\0", 8)},
                                           NameCase{"\xE9t\xE9", std::string("\xE9t\xE9\0\0\0\0\0", 8)}));

// Places are unsigned, so a negative number handed over by a caller arrives as a huge one: -1
// becomes 0xFFFFFFFF. The single upper limit therefore refuses it too.
TEST(ScoreTable, NameSetRefusesPlacesFromFiveOn) {
    for (std::uint32_t place : {5u, 6u, 0x80000000u, 0xFFFFFFFFu}) {
        ScoreRecord record = TableOf({25, 20, 15, 10, 5});
        const ScoreRecord before = record;
        std::int32_t current = 0;
        EXPECT_FALSE(ScoreTable(record, current).setName(place, "Bob")) << place;
        // A refusal must come before any write, or the last name would change although no entry
        // did.
        EXPECT_EQ(record, before) << place;
    }
}

TEST(ScoreTable, ClearKeepsTheLastNameForTheNextPlace) {
    ScoreRecord record = TableOf({900, 800, 700, 600, 500}, "Zed");
    record.setReserved(0x01020304);
    std::int32_t current = 12;
    ScoreTable table(record, current);
    table.clear();
    EXPECT_EQ(ScoresOf(record), (Scores{25, 20, 15, 10, 5}));
    EXPECT_EQ(NamesOf(record),
              (std::array<std::string, kScoreEntryCount>{"Empty", "Empty", "Empty", "Empty", "Empty"}));
    EXPECT_EQ(record.reserved(), 0x01020304u);
    // The cleared table holds the default scores, so 12 now enters below 15, where the old table
    // ending in 500 would have refused it.
    EXPECT_EQ(table.bestPlace(), 3);
    EXPECT_EQ(record.entryName(3), "Zed");
}

// Lines come in table order. A negative score is listed with its sign, although bestPlace ranks it
// above every positive one.
TEST(ScoreTable, ListingGivesNamesAndDecimalScores) {
    ScoreRecord record = TableOf({25, 20, -7, 0, kMaxScore});
    record.setEntryName(1, "Wilhelmi");
    std::int32_t current = 0;
    const auto lines = ScoreTable(record, current).listing();
    const std::array<ScoreListing, kScoreEntryCount> expected = {{
        {"E0", "25"}, {"Wilhelmi", "20"}, {"E2", "-7"}, {"E3", "0"}, {"E4", "2147483647"},
    }};
    EXPECT_EQ(lines, expected);
}

TEST(ScoreTable, DefaultTableAfterTwelvePoints) {
    ScoreRecord record = ScoreRecord::Defaults();
    record.setLastName("player");
    // Without gameNew, the 12 points would make 111 and take place 0.
    std::int32_t current = 99;
    ScoreTable table(record, current);
    table.gameNew();
    table.gameScoreAdd(12);
    EXPECT_EQ(table.bestPlace(), 3);
    const std::array<ScoreListing, kScoreEntryCount> expected = {{
        {"Empty", "25"}, {"Empty", "20"}, {"Empty", "15"}, {"player", "12"}, {"Empty", "10"},
    }};
    EXPECT_EQ(table.listing(), expected);
}

}  // namespace
}  // namespace bm::host
