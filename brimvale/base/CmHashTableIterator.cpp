#include "brimvale/base/CmHashTableIterator.h"

namespace Brimvale {

CmHashTableIterator::CmHashTableIterator(const CmHashTable* table) : table_(table) {
    first();
}

void CmHashTableIterator::seekForward(int32_t bucket) {
    node_ = nullptr;
    for (bucket_ = bucket; bucket_ < table_->bucketCount_; ++bucket_) {
        node_ = table_->buckets_[bucket_].first;
        if (node_ != nullptr) return;
    }
}

void CmHashTableIterator::seekBackward(int32_t bucket) {
    node_ = nullptr;
    for (bucket_ = bucket; bucket_ >= 0; --bucket_) {
        node_ = table_->buckets_[bucket_].last;
        if (node_ != nullptr) return;
    }
}

void CmHashTableIterator::first() {
    seekForward(0);
}

void CmHashTableIterator::last() {
    seekBackward(table_->bucketCount_ - 1);
}

CmObject* CmHashTableIterator::next() {
    if (node_ == nullptr) return nullptr;
    CmObject* element = node_->element;
    if (node_->next != nullptr) {
        node_ = node_->next;
    } else {
        seekForward(bucket_ + 1);
    }
    return element;
}

CmObject* CmHashTableIterator::previous() {
    if (node_ == nullptr) return nullptr;
    CmObject* element = node_->element;
    CmHashTable::Node* before = nullptr;
    for (CmHashTable::Node* node = table_->buckets_[bucket_].first; node != node_; node = node->next)
        before = node;
    if (before != nullptr) {
        node_ = before;
    } else {
        seekBackward(bucket_ - 1);
    }
    return element;
}

} // namespace Brimvale
