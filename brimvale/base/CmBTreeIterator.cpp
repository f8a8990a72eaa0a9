/*
 * Walks the tree in key order without recursion or a stack, climbing through parent links when a
 * leaf is used up. The position is a node and a key index. A null node means past either end, and
 * next and previous then return null until first or last sets a new position.
 */
#include "brimvale/base/CmBTreeIterator.h"

namespace Brimvale {

CmBTreeIterator::CmBTreeIterator(const CmBTree* tree) : tree_(tree) {
    first();
}

void CmBTreeIterator::standOnLeftmost(Node* node) {
    while (node != nullptr && !node->isLeaf())
        node = node->children[0];
    node_ = node;
    index_ = 0;
}

void CmBTreeIterator::standOnRightmost(Node* node) {
    while (node != nullptr && !node->isLeaf())
        node = node->children[node->count];
    node_ = node;
    index_ = node != nullptr ? node->count - 1 : 0;
}

void CmBTreeIterator::first() {
    standOnLeftmost(tree_->root_);
}

void CmBTreeIterator::last() {
    standOnRightmost(tree_->root_);
}

CmObject* CmBTreeIterator::next() {
    CmObject* element = current();
    if (element == nullptr) return nullptr;
    if (!node_->isLeaf()) {
        // The key after an inner key is the leftmost one below the child to its right.
        standOnLeftmost(node_->children[index_ + 1]);
    } else if (index_ + 1 < node_->count) {
        ++index_;
    } else {
        // Up to the first ancestor reached from a child that is not its last.
        const Node* child = node_;
        Node* parent = node_->parent;
        // With 2 keys in the parent, arriving from child 1 stops at parent key 1, while arriving
        // from child 2 climbs further.
        while (parent != nullptr && CmBTree::childIndex(parent, child) == parent->count) {
            child = parent;
            parent = parent->parent;
        }
        if (parent != nullptr) index_ = CmBTree::childIndex(parent, child);
        node_ = parent;
    }
    return element;
}

CmObject* CmBTreeIterator::previous() {
    CmObject* element = current();
    if (element == nullptr) return nullptr;
    if (!node_->isLeaf()) {
        standOnRightmost(node_->children[index_]);
    } else if (index_ > 0) {
        --index_;
    } else {
        // Up to the first ancestor reached from a child other than child 0.
        const Node* child = node_;
        Node* parent = node_->parent;
        while (parent != nullptr && CmBTree::childIndex(parent, child) == 0) {
            child = parent;
            parent = parent->parent;
        }
        // Key i lies between children i and i + 1, so arriving from child 2 gives key 1.
        if (parent != nullptr) index_ = CmBTree::childIndex(parent, child) - 1;
        node_ = parent;
    }
    return element;
}

} // namespace Brimvale
