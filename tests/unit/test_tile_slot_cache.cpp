/*
 * Drives the tile slot cache against a backend that counts surface creations and releases and can
 * run out of surfaces. A frame here goes acquire, assign to a cell, markDrawn, and age closes it:
 * drawn marks clear, priorities drop and the cap is worked out again. Slot numbers start at 1, and
 * 0 stands for no slot. Some tests write priorities straight into the slots; where a slot should
 * be drawn and also have a chosen priority, that write comes after markDrawn, which raises the
 * priority itself.
 */
#include <gtest/gtest.h>

#include <deque>

#include "graphics_test_support.h"

namespace bm::graphics {
namespace {

// State i describes slot number i + 1, so the list order decides ties between equal priorities.
struct SlotState {
    std::uint32_t priority;
    bool used;
};

struct AcquireCase {
    const char* name;
    std::vector<SlotState> slots;
    std::uint32_t budget;  // 1024: the slots fill the cap; 2048: the cap is twice the slots
    bool creationFails;
    // The slot number acquire should return: 0 for none, and one more than the number of given
    // slots when a new slot is made.
    std::uint32_t expected;
};

void PrintTo(const AcquireCase& c, std::ostream* out) { *out << c.name; }

// Builds a cache holding the given slots with the given priorities and drawn marks.
class CacheFixture {
public:
    explicit CacheFixture(std::uint32_t budget = 2048) { cache.reset(budget); }

    // One frame draws a new tile per state (so the cache grows each time); the next frame then
    // starts with the given priorities and drawn marks.
    void fill(const std::vector<SlotState>& states) {
        cells.resize(states.size());
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::uint32_t number = cache.acquire(backend);
            ASSERT_EQ(number, i + 1);
            cache.assign(number, cells[i]);
            // The cap is 0 after reset, so the next acquire would pick an undrawn slot again;
            // marking this one forces a new slot.
            cache.markDrawn(number);
        }
        // Sets the cap from the slots just drawn: three of them give 3 at a budget of 1024 and 6
        // at 2048.
        cache.age();
        for (std::size_t i = 0; i < states.size(); ++i) {
            const auto number = static_cast<std::uint32_t>(i + 1);
            if (states[i].used) cache.markDrawn(number);
            // Written last, as markDrawn adds 16: a drawn slot meant to have priority 2 would
            // otherwise end up higher.
            cache.slot(number).priority = states[i].priority;
        }
    }

    test::CountingBackend backend;
    TileSlotCache cache;
    std::deque<TileCell> cells;
};

class SlotAcquisition : public ::testing::TestWithParam<AcquireCase> {};

TEST_P(SlotAcquisition, PicksTheSlotTheRulesName) {
    CacheFixture fixture(GetParam().budget);
    fixture.fill(GetParam().slots);
    ASSERT_EQ(fixture.cache.maxSlots(), fixture.cache.slotCount() * GetParam().budget / 1024);
    // Cut off after fill, which needs a surface for each slot.
    if (GetParam().creationFails) fixture.backend.surfacesLeft = 0;
    const auto before = fixture.cache.slotCount();
    EXPECT_EQ(fixture.cache.acquire(fixture.backend), GetParam().expected);
    const bool grew = GetParam().expected > before;
    EXPECT_EQ(fixture.cache.slotCount(), grew ? before + 1 : before);
}

// In the last case three slots meet a cap of 3 and all are drawn, so a new slot is tried past the
// cap. No surface is left, and slots 2 and 3 tie at priority 2, which gives 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotAcquisition,
    ::testing::Values(
        AcquireCase{"EmptyCacheGrows", {}, 1024, false, 1},
        AcquireCase{"EmptyCacheWithoutSurfacesHasNone", {}, 1024, true, 0},
        AcquireCase{"AtTheCapTheLowestUndrawnPriorityGoes", {{300, false}, {5, false}, {9, false}}, 1024, false, 2},
        AcquireCase{"EqualPrioritiesGiveTheLowestNumber", {{7, false}, {3, false}, {3, false}}, 1024, false, 2},
        AcquireCase{"ZeroPriorityUndrawnIsTheFirstVictim", {{0, true}, {0, false}, {1, false}}, 1024, false, 2},
        AcquireCase{"DrawnSlotsAreSparedWhileAnUndrawnOneIsLeft", {{0, true}, {400, false}}, 1024, false, 2},
        AcquireCase{"BelowTheCapANewSurfaceIsMade", {{0, false}, {0, false}}, 2048, false, 3},
        AcquireCase{"BelowTheCapFailedCreationReusesTheVictim", {{9, false}, {2, false}}, 2048, true, 2},
        AcquireCase{"AllDrawnGrowsPastTheCap", {{1, true}, {2, true}}, 1024, false, 3},
        AcquireCase{"AllDrawnAndNoSurfaceReusesTheLowestDrawn", {{8, true}, {2, true}, {2, true}}, 1024, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The failed attempt still counts as a create. Its slot is released once and taken out again, so
// no number refers to a slot without a surface.
TEST(TileSlotCache, FailedCreationReleasesAndRemovesTheNewSlot) {
    CacheFixture fixture;
    fixture.backend.surfacesLeft = 0;
    EXPECT_EQ(fixture.cache.acquire(fixture.backend), 0u);
    EXPECT_EQ(fixture.backend.creates, 1);
    EXPECT_EQ(fixture.backend.releases, 1);
    EXPECT_EQ(fixture.cache.slotCount(), 0u);
}

TEST(TileSlotCache, AssignMovesTheSlotFromItsOldCell) {
    CacheFixture fixture;
    TileCell first, second;
    const auto number = fixture.cache.acquire(fixture.backend);
    fixture.cache.assign(number, first);
    fixture.cache.markDrawn(number);
    // Cell and slot link to each other, so moving the slot has to clear the old cell's number as
    // well as set the new owner. The drawn mark goes and the priority starts afresh.
    fixture.cache.assign(number, second);
    EXPECT_EQ(first.slot, 0u);
    EXPECT_EQ(second.slot, number);
    EXPECT_EQ(fixture.cache.slot(number).owner, &second);
    EXPECT_EQ(fixture.cache.slot(number).priority, kSlotAssignedPriority);
    EXPECT_EQ(fixture.cache.slot(number).used, 0);
}

struct MarkCase {
    std::uint32_t priority;
    std::uint32_t after;
};

class MarkDrawn : public ::testing::TestWithParam<MarkCase> {};

// The bonus is added whole or not at all: 495 becomes 511, while 496 stays, so marking does not
// lift a priority past 511.
TEST_P(MarkDrawn, AddsSixteenWhileBelowTheLimit) {
    CacheFixture fixture;
    const auto number = fixture.cache.acquire(fixture.backend);
    fixture.cache.slot(number).priority = GetParam().priority;
    fixture.cache.markDrawn(number);
    EXPECT_EQ(fixture.cache.slot(number).priority, GetParam().after);
    EXPECT_EQ(fixture.cache.slot(number).used, 1);
}

INSTANTIATE_TEST_SUITE_P(Priorities, MarkDrawn,
                         ::testing::Values(MarkCase{0, 16}, MarkCase{384, 400}, MarkCase{480, 496},
                                           MarkCase{495, 511}, MarkCase{496, 496}, MarkCase{511, 511}));

TEST(TileSlotCache, ASlotCountsOncePerFrameHoweverOftenItIsDrawn) {
    CacheFixture fixture;
    const auto number = fixture.cache.acquire(fixture.backend);
    for (int i = 0; i < 3; ++i) fixture.cache.markDrawn(number);
    EXPECT_EQ(fixture.cache.usedThisFrame(), 1u);
    // A fresh slot starts at priority 0 and each of the three marks adds 16, though the slot is
    // counted once.
    EXPECT_EQ(fixture.cache.slot(number).priority, 48u);
}

struct AgeCase {
    std::uint32_t priority;
    std::uint32_t after;
};

class Ageing : public ::testing::TestWithParam<AgeCase> {};

// A priority of 0 has to stay there: the value is unsigned, and one less would wrap to the largest
// number and shield the slot from reuse.
TEST_P(Ageing, LowersPriorityByOneDownToZeroAndClearsUsed) {
    CacheFixture fixture;
    const auto number = fixture.cache.acquire(fixture.backend);
    fixture.cache.markDrawn(number);
    fixture.cache.slot(number).priority = GetParam().priority;
    fixture.cache.age();
    EXPECT_EQ(fixture.cache.slot(number).priority, GetParam().after);
    EXPECT_EQ(fixture.cache.slot(number).used, 0);
    EXPECT_EQ(fixture.cache.usedThisFrame(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Priorities, Ageing,
                         ::testing::Values(AgeCase{0, 0}, AgeCase{1, 0}, AgeCase{2, 1}, AgeCase{511, 510}));

struct BudgetCase {
    std::uint32_t budget;
    std::vector<std::uint32_t> usedPerFrame;
    std::uint32_t maxSlots;
};

void PrintTo(const BudgetCase& c, std::ostream* out) {
    *out << "budget " << c.budget << ", frames";
    for (const auto used : c.usedPerFrame) *out << " " << used;
}

class Budget : public ::testing::TestWithParam<BudgetCase> {};

// The cap is peak * budget / 1024 in whole numbers: 3 * 1536 / 1024 gives 4. With {5, 1} at 2048
// it stays at 10, as the quieter second frame does not pull it down.
TEST_P(Budget, CapFollowsThePeakFrameTimesTheFactor) {
    CacheFixture fixture(GetParam().budget);
    for (const auto used : GetParam().usedPerFrame) {
        // Slots drawn first, so that every further tile finds them all drawn and adds a slot.
        for (std::uint32_t n = 1; n <= std::min(used, fixture.cache.slotCount()); ++n) fixture.cache.markDrawn(n);
        while (fixture.cache.slotCount() < used) fixture.cache.markDrawn(fixture.cache.acquire(fixture.backend));
        ASSERT_EQ(fixture.cache.usedThisFrame(), used);
        fixture.cache.age();
    }
    EXPECT_EQ(fixture.cache.maxSlots(), GetParam().maxSlots);
}

INSTANTIATE_TEST_SUITE_P(Frames, Budget,
                         ::testing::Values(BudgetCase{2048, {3}, 6}, BudgetCase{2048, {5, 1}, 10},
                                           BudgetCase{1536, {3}, 4}, BudgetCase{1536, {1}, 1},
                                           BudgetCase{2048, {}, 0}));

TEST(TileSlotCache, AFrameBeyondTheCapGrowsUntilSurfacesRunOut) {
    CacheFixture fixture;
    fixture.backend.surfacesLeft = 3;
    std::deque<TileCell> cells(5);
    for (auto& cell : cells) {
        const auto number = fixture.cache.acquire(fixture.backend);
        ASSERT_NE(number, 0u);
        fixture.cache.assign(number, cell);
        fixture.cache.markDrawn(number);
    }
    EXPECT_EQ(fixture.cache.slotCount(), 3u);
    // The last two tiles took slots already drawn in this frame; their first owners lost them.
    int linked = 0;
    // The priorities are equal, so both late tiles get slot 1: the first cell loses it to the
    // fourth, and the fourth to the fifth.
    for (const auto& cell : cells) linked += cell.slot != 0;
    EXPECT_EQ(linked, 3);
    // Handing a drawn slot to a new cell clears its drawn mark, so the frame counts five draws.
    EXPECT_EQ(fixture.cache.usedThisFrame(), 5u);
    fixture.cache.age();
    // Twice the five draws, not twice the three slots.
    EXPECT_EQ(fixture.cache.maxSlots(), 10u);
}

TEST(TileSlotCache, ReleaseAllFreesEverySurfaceAndUnlinksTheCells) {
    CacheFixture fixture;
    std::deque<TileCell> cells(3);
    for (auto& cell : cells) {
        const auto number = fixture.cache.acquire(fixture.backend);
        fixture.cache.assign(number, cell);
        fixture.cache.markDrawn(number);
    }
    ASSERT_EQ(fixture.cache.slotCount(), 3u);
    // The cells' numbers go back to 0, so none refers to a slot that no longer exists.
    fixture.cache.releaseAll(fixture.backend);
    EXPECT_EQ(fixture.cache.slotCount(), 0u);
    EXPECT_EQ(fixture.backend.releases, 3);
    for (const auto& cell : cells) EXPECT_EQ(cell.slot, 0u);
}

}  // namespace
}  // namespace bm::graphics
