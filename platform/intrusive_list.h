#pragma once

namespace bm::platform {

// How a record of a doubly linked list reaches its neighbours; records whose fields are called
// otherwise give a struct of their own with the same two functions.
template <class Node>
struct NextPrevLinks {
    static Node*& next(Node& node) { return node.next; }
    static Node*& prev(Node& node) { return node.prev; }
};

// Links `node` after `anchor`, or at the front when `anchor` is null, into the list that runs
// from `first` to `last`.
template <class Node, class Links = NextPrevLinks<Node>>
void LinkAfter(Node*& first, Node*& last, Node* anchor, Node* node) {
    Links::prev(*node) = anchor;
    Node* following = anchor ? Links::next(*anchor) : first;
    Links::next(*node) = following;
    (following ? Links::prev(*following) : last) = node;
    (anchor ? Links::next(*anchor) : first) = node;
}

// Joins the neighbours around `node`; the node's own links are left as they were, so a walk that
// stands on it can still read where it was going.
template <class Node, class Links = NextPrevLinks<Node>>
void Unlink(Node*& first, Node*& last, Node* node) {
    Node* before = Links::prev(*node);
    Node* after = Links::next(*node);
    (before ? Links::next(*before) : first) = after;
    (after ? Links::prev(*after) : last) = before;
}

}  // namespace bm::platform
