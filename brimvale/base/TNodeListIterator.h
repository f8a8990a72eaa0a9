#pragma once
// The iterator of the typed linked lists.

#include "brimvale/base/TIterator.h"

namespace Brimvale {

template <class T, class Node> class TNodeList;

/** Holds the current node; done when there is none. Backward steps of a singly linked list walk
    from the head. */
template <class T, class Node> class TNodeListIterator final : public TIterator<T> {
public:
    explicit TNodeListIterator(const TNodeList<T, Node>& list) : list_(list), node_(list.head()) {}

    bool done() const override { return node_ == nullptr; }
    const T& next() override {
        if (node_ == nullptr) return list_.nullElement();
        const T& element = node_->element;
        node_ = node_->next;
        return element;
    }
    const T& previous() override {
        if (node_ == nullptr) return list_.nullElement();
        const T& element = node_->element;
        node_ = list_.previousOf(node_);
        return element;
    }
    const T& current() const override { return node_ != nullptr ? node_->element : list_.nullElement(); }
    void first() override { node_ = list_.head(); }
    void last() override { node_ = list_.tail(); }

private:
    const TNodeList<T, Node>& list_;
    Node* node_;
};

} // namespace Brimvale
