/*
 * Moves the four settings records between memory and binary registry values. Game, sound and
 * graphics are stored as their plain bytes, while the score goes through a scrambled, checksummed
 * blob. Loading overwrites only what passes its checks, so the caller passes records that already
 * hold usable values, such as those from Defaults.
 */
#include "host/settings.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "host/host_checksum.h"
#include "platform/little_endian.h"

namespace bm::host {

namespace {

// One less than the name field, so the longest accepted name leaves a byte of the field free.
constexpr std::size_t kMaxDefaultLastNameLength = kScoreNameSize - 1;

// The bytes of a REG_BINARY value of exactly `size` bytes; nullopt for anything else.
std::optional<std::vector<std::uint8_t>> QueryBinary(platform::Registry& registry, const char* name, std::size_t size) {
    auto value = registry.query(kSettingsKey, name);
    if (!value || value->type != platform::RegistryType::Binary || value->bytes.size() != size) return std::nullopt;
    return std::move(value->bytes);
}

// N comes from the record itself, so QueryBinary accepts only a value that fills the array exactly
// and the copy cannot overrun it.
template <std::size_t N>
void LoadRecord(platform::Registry& registry, const char* name, std::array<std::uint8_t, N>& record) {
    if (auto bytes = QueryBinary(registry, name, N)) std::copy(bytes->begin(), bytes->end(), record.begin());
}

// The checksum covers the scrambled bytes, so it is compared before they are unscrambled in place.
// `score` is written only after the match.
bool LoadScore(platform::Registry& registry, ScoreRecord& score) {
    auto blob = QueryBinary(registry, kScoreValueName, kScoreBlobSize);
    if (!blob) return false;
    std::span<std::uint8_t> scrambled(blob->data() + 4, kScoreRecordSize);
    if (HostChecksum(scrambled) != platform::LoadLe32(blob->data())) return false;
    // Loading and saving make the same Scramble call, so the round trip depends on it undoing
    // itself.
    Scramble(scrambled);
    std::copy(scrambled.begin(), scrambled.end(), score.bytes.begin());
    return true;
}

template <std::size_t N>
void SaveRecord(platform::Registry& registry, const char* name, const std::array<std::uint8_t, N>& record) {
    registry.set(kSettingsKey, name, {platform::RegistryType::Binary, {record.begin(), record.end()}});
}

// Works on a copy, so the record in memory stays unscrambled. Scrambling comes before the
// checksum, the order LoadScore relies on.
std::vector<std::uint8_t> ScoreBlob(const ScoreRecord& score) {
    std::vector<std::uint8_t> blob(kScoreBlobSize);
    std::span<std::uint8_t> scrambled(blob.data() + 4, kScoreRecordSize);
    std::copy(score.bytes.begin(), score.bytes.end(), scrambled.begin());
    Scramble(scrambled);
    platform::StoreLe32(blob.data(), HostChecksum(scrambled));
    return blob;
}

}  // namespace

// A name that is too long is dropped whole, not cut: 7 bytes are taken, 8 leave the default name.
SettingsRecords SettingsRecords::Defaults(std::string_view userName) {
    SettingsRecords records;
    if (userName.size() <= kMaxDefaultLastNameLength) records.score.setLastName(userName);
    return records;
}

void LoadSettings(platform::Registry& registry, SettingsRecords& records) {
    if (!registry.createKey(kSettingsKey)) return;
    // Each value is judged on its own, so a bad one does not stop the others from loading.
    LoadRecord(registry, kGameValueName, records.game);
    LoadRecord(registry, kSoundValueName, records.sound);
    LoadRecord(registry, kGraphicsValueName, records.graphics);
    if (!LoadScore(registry, records.score)) records.score.resetEntries();
}

void SaveSettings(platform::Registry& registry, const SettingsRecords& records) {
    if (!registry.createKey(kSettingsKey)) return;
    SaveRecord(registry, kGameValueName, records.game);
    SaveRecord(registry, kSoundValueName, records.sound);
    SaveRecord(registry, kGraphicsValueName, records.graphics);
    registry.set(kSettingsKey, kScoreValueName, {platform::RegistryType::Binary, ScoreBlob(records.score)});
}

}  // namespace bm::host
