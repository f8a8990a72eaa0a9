/*
 * Checks the B-tree both by exact shape and by invariants. The small cases compare the tree,
 * printed as text, after single insertions and removals, and show when a node splits, borrows or
 * merges. The large case applies hundreds of random operations for several orders and compares the
 * tree with a plain list of values, walking the nodes and iterating in both directions. Elements
 * are mostly created by a helper that makes the tree their owner, and the fixture verifies that
 * none is left over.
 */
#include "brimvale/base/CmBTree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "brimvale/base/CmIterator.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::TestFraction;
using brimvaletest::TestNumber;
using brimvaletest::valuesOf;
using Values = std::vector<int32_t>;

namespace {

int32_t valueOf(const CmObject* object) {
    return static_cast<const TestNumber*>(object)->value();
}

/** "[keys](children...)" from the root down. */
std::string shape(const CmBTree::Node* node) {
    // A node with n keys has n + 1 children, so the child loop runs one further than the key loop.
    // A root 2 over the leaves 1 and 3 gives "[2]([1][3])".
    if (node == nullptr) return "";
    std::string text = "[";
    for (int32_t i = 0; i < node->count; ++i)
        text += (i > 0 ? " " : "") + std::to_string(valueOf(node->keys[i]));
    text += "]";
    if (node->isLeaf()) return text;
    text += "(";
    for (int32_t i = 0; i <= node->count; ++i)
        text += shape(node->children[i]);
    return text + ")";
}

/** Checks key counts, parent links, key order and that all leaves are at one depth; answers the
    leaf depth. */
int checkNode(const CmBTree& tree, const CmBTree::Node* node, const CmBTree::Node* parent, int depth) {
    const int32_t order = tree.order();
    // The least number of keys in a node: 1 for orders 3 and 4, 2 for 5 and 6, 3 for 7.
    const int32_t minimum = order / 2 - (order % 2 == 0 ? 1 : 0);
    EXPECT_EQ(node->parent, parent);
    EXPECT_LE(node->count, order - 1);
    // The root is exempt, as it may hold fewer keys than the minimum.
    if (parent != nullptr) {
        EXPECT_GE(node->count, minimum);
    }
    for (int32_t i = 1; i < node->count; ++i)
        EXPECT_LE(valueOf(node->keys[i - 1]), valueOf(node->keys[i]));
    if (node->isLeaf()) return depth;
    // Stays -1 until the first child has reported its depth; each later child must then report the
    // same.
    int leafDepth = -1;
    for (int32_t i = 0; i <= node->count; ++i) {
        const CmBTree::Node* child = node->children[i];
        EXPECT_NE(child, nullptr);
        if (child == nullptr) return depth;
        if (i > 0) {
            EXPECT_GE(valueOf(child->keys[0]), valueOf(node->keys[i - 1]));
        }
        if (i < node->count) {
            EXPECT_LE(valueOf(child->keys[child->count - 1]), valueOf(node->keys[i]));
        }
        const int d = checkNode(tree, child, node, depth + 1);
        if (leafDepth >= 0) {
            EXPECT_EQ(d, leafDepth);
        }
        leafDepth = d;
    }
    return leafDepth;
}

void checkTree(const CmBTree& tree, Values expected) {
    // The values arrive in any order, and the parameter is a copy, so sorting it leaves the
    // caller's list alone.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(valuesOf(tree), expected);
    EXPECT_EQ(tree.count(), int32_t(expected.size()));
    if (tree.root() != nullptr) checkNode(tree, tree.root(), nullptr, 0);
    Values back;
    std::unique_ptr<CmIterator> it(tree.newIterator());
    // The backward walk starts at the last element, where previous() answers the current element
    // and then steps back. It uses other links than the forward walk and so is checked separately.
    it->last();
    while (!it->done())
        back.push_back(valueOf(it->previous()));
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, expected);
}

// Compares the count of living numbers around each test, so that an element the tree forgot or
// released twice is noticed.
class CmBTreeTest : public ::testing::Test {
protected:
    void SetUp() override { aliveBefore_ = TestNumber::alive; }
    void TearDown() override { EXPECT_EQ(TestNumber::alive, aliveBefore_) << "numbers leaked or lost"; }

    // Ownership is set before adding, so the tree disposes of the numbers created here. Calling it
    // again on the same tree adds to what is there.
    static void fill(CmBTree& tree, const Values& values) {
        tree.setOwnership(CmContainer::kOwning);
        for (int32_t v : values)
            tree.add(new TestNumber(v));
    }

private:
    int aliveBefore_ = 0;
};

} // namespace

TEST_F(CmBTreeTest, SplitsAtTheMedianAndGrowsAtTheRoot) {
    CmBTree tree;
    // Order 3 allows two keys per node. The third overfills the root, and the median 2 moves up
    // into a new root.
    fill(tree, {1, 2, 3});
    EXPECT_EQ(shape(tree.root()), "[2]([1][3])");
    fill(tree, {4, 5});
    EXPECT_EQ(shape(tree.root()), "[2 4]([1][3][5])");
    // Adding 7 splits the leaf 5 6 7 and sends 6 up; the root then has 2 4 6, splits as well, and
    // 4 becomes the new root.
    fill(tree, {6, 7});
    EXPECT_EQ(shape(tree.root()), "[4]([2]([1][3])[6]([5][7]))");
}

TEST_F(CmBTreeTest, RemovalTakesTheSuccessorAndMergesWithTheRightSibling) {
    CmBTree tree;
    fill(tree, {1, 2, 3, 4, 5});
    const TestNumber two(2);
    // The 2 is replaced by its successor 3, which empties the middle leaf. That leaf merges with
    // the right one and takes in the separator 4, giving 4 5.
    ASSERT_TRUE(tree.remove(const_cast<TestNumber*>(&two)));
    EXPECT_EQ(shape(tree.root()), "[3]([1][4 5])");
    const TestNumber four(4), one(1);
    ASSERT_TRUE(tree.remove(const_cast<TestNumber*>(&four))); // a leaf keeps enough keys
    EXPECT_EQ(shape(tree.root()), "[3]([1][5])");
    // The empty leaf merges with separator 3 and sibling 5. The root has no key left, so the
    // merged node becomes the root.
    ASSERT_TRUE(tree.remove(const_cast<TestNumber*>(&one))); // the root collapses
    EXPECT_EQ(shape(tree.root()), "[3 5]");
    EXPECT_FALSE(tree.remove(const_cast<TestNumber*>(&one)));
    EXPECT_FALSE(tree.remove(nullptr));
}

TEST_F(CmBTreeTest, ANodeRunningShortBorrowsFromASiblingWithKeysToSpare) {
    const TestNumber ten(10), fifty(50);
    CmBTree last;
    fill(last, {10, 20, 30, 40, 50, 35});
    EXPECT_EQ(shape(last.root()), "[20 40]([10][30 35][50])");
    // The left sibling gives its last key 35 to the parent, and the separator 40 comes down into
    // the empty leaf.
    ASSERT_TRUE(last.remove(const_cast<TestNumber*>(&fifty))); // no right sibling: from the left
    EXPECT_EQ(shape(last.root()), "[20 35]([10][30][40])");

    CmBTree first;
    fill(first, {10, 20, 30, 40, 50, 25});
    EXPECT_EQ(shape(first.root()), "[20 40]([10][25 30][50])");
    // The same the other way round: 20 comes down and 25 goes up.
    ASSERT_TRUE(first.remove(const_cast<TestNumber*>(&ten))); // from the right
    EXPECT_EQ(shape(first.root()), "[25 40]([20][30][50])");
    ASSERT_TRUE(first.remove(const_cast<TestNumber*>(&fifty))); // the left has none to spare: merged
    EXPECT_EQ(shape(first.root()), "[25]([20][30 40])");
}

TEST_F(CmBTreeTest, DisposalReleasesElementsSoThatOthersMayKeepThem) {
    auto* kept = new TestNumber(2);
    // Two references now exist: the one from new, which the tree adopts, and this one, which the
    // test drops at the end.
    kept->retain();
    {
        CmBTree tree;
        tree.setOwnership(CmContainer::kOwning);
        tree.add(kept);
        fill(tree, {1, 3});
    }
    EXPECT_EQ(kept->value(), 2); // still alive: released, not destroyed outright
    kept->release();
}

TEST_F(CmBTreeTest, OrdersBelowThreeBecomeThree) {
    for (int32_t order : {0, 2, 3})
        EXPECT_EQ(CmBTree(order).order(), 3) << order;
    EXPECT_EQ(CmBTree(5).order(), 5);
    EXPECT_EQ(CmBTree().order(), 3);
}

TEST_F(CmBTreeTest, RandomInsertionsAndRemovalsKeepEveryInvariant) {
    // The fixed seed yields the same values in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int32_t order : {3, 4, 5, 6, 7}) {
        CmBTree tree(order);
        Values held;
        Values values(300);
        // With 300 values out of 120 possible ones there must be duplicates.
        for (int32_t i = 0; i < 300; ++i)
            values[size_t(i)] = int32_t(random() % 120); // with many equal keys
        for (int32_t v : values) {
            fill(tree, {v});
            held.push_back(v);
        }
        checkTree(tree, held);
        std::shuffle(values.begin(), values.end(), random);
        for (size_t i = 0; i < values.size(); ++i) {
            const TestNumber key(values[i]);
            ASSERT_TRUE(tree.remove(const_cast<TestNumber*>(&key))) << order;
            // Removal takes one of several equal numbers. The list holds bare values, so it does
            // not matter which one went.
            held.erase(std::find(held.begin(), held.end(), values[i]));
            if (i % 25 == 0) checkTree(tree, held);
        }
        // Every value has been removed once, and an empty tree has no root node.
        EXPECT_EQ(tree.root(), nullptr);
        EXPECT_TRUE(tree.isEmpty());
    }
}

TEST_F(CmBTreeTest, EqualElementsKeepTheirInsertionOrder) {
    TestFraction half(1, 2), twoQuarters(2, 4), threeSixths(3, 6), third(1, 3);
    CmBTree tree;
    for (CmObject* fraction : {static_cast<CmObject*>(&half), static_cast<CmObject*>(&twoQuarters),
                               static_cast<CmObject*>(&third), static_cast<CmObject*>(&threeSixths)})
        tree.add(fraction);
    std::vector<CmObject*> order;
    std::unique_ptr<CmIterator> it(tree.newIterator());
    while (!it->done())
        order.push_back(it->next());
    // The three halves compare as equal and follow each other as added, although 1/3 was added
    // between them and nodes were split on the way.
    EXPECT_EQ(order, (std::vector<CmObject*>{&third, &half, &twoQuarters, &threeSixths}));
    // The tree counts by comparison, so all three halves count, though their numerators and
    // denominators differ.
    EXPECT_EQ(tree.occurrencesOf(&half), 3);
    EXPECT_TRUE(tree.removeAt(3)); // by identity: the last of the equal three
    EXPECT_FALSE(tree.containsIdentical(&threeSixths));
    EXPECT_TRUE(tree.containsIdentical(&twoQuarters));
}

TEST_F(CmBTreeTest, RemovingTheCurrentElementLetsTheIterationGoOn) {
    CmBTree tree;
    Values values;
    for (int32_t v = 0; v < 40; ++v)
        values.push_back(v);
    fill(tree, values);
    std::unique_ptr<CmIterator> it(tree.newIterator());
    Values kept;
    while (!it->done()) {
        // The value is read before the removal, because the tree owns the number and may destroy
        // it.
        const int32_t v = valueOf(it->current());
        if (v % 3 != 0) {
            // Removal leaves the iterator on the element that follows, so next() is called only
            // for elements that are kept; a further step here would skip one.
            ASSERT_TRUE(tree.removeCurrent(it.get())) << v;
        } else {
            kept.push_back(v);
            it->next();
        }
    }
    EXPECT_EQ(kept, (Values{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39}));
    checkTree(tree, kept);
}

TEST_F(CmBTreeTest, FindsByComparisonAndCopiesInOrder) {
    CmBTree tree(4);
    fill(tree, {8, 3, 5, 1});
    const TestNumber five(5), nine(9);
    EXPECT_EQ(valueOf(tree.find(&five)), 5);
    EXPECT_EQ(tree.find(&nine), nullptr);
    EXPECT_EQ(tree.find(nullptr), nullptr);
    EXPECT_EQ(CmBTree().find(&five), nullptr);
    auto* copy = static_cast<CmBTree*>(tree.clone());
    EXPECT_EQ(copy->order(), 4);
    EXPECT_EQ(valuesOf(*copy), (Values{1, 3, 5, 8}));
    // The source owns its elements, so the clone needs its own; otherwise both trees would release
    // the same ones.
    EXPECT_NE(copy->at(0), tree.at(0));
    copy->release();
    EXPECT_EQ(tree.size(), 4);
}
