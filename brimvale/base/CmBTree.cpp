/*
 * Keeps elements sorted in a B-tree whose nodes know their parents. Adding descends to a leaf and
 * splits full nodes upwards; removing takes a key out of a leaf and refills short nodes upwards.
 * Lookups go either by compare or by pointer identity. Descents trust the order, so an element's
 * compare results must not change while it is held, and code that moves a child must also set its
 * parent.
 */
#include "brimvale/base/CmBTree.h"

#include <cstddef>

#include "brimvale/base/CmBTreeIterator.h"

namespace Brimvale {

constinit MetaClass CmBTree::classRecord{MetaClass::Listed{}, "CmBTree", &createObject<CmBTree>,
                                         &CmContainer::classRecord};

CmBTree::CmBTree(int32_t order) : order_(order > kMinimumOrder ? order : kMinimumOrder) {}

CmBTree::CmBTree(const CmBTree& other) : CmContainer(other), order_(other.order_) {
    copyFrom(&other);
}

CmBTree::~CmBTree() {
    removeAll();
}

int32_t CmBTree::minimumKeys() const {
    // Half the order rounded up, less one: order 3 gives 1, 4 gives 1, 5 gives 2. Every node but
    // the root keeps at least this many keys.
    return order_ / 2 - (order_ % 2 == 0 ? 1 : 0);
}

CmBTree::Node* CmBTree::newNode(Node* parent) const {
    auto* node = new Node;
    node->parent = parent;
    // The trailing parentheses set all slots to null; isLeaf depends on that for a new node.
    node->keys = new CmObject*[size_t(order_)]();
    node->children = new Node*[size_t(order_) + 1]();
    return node;
}

void CmBTree::freeNode(Node* node) {
    delete[] node->keys;
    delete[] node->children;
    delete node;
}

// Answers how many keys are at or below x, which is also the child to descend into. For keys 10,
// 20, 30 and x 20 the answer is 2, to the right of the equal key.
int32_t CmBTree::positionIn(const Node* node, const CmObject* x) const {
    const int32_t n = node->count;
    if (n == 0 || x->compare(node->keys[0]) < 0) return 0;
    if (x->compare(node->keys[n - 1]) >= 0) return n;
    for (int32_t i = n; i >= 1; --i) {
        if (x->compare(node->keys[i - 1]) >= 0) return i;
    }
    return 0;
}

int32_t CmBTree::childIndex(const Node* parent, const Node* child) {
    int32_t j = 0;
    // There is no bound on the search: child must really be in parent.
    while (parent->children[j] != child)
        ++j;
    return j;
}

void CmBTree::insertInto(Node* node, int32_t position, CmObject* key, Node* right) {
    // Shifts from the end down so that nothing is overwritten before it is moved. The node may
    // reach order_ keys here, and the caller must then split it.
    for (int32_t k = node->count; k > position; --k) {
        node->keys[k] = node->keys[k - 1];
        node->children[k + 1] = node->children[k];
    }
    node->keys[position] = key;
    node->children[position + 1] = right;
    if (right != nullptr) right->parent = node;
    ++node->count;
}

void CmBTree::split(Node* node) {
    while (node->count == order_) {
        // With order 3 and keys 1, 2, 3, m is 1: the node keeps 1, the new right node gets 3, and
        // 2 moves up to the parent.
        const int32_t m = node->count / 2;
        CmObject* median = node->keys[m];
        Node* right = newNode(node->parent);
        right->count = node->count - m - 1;
        // Runs once more than there are keys, because a node has one more child than keys.
        for (int32_t k = 0; k <= right->count; ++k) {
            if (k < right->count) right->keys[k] = node->keys[m + 1 + k];
            right->children[k] = node->children[m + 1 + k];
            if (right->children[k] != nullptr) right->children[k]->parent = right;
        }
        for (int32_t k = m; k < node->count; ++k) {
            node->keys[k] = nullptr;
            node->children[k + 1] = nullptr;
        }
        node->count = m;
        Node* parent = node->parent;
        if (parent == nullptr) {
            // The root itself was split, the one place where the tree gains a level.
            root_ = newNode(nullptr);
            root_->keys[0] = median;
            root_->count = 1;
            root_->children[0] = node;
            root_->children[1] = right;
            node->parent = right->parent = root_;
            return;
        }
        // The median goes beside the child it came from, whatever equal keys the parent holds.
        insertInto(parent, childIndex(parent, node), median, right);
        // The parent took the median and may now be full as well.
        node = parent;
    }
}

bool CmBTree::add(CmObject* object) {
    if (object == nullptr) return false;
    if (root_ == nullptr) {
        root_ = newNode(nullptr);
        root_->keys[0] = object;
        root_->count = 1;
    } else {
        Node* node = root_;
        // positionIn steps past equal keys, so a new element lands after the equal ones it meets.
        while (!node->isLeaf())
            node = node->children[positionIn(node, object)];
        insertInto(node, positionIn(node, object), object, nullptr);
        split(node);
    }
    elementAdded(object);
    ++count_;
    return true;
}

bool CmBTree::locateEqual(const CmObject* key, Node*& node, int32_t& index) const {
    if (key == nullptr) return false;
    for (Node* walk = root_; walk != nullptr;) {
        // All keys of a node are tested before going down, so among equal elements the match
        // nearest the root wins, which need not be the first in order.
        for (int32_t i = 0; i < walk->count; ++i) {
            if (key->compare(walk->keys[i]) != 0) continue;
            node = walk;
            index = i;
            return true;
        }
        walk = walk->isLeaf() ? nullptr : walk->children[positionIn(walk, key)];
    }
    return false;
}

bool CmBTree::searchSubtree(Node* node, const CmObject* element, Node*& found, int32_t& index) {
    if (node == nullptr) return false;
    for (int32_t i = 0; i < node->count; ++i) {
        if (node->keys[i] != element) continue;
        found = node;
        index = i;
        return true;
    }
    if (node->isLeaf()) return false;
    for (int32_t i = 0; i <= node->count; ++i) {
        if (searchSubtree(node->children[i], element, found, index)) return true;
    }
    return false;
}

// Tries one descent by compare first. An element not met there, including one the tree doesn't
// hold, costs a search of the whole tree.
bool CmBTree::locateIdentical(const CmObject* element, Node*& node, int32_t& index) const {
    if (element == nullptr) return false;
    for (Node* walk = root_; walk != nullptr;) {
        for (int32_t i = 0; i < walk->count; ++i) {
            if (walk->keys[i] != element) continue;
            node = walk;
            index = i;
            return true;
        }
        walk = walk->isLeaf() ? nullptr : walk->children[positionIn(walk, element)];
    }
    // Equal keys may lie on both sides of a separator after rebalancing.
    return searchSubtree(root_, element, node, index);
}

// Key and child are given separately so the caller can drop the child on either side of the key:
// (0, 0) drops the left one, (j, j + 1) the right one.
void CmBTree::removeFromNode(Node* node, int32_t keyIndex, int32_t childIndex) {
    for (int32_t k = keyIndex; k < node->count - 1; ++k)
        node->keys[k] = node->keys[k + 1];
    for (int32_t k = childIndex; k < node->count; ++k)
        node->children[k] = node->children[k + 1];
    node->keys[node->count - 1] = nullptr;
    node->children[node->count] = nullptr;
    --node->count;
}

void CmBTree::removeLocated(Node* node, int32_t index) {
    // The steps after this only move pointers and never call compare, so they don't depend on the
    // element still being alive.
    elementRemoved(node->keys[index]);
    --count_;
    if (!node->isLeaf()) {
        // Replaced by its successor, the first key of the leftmost leaf to its right.
        Node* leaf = node->children[index + 1];
        while (!leaf->isLeaf())
            leaf = leaf->children[0];
        // The successor only changes its place, so elementRemoved isn't called for it. Its old
        // slot in the leaf is what gets removed below.
        node->keys[index] = leaf->keys[0];
        node = leaf;
        index = 0;
    }
    removeFromNode(node, index, index + 1);
    rebalance(node);
}

// Refills a node that fell below the minimum, from its right sibling or, for a last child, from
// its left one. A sibling with keys to spare gives one and ends the work; otherwise the two nodes
// merge and the parent loses a key.
void CmBTree::rebalance(Node* node) {
    const int32_t m = minimumKeys();
    while (node != root_ && node->count < m) {
        Node* parent = node->parent;
        const int32_t j = childIndex(parent, node);
        if (j < parent->count) {
            Node* sibling = parent->children[j + 1];
            // The separator comes down in both cases. With order 3, an empty node, separator 20
            // and sibling 30, 40, the node gets 20, 30 becomes the separator and 40 stays. With
            // sibling 30 alone, the node becomes 20, 30.
            node->keys[node->count] = parent->keys[j];
            node->children[node->count + 1] = sibling->children[0];
            if (sibling->children[0] != nullptr) sibling->children[0]->parent = node;
            ++node->count;
            if (sibling->count > m) {
                parent->keys[j] = sibling->keys[0];
                removeFromNode(sibling, 0, 0);
                return;
            }
            for (int32_t k = 0; k < sibling->count; ++k) {
                node->keys[node->count] = sibling->keys[k];
                node->children[node->count + 1] = sibling->children[k + 1];
                if (sibling->children[k + 1] != nullptr) sibling->children[k + 1]->parent = node;
                ++node->count;
            }
            freeNode(sibling);
            removeFromNode(parent, j, j + 1);
        } else {
            // Here the node is the last child, and as a parent has at least one key, j - 1 is a
            // valid index.
            Node* sibling = parent->children[j - 1];
            if (sibling->count > m) {
                // The last child moves before the loop, which shifts only the children below it.
                node->children[node->count + 1] = node->children[node->count];
                for (int32_t k = node->count; k > 0; --k) {
                    node->keys[k] = node->keys[k - 1];
                    node->children[k] = node->children[k - 1];
                }
                node->keys[0] = parent->keys[j - 1];
                node->children[0] = sibling->children[sibling->count];
                if (node->children[0] != nullptr) node->children[0]->parent = node;
                ++node->count;
                parent->keys[j - 1] = sibling->keys[sibling->count - 1];
                sibling->keys[sibling->count - 1] = nullptr;
                sibling->children[sibling->count] = nullptr;
                --sibling->count;
                return;
            }
            // Merging goes into the left sibling, so it is the node itself that is freed and
            // leaves the parent.
            sibling->keys[sibling->count] = parent->keys[j - 1];
            sibling->children[sibling->count + 1] = node->children[0];
            ++sibling->count;
            for (int32_t k = 0; k < node->count; ++k) {
                sibling->keys[sibling->count] = node->keys[k];
                sibling->children[sibling->count + 1] = node->children[k + 1];
                ++sibling->count;
            }
            // The children need their new parent before the node is freed.
            for (int32_t k = 0; k <= node->count; ++k) {
                if (node->children[k] != nullptr) node->children[k]->parent = sibling;
            }
            freeNode(node);
            removeFromNode(parent, j - 1, j);
        }
        // The merge took a key from the parent, which may now be short itself.
        node = parent;
    }
    // A merge can take the root's last key; its only remaining child then becomes the root. For an
    // emptied leaf that child is null, and so the tree is empty.
    if (root_->count == 0) {
        Node* old = root_;
        root_ = old->children[0];
        if (root_ != nullptr) root_->parent = nullptr;
        freeNode(old);
    }
}

bool CmBTree::removeIdentical(const CmObject* element) {
    Node* node = nullptr;
    int32_t index = 0;
    if (!locateIdentical(element, node, index)) return false;
    removeLocated(node, index);
    return true;
}

bool CmBTree::remove(CmObject* key) {
    Node* node = nullptr;
    int32_t index = 0;
    if (!locateEqual(key, node, index)) return false;
    removeLocated(node, index);
    return true;
}

bool CmBTree::removeCurrent(CmIterator* iterator) {
    if (iterator == nullptr) return false;
    CmObject* element = iterator->current();
    if (element == nullptr) return false;
    auto* own = dynamic_cast<CmBTreeIterator*>(iterator);
    // An iterator of another kind or another tree is not moved by the removal.
    if (own == nullptr || own->tree_ != this) return removeIdentical(element);
    // The nodes may be merged: the iterator finds its successor again afterwards.
    own->next();
    // Remembered as an element, since a node and index could be stale after rebalancing.
    CmObject* successor = own->current();
    const bool removed = removeIdentical(element);
    own->moveTo(successor);
    return removed;
}

bool CmBTree::removeAt(int32_t index) {
    CmObject* element = at(index);
    return element != nullptr && removeIdentical(element);
}

void CmBTree::disposeNodes(Node* node) {
    if (node == nullptr) return;
    // Reports a node's own keys before those of its children, so elements are not reported in
    // ascending order.
    for (int32_t i = 0; i < node->count; ++i)
        elementRemoved(node->keys[i]);
    for (int32_t i = 0; i <= node->count; ++i)
        disposeNodes(node->children[i]);
    freeNode(node);
}

void CmBTree::removeAll() {
    // The tree is detached and the count cleared first, so elementRemoved runs against a tree that
    // is already empty.
    Node* root = root_;
    root_ = nullptr;
    count_ = 0;
    disposeNodes(root);
}

CmObject* CmBTree::find(const CmObject* key) const {
    Node* node = nullptr;
    int32_t index = 0;
    return locateEqual(key, node, index) ? node->keys[index] : nullptr;
}

int32_t CmBTree::occurrencesOf(const CmObject* key) const {
    if (key == nullptr) return 0;
    int32_t n = 0;
    CmBTreeIterator iterator(this);
    // Visits every element rather than one path, as equal elements can lie in several subtrees.
    while (!iterator.done())
        n += key->compare(iterator.next()) == 0 ? 1 : 0;
    return n;
}

CmIterator* CmBTree::newIterator() const {
    return new CmBTreeIterator(this);
}

} // namespace Brimvale
