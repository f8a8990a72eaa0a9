/*
 * Implements the container protocol once for both kinds of list, with the node type deciding at
 * compile time whether backward links are kept. Insertions go through link and single removals
 * through unlink, which together keep head, tail, count and links in step. Searches carry the
 * predecessor along so that a splice needs no second walk. The list owns its nodes, and iterators
 * hold bare node pointers, so removing a node invalidates an iterator standing on it.
 */
#pragma once
// The linked node chain behind the typed singly and doubly linked lists.

#include <cstddef>
#include <new>
#include <type_traits>

#include "brimvale/base/TContainer.h"
#include "brimvale/base/TNodeListIterator.h"

namespace Brimvale {

template <class T> struct TLinkedListNode {
    TLinkedListNode* next = nullptr;
    T element{};
};

template <class T> struct TDLinkedListNode {
    TDLinkedListNode* next = nullptr;
    T element{};
    TDLinkedListNode* previous = nullptr;
};

/** A chain of nodes with head, tail and count; adds at the tail and searches from the head. The
    doubly linked kind keeps backward links, the singly linked one finds a predecessor by walking. */
template <class T, class Node> class TNodeList : public TContainer<T> {
public:
    static constexpr bool kDoublyLinked = std::is_same_v<Node, TDLinkedListNode<T>>;

    ~TNodeList() override { removeAll(); }

    int32_t count() const override { return count_; }
    int32_t capacity() const override { return count_; }
    // On an empty list tail_ is null, so link sets the head as well as the tail.
    bool add(const T& element) override { return link(element, tail_, nullptr); }
    /** Prepends at the head. */
    bool addFirst(const T& element) { return link(element, nullptr, head_); }
    /** Inserts before the first node equal to `existing`; false when there is none. */
    bool insertBefore(const T& existing, const T& element) {
        // Trails node by one step, because a singly linked node can't name its predecessor; it is
        // still null when the match is the head, which makes link replace head_.
        Node* before = nullptr;
        for (Node* node = head_; node != nullptr; before = node, node = node->next) {
            if (node->element == existing) return link(element, before, node);
        }
        return false;
    }
    bool remove(const T& element) override {
        Node* before = nullptr;
        for (Node* node = head_; node != nullptr; before = node, node = node->next) {
            if (node->element == element) {
                // The node is deleted here, so the loop must end at once: its step would read
                // node->next from freed memory.
                unlink(node, before);
                return true;
            }
        }
        return false;
    }
    using TContainer<T>::remove;
    bool removeAt(int32_t index) override {
        if (index < 0 || index >= count_) return false;
        Node* before = nullptr;
        Node* node = head_;
        for (int32_t i = 0; i < index; ++i) {
            before = node;
            node = node->next;
        }
        unlink(node, before);
        return true;
    }
    void removeAll() override {
        for (Node* node = head_; node != nullptr;) {
            // Saved before the delete, since the link is freed along with the node.
            Node* next = node->next;
            delete node;
            node = next;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
    }
    // Walks index links from the head, so visiting a whole list by index takes quadratic time; an
    // iterator steps node to node.
    T& at(int32_t index) override {
        if (index < 0 || index >= count_) return this->null();
        Node* node = head_;
        for (int32_t i = 0; i < index; ++i)
            node = node->next;
        return node->element;
    }
    using TContainer<T>::at;
    T& lookup(const T& element) override {
        for (Node* node = head_; node != nullptr; node = node->next) {
            if (node->element == element) return node->element;
        }
        return this->null();
    }
    bool contains(const T& element) const override { return occurrences(element, true) > 0; }
    int32_t occurrences(const T& element) const override { return occurrences(element, false); }
    TIterator<T>* newIterator() const override { return new TNodeListIterator<T, Node>(*this); }

    Node* head() const { return head_; }
    Node* tail() const { return tail_; }
    /** The node before `node`, null for the head. */
    Node* previousOf(const Node* node) const {
        if constexpr (kDoublyLinked) {
            return node->previous;
        } else {
            Node* before = nullptr;
            for (Node* walk = head_; walk != nullptr && walk != node; walk = walk->next)
                before = walk;
            // The singly linked case costs a walk from the head, so stepping backward through a
            // whole list is quadratic.
            return node == head_ ? nullptr : before;
        }
    }

private:
    // With firstOnly the walk stops at the first match and the result is 0 or 1, which is what
    // contains needs; otherwise it counts to the tail.
    int32_t occurrences(const T& element, bool firstOnly) const {
        int32_t n = 0;
        for (Node* node = head_; node != nullptr && !(firstOnly && n > 0); node = node->next)
            n += node->element == element ? 1 : 0;
        return n;
    }
    /** Links a new node between `before` and `after` (either null at an end). */
    bool link(const T& element, Node* before, Node* after) {
        // A failed allocation returns null instead of throwing, and the chain is touched only
        // after the element is copied, so a refused add leaves the list as it was.
        Node* node = new (std::nothrow) Node;
        if (node == nullptr) return false;
        node->element = element;
        node->next = after;
        (before != nullptr ? before->next : head_) = node;
        if (after == nullptr) tail_ = node;
        if constexpr (kDoublyLinked) {
            node->previous = before;
            if (after != nullptr) after->previous = node;
        }
        ++count_;
        return true;
    }
    void unlink(Node* node, Node* before) {
        (before != nullptr ? before->next : head_) = node->next;
        // Removing the only node has a null before, so head and tail both become null and the next
        // add starts afresh.
        if (tail_ == node) tail_ = before;
        if constexpr (kDoublyLinked) {
            if (node->next != nullptr) node->next->previous = before;
        }
        delete node;
        --count_;
    }

    int32_t count_ = 0;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
};

} // namespace Brimvale
