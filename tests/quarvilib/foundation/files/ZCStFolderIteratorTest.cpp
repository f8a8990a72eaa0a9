#include "quarvilib/foundation/files/ZCStFolderIterator.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

namespace {

namespace pfs = platform::fs;

std::vector<std::string> leaves(const std::vector<ZCStPath>& paths) {
    std::vector<std::string> out;
    for (const ZCStPath& p : paths)
        out.push_back(p.GetLeaf().c_str());
    return out;
}

std::vector<std::string> leaves(const std::vector<SFolderItem>& tree) {
    std::vector<std::string> out;
    for (const SFolderItem& item : tree)
        out.push_back(item.fPath.GetLeaf().c_str());
    return out;
}

using Names = std::vector<std::string>;

class ZCStFolderIteratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"b.xps", "A.xps", "c.txt", "skip.png", "D/x.xps", "D/E/deep.xps"})
            file(name, "x");
    }
    void file(const std::string& relative, const std::string& content) {
        const auto path = home.path() / relative;
        pfs::createDirectories(path.parent_path());
        pfs::writeFileAtomically(path, content);
    }
    ZCStPath at(const char* relative = nullptr) const { return ZCStPath(root, relative); }

    tonaro::testing::TempHome home;
    ZCStPath root{home.path().c_str()};
    OnlyFoldersXPSAndText filter;
};

TEST_F(ZCStFolderIteratorTest, IteratorHandsOutEveryItemThenTheEnd) {
    ZCStFolderIterator iterator(at());
    EXPECT_EQ(iterator.GetErrorCode(), 0);
    ZCStPath item;
    Names seen;
    while (iterator.GetNextFolderItem(item))
        seen.push_back(item.GetLeaf().c_str());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (Names{"A.xps", "D", "b.xps", "c.txt", "skip.png"}));
    EXPECT_EQ(iterator.GetErrorCode(), eFMEndOfFolder);
    EXPECT_FALSE(iterator.GetNextFolderItem(item));

    pfs::createDirectories(home.path() / "empty");
    struct Case {
        const char* path;
        int32_t error;
    } cases[] = {{"empty", eFMEndOfFolder}, {"b.xps", eFMIsNotAFolder}, {"missing", eFMIsNotAFolder}};
    for (const Case& c : cases) {
        ZCStFolderIterator none(at(c.path));
        EXPECT_EQ(none.GetErrorCode(), c.error) << c.path;
        EXPECT_FALSE(none.GetNextFolderItem(item)) << c.path;
    }
    ZCStFolderIterator noPath{ZCStPath()};
    EXPECT_EQ(noPath.GetErrorCode(), eFMIsNotAFolder);
}

TEST_F(ZCStFolderIteratorTest, FlatListsByDepthAndName) {
    struct Case {
        unsigned depth;
        bool caseSensitive;
        Names names;
    } cases[] = {
        {0, false, {"A.xps", "b.xps", "c.txt", "D"}},
        {0, true, {"A.xps", "D", "b.xps", "c.txt"}},
        {1, true, {"A.xps", "D", "E", "b.xps", "c.txt", "x.xps"}},
        {2, true, {"A.xps", "D", "E", "b.xps", "c.txt", "deep.xps", "x.xps"}},
    };
    for (const Case& c : cases) {
        std::vector<ZCStPath> items;
        EXPECT_EQ(ZCStFolderIterator::GetFilePathVectorFromFolderSortByName(at(), filter, items, c.depth,
                                                                            false, c.caseSensitive),
                  0);
        EXPECT_EQ(leaves(items), c.names) << c.depth << c.caseSensitive;
    }
    // Unsorted, a sub-folder's items come right after it.
    std::vector<ZCStPath> items{at("kept")};
    ZCStFolderIterator::GetFilePathVectorFromFolder(at(), filter, items, 1, false);
    EXPECT_EQ(leaves(items).front(), "kept");
    const Names listed = leaves(items);
    const auto d = std::find(listed.begin(), listed.end(), "D") - listed.begin();
    EXPECT_TRUE((listed[d + 1] == "x.xps" && listed[d + 2] == "E") ||
                (listed[d + 1] == "E" && listed[d + 2] == "x.xps"));

    OnlyBundles bundles;
    EXPECT_TRUE(ZCStFolderIterator::IsFolderEmpty(at(), bundles));
    pfs::createDirectories(home.path() / "Fx.BUNDLE");
    pfs::writeFileAtomically(home.path() / "file.bundle", "x");
    EXPECT_FALSE(ZCStFolderIterator::IsFolderEmpty(at(), bundles));
    std::vector<ZCStPath> found;
    ZCStFolderIterator::GetFilePathVectorFromFolder(at(), bundles, found, 0, false);
    EXPECT_EQ(leaves(found), (Names{"Fx.BUNDLE"}));
    EXPECT_TRUE(ZCStFolderIterator::IsFolderEmpty(at("missing"), filter));
}

TEST_F(ZCStFolderIteratorTest, TheFilterKeepsFoldersAndItsExtensionsInAnyCase) {
    pfs::createDirectories(home.path() / "real folder");
    std::error_code ignored;
    std::filesystem::create_directory_symlink(home.path() / "real folder", home.path() / "linked", ignored);
    struct Case {
        const char* leaf;
        bool kept;
    } cases[] = {{"a.XPS", true}, {"b.Txt", true},      {"c.xpsx", false},   {"d.png", false},
                 {"xps", false},  {"e.txt.png", false}, {"f.png.xps", true}, {"real folder", true},
                 {"linked", true} /* no path counts as a link here: the status follows it */};
    for (const Case& c : cases)
        EXPECT_EQ(filter(at(c.leaf)), c.kept) << c.leaf;
}

TEST_F(ZCStFolderIteratorTest, TreesFollowTheirOrderFiles) {
    file("List Order.txt", "List Order:\n  - c.txt\n  - D\n  - c.txt\n  - nothing.xps\n");
    file("D/List Order.txt", "---\nList Order: [x.xps]\n---\n[not, a, map]\n");
    std::vector<SFolderItem> tree;
    EXPECT_EQ(ZCStFolderIterator::GetFolderTree(at(), filter, tree, "List Order.txt", false), 0);
    EXPECT_EQ(leaves(tree), (Names{"c.txt", "D", "A.xps", "b.xps"}));
    ASSERT_EQ(tree[1].fKind, SFolderItem::kFolder);
    EXPECT_STREQ(tree[1].fName.c_str(), "D");
    EXPECT_EQ(leaves(tree[1].fChildren), (Names{"x.xps", "E"}));
    EXPECT_EQ(tree[0].fKind, SFolderItem::kFile);
    EXPECT_STREQ(tree[0].fName.c_str(), "c");
    EXPECT_EQ(tree[0].fID, -1);

    // Without an order file name the order file is a text file like any other.
    std::vector<SFolderItem> plain;
    EXPECT_EQ(ZCStFolderIterator::GetFolderTree(at(), filter, plain, nullptr, true), 0);
    EXPECT_EQ(leaves(plain), (Names{"A.xps", "D", "List Order.txt", "b.xps", "c.txt"}));
}

TEST_F(ZCStFolderIteratorTest, BadOrderFilesStillListWithTheirCode) {
    file("List Order.txt", "List Order: [c.txt, D\n  bad: : :\n");
    std::vector<SFolderItem> tree;
    EXPECT_EQ(ZCStFolderIterator::GetFolderTree(at(), filter, tree, "List Order.txt", false), eFMReadFailed);
    EXPECT_EQ(leaves(tree), (Names{"A.xps", "b.xps", "c.txt", "D"}));

    ZTItemOrderList order{ZTPathComponent("kept")};
    EXPECT_EQ(ZCStFolderIterator::ParseSettingsFile(at("missing.txt"), order), eFMReadFailed);
    EXPECT_EQ(ZCStFolderIterator::ParseSettingsFile(at("D"), order), eFMReadFailed);
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(ZCStFolderIteratorTest, OrderListsFromYamlDocuments) {
    const std::string longName(300, 'n');
    struct Case {
        std::string yaml;
        int32_t error;
        Names order;
    } cases[] = {
        {"List Order: [a, b]", 0, {"a", "b"}},
        {"List Order: [a]\n---\nList Order: [z, y]\n", 0, {"z", "y"}}, // the last document wins
        {"List Order: [a]\n---\nother: 1\n", 0, {"a"}},
        {"[a, b]", 0, {"kept"}}, // a plain sequence gives nothing
        {"List Order: notASequence", 0, {"kept"}},
        {"List Order: [a, {x: 1}, [y]]", 0, {"a", "", ""}}, // non-scalars match nothing
        {"List Order: [" + longName + "]", 0, {longName.substr(0, 255)}},
        {"", 0, {"kept"}},
        {"x: &n foo\nList Order: [*n, &m [1]]", 0, {"foo", ""}},
        {"List Order: [*missing]", eFMReadFailed, {"kept"}},
        {"List Order: [a]\nList Order: [b]", 0, {"a"}},
        {"List Order: [a", eFMReadFailed, {"kept"}},
        {",", eFMReadFailed, {"kept"}}, // the parser would never advance
        {"[a], b", eFMReadFailed, {"kept"}},
        {"\t- x\n: - :", eFMReadFailed, {"kept"}},
    };
    for (const Case& c : cases) {
        ZTItemOrderList order{ZTPathComponent("kept")};
        std::istringstream stream(c.yaml);
        EXPECT_EQ(ZCStFolderIterator::ReadItemOrderFromIstream(stream, order), c.error) << c.yaml;
        Names got;
        for (const auto& name : order)
            got.push_back(name.c_str());
        EXPECT_EQ(got, c.order) << c.yaml;
    }
}

TEST_F(ZCStFolderIteratorTest, ReorderingMovesNamedItemsToTheFront) {
    const auto paths = [&](std::initializer_list<const char*> names) {
        std::vector<ZCStPath> out;
        for (const char* n : names)
            out.emplace_back(root, n);
        return out;
    };
    struct Case {
        std::vector<const char*> order;
        Names result;
    } cases[] = {
        {{"c", "a"}, {"c", "a", "b", "d"}},       {{"c", "c"}, {"c", "a", "b", "d"}},
        {{"zz"}, {"a", "b", "c", "d"}},           {{}, {"a", "b", "c", "d"}},
        {{"d", "zz", "b"}, {"d", "b", "a", "c"}},
    };
    for (const Case& c : cases) {
        auto items = paths({"a", "b", "c", "d"});
        ZTItemOrderList order;
        for (const char* n : c.order)
            order.emplace_back(n);
        ZCStFolderIterator::OrderItemsInFolder(order, items);
        EXPECT_EQ(leaves(items), c.result);
    }
}

TEST_F(ZCStFolderIteratorTest, NumberingGivesFilesConsecutiveIdsAndFoldersTheirBase) {
    pfs::removeTree(home.path());
    for (const char* name : {"a.xps", "F/x.xps", "b.xps"})
        file(name, "x");
    file("List Order.txt", "List Order: [a.xps, F, b.xps]");
    std::vector<SFolderItem> tree;
    ASSERT_EQ(ZCStFolderIterator::GetFolderTree(at(), filter, tree, "List Order.txt", true), 0);
    std::vector<ZCStPath> files;
    int counter = 0;
    EXPECT_EQ(ZCStFolderIterator::SetIDsAndGetFlatFolderList(tree, files, counter), 0);
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].fID, 0);
    EXPECT_EQ(tree[1].fID, 50001);
    EXPECT_EQ(tree[1].fChildren.at(0).fID, 1);
    EXPECT_EQ(tree[2].fID, 2);
    EXPECT_EQ(leaves(files), (Names{"a.xps", "x.xps", "b.xps"}));
    EXPECT_EQ(counter, 3);
}

} // namespace
