#include "host/journal/journal_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>

#include "host/journal/recorded_time_pacer.h"

#include "core/input_record.h"

namespace bm::host {

namespace {

// A recording takes about a kilobyte a second of play, so this bound is some sixteen hours of it;
// the file is held and parsed whole, and a larger one is refused rather than read.
constexpr std::size_t kMostRecordingBytes = std::size_t{64} << 20;

std::string ReadError(const char* path, const std::string& why) {
    return std::string("cannot read the recording ") + path + ": " + why;
}

class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Appends what the file holds, up to `limit` bytes in all; false with errno on a read error.
bool AppendUpTo(int fd, std::vector<std::uint8_t>& bytes, std::size_t limit) {
    std::uint8_t chunk[65536];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
        if (got == 0) return true;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return true;
}

// Reads the recording into `bytes`. Only a regular file is read: a device may never end, and a
// FIFO is opened without waiting for a writer and refused. Its first bytes are read alone, and
// when they are not the recording's mark nothing more is (the parser then says what the file is
// not); the rest is read no further than the bound, as the file may grow while it is read.
bool ReadRecordingFile(const char* path, std::vector<std::uint8_t>& bytes, std::string& error) {
    const OpenFile file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0) {
        error = ReadError(path, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = ReadError(path, "not a regular file");
        return false;
    }
    if (!AppendUpTo(file.fd(), bytes, sizeof core::kRecordMagic)) {
        error = ReadError(path, std::strerror(errno));
        return false;
    }
    const bool marked = bytes.size() == sizeof core::kRecordMagic &&
                        std::memcmp(bytes.data(), core::kRecordMagic, sizeof core::kRecordMagic) == 0;
    if (!marked) return true;
    const char* const tooLarge = "larger than 64 MiB, more than any recording holds";
    if (static_cast<std::uint64_t>(status.st_size) > kMostRecordingBytes) {
        error = ReadError(path, tooLarge);
        return false;
    }
    if (!AppendUpTo(file.fd(), bytes, kMostRecordingBytes + 1)) {
        error = ReadError(path, std::strerror(errno));
        return false;
    }
    if (bytes.size() > kMostRecordingBytes) {
        error = ReadError(path, tooLarge);
        return false;
    }
    return true;
}

JournalChoice Recording(const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return {nullptr, std::string("cannot write the recording ") + path + ": " + std::strerror(errno)};
    auto journal = std::make_unique<RecordingJournal>(file);
    if (!journal->healthy()) return {nullptr, std::string("cannot write the recording ") + path};
    return {std::move(journal), {}};
}

JournalChoice Replay(const char* path, const char* speedText, ReplayJournal::DivergenceHandler diverged,
                     std::function<void()> stopped) {
    std::string error;
    const std::optional<ReplaySpeed> speed = ParseReplaySpeed(speedText, error);
    if (!speed) return {nullptr, error};
    std::vector<std::uint8_t> bytes;
    if (!ReadRecordingFile(path, bytes, error)) return {nullptr, error};
    std::vector<core::RecordEntry> entries;
    if (!core::ParseRecord(bytes, entries, error)) return {nullptr, std::string("cannot replay ") + path + ": " + error};
    return {std::make_unique<ReplayJournal>(std::move(entries), std::move(diverged),
                                            RecordedTimePacer(*speed, std::move(stopped))),
            {}};
}

}  // namespace

JournalChoice JournalFromEnvironment(const char* recordPath, const char* replayPath, const char* replaySpeed,
                                     ReplayJournal::DivergenceHandler diverged, std::function<void()> stopped) {
    const bool record = recordPath && *recordPath;
    const bool replay = replayPath && *replayPath;
    if (record && replay) return {nullptr, "BRIGHTMINE_RECORD and BRIGHTMINE_REPLAY are both set: choose one"};
    if (record) return Recording(recordPath);
    if (replay) return Replay(replayPath, replaySpeed, std::move(diverged), std::move(stopped));
    return {};
}

}  // namespace bm::host
