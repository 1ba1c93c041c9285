/*
 * Hands out queue nodes from a linked free list and takes them back at its head, so the node given
 * last is reused first.
 */
#include "gamelib/node_pool.h"

#include <new>

namespace bm::gamelib {

QueueNode* NodePool::take() {
    if (!free_) {
        std::unique_ptr<QueueNode[]> block(new (std::nothrow) QueueNode[kBlockNodes]);
        if (!block) return nullptr;
        for (std::size_t i = 0; i < kBlockNodes; ++i) block[i].next = i + 1 < kBlockNodes ? &block[i + 1] : nullptr;
        free_ = &block[0];
        // Moving the unique_ptr leaves the nodes where they are, so free_ stays valid.
        blocks_.push_back(std::move(block));
    }
    QueueNode* node = free_;
    free_ = node->next;
    *node = QueueNode{nullptr, nullptr, nullptr, nullptr};
    return node;
}

void NodePool::give(QueueNode* node) {
    *node = QueueNode{free_, nullptr, nullptr, nullptr};
    free_ = node;
}

}  // namespace bm::gamelib
