#pragma once
// The sorted Cm container: a B-tree ordered by compare.

#include "brimvale/base/CmContainer.h"

namespace Brimvale {

class CmBTreeIterator;

/** Elements ascending by compare, in nodes of at most order - 1 keys and order children; elements
    that compare equal keep their insertion order. Insertion, removal and lookup by comparison
    visit one path from the root. size() and count() answer the element count. */
class CmBTree : public CmContainer {
    BRIMVALE_CM_CLASS(CmBTree, CmContainer)
public:
    static constexpr int32_t kMinimumOrder = 3;

    /** One node: keys 0 to count-1 ascending; every element in children[i] compares at or below
        keys[i] and at or above keys[i-1]. A leaf has no children. */
    struct Node {
        int32_t count = 0;
        Node* parent = nullptr;
        CmObject** keys = nullptr; // order slots: one more than a node keeps, for a split
        Node** children = nullptr; // order + 1 slots, all null in a leaf

        bool isLeaf() const { return children[0] == nullptr; }
    };

    /** Order 3. */
    CmBTree() : CmBTree(kMinimumOrder) {}
    /** The order, but 3 for any order up to 3. */
    explicit CmBTree(int32_t order);
    /** The other's order and ownership, its elements added in ascending order. */
    CmBTree(const CmBTree& other);
    ~CmBTree() override;

    CmObject* clone() const override { return new CmBTree(*this); }

    int32_t order() const { return order_; }
    /** Null for an empty tree. */
    const Node* root() const { return root_; }

    int32_t size() const override { return count_; }
    int32_t count() const override { return count_; }
    bool isEmpty() const override { return count_ == 0; }
    /** Inserts in order; an element equal to held ones goes after them. */
    bool add(CmObject* object) override;
    /** Removes an element that compares equal to the key (the first one on the descent). */
    bool remove(CmObject* key) override;
    /** Removes the iterator's current element (identity); an iterator of this tree moves on to
        the element after it. */
    bool removeCurrent(CmIterator* iterator) override;
    bool removeAt(int32_t index) override;
    /** Every element through the ownership rule; the tree becomes empty. */
    void removeAll() override;
    /** The element found by the descent that compares equal to the key. */
    CmObject* find(const CmObject* key) const override;
    bool contains(const CmObject* key) const override { return find(key) != nullptr; }
    /** Counts elements that compare equal to the key. */
    int32_t occurrencesOf(const CmObject* key) const override;
    CmIterator* newIterator() const override;

protected:
    /** The node and index of the first key comparing equal to `key` on the descent; false when none. */
    bool locateEqual(const CmObject* key, Node*& node, int32_t& index) const;
    /** Removes key `index` of `node` through the ownership rule and rebalances. */
    void removeLocated(Node* node, int32_t index);
    /** Removes that very element; false when the tree does not hold it. */
    bool removeIdentical(const CmObject* element);

private:
    friend class CmBTreeIterator;

    int32_t positionIn(const Node* node, const CmObject* x) const;
    Node* newNode(Node* parent) const;
    static void freeNode(Node* node);
    void insertInto(Node* node, int32_t position, CmObject* key, Node* right);
    void split(Node* node);
    bool locateIdentical(const CmObject* element, Node*& node, int32_t& index) const;
    static bool searchSubtree(Node* node, const CmObject* element, Node*& found, int32_t& index);
    void rebalance(Node* node);
    static int32_t childIndex(const Node* parent, const Node* child);
    static void removeFromNode(Node* node, int32_t keyIndex, int32_t childIndex);
    void disposeNodes(Node* node);
    int32_t minimumKeys() const;

    int32_t order_;
    int32_t count_ = 0;
    Node* root_ = nullptr;
};

} // namespace Brimvale
