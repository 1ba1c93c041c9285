#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "host/journal/frame_locked_sound.h"
#include "tests/unit/temp_folder.h"

namespace bm::host {
namespace {

constexpr std::uint32_t kRate = 22050;
constexpr std::uint32_t kLoopFrames = 4410;  // the mixer's loop at this rate

// Stands in for the mixer's thread: whenever the play position moves, it writes the frames up to
// it, numbering each frame by its place in the whole output, as the mixer writes a span.
class NumberingMixer {
public:
    explicit NumberingMixer(platform::AudioDevice& device) : device_(device), loop_(kLoopFrames * 4) {
        EXPECT_TRUE(device_.open(kRate, loop_.data(), static_cast<std::uint32_t>(loop_.size())));
        thread_ = std::thread([this] { run(); });
    }
    ~NumberingMixer() {
        stop_ = true;
        thread_.join();
        device_.close();
    }

private:
    void run() {
        while (!stop_) {
            const std::uint64_t played = device_.framesPlayed();
            if (played % kLoopFrames != written_ % kLoopFrames) {
                for (; written_ < played; ++written_) {
                    const auto number = static_cast<std::uint32_t>(written_);
                    std::memcpy(&loop_[(written_ % kLoopFrames) * 4], &number, 4);
                }
                device_.loopWritten();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    platform::AudioDevice& device_;
    std::vector<std::uint8_t> loop_;
    std::uint64_t written_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::vector<std::uint32_t> Frames(const std::string& path) {
    const std::string bytes = test::ReadFileText(path);
    std::vector<std::uint32_t> frames(bytes.size() / 4);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 4);
    return frames;
}

TEST(FrameLockedSound, EachFrameLetsExactlyItsTimePlayAndTheFileHoldsItInOrder) {
    test::TempFolder folder;
    const std::string path = folder / "sound.raw";
    {
        FrameLockedSound sound(std::fopen(path.c_str(), "wb"));
        auto device = sound.makeDevice();
        NumberingMixer mixer(*device);
        // 10 ms is 220.5 frames: the halves add up. 500 ms is more than a loop: it goes in steps.
        sound.advance(10);
        sound.advance(10);
        sound.advance(0);
        sound.advance(500);
        sound.advance(1);
        EXPECT_TRUE(sound.healthy());
    }
    const std::vector<std::uint32_t> frames = Frames(path);
    ASSERT_EQ(frames.size(), 220u + 221u + 11025u + 22u);
    for (std::uint32_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], i) << "frame " << i;
}

TEST(FrameLockedSound, WithoutAnOpenDeviceTheFrameLoopDoesNotWait) {
    test::TempFolder folder;
    FrameLockedSound sound(std::fopen((folder / "sound.raw").c_str(), "wb"));
    const auto start = std::chrono::steady_clock::now();
    sound.advance(1000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace bm::host
