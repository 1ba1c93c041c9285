/*
 * Pins the byte layout of the score record and the key stream that scrambles it. The record is a
 * flat byte array: five 12-byte entries, each an 8-byte name and a masked score, then the last
 * name at byte 60 and a reserved word at byte 68. The layout tests write through the setters and
 * inspect the raw bytes as well as the getters, because a mistake made alike in setter and getter
 * would cancel out.
 */
#include "host/score_record.h"

#include <gtest/gtest.h>

namespace bm::host {
namespace {

// Reads a word lowest byte first on any host: 44 33 22 11 gives 0x11223344. The top byte is made
// unsigned before the shift, since as an int a byte from 0x80 up would run into the sign bit.
std::uint32_t StoredWord(const ScoreRecord& record, std::size_t offset) {
    return record.bytes[offset] | record.bytes[offset + 1] << 8 | record.bytes[offset + 2] << 16 |
           static_cast<std::uint32_t>(record.bytes[offset + 3]) << 24;
}

TEST(ScoreRecord, DefaultTable) {
    ScoreRecord record = ScoreRecord::Defaults();
    const std::int32_t scores[] = {25, 20, 15, 10, 5};
    for (std::size_t entry = 0; entry < kScoreEntryCount; ++entry) {
        EXPECT_EQ(record.entryName(entry), "Empty");
        EXPECT_EQ(record.entryScore(entry), scores[entry]);
        // The score follows the 8 name bytes, so entry 1 has its score at byte 20.
        EXPECT_EQ(StoredWord(record, entry * 12 + 8), static_cast<std::uint32_t>(scores[entry]) ^ ScoreMask);
    }
    // The explicit length 8 keeps the zeros in the string; without it the literal would end after
    // "Empty".
    EXPECT_EQ(std::string(record.bytes.begin(), record.bytes.begin() + 8), std::string("Empty\0\0\0", 8));
    EXPECT_EQ(record.lastName(), "");
    EXPECT_EQ(record.reserved(), 0u);
}

TEST(ScoreRecord, FieldsLieAtTheirOffsets) {
    ScoreRecord record;
    // Exactly eight bytes leave no room for a terminator, so the getter has to stop at the field's
    // end and not run into the score at byte 32.
    record.setEntryName(2, "Maximili");
    record.setEntryScore(2, -7);
    record.setLastName("Ann");
    record.setReserved(0x11223344);

    EXPECT_EQ(std::string(record.bytes.begin() + 24, record.bytes.begin() + 32), "Maximili");
    EXPECT_EQ(StoredWord(record, 32), static_cast<std::uint32_t>(-7) ^ ScoreMask);
    EXPECT_EQ(std::string(record.bytes.begin() + 60, record.bytes.begin() + 68), std::string("Ann\0\0\0\0\0", 8));
    EXPECT_EQ(StoredWord(record, 68), 0x11223344u);

    EXPECT_EQ(record.entryName(2), "Maximili");
    EXPECT_EQ(record.entryScore(2), -7);
    EXPECT_EQ(record.lastName(), "Ann");
    EXPECT_EQ(record.reserved(), 0x11223344u);
}

TEST(ScoreRecord, NamesAreCutToEightBytesAndPaddedWithZeros) {
    ScoreRecord record;
    record.setEntryName(4, "Bartholomew");
    EXPECT_EQ(record.entryName(4), "Bartholo");
    // The shorter name must also wipe what "Bartholo" left in bytes 50 to 55.
    record.setEntryName(4, "Al");
    EXPECT_EQ(std::string(record.bytes.begin() + 48, record.bytes.begin() + 56), std::string("Al\0\0\0\0\0\0", 8));
    record.setLastName("Wilhelmina");
    EXPECT_EQ(record.lastName(), "Wilhelmi");
    EXPECT_EQ(record.reserved(), 0u);  // the cut name stays out of the reserved bytes
}

TEST(ScoreRecord, ExtremeScoresRoundTrip) {
    ScoreRecord record;
    for (std::int32_t score : {INT32_MIN, -1, 0, INT32_MAX}) {
        record.setEntryScore(0, score);
        EXPECT_EQ(record.entryScore(0), score);
    }
}

TEST(ScoreRecord, ResetEntriesKeepsLastNameAndReserved) {
    ScoreRecord record;
    for (std::size_t entry = 0; entry < kScoreEntryCount; ++entry) {
        record.setEntryName(entry, "Winner");
        record.setEntryScore(entry, 1000);
    }
    record.setLastName("Zed");
    record.setReserved(0xdeadbeef);
    record.resetEntries();

    // Comparing whole records also shows stray changes between the fields.
    ScoreRecord expected = ScoreRecord::Defaults();
    expected.setLastName("Zed");
    expected.setReserved(0xdeadbeef);
    EXPECT_EQ(record, expected);
}

TEST(Scramble, XorsWithTheLowByteOfARotatingKey) {
    // Scrambling zeros leaves the bare key stream, where byte i is the low byte of the key rotated
    // left by i bits.
    std::array<std::uint8_t, 40> bytes{};
    Scramble(bytes);
    EXPECT_EQ(bytes[0], kScoreScrambleKey & 0xff);
    EXPECT_EQ(bytes[8], kScoreScrambleKey >> 24);               // rotated left by 8
    EXPECT_EQ(bytes[24], (kScoreScrambleKey >> 8) & 0xff);      // rotated left by 24
    EXPECT_EQ(bytes[32], bytes[0]);                             // a full turn of the key
    EXPECT_EQ(bytes[1], ((kScoreScrambleKey << 1) | (kScoreScrambleKey >> 31)) & 0xff);
}

TEST(Scramble, IsItsOwnInverse) {
    ScoreRecord record = ScoreRecord::Defaults();
    record.setLastName("Player");
    auto bytes = record.bytes;
    Scramble(bytes);
    // Without this check, a Scramble that changed nothing would pass as its own inverse.
    EXPECT_NE(bytes, record.bytes);
    Scramble(bytes);
    EXPECT_EQ(bytes, record.bytes);
}

}  // namespace
}  // namespace bm::host
