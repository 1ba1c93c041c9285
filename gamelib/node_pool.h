#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include <Python.h>

namespace bm::gamelib {

// A queue node: `owner` names the queue that links it (null while free), so iterators can tell a
// node that left their queue from one still in it.
struct QueueNode {
    QueueNode* next;
    QueueNode* prev;
    PyObject* object;
    const void* owner;
};

// A free list of queue nodes that grows one block of 20 at a time. Blocks are given back only when
// the pool ends, so a node pointer stays readable for the pool's whole life.
class NodePool {
public:
    static constexpr std::size_t kBlockNodes = 20;

    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // A cleared node, or null when memory runs out.
    QueueNode* take();
    void give(QueueNode* node);
    std::size_t blockCount() const { return blocks_.size(); }

private:
    std::vector<std::unique_ptr<QueueNode[]>> blocks_;
    QueueNode* free_ = nullptr;
};

}  // namespace bm::gamelib
