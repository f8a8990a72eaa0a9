#pragma once
// The iterator of the Cm hash table.

#include "brimvale/base/CmHashTable.h"
#include "brimvale/base/CmIterator.h"

namespace Brimvale {

/** Buckets from index 0 upward, skipping empty ones; within a bucket in insertion order. */
class CmHashTableIterator final : public CmIterator {
public:
    explicit CmHashTableIterator(const CmHashTable* table);

    bool done() const override { return node_ == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override { return node_ != nullptr ? node_->element : nullptr; }
    void first() override;
    void last() override;

private:
    friend class CmHashTable;

    /** Stands on the first node of the first non-empty bucket from `bucket` upward. */
    void seekForward(int32_t bucket);
    /** Stands on the last node of the nearest non-empty bucket from `bucket` downward. */
    void seekBackward(int32_t bucket);

    const CmHashTable* table_;
    int32_t bucket_ = 0;
    CmHashTable::Node* node_ = nullptr;
};

} // namespace Brimvale
