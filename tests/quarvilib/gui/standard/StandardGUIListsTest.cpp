// The standard GUI's control order, tab order, groups, drop targets, lookups and iteration.
#include <gtest/gtest.h>

#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;
using guitest::Mark;

namespace {

// Places controls of 10 x 10 in a row with gaps of 10, so A spans x 0 to 10, B 20 to 30 and C 40
// to 50. Names may repeat, and the location lookup relies on the gaps.
std::string Controls(const std::vector<std::string>& names) {
    std::string xml = "<Control_List>";
    int left = 0;
    for (const std::string& name : names) {
        xml += Mark(name, left, 0, left + 10, 10);
        left += 20;
    }
    return xml + "</Control_List>";
}

// The flags go inside the ControlOrder element after the entries, so they apply to this order
// alone.
std::string Order(const std::string& entries, const std::string& flags = "") {
    return "<ControlOrder_List><ControlOrder>" + entries + flags + "</ControlOrder></ControlOrder_List>";
}

// Joins the names with single blanks in list order, so an expected order can be written as one
// string. An empty list gives an empty string.
std::string Names(const CStandardGUI_X::ControlList& list) {
    std::string names;
    for (const ZCGUIControl* control : list) names += std::string(names.empty() ? "" : " ") + control->GetName().c_str();
    return names;
}

class StandardGUIListsTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    // Hides the fixture's `gui` pointer of the same name, so the tests of this class work through
    // the returned reference.
    CStandardGUI_X& gui(const std::string& body) { return build("<GUI version=\"4\">" + body + "</GUI>"); }
};

} // namespace

// Ordered controls come first and the rest follow as described: C and A are placed, then B and D
// remain, giving C A B D. Of two IgnoreControlOrder flags the later one counts, so a closing OFF
// brings the order back.
TEST_F(StandardGUIListsTest, TheControlOrderDecidesTheListOrder) {
    struct Case {
        const char* what;
        std::string order;
        const char* expected;
    };
    const Case cases[] = {
        {"no order keeps the description's", "", "A B C D"},
        {"ordered first, the rest after in their order", Order("<Control Name=\"C\"/><Control Name=\"A\"/>"), "C A B D"},
        {"a name twice places the control once", Order("<Control Name=\"B\"/><Control Name=\"B\"/>"), "B A C D"},
        {"unknown names are skipped", Order("<Control Name=\"Z\"/><Control Name=\"D\"/>"), "D A B C"},
        {"each Dummy adds a placeholder", Order("<Dummy/><Control Name=\"B\"/><Dummy/>"), "Dummy B Dummy A C D"},
        {"IgnoreControlOrder keeps the description's", Order("<Control Name=\"D\"/>", "<Flags><IgnoreControlOrder/></Flags>"),
         "A B C D"},
        {"IgnoreControlOrder OFF applies the order",
         Order("<Control Name=\"D\"/>", "<Flags><IgnoreControlOrder/><IgnoreControlOrder Value=\"OFF\"/></Flags>"), "D A B C"},
    };
    for (const Case& c : cases) {
        CStandardGUI_X& g = gui(Controls({"A", "B", "C", "D"}) + c.order);
        EXPECT_EQ(Names(g.Controls()), c.expected) << c.what;
        // Placeholders are owned as well: with two Dummy entries both lists hold six controls.
        EXPECT_EQ(g.OwnedControls().size(), g.Controls().size()) << c.what;
    }
}

// The automation order must not leak into the normal list. It is applied only when the ordered
// list is asked for with true.
TEST_F(StandardGUIListsTest, TheAutomationOrderServesOnlyItsCallers) {
    CStandardGUI_X& g = gui(Controls({"A", "B", "C"}) +
                            "<AutomationControlOrder_List><ControlOrder><Control Name=\"C\"/></ControlOrder></AutomationControlOrder_List>");
    EXPECT_EQ(Names(g.Controls()), "A B C");
    EXPECT_EQ(Names(g.CheckGetOrderedControlList(true)), "C A B");
}

// The order entry takes the first A and leaves the second where it was, after B. Dropping the
// placed control from the rest by name instead of by identity would lose the second A.
TEST_F(StandardGUIListsTest, ASecondControlOfAnOrderedNameStaysInTheList) {
    CStandardGUI_X& g = gui(Controls({"A", "B", "A"}) + Order("<Control Name=\"A\"/>"));
    EXPECT_EQ(Names(g.Controls()), "A B A");
}

// In the ring A, B, C the left of A wraps round to C and its right is B. Without a vertical order,
// above repeats left and below repeats right, hence CCBB. With the vertical ring C, A both lie
// above and below each other, while B, which is not in it, has no vertical neighbour.
TEST_F(StandardGUIListsTest, TabOrdersBecomeRingsOfNeighbours) {
    struct Case {
        const char* what;
        const char* tabs;
        // For each of A, B, C: left, above, right, below (- for none).
        const char* neighbours[3];
        const char* home;
    };
    const Case cases[] = {
        {"one entry is its own neighbour", "<TabHORIZ><Control Name=\"B\"/></TabHORIZ>", {"----", "BBBB", "----"}, "B"},
        {"horizontal only: vertical follows", "<TabHORIZ><Control Name=\"A\"/><Control Name=\"B\"/><Control Name=\"C\"/></TabHORIZ>",
         {"CCBB", "AACC", "BBAA"}, "A"},
        {"a vertical ring of its own",
         "<TabHORIZ><Control Name=\"A\"/><Control Name=\"B\"/><Control Name=\"C\"/></TabHORIZ>"
         "<TabVERT><Control Name=\"C\"/><Control Name=\"A\"/></TabVERT>",
         {"CCBC", "A-C-", "BAAA"}, "A"},
        {"an unknown first name leaves the home without neighbours",
         "<TabHORIZ><Control Name=\"Z\"/><Control Name=\"A\"/></TabHORIZ>", {"----", "----", "----"}, "-"},
    };
    for (const Case& c : cases) {
        CStandardGUI_X& g = gui(Controls({"A", "B", "C"}) + "<TabOrder_List>" + c.tabs + "</TabOrder_List>");
        const char* names[] = {"A", "B", "C"};
        // Turns a neighbour back into its control's letter. The three names exist, so a null
        // neighbour matches none and gives a dash.
        auto letter = [&](CSelectable* s) -> char {
            for (const char* name : names)
                if (s == g.GetGUIControlPtrByName(name)) return name[0];
            return '-';
        };
        for (int i = 0; i < 3; ++i) {
            ZCGUIControl* control = g.GetGUIControlPtrByName(names[i]);
            std::string got;
            for (ENeighbors d : {eLeftNeighbor, eAboveNeighbor, eRightNeighbor, eBelowNeighbor}) got += letter(control->GetNeighbor(d));
            EXPECT_EQ(got, c.neighbours[i]) << c.what << " " << names[i];
        }
        // The GUI's own neighbours lead to the first horizontal entry in all four directions,
        // which is where tabbing begins. If that name is unknown there is no start, and the
        // entries after it are not linked either.
        for (ENeighbors d : {eLeftNeighbor, eAboveNeighbor, eRightNeighbor, eBelowNeighbor})
            EXPECT_EQ(std::string(1, letter(g.GetNeighbor(d))), c.home) << c.what;
        // The name lists are used up once the neighbours are set, which is why the repeated call
        // has no effect.
        EXPECT_TRUE(g.HorizontalTabOrder().empty() && g.VerticalTabOrder().empty()) << c.what;
        EXPECT_EQ(g.PrepareTabOrder(), 0) << "a second call finds nothing to do";
    }
}

// Inner lies within Outer, so hiding Outer reaches A through the sub-group and B directly. An
// unknown group name is ignored.
TEST_F(StandardGUIListsTest, GroupsShowHideAndMoveTheirControls) {
    CStandardGUI_X& g = gui(Controls({"A", "B"}) + "<Control_Groups><Group Name=\"Outer\"><Group Name=\"Inner\"/></Group></Control_Groups>");
    ZCGUIControl* a = g.GetGUIControlPtrByName("A");
    ZCGUIControl* b = g.GetGUIControlPtrByName("B");
    g.GroupAddControl("Inner", a);
    g.GroupAddControl("Inner", a);
    g.GroupAddControl("Outer", b);
    EXPECT_EQ(g.GetGroup("Inner")->size(), 1u) << "a control joins a group once";
    EXPECT_EQ(g.GroupAdd("Inner"), nullptr) << "the name is taken";

    g.GroupHide("Outer");
    EXPECT_TRUE(a->IsHidden(true)) << "hidden through the sub-group";
    EXPECT_TRUE(b->IsHidden(true));
    g.GroupShow("Outer");
    EXPECT_FALSE(a->IsHidden(true));
    g.GroupHide("NoSuchGroup");

    // The offsets are x then y, while the rectangle lists top first: moving by 5 and 7 gives top 7
    // and left 5. The XML form below takes the same move back.
    g.OffsetControls("Inner", 5, 7);
    EXPECT_EQ(a->GetDrawableRect(), (ZURect<short>{7, 5, 17, 15}));
    XML::CXMLElement move = guitest::ParseXML("<Move MoveX=\"-5\" MoveY=\"-7\"/>");
    g.OffsetControls("Inner", &move);
    EXPECT_EQ(a->GetDrawableRect(), (ZURect<short>{0, 0, 10, 10}));

    // Has to clear both directions: the group's list of controls and the control's list of
    // parents.
    g.GroupRemoveControl("Inner", a);
    EXPECT_TRUE(g.GetGroup("Inner")->empty());
    EXPECT_TRUE(a->GetParents().empty());
}

TEST_F(StandardGUIListsTest, DropTargetsAreMappedByDropType) {
    CStandardGUI_X& g = gui(Controls({"A", "B"}));
    // Registers parameter 0 on a control as a drop target for one drag type. A repeated call adds
    // a further registration and does not replace the first.
    auto drop = [&](ZCGUIControl* control, int type) {
        ZCRegisterInfo info(false);
        info.registerTypes.set(RegisterTypeBit(ERegisterType::Drop));
        info.dragDropValues.dragID = type;
        control->AddRegistration(ZCParamRegistrationData(&algorithm, 0, false, info));
    };
    // The registrations refer to parameter 0, so one has to exist before the first of them is
    // added.
    algorithm.Params().emplace_back().m_sName = "P";
    drop(g.GetGUIControlPtrByName("A"), 3);
    drop(g.GetGUIControlPtrByName("A"), 3);
    drop(g.GetGUIControlPtrByName("B"), 4);
    // Called after the registrations, from which it builds the map.
    g.BuildDragDrop_DroppableMap();
    ASSERT_EQ(g.DroppableMap().size(), 2u);
    EXPECT_EQ(Names(g.DroppableMap().at(3)), "A A") << "once per registration";
    EXPECT_EQ(Names(g.DroppableMap().at(4)), "B");
}

// An absent name, a null name and an index equal to the count all give null or -1, so callers test
// the result and need no exception handling.
TEST_F(StandardGUIListsTest, LookupsAnswerAbsenceWithoutThrowing) {
    CStandardGUI_X& g = gui(Controls({"A", "B", "A"}));
    EXPECT_EQ(g.GetControlPtrByName("A"), g.GetControlPtrByIndex(0)) << "the first of a name";
    EXPECT_EQ(g.GetControlIndexByName("B"), 1);
    EXPECT_EQ(g.GetControlIndexByName("Z"), -1);
    EXPECT_EQ(g.GetControlPtrByName(nullptr), nullptr);
    EXPECT_EQ(g.GetControlPtrByIndex(3), nullptr);
    EXPECT_EQ(g.GetTemplateControlPtrByName("A"), nullptr);
    EXPECT_EQ(g.GetNumGUIControllers(), 3u);
    ZCFixedString<127> name;
    g.GetControlNameByLocation(25, 5, name);
    EXPECT_EQ(name, "B");
    // x = 15 lies in the gap between A and B. The name still holds "B" from the call before, so
    // the lookup has to empty it when it finds nothing.
    g.GetControlNameByLocation(15, 5, name);
    EXPECT_EQ(name, "");

    std::string seen;
    // The second function chooses the controls the first is run on. Both controls named A are
    // visited, unlike in the lookup by name, which stops at the first.
    g.DoOnSomeControls([&](ZCGUIControl* c) { seen += c->GetName().c_str(); },
                       [](ZCGUIControl* c) { return c->GetName() == "A"; });
    EXPECT_EQ(seen, "AA");
}
