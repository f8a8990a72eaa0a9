/*
 * Checks a list of rows and columns, with folders, sorting, scrolling and drawing. Most tests fill
 * a list that is not in a scene and query it directly; rows lie from the top downwards while y
 * counts from the bottom. Folder state decides which rows are visible, so an index among the
 * visible rows can differ from the raw index of the same row. The ListDrawing tests run a scene
 * and read pixels to check row backgrounds and the place of aligned text.
 */
#include "Pixwell/Nodes/PWList.h"

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "WidgetTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using Row = std::shared_ptr<PWListRow>;

// Each string becomes one cell, in column order. Sort values are separate from the cells, and
// without them the row gets an empty list.
Row textRow(std::vector<std::string> texts, std::vector<int32_t> sortValues = {}) {
    auto row = std::make_shared<PWListRow>();
    std::vector<PWListRow::Cell> cells(texts.begin(), texts.end());
    row->setData(std::move(cells));
    row->setSortData(std::move(sortValues));
    return row;
}

// Links the row to its parent and sets it one level deeper, but does not add it to a list; the
// test does that, with the parent ahead of its children.
Row child(const Row& parent, const std::string& text) {
    Row row = textRow({text});
    row->setParentFolder(parent);
    row->setFolderLevel(uint8_t(parent->folderLevel() + 1));
    return row;
}

// Joins the first cell of each row in raw order, closed folders included. Each row needs a text
// there, as std::get throws on another type.
std::string texts(const PWList& list) {
    std::string out;
    for (uint32_t i = 0; i < list.getRowCount(); ++i)
        out += std::get<std::string>(list.getRowAtIndex(i)->data()[0]) + (i + 1 < list.getRowCount() ? " " : "");
    return out;
}

class List : public ::testing::Test {
protected:
    void SetUp() override {
        // Five rows of 20 fill the height of 100, with row 0 at y 80 to 100.
        list.setSize({200, 100});
        list.setRowHeight(20);
    }
    std::shared_ptr<PWListColumn> addTextColumn() {
        auto column = std::make_shared<PWListColumn>(&rig.manager);
        column->setType(PWListColumn::kText);
        column->setWidth(100);
        list.addColumn(column);
        return column;
    }

    test::NodeRig rig;
    PWList list{&rig.manager};
};

TEST_F(List, AnEmptyListAnswersMinusOneEverywhere) {
    EXPECT_EQ(list.getSelectedRowIndex(), -1);
    EXPECT_EQ(list.getSelectedVisibleRowIndex(), -1);
    EXPECT_EQ(list.getDisabledVisibleRowIndex(), -1);
    EXPECT_EQ(list.getIndexOfRowAtPoint({10, 90}), -1);
    EXPECT_EQ(list.getIndexOfRow(nullptr), -1);
    EXPECT_EQ(list.getRowAtIndex(0), nullptr);
    EXPECT_EQ(list.getRectOfRow(nullptr), platform::CGRect{});
}

TEST_F(List, AClosedFolderHidesChildrenAndGrandchildrenButNotDeeperRows) {
    list.setFoldersEnabled(true, 8);
    Row folder = textRow({"F"});
    folder->setFolder(true);
    Row c = child(folder, "C"), g = child(c, "G"), gg = child(g, "GG");
    Row top = textRow({"T"});
    for (const Row& r : {folder, c, g, gg, top})
        list.addRow(r);
    // F, GG and T are visible, and getIndexOfRow() counts among these: GG is 1 and T is 2, while
    // the hidden C gives -1. getIndexOfRowAtPoint() answers with the raw index instead: y 55 is 45
    // below the top, in the third visible row, which is T at raw index 4.
    EXPECT_EQ(list.getVisibleRowCount(), 3u);
    EXPECT_EQ(list.getIndexOfRow(c.get()), -1);
    EXPECT_EQ(list.getIndexOfRow(gg.get()), 1);
    EXPECT_EQ(list.getIndexOfRow(top.get()), 2);
    EXPECT_EQ(list.getIndexOfRowAtPoint({5, 100 - 45}), 4) << "the third visible row is raw row 4";
    EXPECT_FALSE(list.isAllFoldersOpened());
    list.setAllFoldersOpen(true);
    EXPECT_TRUE(list.isAllFoldersOpened());
    EXPECT_EQ(list.getVisibleRowCount(), 5u);
    EXPECT_EQ(list.getIndexOfRow(top.get()), 4);
    EXPECT_EQ(gg->getTopLevelFolder(), folder.get());
}

TEST_F(List, RowsAreFoundByIdAndTheLastMatchWins) {
    Row a = textRow({"a"}), b = textRow({"b"}), c = textRow({"c"}), d = textRow({"d"});
    a->setRowId(std::string("x"));
    c->setRowId(std::string("x"));
    d->setRowId(int64_t(7));
    for (const Row& r : {a, b, c, d})
        list.addRow(r);
    EXPECT_EQ(list.getRowWithId(std::string("x")), c);
    // An empty id is a value that can be matched, and b is the one row without an id. An empty
    // cell, below, matches no row.
    EXPECT_EQ(list.getRowWithId(PWListRow::Id{}), b) << "none finds the row without an id";
    EXPECT_EQ(list.getRowWithId(int64_t(7)), d);
    EXPECT_EQ(list.getRowWithId(std::string("x"), a.get()), nullptr) << "no row lies in that folder";
    EXPECT_EQ(list.getRowsWithData(std::string("b"), 0).size(), 1u);
    EXPECT_TRUE(list.getRowsWithData(PWListRow::Cell{}, 0).empty());
}

TEST_F(List, PointsOutsideTheRowsGiveMinusOne) {
    // The list now covers x 10 to 210, and its three rows reach from y 100 down to 40. So y 35 is
    // inside the list but below the rows, and x 210 still counts as inside while 211 does not.
    list.setPosition({10, 0});
    for (int i = 0; i < 3; ++i)
        list.addRow(textRow({"r"}));
    struct Case {
        platform::CGPoint point;
        int32_t index;
    };
    for (const Case& c : {Case{{9, 90}, -1}, Case{{11, 101}, -1}, Case{{211, 90}, -1}, Case{{11, 35}, -1},
                          Case{{11, 99}, 0}, Case{{210, 41}, 2}}) {
        EXPECT_EQ(list.getIndexOfRowAtPoint(c.point), c.index) << c.point.x << ", " << c.point.y;
    }
    // The rectangle is relative to the list: its x stays 0 although the list was moved to 10.
    EXPECT_EQ(list.getRectOfRowIndex(1), (platform::CGRect{{0, 60}, {200, 20}}));
}

TEST_F(List, SortingBreaksTiesByTheDefaultColumnAndIgnoresCase) {
    addTextColumn();
    addTextColumn();
    // Column 1 decides between equal names: 5 before 9 and 1 before 2 when ascending. Descending
    // turns the complete order round, so "beta" with 2 comes first.
    list.setDefaultSortingColumn(1);
    list.addRow(textRow({"beta", "2"}));
    list.addRow(textRow({"Alpha", "9"}));
    list.addRow(textRow({"beta", "1"}));
    list.addRow(textRow({"alpha", "5"}));
    list.sortAfterColumn(0, true);
    EXPECT_EQ(texts(list), "alpha Alpha beta beta") << "equal names ordered by column 1";
    EXPECT_EQ(std::get<std::string>(list.getRowAtIndex(2)->data()[1]), "1");
    list.sortAfterColumn(0, false);
    EXPECT_EQ(texts(list), "beta beta Alpha alpha") << "the ties reversed too";
    EXPECT_EQ(std::get<std::string>(list.getRowAtIndex(0)->data()[1]), "2");
    list.sortAfterColumn(5, true);
    EXPECT_EQ(texts(list), "beta beta Alpha alpha") << "no such column: nothing";
}

TEST_F(List, AFolderAgainstAPlainRowGoesBySortValuesWhateverTheDirection) {
    addTextColumn();
    list.setFoldersEnabled(true, 1);
    Row folder = textRow({"f"}, {5});
    folder->setFolder(true);
    Row plain = textRow({"p"}, {5});
    Row later = textRow({"q"}, {9});
    for (bool ascending : {true, false}) {
        // A result of -1 puts the first row ahead. Between a folder and a plain row the direction
        // is ignored, so equal values of 5 keep the folder first both ways, and the swapped call
        // must give 1 to keep the order consistent.
        EXPECT_EQ(list.compareRow(*folder, *plain, 0, ascending), -1) << "the folder first on equal values";
        EXPECT_EQ(list.compareRow(*plain, *folder, 0, ascending), 1);
        EXPECT_EQ(list.compareRow(*folder, *later, 0, ascending), -1);
    }
    Row inside = child(folder, "a");
    inside->setSortData({1});
    EXPECT_EQ(list.compareRow(*inside, *later, 0, true), -1) << "a child sorts with its folder";
    // Two plain rows do follow the direction: descending, the lower one goes after the higher.
    EXPECT_EQ(list.compareRow(*textRow({"x"}, {3}), *textRow({"y"}, {4}), 0, false), 1);
}

TEST_F(List, ScrollingToARowStopsAtTheEndOfTheRange) {
    for (int i = 0; i < 10; ++i)
        list.addRow(textRow({"r"}));
    list.autoSetScrollMinMaxPos();
    // Ten rows of 20 are 200 high in a list of 100, which leaves 100 to scroll.
    EXPECT_EQ(list.scrollMaxPos().y, 100);
    list.scrollToRow(2);
    EXPECT_FALSE(list.isMoving()) << "already in view";
    list.scrollToRow(9);
    // Starting at 1000 and slowing evenly to rest within 0.2 s covers 1000 * 0.2 / 2 = 100, which
    // is why the starting speed is twice the mean.
    EXPECT_DOUBLE_EQ(list.velocity().y, 2 * 100 / 0.2) << "to y 100 in 0.2 s";
    // The limit of 60 frames ends the loop even if the list never came to rest.
    for (int frame = 0; frame < 60 && list.isMoving(); ++frame)
        list.animate();
    EXPECT_NEAR(list.position().y, 100, 1000.0 / 60) << "200 - 50 wanted, 100 the most; within a frame's step";
}

TEST_F(List, ClampingDrawsOnlyTheRowsInTheWindow) {
    for (int i = 0; i < 1000; ++i)
        list.addRow(textRow({"r"}));
    list.setClampingEnabled(true);
    list.setClampingRect({{0, 0}, {200, 100}});
    // The window of 100 begins at 250 / 20 = 12.5 and ends at 350 / 20 = 17.5, and rows partly
    // inside count.
    list.setPosition({0, 250}); // scrolled down by 250: rows 12.5 to 17.5 lie in the window
    list.preRender();
    EXPECT_EQ(list.firstVisibleRow(), 12u);
    EXPECT_EQ(list.lastVisibleRow(), 17);
    list.setClampingEnabled(false);
    list.setFrameChanged(true);
    list.preRender();
    EXPECT_EQ(list.lastVisibleRow(), 999);
}

TEST_F(List, ColumnsKeepTheirFolderIconSizeAndFollowTheFirstColour) {
    PWListColumn column(&rig.manager);
    // Once set, the folder icon size is independent of the icon size; a column where it was not
    // set takes over the icon size.
    column.setFolderIconSize({8, 8});
    column.setIconSize({16, 16});
    EXPECT_EQ(column.folderIconSize(), (platform::CGSize{8, 8}));
    PWListColumn fresh(&rig.manager);
    fresh.setIconSize({16, 16});
    EXPECT_EQ(fresh.folderIconSize(), (platform::CGSize{16, 16}));
    const PWColor red = PWColor::colorWithHex(0xFF0000), blue = PWColor::colorWithHex(0x0000FF);
    fresh.setColor(red);
    fresh.setColor(blue);
    // The selected colour is taken from the first setColor() and stays red when the colour turns
    // blue.
    EXPECT_EQ(fresh.colorSelected(), red);
    fresh.reallocLabelsForRows(3);
    EXPECT_EQ(fresh.labelCount(), 3u);
    // Asking for a row beyond the labels adds the ones up to it: index 5 needs 6.
    // reallocLabelsForRows() also shrinks.
    fresh.getLabelForRow(5);
    EXPECT_EQ(fresh.labelCount(), 6u);
    fresh.reallocLabelsForRows(1);
    EXPECT_EQ(fresh.labelCount(), 1u);
}

/** The pixel at x and y from the bottom as 0xRRGGBB. */
uint32_t rgbAt(const platform::Image& image, int x, int yFromBottom) {
    const uint8_t* p = image.at(x, image.height - 1 - yFromBottom);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

TEST(ListDrawing, AlternateRowsStartAtTheFirstAndSelectionNeedsItsBackground) {
    test::SceneRig rig({64, 64, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    PWList* list = rig.root.addGroupAtZ(1)->addListAtZ(1);
    list->setSize({64, 40});
    list->setRowHeight(10);
    list->setRowBgVisible(true, nullptr, PWColor::colorWithHex(0x0000FF));
    list->setRowBgAltVisible(true, nullptr, PWColor::colorWithHex(0xFF0000));
    list->setDisabledRowBgVisible(true, nullptr, PWColor::colorWithHex(0x00FF00));
    list->setDrawDisabledRowOnTop(true);
    for (int i = 0; i < 4; ++i)
        list->addRow(textRow({"r"}));
    // Rows 2 and 3 are selected, but no selected background was set. Row 2 therefore shows neither
    // its alternate red nor anything else, while row 3 is disabled too and gets the green drawn on
    // top.
    list->getRowAtIndex(2)->setSelected(true);
    list->getRowAtIndex(3)->setSelected(true);
    list->getRowAtIndex(3)->setDisabled(true);
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(3));
    const platform::Image frame = rig.readFrame();
    EXPECT_EQ(rgbAt(frame, 5, 35), 0xFF0000u) << "row 0: alternate";
    EXPECT_EQ(rgbAt(frame, 5, 25), 0x0000FFu) << "row 1: normal";
    EXPECT_EQ(rgbAt(frame, 5, 15), 0x000000u) << "row 2: selected without a selected background";
    EXPECT_EQ(rgbAt(frame, 5, 5), 0x00FF00u) << "row 3: disabled on top";
    EXPECT_EQ(list->drawnRowCount(), 4u);
    // Drawing is stopped before the rig goes out of scope.
    rig.root.setRunning(false);
}

TEST(ListDrawing, RightAlignedTextEndsAtItsColumnsContentXOnEveryFolderLevel) {
    testing::TempHome home;
    test::SceneRig rig({128, 40, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    PWList* list = rig.root.addGroupAtZ(1)->addListAtZ(1);
    list->setSize({128, 40});
    list->setRowHeight(20);
    list->setFoldersEnabled(true, 10);
    for (const float width : {40.0f, 60.0f}) {
        auto column = std::make_shared<PWListColumn>(&rig.root.textureManager());
        column->setType(PWListColumn::kText);
        column->setWidth(width);
        column->setFont(test::glyphFont(home, rig.thread));
        list->addColumn(column);
    }
    // The second column begins at 40, so its content x of 48 is at 88 in the list. "AB" is 20 wide
    // and fills pixels 68 to 87.
    list->getColumnAtIndex(1)->setContentX(48);
    list->getColumnAtIndex(1)->setAlignment(PWListColumn::kRight);
    // The empty first cell keeps the first column free of text, so the pixels read belong to the
    // second.
    Row folder = textRow({"", "AB"});
    folder->setFolder(true);
    // The folder has to be open, or its child would be hidden and leave no text at y 10.
    folder->setFolderOpened(true);
    Row inside = textRow({"", "AB"});
    inside->setParentFolder(folder);
    inside->setFolderLevel(1);
    list->addRow(folder);
    list->addRow(inside);
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicksOnMainLoop(3));
    const platform::Image frame = rig.readFrame();
    // Two glyphs of 10 pixels end at 40 + 48, whatever the indent of the row.
    for (const auto& [row, y] : {std::pair{"folder", 30}, std::pair{"child", 10}}) {
        EXPECT_EQ(rgbAt(frame, 68, y), 0xFFFFFFu) << row << ": the first glyph";
        EXPECT_EQ(rgbAt(frame, 87, y), 0xFFFFFFu) << row << ": the last glyph";
        EXPECT_EQ(rgbAt(frame, 67, y), 0x000000u) << row << ": nothing before the text";
        EXPECT_EQ(rgbAt(frame, 88, y), 0x000000u) << row << ": nothing after it";
    }
    rig.root.setRunning(false);
}

} // namespace
} // namespace tonaro
