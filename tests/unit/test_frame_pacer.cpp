#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace bm::platform {
namespace {

constexpr std::int64_t k60Hz = 16'667;
constexpr std::int64_t k144Hz = 6'944;

// A frame loop on a fake clock: each frame works, then presents; a present either returns at
// once (after a copy) or waits for the display's next refresh; then the loop waits as long as
// the pacer says.
struct PacedLoop {
    FramePacer pacer;
    std::int64_t now = 1'000'000;
    std::int64_t period = k60Hz;
    bool presentWaits = false;
    std::int64_t work = 3'000;
    std::int64_t copy = 500;
    std::vector<std::int64_t> starts;  // when each frame began
    std::vector<std::int64_t> waits;   // what the pacer asked for after each

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            starts.push_back(now);
            now += work + copy;
            if (presentWaits) now = (now / period + 1) * period;
            const std::int64_t wait = pacer.afterPresent(now, period);
            waits.push_back(wait);
            now += wait;
        }
    }

    double framesPerSecond(std::size_t from) const {
        const std::int64_t span = starts.back() - starts[from];
        return 1e6 * static_cast<double>(starts.size() - 1 - from) / static_cast<double>(span);
    }

    // Frames after `from` that began sooner than a period after the one before.
    int hurried(std::size_t from) const {
        int count = 0;
        for (std::size_t i = from + 1; i < starts.size(); ++i)
            if (starts[i] - starts[i - 1] < period) ++count;
        return count;
    }
};

TEST(FramePacer, PresentationThatWaitsForTheDisplayIsLeftAlone) {
    PacedLoop loop;
    loop.presentWaits = true;
    loop.frames(2000);
    for (std::int64_t wait : loop.waits) ASSERT_EQ(wait, 0);
    EXPECT_FALSE(loop.pacer.holdsFrames());
}

TEST(FramePacer, PresentationThatDoesNotWaitIsHeldToTheRefreshRate) {
    PacedLoop loop;  // 3.5 ms a frame: about 285 frames a second unheld
    loop.frames(FramePacer::kProbeFrames + 1);
    EXPECT_TRUE(loop.pacer.holdsFrames());
    loop.frames(3000);
    // Every held frame begins a period after the one before; only the few frames let through to
    // look again come sooner: 9 in every 309.
    const std::size_t judged = FramePacer::kProbeFrames + 1;
    EXPECT_NEAR(loop.framesPerSecond(judged), 60.0 * 309 / 300, 1.0);
    EXPECT_LE(loop.hurried(judged), 3000 / 300 * (FramePacer::kProbeFrames + 1));
    EXPECT_GT(loop.hurried(judged), 0);
}

TEST(FramePacer, FramesSlowerThanTheDisplayAreNeverHeld) {
    PacedLoop loop;
    loop.work = 25'000;
    loop.frames(1000);
    for (std::int64_t wait : loop.waits) ASSERT_EQ(wait, 0);
}

TEST(FramePacer, PresentationThatStopsWaitingIsHeldWithinAFewFrames) {
    PacedLoop loop;
    loop.presentWaits = true;
    loop.frames(100);
    EXPECT_FALSE(loop.pacer.holdsFrames());
    loop.presentWaits = false;
    loop.frames(FramePacer::kProbeFrames);
    EXPECT_TRUE(loop.pacer.holdsFrames());
}

TEST(FramePacer, PresentationThatStartsWaitingIsNoticedAtTheNextLook) {
    PacedLoop loop;
    loop.frames(20);
    EXPECT_TRUE(loop.pacer.holdsFrames());
    loop.presentWaits = true;
    loop.frames(FramePacer::kHeldFramesBetweenProbes + FramePacer::kProbeFrames + 1);
    EXPECT_FALSE(loop.pacer.holdsFrames());
    const std::size_t from = loop.waits.size();
    loop.frames(200);
    for (std::size_t i = from; i < loop.waits.size(); ++i) ASSERT_EQ(loop.waits[i], 0);
}

TEST(FramePacer, ALongFrameIsNotMadeUpByRushingTheNextOnes) {
    PacedLoop loop;
    loop.frames(20);
    ASSERT_TRUE(loop.pacer.holdsFrames());
    loop.work = 40'000;
    loop.frames(1);
    EXPECT_EQ(loop.waits.back(), 0);
    loop.work = 3'000;
    const std::size_t from = loop.starts.size();
    loop.frames(10);
    for (std::size_t i = from; i < loop.starts.size(); ++i)
        EXPECT_EQ(loop.starts[i] - loop.starts[i - 1], i == from ? 40'000 + 500 : k60Hz) << i;
}

TEST(FramePacer, FollowsTheRefreshRateOfTheDisplay) {
    PacedLoop loop;
    loop.period = k144Hz;
    loop.work = 1'000;
    loop.frames(100);
    ASSERT_TRUE(loop.pacer.holdsFrames());
    for (std::size_t i = 20; i < loop.starts.size(); ++i) EXPECT_EQ(loop.starts[i] - loop.starts[i - 1], k144Hz) << i;
}

}  // namespace
}  // namespace bm::platform
