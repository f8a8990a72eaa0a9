/*
 * Builds small trees by hand and checks how items are searched, indexed and sorted. The search
 * fixture gives its items the same id and path, so that type, folder rules and position alone
 * decide which one is found. The last test follows one root from having no children through
 * sorting to deletion.
 */
#include "Model/Instr/InstrTreeItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace tonaro {
namespace {

std::shared_ptr<InstrTreeItem> child(const std::shared_ptr<InstrTreeItem>& parent, const std::string& name,
                                     int32_t type, uint32_t id, std::optional<std::string> path = {}) {
    // Creating the item also appends it to the parent, so the order of calls is the order of the
    // children.
    auto item = InstrTreeItem::itemWithParent(parent);
    item->setName(name);
    item->setType(type);
    item->setIdentifier(id);
    item->setPath(std::move(path));
    return item;
}

/** root: "Folder" (type 0, id 7, path "/f", holding "Inner" id 7 path "/f") and "Leaf" (id 7). */
class InstrTreeItemSearch : public ::testing::Test {
protected:
    // Members are initialised in this order, which fixes the children as Synth, Folder, Leaf.
    // "First match" in the cases below relies on it.
    std::shared_ptr<InstrTreeItem> root = std::make_shared<InstrTreeItem>();
    std::shared_ptr<InstrTreeItem> synth = child(root, "Synth", 2, 7, "/f");
    std::shared_ptr<InstrTreeItem> folder = child(root, "Folder", 0, 7, "/f");
    std::shared_ptr<InstrTreeItem> inner = child(folder, "Inner", 0, 7, "/f");
    std::shared_ptr<InstrTreeItem> leaf = child(root, "Leaf", 0, 7, "/f");
};

TEST_F(InstrTreeItemSearch, FolderRulesByKindOfSearch) {
    struct Case {
        bool folderAllowed, recursive;
        std::shared_ptr<InstrTreeItem> expected;
    };
    // Synth stands first but has type 2, so a search for type 0 passes it. Looking up by id and by
    // path must follow the same rules.
    const Case cases[] = {
        {true, false, folder},  // first match of the type, folder or not
        {false, false, leaf},   // folders skipped
        {true, true, inner},    // descends; never the folder itself
        {false, true, inner},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(root->getChildWithType(0, 7u, c.folderAllowed, c.recursive), c.expected);
        EXPECT_EQ(root->getChildWithType(0, std::optional<std::string>("/f"), c.folderAllowed, c.recursive),
                  c.expected);
    }
    EXPECT_EQ(root->getChildWithType(2, 7u, false, true), synth);
}

TEST_F(InstrTreeItemSearch, RecursiveSearchNeverAnswersAMatchingEmptyFolder) {
    // Leaves Folder as the only item of type 0 with id 7. A recursive search looks inside it and
    // answers null, even with folders allowed.
    inner->setIdentifier(8);
    leaf->setIdentifier(8);
    EXPECT_EQ(root->getChildWithType(0, 7u, true, true), nullptr);
}

TEST_F(InstrTreeItemSearch, AbsentPathsMatchEachOther) {
    auto none = child(root, "None", 3, 0);
    // An absent path is a value to match, not a wildcard: it finds the item without a path, while
    // "/f" does not.
    EXPECT_EQ(root->getChildWithType(3, std::optional<std::string>(), false, false), none);
    EXPECT_EQ(root->getChildWithType(3, std::optional<std::string>("/f"), false, false), nullptr);
}

TEST(InstrTreeItem, ChildrenListIndexingAndSorting) {
    auto root = std::make_shared<InstrTreeItem>();
    EXPECT_FALSE(root->isFolder());
    EXPECT_EQ(root->getIndexOfChild(root.get()), -1);
    EXPECT_EQ(root->getChildAtIndex(0), nullptr);
    auto b = child(root, "b", 0, 0);
    auto a = child(root, "a", 0, 0);
    auto upper = child(root, "Z", 0, 0);
    EXPECT_TRUE(root->isFolder());
    EXPECT_EQ(b->parent(), root.get());
    EXPECT_EQ(root->getChildAtIndex(3), nullptr);
    root->sortChildrenByName();
    // Capital letters have lower character codes, so "Z" comes before "a".
    EXPECT_EQ(root->getIndexOfChild(upper.get()), 0); // literal, case-sensitive
    EXPECT_EQ(root->getIndexOfChild(a.get()), 1);
    // An empty comparator leaves the order as it is instead of being called.
    root->sortChildrenUsingComparator({});
    EXPECT_EQ(root->getIndexOfChild(a.get()), 1);
    root->deleteChildren();
    EXPECT_EQ(root->childCount(), 0u);
    // Being a folder is not the same as having children: the root became one with its first child
    // and remains one after losing them all.
    EXPECT_TRUE(root->isFolder());
}

} // namespace
} // namespace tonaro
