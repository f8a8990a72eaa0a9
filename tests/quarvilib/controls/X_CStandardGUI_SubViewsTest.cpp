// The standard GUI with sub-views: batch clones laid out, named, bound to parameter arrays,
// shown, hidden, replaced and looked up.
#include "quarvilib/controls/X_CStandardGUI_SubViews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvilib/controls/ZCControlsBatch.h"
#include "quarvilib/controls/ZCSubView.h"
#include "quarvilib/params/ParamNameRegistries.h"
#include "tests/quarvilib/controls/SubViewTestSupport.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::SubViewTestGUI;
using tonaro::testing::TestAlgorithm;

namespace {

// A knob (0, 0)-(40, 30) bound to the "Gain" array with its label as dependent, and a label
// (0, 30)-(40, 40): one instance of "Band" is 40 by 40.
const char* const kTemplates =
    "<Control_Template_List>"
    "<Control Name=\"Knob\"><ControlRect left=\"0\" top=\"0\" width=\"40\" height=\"30\"/>"
    "<DependentsList><Dependent>Label</Dependent></DependentsList>"
    "<ParameterList><Param Name=\"Gain\" ParamArray=\"true\" UpdateGraphics=\"true\"><RegisterType>MouseVertical</RegisterType>"
    "</Param></ParameterList></Control>"
    "<Control Name=\"Label\"><ControlRect left=\"0\" top=\"30\" width=\"40\" height=\"10\"/></Control>"
    "</Control_Template_List>"
    "<Control_Template_Batch_List><Control_Template_Batch Name=\"Band\" width=\"40\" height=\"40\">"
    "<Control_Template_Data Name=\"Knob\"/><Control_Template_Data Type=\"PlaceHolder\"/>"
    "<Control_Template_Data Name=\"Label\"/></Control_Template_Batch></Control_Template_Batch_List>";

// Describes an area from x 10 to 210 and y 100 to 150. A null num leaves out the batch, a null
// alignment leaves out the Alignment element, and children nest further sub-views one level
// deeper. "Band" must match the batch name in kTemplates, or there is nothing to link.
std::string View(const char* name, const char* num, const char* alignment, const std::string& children = "") {
    std::string xml = std::string("<SubViewRect Name=\"") + name +
                      "\"><Rect left=\"10\" top=\"100\" width=\"200\" height=\"50\"/>";
    if (alignment != nullptr) xml += std::string("<Alignment ") + alignment + "/>";
    if (num != nullptr) xml += std::string("<Control_Template_Batch_Data Name=\"Band\" Num=\"") + num + "\"/>";
    if (!children.empty()) xml += "<SubViewRect_List>" + children + "</SubViewRect_List>";
    return xml + "</SubViewRect>";
}

class SubViewGUITest : public ::testing::Test {
protected:
    SubViewGUITest() {
        // "Gain" is an array of eight elements, and each knob instance takes one. The largest
        // layout built through this fixture has five knobs, so there is room to spare; a test with
        // more than eight would need a larger array.
        const XML::CXMLElement params = guitest::ParseXML(
            "<ParamXML><Parameter Name=\"Out\"><Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>linear</ScaleType>"
            "</Scale></Parameter><Parameter Name=\"Gain\" ParamArraySize=\"8\"><Scale><Minimum>0</Minimum><Maximum>1</Maximum>"
            "<ScaleType>linear</ScaleType></Scale></Parameter></ParamXML>");
        EXPECT_EQ(algorithm.ReadParametersXML(params, ParamNameRegistries{}), 0);
    }
    /** Own controls "Own0" and "Own1", the templates and the sub-views given. */
    void build(const std::string& views) {
        // The own controls are listed first, so they take positions 0 and 1 of the control list,
        // which many tests rely on. Linking runs after all sections have been read, so the
        // sub-views may name batches that stand before them.
        gui.Build("<GUI><Control Name=\"Own0\"/><Control Name=\"Own1\"/>" + std::string(kTemplates) + "<SubViewRect_List>" +
                      views + "</SubViewRect_List></GUI>",
                  &algorithm);
    }
    // The slot counts place-holders: in "Band" the knob is 0, the gap is 1 and the label is 2. The
    // path gives one index for each nesting level, so {1, 0} is the first child of the second
    // top-level sub-view.
    ZCGUIControl* clone(uint64_t instance, uint64_t slot, const ZCSubView::Path& path) const {
        return gui.GetSubViewControlPtr(instance, slot, path);
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const ZCGUIControl* control : gui.GetControlList()) names.emplace_back(control->GetName().c_str());
        return names;
    }
    ZCGUIControl::Point at(uint64_t instance, uint64_t slot, const ZCSubView::Path& path) const {
        const ZURect<short> bounds = clone(instance, slot, path)->GetBounds();
        return {bounds.left, bounds.top};
    }

    ZTResContainerType* container = nullptr;
    TestAlgorithm algorithm{container};
    // Declared after the algorithm and so destroyed before it. The GUI's destructor disposes the
    // clones, which then leave the algorithm's parameters, so the algorithm must still exist.
    SubViewTestGUI gui{container};
};

} // namespace

// Layout and cloning.

TEST_F(SubViewGUITest, EachAlignmentPlacesTheInstancesAsItsFormulaSays) {
    struct Case {
        const char* alignment;
        const char* num;
        std::vector<short> lefts;
        double step;
    };
    // The area is 200 wide from x 10 and an instance is 40 wide. Right starts at 210 - 3 * 40 =
    // 90. Center puts every instance at 10 + (200 - 40) / 2 = 90 with step 0, so they overlap.
    // Spread puts three instances 80 apart, and the last one ends at 170 + 40 = 210, the edge of
    // the area.
    const std::vector<Case> cases = {
        {"horizontal=\"left\"", "3", {10, 50, 90}, 40},
        {"horizontal=\"right\"", "3", {90, 130, 170}, 40},
        {"horizontal=\"center\"", "3", {90, 90, 90}, 0},
        {"horizontal=\"spread\"", "3", {10, 90, 170}, 80},
        {"horizontal=\"spread\"", "1", {10}, 80},
        {"horizontal=\"spread\"", "6", {10, 10, 10, 10, 10, 10}, 0}, // 240 pixels do not fit into 200
        {nullptr, "3", {10, 9, 8}, -1},                            // no alignment: the step stays -1
    };
    for (const Case& c : cases) {
        SubViewTestGUI local(container);
        local.Build("<GUI>" + std::string(kTemplates) + "<SubViewRect_List>" + View("V", c.num, c.alignment) +
                    "</SubViewRect_List></GUI>");
        const ZCSubView& view = *local.GetSubViews().at(0);
        EXPECT_EQ(view.GetHorStep(), c.step) << (c.alignment ? c.alignment : "none");
        for (std::size_t i = 0; i < c.lefts.size(); ++i) {
            const ZURect<short> knob = local.GetSubViewControlPtr(i, 0, {0})->GetBounds();
            // Slot 2 and not 1, because the place-holder keeps its slot.
            const ZURect<short> label = local.GetSubViewControlPtr(i, 2, {0})->GetBounds();
            EXPECT_EQ(knob.left, c.lefts[i]) << (c.alignment ? c.alignment : "none") << " instance " << i;
            EXPECT_EQ(label.left, c.lefts[i]);
            EXPECT_EQ(knob.top, short(100 - int(i))); // no vertical alignment: the step stays -1
            // The label's template starts at 30, and the clone keeps that distance from the knob
            // whatever the instance's own shift is.
            EXPECT_EQ(label.top, short(knob.top + 30));
        }
    }
}

TEST_F(SubViewGUITest, RowsHoldOneEntryPerSlotAndClonesCarryTheirInstanceNames) {
    build(View("Bands", "3", "horizontal=\"left\""));
    const ZCSubView& view = *gui.GetSubViews().at(0);
    ASSERT_EQ(view.GetRows().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const ZCSubView::Row& row = view.GetRows()[i];
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(row[0]->GetName(), ("Knob " + std::to_string(i + 1)).c_str());
        // A place-holder leaves a null entry, so row indices stay equal to batch slots. Code that
        // walks a row has to skip nulls.
        EXPECT_EQ(row[1], nullptr);
        EXPECT_EQ(row[2]->GetName(), ("Label " + std::to_string(i + 1)).c_str());
        // The dependent's name receives the same number as the clone. Without it, every knob would
        // point to the template's name "Label" and not to the label beside it.
        EXPECT_EQ(row[0]->GetDependentNames(), (std::vector<ZCFixedString<63>>{("Label " + std::to_string(i + 1)).c_str()}));
    }
    EXPECT_EQ(gui.GetNumOwnControls(), 2u);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Own0", "Own1"})); // created, not shown
    // This count includes place-holder slots: two own controls plus three rows of three entries
    // make 11, although only six clones exist.
    EXPECT_EQ(gui.GetNumGUIControllers(), 2u + 3u * 3u);
    // The list has room for every control before any sub-view is shown.
    EXPECT_GE(gui.GetControlList().capacity(), gui.GetNumGUIControllers());
}

TEST_F(SubViewGUITest, ClonesBindToConsecutiveArrayElementsAndKeepTheirPath) {
    build(View("Bands", "2", "horizontal=\"left\"") +
          View("Pages", nullptr, nullptr, View("PageA", "1", nullptr) + View("PageB", "2", nullptr)));
    const unsigned long first = algorithm.GetParamArrays().at(ZTRegistryName("Gain")).m_nFirstIndex;
    struct Case {
        ZCSubView::Path path;
        uint64_t instance;
        unsigned long element; // in creation order
    };
    // Elements are handed out in the order of creation across the whole GUI: "Bands" takes 0 and
    // 1, "PageA" takes 2, "PageB" takes 3 and 4. Adding an instance to an earlier sub-view
    // therefore moves the binding of all later ones.
    const Case cases[] = {{{0}, 0, 0}, {{0}, 1, 1}, {{1, 0}, 0, 2}, {{1, 1}, 0, 3}, {{1, 1}, 1, 4}};
    for (const Case& c : cases) {
        unsigned long id = 0;
        EXPECT_EQ(gui.GetSubViewLeadParamID(c.instance, 0, c.path, id), 0);
        EXPECT_EQ(id, first + c.element);
        // The parameter stores its path as a plain vector, so the path is copied into one for the
        // comparison.
        std::vector<uint64_t> path(c.path.begin(), c.path.end());
        EXPECT_EQ(algorithm.GetParam(first + c.element).m_SubViewControls, path);
        EXPECT_EQ(algorithm.GetParam(first + c.element).m_SubViewRegistration[0], c.instance);
    }
    // An arbitrary start value shows that the failing calls leave the output untouched; callers
    // must look at the result before they use the id.
    unsigned long id = 77;
    EXPECT_EQ(gui.GetSubViewLeadParamID(0, 1, {0}, id), -1);  // place-holder
    EXPECT_EQ(gui.GetSubViewLeadParamID(0, 2, {0}, id), -19); // the label has no registration
    // Only two instances exist, so instance 5 gives the same -1 as an empty slot.
    EXPECT_EQ(gui.GetSubViewLeadParamID(5, 0, {0}, id), -1);
    EXPECT_EQ(id, 77u);
}

TEST_F(SubViewGUITest, BatchRectangleIsTheDeclaredSizeOnlyWhenTheShiftedTemplatesFit) {
    struct Case {
        const char* size;
        const char* moves;
        ZURect<short> expected;
    };
    // Rectangles read top, left, bottom, right, so width 100 and height 90 give {0, 0, 90, 100}.
    // When the 40 by 40 knob is larger than the declared size in either direction, the shifted
    // bounds replace it: height 39 with a move of 5 gives {5, 0, 45, 40}.
    const Case cases[] = {
        {"width=\"40\" height=\"40\"", "", {0, 0, 40, 40}},
        {"width=\"100\" height=\"90\"", "HorizontalMove=\"5\"", {0, 0, 90, 100}},
        {"width=\"40\" height=\"40\"", "VerticalMove=\"5\"", {0, 0, 40, 40}}, // only the size must fit
        {"width=\"40\" height=\"39\"", "VerticalMove=\"5\"", {5, 0, 45, 40}},
        {"width=\"30\" height=\"40\"", "HorizontalMove=\"3\"", {0, 3, 40, 43}},
    };
    for (const Case& c : cases) {
        SubViewTestGUI local(container);
        local.Build(std::string("<GUI><Control_Template_List><Control Name=\"Knob\"><ControlRect left=\"0\" top=\"0\" "
                                "width=\"40\" height=\"40\"/></Control></Control_Template_List>"
                                "<Control_Template_Batch_List><Control_Template_Batch Name=\"B\" ") +
                    c.size + "><Control_Template_Data Name=\"Knob\" " + c.moves +
                    "/></Control_Template_Batch><Control_Template_Batch Name=\"Empty\" width=\"7\" height=\"9\"/>"
                    "<Control_Template_Batch Name=\"Gap\" Type=\"PlaceHolder\"/></Control_Template_Batch_List></GUI>");
        ASSERT_EQ(local.GetControlsBatches().size(), 3u);
        EXPECT_EQ(local.GetControlsBatches()[0]->GetRect(), c.expected) << c.size << " " << c.moves;
        // With no templates to measure, the declared size stands: width 7 and height 9.
        EXPECT_EQ(local.GetControlsBatches()[1]->GetRect(), (ZURect<short>{0, 0, 9, 7}));
        EXPECT_TRUE(local.GetControlsBatches()[2]->GetRect().IsAllZero());
    }
}

TEST_F(SubViewGUITest, BatchAccessorsAnswerNothingOutOfRange) {
    // No sub-view uses the batch here, but it is still prepared with its templates.
    build("");
    const ZCControlsBatch& batch = *gui.GetControlsBatches().at(0);
    EXPECT_EQ(batch.GetName(), "Band");
    EXPECT_EQ(batch.GetControlsNum(), 3u);
    EXPECT_NE(batch.GetTemplateControlPtr(0), nullptr);
    EXPECT_TRUE(batch.IsControlPlaceholder(1));
    // 3 is the first slot past the end and 1000 lies far beyond. Both must give neutral answers,
    // because the accessors are called without a check of the range.
    for (const std::size_t slot : {std::size_t(3), std::size_t(1000)}) {
        EXPECT_EQ(batch.GetTemplateControlPtr(slot), nullptr);
        EXPECT_FALSE(batch.IsControlPlaceholder(slot));
        EXPECT_EQ(batch.GetControlHorMove(slot), 0);
        EXPECT_EQ(batch.GetControlVerMove(slot), 0);
    }
    const ZCControlsBatch copy(batch);
    EXPECT_EQ(copy.GetRect(), batch.GetRect());
    // The copy holds the same template pointer, so the two batches share the template controls.
    EXPECT_EQ(copy.GetTemplateControlPtr(0), batch.GetTemplateControlPtr(0));
}

// Finishing and names.

TEST_F(SubViewGUITest, FinishingResolvesDependentsInsideTheInstanceAndNamesThroughTheSubViews) {
    build(View("Bands", "2", "horizontal=\"left\""));
    EXPECT_EQ(gui.GetControlPtrByName("Knob 1"), nullptr); // no name map before finishing
    EXPECT_EQ(gui.FinishCreate(), 0);
    for (uint64_t i = 0; i < 2; ++i) {
        ZCGUIControl* knob = clone(i, 0, {0});
        EXPECT_EQ(gui.GetControlPtrByName(knob->GetName().c_str()), knob);
        // Each knob must be linked to the label of its own instance. Numbered names make that
        // possible, as both instances come from the same two templates.
        EXPECT_EQ(knob->GetDependents(), (std::vector<ZCGUIControl*>{clone(i, 2, {0})}));
    }
    EXPECT_EQ(gui.GetControlPtrByName("Own1"), gui.GetControlList()[1]);
    EXPECT_EQ(gui.GetControlPtrByName("Knob"), nullptr); // templates are not in the control list
    EXPECT_EQ(gui.GetControlPtrByName(nullptr), nullptr);
}

TEST_F(SubViewGUITest, OwnControlsAloneAreSearchedAndIndexedAfterTheSubViewsAreShown) {
    build(View("Bands", "1", "horizontal=\"left\""));
    gui.FinishCreate();
    // An empty path stands for every sub-view.
    ASSERT_EQ(gui.AddSubViewControls({}), 0);
    ZCGUIControl* shown = gui.GetControlList().at(2);
    ASSERT_EQ(shown->GetName(), "Knob 1");
    // The clone is in the control list under its new name, yet the lookup misses it: only the
    // first two entries, the own controls, are searched by their current names.
    shown->SetName("Own0 copy");
    EXPECT_EQ(gui.GetControlPtrByName("Own0 copy"), nullptr);
    EXPECT_EQ(gui.GetControlPtrControlIndex(1), gui.GetControlList()[1]);
    // Index 2 exists in the list but belongs to a clone, so index lookups stop at the number of
    // own controls. The highlight call below has the same limit and answers -5016.
    EXPECT_EQ(gui.GetControlPtrControlIndex(2), nullptr);
    EXPECT_EQ(gui.GetControlPtrControlIndex(-1), nullptr);
    EXPECT_EQ(gui.SetControlHighlightInfo(1u, false, true), 0);
    EXPECT_EQ(gui.SetControlHighlightInfo(2u, false, true), -5016);
}

TEST_F(SubViewGUITest, TemplateNamesAreEnteredOnce) {
    ZCGUIControl a;
    ZCGUIControl b;
    ZCGUIControl c;
    a.SetName("Knob");
    b.SetName("Label");
    c.SetName("Knob");
    EXPECT_EQ(gui.CreateMapTemplateControlNameToData({&a, &b}), 0);
    // A name that is already present is refused with -1. The map keeps its two entries, and "Knob"
    // still gives 0.
    EXPECT_EQ(gui.CreateMapTemplateControlNameToData({&c}), -1);
    EXPECT_EQ(gui.GetTemplateNames().size(), 2u);
    EXPECT_EQ(gui.GetTemplateNames().at(ZCFixedString<63>("Knob")), 0);
}

// Showing, hiding and switching.

TEST_F(SubViewGUITest, ShowingTwiceAddsOnceAndHidingWhatIsNotShownChangesNothing) {
    build(View("Bands", "2", "horizontal=\"left\"") + View("Pages", nullptr, nullptr, View("PageA", "1", nullptr)));
    gui.FinishCreate();
    // Creation may already have rebuilt the selectable list, so later counts are measured from
    // here.
    const int rebuildsAtCreation = gui.selectionRebuilds;
    const std::vector<std::string> own = {"Own0", "Own1"};
    EXPECT_EQ(gui.RemoveSubViewControls({0}), 0);
    EXPECT_EQ(listed(), own);
    EXPECT_EQ(gui.AddSubViewControls({0}), 0);
    EXPECT_EQ(gui.AddSubViewControls({0}), 0);
    // Clones are added row by row in slot order and the null place-holder entries are left out.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Own0", "Own1", "Knob 1", "Label 1", "Knob 2", "Label 2"}));
    // Two rebuilds for the three calls made so far, although the repeated showing added no
    // control.
    EXPECT_EQ(gui.selectionRebuilds, rebuildsAtCreation + 2);
    EXPECT_EQ(gui.AddSubViewControls({1, 0}), 0);
    // Clone numbers run on through the whole GUI: "Bands" used 1 and 2, so the first instance in
    // "PageA" is 3.
    EXPECT_EQ(listed().back(), "Label 3");
    EXPECT_EQ(gui.RemoveSubViewControls({0}), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Own0", "Own1", "Knob 3", "Label 3"}));
    EXPECT_EQ(gui.RemoveSubViewControls({}), 0);
    EXPECT_EQ(listed(), own);
    EXPECT_EQ(gui.AddSubViewControls({}), 0);
    // Two instances in "Bands" and one in "PageA", each with a knob and a label, make six clones.
    EXPECT_EQ(listed().size(), 2u + 6u);
}

TEST_F(SubViewGUITest, PathsOutOfRangeAreRefusedOrIgnoredWithoutTouchingTheList) {
    build(View("Pages", nullptr, nullptr, View("PageA", "1", nullptr)));
    gui.FinishCreate();
    const int rebuilds = gui.selectionRebuilds;
    // The first index is valid but "Pages" has a single child, so index 5 is refused. The next
    // path goes one level below "PageA", which has no children. Neither call may rebuild the
    // selectable list.
    EXPECT_EQ(gui.AddSubViewControls({0, 5}), -19);
    EXPECT_EQ(gui.AddSubViewControls({0, 0, 0}), -19);
    EXPECT_EQ(gui.selectionRebuilds, rebuilds);
    EXPECT_EQ(gui.AddSubViewControls({9}), 0); // the top level out of range shows nothing
    EXPECT_EQ(listed().size(), 2u);
    // Hiding is lenient where showing is not: a bad path at either level returns 0 and changes
    // nothing.
    EXPECT_EQ(gui.RemoveSubViewControls({9, 9}), 0);
    EXPECT_EQ(gui.RemoveSubViewControls({0, 7}), 0);
    // Each lookup breaks one condition: an empty path, a bad top index, a bad child index, a slot
    // past the batch and an instance past the rows. The last call meets them all.
    EXPECT_EQ(gui.GetSubViewControlPtr(0, 0, {}), nullptr);
    EXPECT_EQ(gui.GetSubViewControlPtr(0, 0, {3}), nullptr);
    EXPECT_EQ(gui.GetSubViewControlPtr(0, 0, {0, 1}), nullptr);
    EXPECT_EQ(gui.GetSubViewControlPtr(0, 9, {0, 0}), nullptr);
    EXPECT_EQ(gui.GetSubViewControlPtr(1, 0, {0, 0}), nullptr);
    EXPECT_NE(gui.GetSubViewControlPtr(0, 0, {0, 0}), nullptr);
}

TEST_F(SubViewGUITest, ReplacingHidesTheOldPathThenShowsTheNewOne) {
    // Creation order sets the numbers expected below: "PageA" gets 1, "PageB" gets 2 and "Bands"
    // gets 3.
    build(View("Pages", nullptr, nullptr, View("PageA", "1", nullptr) + View("PageB", "1", nullptr)) +
          View("Bands", "1", "horizontal=\"left\""));
    gui.FinishCreate();
    gui.AddSubViewControls({0, 0});
    // Replacing a path with itself hides it and shows it again, so the list must end up unchanged
    // and without duplicates.
    EXPECT_EQ(gui.ReplaceSubView({0, 0}, {0, 0}), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Own0", "Own1", "Knob 1", "Label 1"}));
    EXPECT_EQ(gui.ReplaceSubView({0, 0}, {0, 1}), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Own0", "Own1", "Knob 2", "Label 2"}));
    gui.AddSubViewControls({1});
    EXPECT_EQ(gui.ReplaceSubView({}, {1}), 0); // an empty old path hides every sub-view first
    EXPECT_EQ(listed(), (std::vector<std::string>{"Own0", "Own1", "Knob 3", "Label 3"}));
    // The old path is hidden before the new one is found to be invalid, and it is not brought
    // back. After -19 only the two own controls remain, so a caller has to show something again
    // itself.
    EXPECT_EQ(gui.ReplaceSubView({1}, {0, 4}), -19);
    EXPECT_EQ(listed().size(), 2u);
}

TEST_F(SubViewGUITest, OneSubViewIsShownAndHiddenByPointer) {
    build(View("Bands", "2", "horizontal=\"left\""));
    gui.FinishCreate();
    const ZCSubView* view = gui.GetSubViews().at(0);
    EXPECT_EQ(gui.AddSubViewControlsBatches(view), 0);
    EXPECT_TRUE(view->IsVisibleCurrentSubView(gui.GetControlList()));
    EXPECT_EQ(gui.RemoveSubViewControlsBatches(view), 0);
    EXPECT_FALSE(view->IsVisibleCurrentSubView(gui.GetControlList()));
    gui.AddSubViewControlsBatches(view);
    // This takes only the pointer out of the list; the clone still exists in the sub-view's rows.
    gui.GetControlList().pop_back(); // the last clone alone went missing
    // Hiding by pointer requires the sub-view's clones to be present and gives up before it
    // removes any. The two own controls and the three remaining clones stay.
    EXPECT_EQ(gui.RemoveSubViewControlsBatches(view), -1);
    EXPECT_EQ(listed().size(), 2u + 3u); // nothing removed
}

TEST_F(SubViewGUITest, BatchIndexOfAPointInsideTheArea) {
    build(View("Bands", "3", "horizontal=\"left\"") + View("Plain", "2", nullptr));
    struct Case {
        ZCSubView::Path path;
        short x;
        short y;
        int result;
        uint32_t column;
        uint32_t row;
    };
    // The column is the distance from the left edge divided by the step: (55 - 10) / 40 gives 1
    // and (209 - 10) / 40 gives 4. It is not limited to the three instances, so callers must
    // compare it with the row count. Points outside the area still return 0 but set both indices
    // to ~0u; only a bad path returns -19.
    const Case cases[] = {
        {{0}, 10, 100, 0, 0, 0}, // no vertical alignment: the step -1 gives row 0
        {{0}, 55, 120, 0, 1, 0},
        {{0}, 209, 149, 0, 4, 0},
        {{0}, 9, 150, 0, ~0u, ~0u},
        {{1}, 150, 120, 0, 0, 0},   // no alignment: step -1 gives column 0
        {{}, 50, 120, 0, ~0u, ~0u},
        {{2}, 50, 120, -19, ~0u, ~0u},
        {{0, 0}, 50, 120, -19, ~0u, ~0u},
    };
    for (const Case& c : cases) {
        // Starting from 5, a value no case expects, proves that both outputs are written in every
        // case, including the refused ones.
        uint32_t column = 5;
        uint32_t row = 5;
        EXPECT_EQ(gui.GetBatchIndex(c.path, c.x, c.y, column, row), c.result) << c.x << "," << c.y;
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

TEST_F(SubViewGUITest, ABatchThatDoesNotFitShiftsEveryCloneByItsBoundingRectangle) {
    gui.Build("<GUI><Control_Template_List><Control Name=\"Knob\"><ControlRect left=\"3\" top=\"4\" width=\"40\" "
              "height=\"40\"/></Control></Control_Template_List><Control_Template_Batch_List><Control_Template_Batch "
              "Name=\"B\" width=\"20\" height=\"20\"><Control_Template_Data Name=\"Knob\" HorizontalMove=\"2\"/>"
              "</Control_Template_Batch></Control_Template_Batch_List><SubViewRect_List>" +
              std::string("<SubViewRect Name=\"V\"><Rect left=\"100\" top=\"50\" width=\"300\" height=\"300\"/>"
                          "<Alignment horizontal=\"left\" vertical=\"top\"/>"
                          "<Control_Template_Batch_Data Name=\"B\" Num=\"2\"/></SubViewRect>") +
              "</SubViewRect_List></GUI>");
    // The 40 by 40 knob exceeds the declared 20 by 20, so its shifted bounds count: left 3 + 2 =
    // 5, top 4, bottom 44 and right 45.
    EXPECT_EQ(gui.GetControlsBatches().at(0)->GetRect(), (ZURect<short>{4, 5, 44, 45}));
    // x = move 2 + bounds 3 + sub-view 100 + batch left 5 + 40 i; y = 4 + 50 + 4 + 40 i.
    EXPECT_EQ(at(0, 0, {0}), (ZCGUIControl::Point{110, 58}));
    // The step between instances is also the measured 40 and not the declared 20: 110 + 40 = 150
    // and 58 + 40 = 98.
    EXPECT_EQ(at(1, 0, {0}), (ZCGUIControl::Point{150, 98}));
}

TEST_F(SubViewGUITest, OwnControlCountFollowsCreationAdditionsAndDeletions) {
    auto* own = new ZCGUIControl(&gui);
    own->SetName("Added");
    // ~0ul marks a GUI whose sub-views have not been created. It is no real count, so it must not
    // be used as a loop bound.
    EXPECT_EQ(gui.GetNumOwnControls(), ~0ul); // before creation the whole list is the GUI's own
    gui.GetControlList().push_back(own);
    EXPECT_EQ(gui.GetControlPtrByName("Added"), own);
    // Clearing drops only the pointer. The control lives on and is added again below through
    // AddNewControl.
    gui.GetControlList().clear();
    build(View("Bands", "1", "horizontal=\"left\""));
    EXPECT_EQ(gui.GetNumOwnControls(), 2u);
    EXPECT_EQ(gui.AddNewControl(own, true), 0);
    EXPECT_EQ(gui.GetNumOwnControls(), 3u);
    // This is the total since construction, so building the GUI and adding the control cost one
    // rebuild together.
    EXPECT_EQ(gui.selectionRebuilds, 1);
    EXPECT_EQ(gui.GetControlPtrControlIndex(2), own);
    EXPECT_EQ(gui.DeleteControl(own, false), 0);
    EXPECT_EQ(gui.GetNumOwnControls(), 2u);
    // This control was never added, so deletion must refuse it and leave it alone; it lives on the
    // stack.
    ZCGUIControl stranger;
    EXPECT_EQ(gui.DeleteControl(&stranger, false), -1);
}

TEST_F(SubViewGUITest, DisposingHidesTheSubViewsBeforeDeletingThem) {
    build(View("Bands", "2", "horizontal=\"left\"") + View("Pages", nullptr, nullptr, View("PageA", "1", nullptr)));
    gui.FinishCreate();
    gui.AddSubViewControls({});
    ASSERT_EQ(listed().size(), 2u + 6u);
    // The index and the registration are read before disposal, because the clone can no longer be
    // looked up afterwards.
    const unsigned long first = algorithm.GetParamArrays().at(ZTRegistryName("Gain")).m_nFirstIndex;
    ASSERT_TRUE(algorithm.ControllerExists(first, 0, clone(0, 0, {0})));
    // The fixture's GUI disposes itself again in its destructor, so a second call has to find
    // nothing left to do.
    gui.Dispose(); // the own controls go with the GUI's
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(gui.GetSubViews().empty());
    EXPECT_TRUE(gui.GetControlsBatches().empty());
    EXPECT_EQ(gui.GetNumGUIControllers(), 0u);
    // Three knobs were bound, two in "Bands" and one in "PageA", so the first three elements are
    // checked. A controller left in a parameter would point to a deleted clone.
    for (unsigned long element = 0; element < 3; ++element) // the clones left the parameters
        EXPECT_TRUE(algorithm.GetParam(first + element).GetControllers().empty()) << element;
}

// The standard GUI's own reading of its description builds the sub-views and their clones.
TEST(SubViewsOfTheGUIDescription, ReadingTheDescriptionMakesTheSubViewsAndTheirClones) {
    ZTResContainerType* container = nullptr;
    // The class itself is used here and not the test subclass, so ReadFromXML has to do the
    // reading, linking and cloning that SubViewTestGUI::Build otherwise does step by step.
    X_CStandardGUI_SubViews gui(container, "Described");
    const XML::CXMLElement root = guitest::ParseXML(
        "<GUI version=\"4\"><Control_Template_List><cCONTROLLER Name=\"Knob\"><Class Type=\"Toggle\"/>"
        "<ControlRect left=\"0\" top=\"0\" width=\"40\" height=\"30\"/></cCONTROLLER></Control_Template_List>"
        "<Control_Template_Batch_List><Control_Template_Batch Name=\"Band\" width=\"40\" height=\"40\">"
        "<Control_Template_Data Name=\"Knob\"/></Control_Template_Batch></Control_Template_Batch_List>"
        "<SubViewRect_List>" +
        View("Bands", "2", "horizontal=\"left\"") + "</SubViewRect_List></GUI>");
    EXPECT_EQ(gui.ReadFromXML(&root), 0);
    ASSERT_EQ(gui.GetSubViews().size(), 1u);
    ASSERT_EQ(gui.GetControlsBatches().size(), 1u);
    EXPECT_EQ(gui.AddSubViewControls({}), 0);
    std::vector<std::string> names;
    for (const ZCGUIControl* control : gui.GetControlList()) names.emplace_back(control->GetName().c_str());
    // The description has no own controls, so the shown clones are the entire list.
    EXPECT_EQ(names, (std::vector<std::string>{"Knob 1", "Knob 2"}));
    // The test subclass disposes in its destructor; this object is of the base class, so the test
    // disposes it explicitly.
    gui.Dispose();
}
