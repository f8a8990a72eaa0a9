#pragma once
// A doubly linked list threaded through its elements, for fixed pools that never allocate.

#include <cstdint>

namespace Sonvar {

template <class Node> struct ListLink {
    Node* previous = nullptr;
    Node* next = nullptr;
};

/** `Link` names the element's member that threads it through this list; an element is in at most
    one list per link. */
template <class Node, ListLink<Node> Node::*Link> class IntrusiveList {
public:
    Node* first() const { return first_; }
    Node* last() const { return last_; }
    int32_t count() const { return count_; }
    bool isEmpty() const { return first_ == nullptr; }
    static Node* next(const Node* node) { return (node->*Link).next; }
    static Node* previous(const Node* node) { return (node->*Link).previous; }

    void pushBack(Node* node) { insertBefore(nullptr, node); }
    void pushFront(Node* node) { insertBefore(first_, node); }
    /** Before `position`; at the end for null. */
    void insertBefore(Node* position, Node* node) {
        ListLink<Node>& link = node->*Link;
        link.next = position;
        link.previous = position != nullptr ? (position->*Link).previous : last_;
        (link.previous != nullptr ? (link.previous->*Link).next : first_) = node;
        (position != nullptr ? (position->*Link).previous : last_) = node;
        ++count_;
    }
    void remove(Node* node) {
        ListLink<Node>& link = node->*Link;
        (link.previous != nullptr ? (link.previous->*Link).next : first_) = link.next;
        (link.next != nullptr ? (link.next->*Link).previous : last_) = link.previous;
        link = ListLink<Node>{};
        --count_;
    }
    void moveToBack(Node* node) {
        remove(node);
        pushBack(node);
    }
    void moveToFront(Node* node) {
        remove(node);
        pushFront(node);
    }

private:
    Node* first_ = nullptr;
    Node* last_ = nullptr;
    int32_t count_ = 0;
};

} // namespace Sonvar
