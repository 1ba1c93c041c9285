/*
 * Turns the environment's strings into a recording journal, a replaying journal, an error text or
 * nothing. A replay is built in stages (speed, file bytes, parsed entries), and the first stage
 * that fails gives its message and no journal.
 */
#include "host/journal_setup.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "host/recorded_time_pacer.h"

namespace bm::host {

namespace {

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        error = std::string("cannot read the recording ") + path + ": " + std::strerror(errno);
        return false;
    }
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) error = std::string("cannot read the recording ") + path;
    return !failed;
}

JournalChoice Recording(const char* path) {
    // "wb" empties an existing file at once, so an earlier recording at this path is gone even if
    // the journal then proves unhealthy.
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return {nullptr, std::string("cannot write the recording ") + path + ": " + std::strerror(errno)};
    auto journal = std::make_unique<RecordingJournal>(file);
    if (!journal->healthy()) return {nullptr, std::string("cannot write the recording ") + path};
    return {std::move(journal), {}};
}

JournalChoice Replay(const char* path, const char* speedText, ReplayJournal::DivergenceHandler diverged,
                     std::function<void()> stopped) {
    std::string error;
    // Parsed before the file is opened, so a bad speed is reported without reading the recording.
    const std::optional<ReplaySpeed> speed = ParseReplaySpeed(speedText, error);
    if (!speed) return {nullptr, error};
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return {nullptr, error};
    std::vector<core::RecordEntry> entries;
    if (!core::ParseRecord(bytes, entries, error)) return {nullptr, std::string("cannot replay ") + path + ": " + error};
    // The two callbacks part here: `diverged` goes to the journal, `stopped` to the pacer that the
    // journal is given.
    return {std::make_unique<ReplayJournal>(std::move(entries), std::move(diverged),
                                            RecordedTimePacer(*speed, std::move(stopped))),
            {}};
}

}  // namespace

JournalChoice JournalFromEnvironment(const char* recordPath, const char* replayPath, const char* replaySpeed,
                                     ReplayJournal::DivergenceHandler diverged, std::function<void()> stopped) {
    // A variable set to an empty string counts as unset, so an empty BRIGHTMINE_REPLAY beside a
    // filled BRIGHTMINE_RECORD still records.
    const bool record = recordPath && *recordPath;
    const bool replay = replayPath && *replayPath;
    if (record && replay) return {nullptr, "BRIGHTMINE_RECORD and BRIGHTMINE_REPLAY are both set: choose one"};
    if (record) return Recording(recordPath);
    if (replay) return Replay(replayPath, replaySpeed, std::move(diverged), std::move(stopped));
    // Journal and error are both empty here, so callers must look at the error, not the null
    // journal, to tell failure from an ordinary run.
    return {};
}

}  // namespace bm::host
