#pragma once
// The iterator of the typed hash table.

#include "brimvale/base/TIterator.h"
#include "brimvale/base/TLinkedList.h"

namespace Brimvale {

template <class T> class THashTable;

/** A bucket and a node in it: forward from the end of a bucket to the head of the next non-empty
    one, backward to the tail of the previous non-empty one. */
template <class T> class THashTableIterator final : public TIterator<T> {
public:
    explicit THashTableIterator(const THashTable<T>& table) : table_(table) { first(); }

    bool done() const override { return node_ == nullptr; }
    const T& next() override {
        if (node_ == nullptr) return table_.nullElement();
        const T& element = node_->element;
        node_ = node_->next;
        if (node_ == nullptr) moveToBucket(bucket_ + 1, +1);
        return element;
    }
    const T& previous() override {
        if (node_ == nullptr) return table_.nullElement();
        const T& element = node_->element;
        node_ = table_.bucket(bucket_).previousOf(node_);
        if (node_ == nullptr) moveToBucket(bucket_ - 1, -1);
        return element;
    }
    const T& current() const override { return node_ != nullptr ? node_->element : table_.nullElement(); }
    void first() override { moveToBucket(0, +1); }
    void last() override { moveToBucket(table_.capacity() - 1, -1); }

private:
    using Node = TLinkedListNode<T>;

    /** The head (forward) or tail (backward) of the first non-empty bucket from `bucket` on. */
    void moveToBucket(int32_t bucket, int32_t step) {
        node_ = nullptr;
        for (bucket_ = bucket; bucket_ >= 0 && bucket_ < table_.capacity(); bucket_ += step) {
            const TLinkedList<T>& chain = table_.bucket(bucket_);
            node_ = step > 0 ? chain.head() : chain.tail();
            if (node_ != nullptr) return;
        }
    }

    const THashTable<T>& table_;
    int32_t bucket_ = 0;
    Node* node_ = nullptr;
};

} // namespace Brimvale
