// One axis of the sub-view layout, and the run of a sub-view's clones in a control list.
#include "quarvilib/controls/ZCSubView.h"

#include <gtest/gtest.h>

#include "tests/quarvilib/controls/SubViewTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::SubViewTestGUI;

// A result of 0 also covers alignments that change nothing, such as eAlignNone or the value 6. The
// result is -1 when there is no instance or the area's end does not lie beyond its start, and both
// outputs then keep the caller's values.
TEST(ZCSubViewTest, OneAxisLayout) {
    struct Case {
        ZEAllignmentType alignment;
        uint16_t n;
        short s;
        short a;
        short b;
        int result;
        double step;
        short start;
    };
    // For the area 10 to 210 and three instances of 40, right alignment starts at 210 - 3 * 40 =
    // 90. Centring subtracts one instance only, 10 + (200 - 40) / 2 = 90, and its step of 0 puts
    // all of them on one spot. Spreading shares the free room among the gaps, 40 + (200 - 120) / 2
    // = 80.
    const Case cases[] = {
        {eAlignLeft, 3, 40, 10, 210, 0, 40, 10},
        {eAlignTop, 3, 40, 10, 210, 0, 40, 10},
        {eAlignRight, 3, 40, 10, 210, 0, 40, 90},
        {eAlignBottom, 2, 30, 0, 100, 0, 30, 40},
        {eAlignCenter, 3, 40, 10, 210, 0, 0, 90},
        {eAlignCenter, 1, 41, 0, 100, 0, 0, 29},  // the half of 59 truncates
        {eAlignCenter, 1, 300, 10, 210, 0, 0, 10}, // wider than the area
        {eAlignSpread, 3, 40, 10, 210, 0, 80, 10},
        {eAlignSpread, 4, 40, 10, 210, 0, 53, 10}, // 40 + 40 / 3
        {eAlignSpread, 1, 40, 10, 210, 0, 80, 10},
        {eAlignSpread, 5, 40, 10, 210, 0, 0, 10},  // exactly full
        {eAlignSpread, 9, 40, 10, 210, 0, 0, 10},  // overfull
        {eAlignNone, 3, 40, 10, 210, 0, -1, 7},    // unchanged
        {ZEAllignmentType(6), 3, 40, 10, 210, 0, -1, 7},
        {eAlignLeft, 0, 40, 10, 210, -1, -1, 7},   // no instance
        {eAlignLeft, 3, 40, 210, 210, -1, -1, 7},  // empty area
        {eAlignLeft, 3, 40, 210, 10, -1, -1, 7},
    };
    for (const Case& c : cases) {
        // Set again for each row, so that a row expecting -1 and 7 proves the call wrote neither
        // output.
        double step = -1;
        short start = 7;
        EXPECT_EQ(ZCSubView::CalculateDiff(c.alignment, c.n, c.s, c.a, c.b, step, start), c.result)
            << c.alignment << " n " << c.n;
        EXPECT_EQ(step, c.step) << c.alignment << " n " << c.n;
        EXPECT_EQ(start, c.start) << c.alignment << " n " << c.n;
    }
}

TEST(ZCSubViewTest, EmptySubViewIsSpreadAndInvisible) {
    const ZCSubView view;
    EXPECT_EQ(view.GetHorAlignment(), eAlignSpread);
    EXPECT_EQ(view.GetVerAlignment(), eAlignSpread);
    EXPECT_EQ(view.GetHorStep(), 0.0);
    EXPECT_TRUE(view.GetRect().IsAllZero());
    ZCSubView::ControlList list;
    ZCSubView::ControlList::const_iterator first;
    ZCSubView::ControlList::const_iterator last;
    // Without rows the range query answers -9, while rows that hold no control give -4003, as the
    // next test shows. Callers can tell the two apart.
    EXPECT_EQ(view.GetFirstAndLastControls(list, first, last), -9);
    EXPECT_FALSE(view.IsVisibleCurrentSubView(list));
    EXPECT_EQ(view.RemoveSubViewControlsBatches(list), 0); // hiding without rows succeeds
    ZCGUIControl* control = nullptr;
    EXPECT_EQ(view.GetFirstControl(control), -4003);
    EXPECT_EQ(view.GetNumGUIControllers(), 0u);
}

TEST(ZCSubViewTest, RowsOfPlaceHoldersHaveNoFirstControl) {
    ZTResContainerType* container = nullptr;
    SubViewTestGUI gui(container);
    gui.Build("<GUI><Control_Template_Batch_List><Control_Template_Batch Name=\"Gaps\" width=\"10\" height=\"10\">"
              "<Control_Template_Data Type=\"PlaceHolder\"/><Control_Template_Data Type=\"PlaceHolder\"/>"
              "</Control_Template_Batch></Control_Template_Batch_List><SubViewRect_List><SubViewRect Name=\"G\">"
              "<Rect left=\"0\" top=\"0\" width=\"100\" height=\"10\"/>"
              "<Control_Template_Batch_Data Name=\"Gaps\" Num=\"3\"/></SubViewRect></SubViewRect_List></GUI>");
    const ZCSubView& view = *gui.GetSubViews().at(0);
    ASSERT_EQ(view.GetRows().size(), 3u);
    // Three rows of two entries each make 6, although none of them ever becomes a control.
    EXPECT_EQ(view.GetNumGUIControllers(), 6u); // place-holder entries count
    ZCSubView::ControlList::const_iterator first;
    ZCSubView::ControlList::const_iterator last;
    EXPECT_EQ(view.GetFirstAndLastControls(gui.GetControlList(), first, last), -4003);
    // Unlike the view without rows, which removes with 0, rows without a control make the removal
    // fail.
    EXPECT_EQ(gui.RemoveSubViewControlsBatches(&view), -4003);
    // Adding succeeds all the same, and the list stays empty because place-holders contribute
    // nothing to it.
    EXPECT_EQ(gui.AddSubViewControls({0}), 0);
    EXPECT_TRUE(gui.GetControlList().empty());
}
