#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace bm::core {

// A free list of fixed-size records that grows one block of 20 at a time; blocks go back only
// with the pool, so adding and dying in steady state never touch the allocator. A record links
// through its own `next` field while free.
template <typename Record>
class RecordPool {
public:
    static constexpr std::size_t kBlockRecords = 20;

    RecordPool() = default;
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    // A value-initialised record, or null when memory runs out.
    Record* take() {
        if (!free_ && !grow()) return nullptr;
        Record* record = free_;
        free_ = record->next;
        *record = Record{};
        return record;
    }
    void give(Record* record) {
        record->next = free_;
        free_ = record;
    }
    std::size_t blockCount() const { return blocks_.size(); }

private:
    bool grow() {
        std::unique_ptr<Record[]> block(new (std::nothrow) Record[kBlockRecords]);
        if (!block) return false;
        for (std::size_t i = 0; i < kBlockRecords; ++i) give(&block[i]);
        blocks_.push_back(std::move(block));
        return true;
    }

    std::vector<std::unique_ptr<Record[]>> blocks_;
    Record* free_ = nullptr;
};

}  // namespace bm::core
