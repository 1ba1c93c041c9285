// What BRIGHTMINE_REPLAY may name: only a regular file is read, its mark first, and no more than a
// recording could hold; a device, a FIFO or a huge file is refused at once with a word saying why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/input_record.h"
#include "host/journal/journal_setup.h"

namespace bm::host {
namespace {

// Gives each test its own folder. rmdir() removes only an empty folder, so files created in it
// have to be named through path().
class JournalSetupTest : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp() replaces the X characters in place.
        char pattern[] = "/tmp/bm-journal-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // A name that was never created, or was listed twice, just makes unlink() fail, which is
        // ignored.
        for (const std::string& path : made_) ::unlink(path.c_str());
        ::rmdir(folder_.c_str());
    }

    // Only notes the name for TearDown(); it creates no file.
    std::string path(const std::string& name) {
        made_.push_back(folder_ + "/" + name);
        return made_.back();
    }
    // A file of `size` bytes that starts with `start` and is sparse after it.
    std::string sparseFile(const std::string& name, const std::string& start, off_t size) {
        const std::string where = path(name);
        // O_TRUNC lets a test reuse a name with another size. ftruncate() then extends the file
        // without writing data, so even gigabytes cost hardly any disk space; the size must not be
        // below the length of the start.
        const int fd = ::open(where.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, start.data(), start.size()), static_cast<ssize_t>(start.size()));
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        return where;
    }

    // The first argument would name a file to record into and the second names the one to replay.
    static JournalChoice Replay(const std::string& path) {
        return JournalFromEnvironment(nullptr, path.c_str(), nullptr, [](const std::string&) {}, [] {});
    }

private:
    std::string folder_;
    std::vector<std::string> made_;
};

TEST_F(JournalSetupTest, ARecordingJustMadeReplays) {
    const std::string recording = path("made.bmrec");
    JournalChoice made = JournalFromEnvironment(recording.c_str(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(made.journal) << made.error;
    // The recording is finished and its journal destroyed before the same file is opened for
    // replay.
    ASSERT_TRUE(made.journal->finish());
    made.journal.reset();
    const JournalChoice replayed = Replay(recording);
    EXPECT_TRUE(replayed.journal) << replayed.error;
}

TEST_F(JournalSetupTest, DevicesAndFifosAreNotRead) {
    const std::string fifo = path("pipe.bmrec");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Reading /dev/zero never reaches an end, and opening a FIFO that has no writer normally
    // blocks. The device is not named through path(), since TearDown() unlinks those names.
    for (const std::string& named : {std::string("/dev/zero"), fifo}) {
        const JournalChoice choice = Replay(named);
        EXPECT_FALSE(choice.journal) << named;
        EXPECT_EQ(choice.error, "cannot read the recording " + named + ": not a regular file");
    }
}

TEST_F(JournalSetupTest, HugeFilesAreJudgedWithoutBeingRead) {
    // The off_t operand matters: 3 << 30 does not fit in a 32-bit int.
    const off_t threeGigabytes = off_t{3} << 30;
    const std::string foreign = sparseFile("foreign.bmrec", "not ours", threeGigabytes);
    const JournalChoice notOurs = Replay(foreign);
    EXPECT_FALSE(notOurs.journal);
    // This file is also too large, so the message shows that the mark is judged before the size.
    EXPECT_NE(notOurs.error.find("not a Bright Mine input recording"), std::string::npos) << notOurs.error;

    const std::string mark(core::kRecordMagic, sizeof core::kRecordMagic);
    // The second size is one byte over 64 MiB, the smallest that is refused. The mark is right in
    // both files, which leaves the size as the reason.
    for (const off_t size : {threeGigabytes, (off_t{64} << 20) + 1}) {
        const std::string huge = sparseFile("huge.bmrec", mark, size);
        const JournalChoice tooLarge = Replay(huge);
        EXPECT_FALSE(tooLarge.journal);
        EXPECT_EQ(tooLarge.error, "cannot read the recording " + huge + ": larger than 64 MiB, more than any recording holds");
    }
}

TEST_F(JournalSetupTest, MissingFilesSayWhy) {
    const std::string missing = path("missing.bmrec");
    const JournalChoice choice = Replay(missing);
    EXPECT_FALSE(choice.journal);
    EXPECT_EQ(choice.error, "cannot read the recording " + missing + ": No such file or directory");
}

}  // namespace
}  // namespace bm::host
