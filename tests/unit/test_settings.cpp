/*
 * Checks how settings records are saved to and loaded from a registry key holding the values Game,
 * Snd, Gfx and Score. Most tests save CustomRecords, damage one stored value, load into records
 * with known contents and compare the whole result. A bad Game, Snd or Gfx value leaves its record
 * as it was before the load, while a bad Score value resets the score entries but keeps the last
 * name and reserved field. The final test repeats a save and load through a registry file instead
 * of memory.
 */
#include "host/settings.h"

#include <gtest/gtest.h>

#include <ostream>

#include "host/host_checksum.h"
#include "platform/memory_registry.h"
#include "platform/posix/file_registry.h"
#include "temp_folder.h"

namespace bm::host {
namespace {

using platform::RegistryType;
using platform::RegistryValue;

RegistryValue Binary(std::vector<std::uint8_t> bytes) { return {RegistryType::Binary, std::move(bytes)}; }

// Records that differ from the defaults in every field.
SettingsRecords CustomRecords() {
    SettingsRecords records;
    records.game = {1, 0, 0, 0, 65, 68, 87, 83, 13, 4, 3, 2, 1, 0, core::kGameFlagJoystick};
    records.sound = {64, 32, 0};
    records.graphics = {16, core::kGraphicsFlagLighting};
    for (std::size_t entry = 0; entry < kScoreEntryCount; ++entry) {
        // Eight characters fill a name completely, so the round trip also covers a name with no
        // room to spare.
        records.score.setEntryName(entry, "Champion");
        records.score.setEntryScore(entry, 1000 - static_cast<std::int32_t>(entry));
    }
    records.score.setLastName("Lastname");
    records.score.setReserved(0x01020304);
    return records;
}

// The query result is used without a check, so a Score value must have been saved to this registry
// first.
std::vector<std::uint8_t> StoredScore(platform::Registry& registry) {
    return registry.query(kSettingsKey, kScoreValueName)->bytes;
}

TEST(SettingsDefaults, FollowTheTables) {
    SettingsRecords records = SettingsRecords::Defaults("");
    EXPECT_EQ(records.game, (std::array<std::uint8_t, 15>{0, 0, 0, 0, 37, 39, 38, 40, 32, 0, 1, 2, 3, 4, 0}));
    // In the table above 32 occurs only at index 8 and 3 only at index 12, so these two lines pin
    // the binding offsets as well as the values.
    EXPECT_EQ(records.game[core::kGameKeyBindingsOffset + core::CtrlKeyFire], 32);
    EXPECT_EQ(records.game[core::kGameJoyBindingsOffset + core::CtrlJoyBottom], 3);
    EXPECT_EQ(records.sound, (std::array<std::uint8_t, 3>{128, 128, 0}));
    EXPECT_EQ(records.graphics, (std::array<std::uint8_t, 2>{32, 7}));
    EXPECT_EQ(records.score, ScoreRecord::Defaults());
}

struct UserNameCase {
    const char* userName;
    const char* lastName;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const UserNameCase& c, std::ostream* out) { *out << "\"" << c.userName << "\""; }

class SettingsDefaultLastName : public testing::TestWithParam<UserNameCase> {};

// A name that is too long gives an empty last name, not a shortened one: "seven77" is kept,
// "eight888" is dropped. The limit belongs to the default only, since setLastName takes the eight
// characters of "Lastname" elsewhere in these tests.
TEST_P(SettingsDefaultLastName, IsTheUserNameWhenItFitsSevenCharacters) {
    EXPECT_EQ(SettingsRecords::Defaults(GetParam().userName).score.lastName(), GetParam().lastName);
}

INSTANTIATE_TEST_SUITE_P(Names, SettingsDefaultLastName,
                         testing::Values(UserNameCase{"", ""}, UserNameCase{"ann", "ann"},
                                         UserNameCase{"seven77", "seven77"}, UserNameCase{"eight888", ""},
                                         UserNameCase{"a-much-longer-name", ""}));

// GoogleTest builds a new fixture object for each test, so every test starts with an empty
// registry.
class SettingsStoreTest : public testing::Test {
protected:
    platform::MemoryRegistry registry;
};

TEST_F(SettingsStoreTest, FreshUserGetsDefaultsAndSaveWritesFourValues) {
    SettingsRecords records = SettingsRecords::Defaults("ann");
    // With nothing stored, the load must leave the defaults standing, including the last name
    // taken from the user name.
    LoadSettings(registry, records);
    EXPECT_EQ(records, SettingsRecords::Defaults("ann"));

    SaveSettings(registry, records);
    ASSERT_EQ(registry.keys().size(), 1u);
    const auto& values = registry.keys().at(kSettingsKey);
    ASSERT_EQ(values.size(), 4u);
    // Sizes are part of the stored format, because the load rejects a value of another length. The
    // 76 bytes of Score include the 4-byte checksum in front of the record.
    const std::pair<const char*, std::size_t> expected[] = {{"Game", 15}, {"Snd", 3}, {"Gfx", 2}, {"Score", 76}};
    for (const auto& [name, size] : expected) {
        ASSERT_EQ(values.count(name), 1u) << name;
        EXPECT_EQ(values.at(name).type, RegistryType::Binary) << name;
        EXPECT_EQ(values.at(name).bytes.size(), size) << name;
    }
    EXPECT_EQ(values.at("Gfx").bytes, (std::vector<std::uint8_t>{32, 7}));
}

TEST_F(SettingsStoreTest, SaveAndLoadRoundTripEveryField) {
    const SettingsRecords saved = CustomRecords();
    SaveSettings(registry, saved);
    // Starting from another user's defaults makes a field that was not loaded show up as a
    // difference.
    SettingsRecords loaded = SettingsRecords::Defaults("other");
    LoadSettings(registry, loaded);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(loaded.score.entryName(0), "Champion");  // all 8 characters
    EXPECT_EQ(loaded.score.lastName(), "Lastname");
}

TEST_F(SettingsStoreTest, StoredScoreIsChecksumThenScrambledRecord) {
    const SettingsRecords records = CustomRecords();
    SaveSettings(registry, records);
    std::vector<std::uint8_t> blob = StoredScore(registry);
    std::span<std::uint8_t> scrambled(blob.data() + 4, kScoreRecordSize);
    // The checksum covers the bytes as stored, after scrambling, so it has to be computed before
    // Scramble is undone below.
    const std::uint32_t checksum = HostChecksum(scrambled);
    // The checksum is stored with its lowest byte first. The cast on the top byte keeps the shift
    // by 24 out of the sign bit of int when that byte is 0x80 or more.
    EXPECT_EQ(blob[0] | blob[1] << 8 | blob[2] << 16 | static_cast<std::uint32_t>(blob[3]) << 24, checksum);
    // Without this check a Scramble that did nothing would pass the test.
    EXPECT_FALSE(std::equal(scrambled.begin(), scrambled.end(), records.score.bytes.begin()));
    // Scramble works in place and is its own inverse: a second pass gives back the plain record.
    Scramble(scrambled);
    EXPECT_TRUE(std::equal(scrambled.begin(), scrambled.end(), records.score.bytes.begin()));
}

// One registry value that the load must ignore: the value name to overwrite, what to put there,
// and a label for the test listing.
struct IgnoredValueCase {
    const char* what;
    const char* name;
    RegistryValue value;
};

void PrintTo(const IgnoredValueCase& c, std::ostream* out) { *out << c.what; }

// The base fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SettingsIgnoredValue : public SettingsStoreTest, public testing::WithParamInterface<IgnoredValueCase> {};

TEST_P(SettingsIgnoredValue, LeavesTheRecordAsItWas) {
    const SettingsRecords before = CustomRecords();
    SaveSettings(registry, before);
    // Only one of the four good values is replaced, so the other three must still load.
    registry.set(kSettingsKey, GetParam().name, GetParam().value);
    SettingsRecords records = SettingsRecords::Defaults("");
    LoadSettings(registry, records);

    SettingsRecords expected = before;
    // The load began from defaults, so the record whose value was ignored still holds them. The
    // comparison goes through std::string because the parameter is a plain character pointer.
    if (std::string(GetParam().name) == kGameValueName) expected.game = kDefaultGameSettings;
    if (std::string(GetParam().name) == kSoundValueName) expected.sound = kDefaultSoundSettings;
    if (std::string(GetParam().name) == kGraphicsValueName) expected.graphics = kDefaultGraphicsSettings;
    EXPECT_EQ(records, expected);
}

// The cases separate the two conditions for taking a value. Some have the Binary type with a wrong
// length, such as 14 bytes for Game; others have the right length with a wrong type, such as two
// bytes of Gfx stored as Dword.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsIgnoredValue,
    testing::Values(IgnoredValueCase{"gfx_of_three_bytes", "Gfx", Binary({16, 1, 0})},
                    IgnoredValueCase{"gfx_of_one_byte", "Gfx", Binary({16})},
                    IgnoredValueCase{"gfx_as_dword", "Gfx", {RegistryType::Dword, {16, 1}}},
                    IgnoredValueCase{"game_of_fourteen_bytes", "Game", Binary(std::vector<std::uint8_t>(14, 1))},
                    IgnoredValueCase{"game_as_string", "Game", {RegistryType::String, std::vector<std::uint8_t>(15, 1)}},
                    IgnoredValueCase{"snd_empty", "Snd", Binary({})},
                    IgnoredValueCase{"snd_of_unknown_type", "Snd", {static_cast<RegistryType>(0), {1, 2, 3}}}),
    [](const testing::TestParamInfo<IgnoredValueCase>& info) { return info.param.what; });

// Type and length are all that is checked. A Gfx of 99 and 0xff reaches the records unchanged, so
// code that uses these bytes cannot count on the load to limit them.
TEST_F(SettingsStoreTest, ValidValuesAreTakenWithoutRangeChecks) {
    registry.set(kSettingsKey, "Gfx", Binary({99, 0xff}));
    registry.set(kSettingsKey, "Snd", Binary({200, 0, 0xfe}));
    SettingsRecords records;
    LoadSettings(registry, records);
    EXPECT_EQ(records.graphics, (std::array<std::uint8_t, 2>{99, 0xff}));
    EXPECT_EQ(records.sound, (std::array<std::uint8_t, 3>{200, 0, 0xfe}));
}

// Loading into records whose last name and reserved bytes differ from the stored ones shows
// which of them a rejected "Score" value leaves alone.
SettingsRecords RecordsBeforeLoad() {
    SettingsRecords records = CustomRecords();
    records.score.setLastName("InMemory");
    records.score.setReserved(0xa5a5a5a5);
    return records;
}

// Game, sound and graphics need no change here, because the stored values and the records before
// the load both come from CustomRecords.
SettingsRecords AfterRejectedScore() {
    SettingsRecords records = RecordsBeforeLoad();
    records.score.resetEntries();
    return records;
}

// Walks over the whole blob, so a change in the checksum itself is covered as well as one in the
// scrambled record. Flipping a low bit, the high bit and all bits gives three damaged values per
// position.
TEST_F(SettingsStoreTest, AnyChangedByteOfScoreResetsOnlyTheEntries) {
    SaveSettings(registry, CustomRecords());
    const std::vector<std::uint8_t> stored = StoredScore(registry);
    for (std::size_t position = 0; position < stored.size(); ++position) {
        for (std::uint8_t change : {0x01, 0x80, 0xff}) {
            std::vector<std::uint8_t> edited = stored;
            edited[position] ^= change;
            registry.set(kSettingsKey, kScoreValueName, Binary(edited));
            // The load changes the records, so each round needs a new copy.
            SettingsRecords records = RecordsBeforeLoad();
            LoadSettings(registry, records);
            ASSERT_EQ(records, AfterRejectedScore()) << "position " << position << " change " << int(change);
        }
    }
}

// The counterpart of the rejected cases: when the checksum matches, the stored record replaces the
// one in memory as a whole, so "InMemory" gives way to "Lastname".
TEST_F(SettingsStoreTest, IntactScoreReplacesLastNameAndReservedToo) {
    SaveSettings(registry, CustomRecords());
    SettingsRecords records = RecordsBeforeLoad();
    LoadSettings(registry, records);
    EXPECT_EQ(records.score, CustomRecords().score);
}

struct RejectedScoreCase {
    const char* what;
    // No value means that Score is missing from the key, which is different from being present
    // with no bytes.
    std::optional<RegistryValue> value;
};

void PrintTo(const RejectedScoreCase& c, std::ostream* out) { *out << c.what; }

class SettingsRejectedScore : public SettingsStoreTest, public testing::WithParamInterface<RejectedScoreCase> {};

TEST_P(SettingsRejectedScore, ResetsOnlyTheEntries) {
    SaveSettings(registry, CustomRecords());
    if (GetParam().value) {
        registry.set(kSettingsKey, kScoreValueName, *GetParam().value);
    } else {
        // Removing a value goes through a copy of all keys: take it, erase Score from it and put
        // it back. The other three values stay stored.
        platform::RegistryKeys keys = registry.keys();
        keys[kSettingsKey].erase(kScoreValueName);
        registry.replaceKeys(keys);
    }
    SettingsRecords records = RecordsBeforeLoad();
    LoadSettings(registry, records);
    EXPECT_EQ(records, AfterRejectedScore());
}

// The case list below is built outside any fixture, so the blob is saved to a registry of its own.
std::vector<std::uint8_t> ValidBlob() {
    platform::MemoryRegistry registry;
    SaveSettings(registry, CustomRecords());
    return StoredScore(registry);
}

std::vector<std::uint8_t> ValidBlobResized(std::size_t size) {
    auto blob = ValidBlob();
    // Growing adds zero bytes after an intact blob, and shrinking drops the last bytes of the
    // record.
    blob.resize(size);
    return blob;
}

// In "one_byte_longer" the first bytes are still a valid blob, so the length has to match exactly.
// In "right_bytes_wrong_type" the bytes are valid in full and the type alone causes the rejection.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRejectedScore,
    testing::Values(RejectedScoreCase{"missing", std::nullopt},
                    RejectedScoreCase{"one_byte_longer", Binary(ValidBlobResized(kScoreBlobSize + 1))},
                    RejectedScoreCase{"one_byte_shorter", Binary(ValidBlobResized(kScoreBlobSize - 1))},
                    RejectedScoreCase{"empty", Binary({})},
                    RejectedScoreCase{"right_bytes_wrong_type", RegistryValue{RegistryType::String, ValidBlob()}}),
    [](const testing::TestParamInfo<RejectedScoreCase>& info) { return info.param.what; });

TEST_F(SettingsStoreTest, UnopenableKeyChangesNothing) {
    SaveSettings(registry, CustomRecords());
    // From here the key cannot be opened, which is treated differently from a key without a Score
    // value: there the entries would be reset.
    registry.setFailing(true);
    SettingsRecords records = RecordsBeforeLoad();
    LoadSettings(registry, records);
    EXPECT_EQ(records, RecordsBeforeLoad());  // not even the entries are reset

    // The failed save gives no sign to the caller. Loading after the failure is switched off shows
    // that the earlier values are still stored.
    SaveSettings(registry, SettingsRecords{});
    registry.setFailing(false);
    SettingsRecords reloaded;
    LoadSettings(registry, reloaded);
    EXPECT_EQ(reloaded, CustomRecords());
}

// The inner block destroys the first registry before a second one opens the same path, so what is
// loaded afterwards has to come from the file.
TEST(SettingsFile, SurviveAProcessRestartInTheRegistryFile) {
    test::TempFolder temp;
    const std::string path = temp / "Kestrelworks/Brightmine.reg";
    {
        platform::FileRegistry registry(path, platform::RegistryRoot::CurrentUser);
        SettingsRecords records = SettingsRecords::Defaults("ann");
        LoadSettings(registry, records);
        // The flag is added to the default flags with an or, so the other bits keep their values.
        records.graphics[core::kGraphicsFlagsOffset] |= core::kGraphicsFlagFullScreen;
        records.score.setEntryName(0, "Eightchr");
        records.score.setEntryScore(0, 123456);
        SaveSettings(registry, records);
    }
    platform::FileRegistry registry(path, platform::RegistryRoot::CurrentUser);
    // A different user name here means that a last name of "ann" can only have come from the
    // stored score.
    SettingsRecords records = SettingsRecords::Defaults("bob");
    LoadSettings(registry, records);
    EXPECT_EQ(records.score.entryName(0), "Eightchr");
    EXPECT_EQ(records.score.entryScore(0), 123456);
    EXPECT_EQ(records.score.lastName(), "ann");
    EXPECT_TRUE(records.graphics[core::kGraphicsFlagsOffset] & core::kGraphicsFlagFullScreen);
}

}  // namespace
}  // namespace bm::host
