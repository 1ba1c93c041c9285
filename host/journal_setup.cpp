#include "host/journal_setup.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/stop_signals.h"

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
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) error = std::string("cannot read the recording ") + path;
    return !failed;
}

JournalChoice Recording(const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return {nullptr, std::string("cannot write the recording ") + path + ": " + std::strerror(errno)};
    auto journal = std::make_unique<RecordingJournal>(file);
    if (!journal->healthy()) return {nullptr, std::string("cannot write the recording ") + path};
    return {std::move(journal), {}};
}

// Waits until the real time since the first recorded clock reading catches up with the recorded
// time; the millisecond clock wraps, so recorded times count as unsigned distances. A stop asked
// for (SIGTERM, SIGINT) ends the wait and the replay: `stopped` does not return.
class RecordedTimePacer {
public:
    explicit RecordedTimePacer(std::function<void()> stopped) : stopped_(std::move(stopped)) {}

    void operator()(std::uint32_t recordedMs) {
        if (platform::StopRequested() && stopped_) stopped_();
        const auto now = std::chrono::steady_clock::now();
        if (!started_) {
            started_ = true;
            firstRecorded_ = recordedMs;
            firstReal_ = now;
            return;
        }
        const auto due = firstReal_ + std::chrono::milliseconds(recordedMs - firstRecorded_);
        if (due > now && platform::SleepUnlessStopped(due) && stopped_) stopped_();
    }

private:
    std::function<void()> stopped_;
    bool started_ = false;
    std::uint32_t firstRecorded_ = 0;
    std::chrono::steady_clock::time_point firstReal_;
};

JournalChoice Replay(const char* path, ReplayJournal::DivergenceHandler diverged, std::function<void()> stopped) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) return {nullptr, error};
    std::vector<core::RecordEntry> entries;
    if (!core::ParseRecord(bytes, entries, error)) return {nullptr, std::string("cannot replay ") + path + ": " + error};
    return {std::make_unique<ReplayJournal>(std::move(entries), std::move(diverged), RecordedTimePacer(std::move(stopped))), {}};
}

}  // namespace

JournalChoice JournalFromEnvironment(const char* recordPath, const char* replayPath,
                                     ReplayJournal::DivergenceHandler diverged, std::function<void()> stopped) {
    const bool record = recordPath && *recordPath;
    const bool replay = replayPath && *replayPath;
    if (record && replay) return {nullptr, "BRIGHTMINE_RECORD and BRIGHTMINE_REPLAY are both set: choose one"};
    if (record) return Recording(recordPath);
    if (replay) return Replay(replayPath, std::move(diverged), std::move(stopped));
    return {};
}

}  // namespace bm::host
