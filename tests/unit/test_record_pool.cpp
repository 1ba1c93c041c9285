/*
 * Checks that a RecordPool adds a block only when the current one is used up, and hands returned
 * records out again, cleared.
 */
#include "core/record_pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace bm::core {
namespace {

struct PooledRecord {
    PooledRecord* next;
    int value;
    const void* owner;
};

TEST(RecordPool, GrowsByBlocksAndReusesGivenRecordsCleared) {
    RecordPool<PooledRecord> pool;
    std::vector<PooledRecord*> records;
    // Uses up exactly one block, so the next take has to add the second.
    for (std::size_t i = 0; i < RecordPool<PooledRecord>::kBlockRecords; ++i) records.push_back(pool.take());
    EXPECT_EQ(pool.blockCount(), 1u);
    records.push_back(pool.take());
    EXPECT_EQ(pool.blockCount(), 2u);

    PooledRecord* given = records.back();
    given->value = 7;
    given->owner = &pool;
    pool.give(given);
    EXPECT_EQ(pool.take(), given);
    EXPECT_EQ(pool.blockCount(), 2u);
    EXPECT_EQ(given->value, 0);
    EXPECT_EQ(given->owner, nullptr);
    EXPECT_EQ(given->next, nullptr);
}

}  // namespace
}  // namespace bm::core
