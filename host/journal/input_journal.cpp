/*
 * Holds a recording run and a later replay to one ordered list of entries. The recording side asks
 * the platform first and then appends each answer or fact to the file. The replay side walks the
 * parsed list with a single position: `take` compares each question or fact with the entry there
 * and moves on only when they match. A mismatch goes to `diverge`, which names the run and frame
 * reached so far.
 */
#include "host/journal/input_journal.h"

#include <cstdlib>
#include <utility>

namespace bm::host {

namespace {

// What a differing frame end means, in the order the values are held.
std::string FrameEndDifference(const core::RecordEntry& now, const core::RecordEntry& recorded) {
    static const char* const kMeanings[] = {
        "the random generator's state differs: the scripts drew other random numbers",
        "the frame clock differs",
        "the frame's elapsed time differs",
    };
    // Only the first differing number is named: when the random state and the clock both differ,
    // the message speaks of the random state alone.
    for (std::size_t i = 0; i < now.numbers.size() && i < recorded.numbers.size(); ++i) {
        if (now.numbers[i] != recorded.numbers[i]) {
            return std::string(kMeanings[i]) + " (" + std::to_string(now.numbers[i]) + " here, " +
                   std::to_string(recorded.numbers[i]) + " recorded)";
        }
    }
    return "its values differ";
}

std::string ArchiveDifference(const core::RecordEntry& now, const core::RecordEntry& recorded) {
    const std::string& name = now.texts.at(0);
    // Number 0 tells whether the file was there, so 1 now against 0 recorded reads as "is here but
    // was missing". Size and checksum are compared only in words, once both sides agree on this.
    if (now.numbers.at(0) != recorded.numbers.at(0)) {
        return name + (now.numbers.at(0) ? " is here but was missing when recorded"
                                         : " is missing but was there when recorded");
    }
    return name + " differs from the recorded one (" + std::to_string(now.numbers.at(1)) + " bytes, checksum " +
           core::HexText(now.numbers.at(2)) + " here; " +
           std::to_string(recorded.numbers.at(1)) + " bytes, checksum " +
           core::HexText(recorded.numbers.at(2)) +
           " recorded): the game's archives changed";
}

}  // namespace

RecordingJournal::RecordingJournal(std::FILE* file) : file_(file) {
    buffer_ = core::EncodeRecordHeader();
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) healthy_ = false;
}

RecordingJournal::~RecordingJournal() { finish(); }

void RecordingJournal::write(const core::RecordEntry& entry) {
    if (!file_) return;
    buffer_.clear();
    core::AppendRecordEntry(buffer_, entry);
    // The flag is never set back to true, so one failed write marks the whole recording even if
    // later ones succeed.
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) healthy_ = false;
}

core::RecordEntry RecordingJournal::answer(const core::RecordEntry&, const std::function<core::RecordEntry()>& live) {
    // The platform is asked even while paused; only the writing depends on `active`.
    core::RecordEntry entry = live();
    if (active()) write(entry);
    return entry;
}

void RecordingJournal::confirm(const core::RecordEntry& fact) {
    if (active()) write(fact);
}

bool RecordingJournal::finish() {
    // A second call, such as the destructor's after an explicit finish, writes nothing and returns
    // the same result.
    if (!file_) return healthy_;
    // This goes to `write` directly, so the end entry is written even while the journal is paused.
    write(core::RecordEntry{core::RecordKind::End, {}, {}});
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    if (std::fclose(file_) != 0) healthy_ = false;
    file_ = nullptr;
    return healthy_;
}

ReplayJournal::ReplayJournal(std::vector<core::RecordEntry> entries, DivergenceHandler diverged, Pacer pace)
    : entries_(std::move(entries)), diverged_(std::move(diverged)), pace_(std::move(pace)) {}

std::string ReplayJournal::where() const {
    if (run_ == 0) return "before the first run";
    // `frame_` counts completed frames: after two frame ends in run 1, a mismatch is reported at
    // frame 3 of run 1.
    return "at frame " + std::to_string(frame_ + 1) + " of run " + std::to_string(run_);
}

void ReplayJournal::diverge(const std::string& why) {
    diverged_("the replay diverged " + where() + ": " + why);
    std::abort();  // the handler must not return; a replay past a divergence would draw nonsense
}

// The returned reference points into `entries_`, which does not change after construction.
const core::RecordEntry& ReplayJournal::take(const core::RecordEntry& asked) {
    if (next_ >= entries_.size() || entries_[next_].kind == core::RecordKind::End) {
        diverge("the game asked for " + core::DescribeEntry(asked) + " after the recording's end");
    }
    const core::RecordEntry& recorded = entries_[next_];
    // Kinds are compared through `QuestionKind` because an answer can have another kind than its
    // question: one asked as Message may be recorded as NoMessage.
    if (core::QuestionKind(recorded.kind) != core::QuestionKind(asked.kind)) {
        diverge("the game asked for " + core::DescribeEntry(asked) + " where the recording has " +
                core::DescribeEntry(recorded) + " (a changed script or settings?)");
    }
    if (!core::SameQuestion(asked, recorded)) {
        if (asked.kind == core::RecordKind::Archive) diverge(ArchiveDifference(asked, recorded));
        if (asked.kind == core::RecordKind::FrameEnd) diverge(FrameEndDifference(asked, recorded));
        diverge("the game asked for " + core::DescribeEntry(asked) + " where the recording has " + core::DescribeEntry(recorded));
    }
    // The position and counters move only after every check has passed, so a differing frame end
    // is still reported under the frame it closes.
    ++next_;
    if (recorded.kind == core::RecordKind::RunStart) {
        run_ = static_cast<std::uint32_t>(recorded.numbers.at(0));
        frame_ = 0;
    }
    if (recorded.kind == core::RecordKind::FrameEnd) ++frame_;
    return recorded;
}

core::RecordEntry ReplayJournal::answer(const core::RecordEntry& question, const std::function<core::RecordEntry()>& live) {
    if (!active()) return live();
    const core::RecordEntry& recorded = take(question);
    // The pacer runs before the reading is returned, so any wait happens inside the game's own
    // clock call.
    if (recorded.kind == core::RecordKind::Clock && pace_) pace_(static_cast<std::uint32_t>(recorded.numbers[0]));
    return recorded;
}

void ReplayJournal::confirm(const core::RecordEntry& fact) {
    if (active()) take(fact);
}

bool ReplayJournal::finish() {
    // Stopping at the end entry, or past the last entry of a list without one, counts as complete.
    if (next_ < entries_.size() && entries_[next_].kind != core::RecordKind::End) {
        diverge("the game ended where the recording goes on with " + core::DescribeEntry(entries_[next_]));
    }
    return true;
}

}  // namespace bm::host
