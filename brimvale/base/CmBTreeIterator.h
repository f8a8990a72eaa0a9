#pragma once
// The in-order iterator of the Cm B-tree.

#include "brimvale/base/CmBTree.h"
#include "brimvale/base/CmIterator.h"

namespace Brimvale {

/** Ascending order: a node and a key index in it. */
class CmBTreeIterator final : public CmIterator {
public:
    explicit CmBTreeIterator(const CmBTree* tree);

    bool done() const override { return node_ == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override { return node_ != nullptr ? node_->keys[index_] : nullptr; }
    /** The leftmost leaf, key 0. */
    void first() override;
    /** The rightmost leaf, its last key. */
    void last() override;

private:
    friend class CmBTree;
    using Node = CmBTree::Node;

    void standOnLeftmost(Node* node);
    void standOnRightmost(Node* node);

    const CmBTree* tree_;
    Node* node_ = nullptr;
    int32_t index_ = 0;
};

} // namespace Brimvale
