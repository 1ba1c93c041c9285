#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/input_record.h"

namespace bm::host {

// The seam between the host and what it learns from outside. Every answer the platform gives
// (clock, messages, cursor, registry, ...) passes through `answer`: a recording journal writes
// the live answer down, a replaying one gives back the recorded answer instead, after checking
// that the question is the one recorded. Facts both processes must agree on (the archives'
// contents, the random state at each frame's end) pass through `confirm`.
class InputJournal {
public:
    virtual ~InputJournal() = default;
    // `question` holds the kind and the question's values; `live` asks the platform.
    virtual core::RecordEntry answer(const core::RecordEntry& question, const std::function<core::RecordEntry()>& live) = 0;
    virtual void confirm(const core::RecordEntry& fact) = 0;
    virtual bool replaying() const = 0;
    // The process is done: the recording is closed, or the replay checks that nothing is left.
    // False when the recording could not be written completely.
    virtual bool finish() = 0;

    // While paused (the settings dialog, whose own clock and window are not the game's),
    // questions go straight to the platform and nothing is written or read.
    void pause(bool paused) { paused_ = paused; }
    bool active() const { return !paused_; }

private:
    bool paused_ = false;
};

// Writes each answer and fact to a file as it comes; the end entry on finish.
class RecordingJournal final : public InputJournal {
public:
    // Takes the file over; writes the header at once.
    explicit RecordingJournal(std::FILE* file);
    ~RecordingJournal() override;
    core::RecordEntry answer(const core::RecordEntry& question, const std::function<core::RecordEntry()>& live) override;
    void confirm(const core::RecordEntry& fact) override;
    bool replaying() const override { return false; }
    bool finish() override;
    // False once a write failed.
    bool healthy() const { return healthy_; }

private:
    void write(const core::RecordEntry& entry);

    std::FILE* file_;
    bool healthy_ = true;
    std::vector<std::uint8_t> buffer_;
};

// Gives back a parsed recording's answers in order. Anything that does not match (another
// question, another fact, a question past the end) is a divergence: the handler is told which
// frame and why, and must not return (the process stops; tests throw). Each clock reading given
// back is first handed to the pacer, which may wait so that the replay keeps the recorded time.
class ReplayJournal final : public InputJournal {
public:
    using DivergenceHandler = std::function<void(const std::string& message)>;
    using Pacer = std::function<void(std::uint32_t recordedMs)>;
    ReplayJournal(std::vector<core::RecordEntry> entries, DivergenceHandler diverged, Pacer pace = nullptr);
    core::RecordEntry answer(const core::RecordEntry& question, const std::function<core::RecordEntry()>& live) override;
    void confirm(const core::RecordEntry& fact) override;
    bool replaying() const override { return true; }
    bool finish() override;

private:
    const core::RecordEntry& take(const core::RecordEntry& asked);
    [[noreturn]] void diverge(const std::string& why);
    std::string where() const;

    std::vector<core::RecordEntry> entries_;
    std::size_t next_ = 0;
    std::uint32_t run_ = 0;
    std::uint32_t frame_ = 0;  // frames completed in the current run
    DivergenceHandler diverged_;
    Pacer pace_;
};

}  // namespace bm::host
