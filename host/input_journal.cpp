/*
 * Records what the host answers during a run, and plays such a recording back in place of the live
 * answers. Both journals offer the same calls: answer for a value the game asks for, confirm for a
 * fact that must be the same again, and finish at the end. RecordingJournal appends each entry to
 * a file, while ReplayJournal steps through its entries in order with next_ and stops the program
 * at the first mismatch.
 */
#include "host/input_journal.h"

#include <cstdlib>
#include <utility>

namespace bm::host {

namespace {

// What a differing frame end means, in the order the values are held.
std::string FrameEndDifference(const RecordEntry& now, const RecordEntry& recorded) {
    // The order must match the numbers FrameStep puts into a FrameEnd entry, and a number added
    // there needs a meaning here. For 7, 1000, 16 against a recorded 7, 1000, 17, the text is the
    // elapsed one with "(16 here, 17 recorded)".
    static const char* const kMeanings[] = {
        "the random generator's state differs: the scripts drew other random numbers",
        "the frame clock differs",
        "the frame's elapsed time differs",
    };
    for (std::size_t i = 0; i < now.numbers.size() && i < recorded.numbers.size(); ++i) {
        if (now.numbers[i] != recorded.numbers[i]) {
            return std::string(kMeanings[i]) + " (" + std::to_string(now.numbers[i]) + " here, " +
                   std::to_string(recorded.numbers[i]) + " recorded)";
        }
    }
    return "its values differ";
}

// The numbers of an archive entry are a presence flag, the size in bytes and the checksum; its
// first text is the name.
std::string ArchiveDifference(const RecordEntry& now, const RecordEntry& recorded) {
    const std::string& name = now.texts.at(0);
    if (now.numbers.at(0) != recorded.numbers.at(0)) {
        return name + (now.numbers.at(0) ? " is here but was missing when recorded"
                                         : " is missing but was there when recorded");
    }
    return name + " differs from the recorded one (" + std::to_string(now.numbers.at(1)) + " bytes, checksum " +
           HexText(now.numbers.at(2)) + " here; " +
           std::to_string(recorded.numbers.at(1)) + " bytes, checksum " +
           HexText(recorded.numbers.at(2)) +
           " recorded): the game's archives changed";
}

}  // namespace

// Takes over `file`, which must be open for writing, and finish closes it. A failed write throws
// nothing: it clears healthy_, which finish reports.
RecordingJournal::RecordingJournal(std::FILE* file) : file_(file) {
    buffer_ = EncodeRecordHeader();
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) healthy_ = false;
}

RecordingJournal::~RecordingJournal() { finish(); }

void RecordingJournal::write(const RecordEntry& entry) {
    if (!file_) return;
    buffer_.clear();
    AppendRecordEntry(buffer_, entry);
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) healthy_ = false;
}

RecordEntry RecordingJournal::answer(const RecordEntry&, const std::function<RecordEntry()>& live) {
    // The entry written is the live answer, not the question, so it must also carry what
    // SameQuestion compares during a replay.
    RecordEntry entry = live();
    if (active()) write(entry);
    return entry;
}

void RecordingJournal::confirm(const RecordEntry& fact) {
    if (active()) write(fact);
}

bool RecordingJournal::finish() {
    // The destructor calls finish again after an explicit call; the null file_ makes that second
    // call harmless.
    if (!file_) return healthy_;
    write(RecordEntry{RecordKind::End, {}, {}});
    // Buffered data may reach the disk only here, so a full disk can first show up as a failed
    // close.
    if (std::fclose(file_) != 0) healthy_ = false;
    file_ = nullptr;
    return healthy_;
}

ReplayJournal::ReplayJournal(std::vector<RecordEntry> entries, DivergenceHandler diverged, Pacer pace)
    : entries_(std::move(entries)), diverged_(std::move(diverged)), pace_(std::move(pace)) {}

std::string ReplayJournal::where() const {
    if (run_ == 0) return "before the first run";
    // frame_ counts finished frames, so after two frame ends the replay is in frame 3.
    return "at frame " + std::to_string(frame_ + 1) + " of run " + std::to_string(run_);
}

void ReplayJournal::diverge(const std::string& why) {
    diverged_("the replay diverged " + where() + ": " + why);
    std::abort();  // the handler must not return; a replay past a divergence would draw nonsense
}

// Matches the next entry against `asked` and moves on only if they agree. diverge does not return,
// so each check may rely on the ones before it, including the index into entries_.
const RecordEntry& ReplayJournal::take(const RecordEntry& asked) {
    if (next_ >= entries_.size() || entries_[next_].kind == RecordKind::End) {
        diverge("the game asked for " + DescribeEntry(asked) + " after the recording's end");
    }
    const RecordEntry& recorded = entries_[next_];
    if (QuestionKind(recorded.kind) != QuestionKind(asked.kind)) {
        diverge("the game asked for " + DescribeEntry(asked) + " where the recording has " +
                DescribeEntry(recorded) + " (a changed script or settings?)");
    }
    if (!SameQuestion(asked, recorded)) {
        // The specific explanations come first, as the general one below would end the program
        // before they were reached.
        if (asked.kind == RecordKind::Archive) diverge(ArchiveDifference(asked, recorded));
        if (asked.kind == RecordKind::FrameEnd) diverge(FrameEndDifference(asked, recorded));
        diverge("the game asked for " + DescribeEntry(asked) + " where the recording has " + DescribeEntry(recorded));
    }
    ++next_;
    if (recorded.kind == RecordKind::RunStart) {
        run_ = static_cast<std::uint32_t>(recorded.numbers.at(0));
        frame_ = 0;
    }
    if (recorded.kind == RecordKind::FrameEnd) ++frame_;
    return recorded;
}

RecordEntry ReplayJournal::answer(const RecordEntry& question, const std::function<RecordEntry()>& live) {
    // While the replay is active, `live` is not called and the recorded answer is returned
    // instead.
    if (!active()) return live();
    const RecordEntry& recorded = take(question);
    if (recorded.kind == RecordKind::Clock && pace_) pace_(static_cast<std::uint32_t>(recorded.numbers[0]));
    return recorded;
}

void ReplayJournal::confirm(const RecordEntry& fact) {
    if (active()) take(fact);
}

bool ReplayJournal::finish() {
    // Entries left over are a divergence too; an End entry and the plain end of the list both
    // count as finished.
    if (next_ < entries_.size() && entries_[next_].kind != RecordKind::End) {
        diverge("the game ended where the recording goes on with " + DescribeEntry(entries_[next_]));
    }
    return true;
}

}  // namespace bm::host
