// Control groups: membership, showing with hide-when-disabled and graphics refresh, enabling,
// moving by offset and lookup by name.
#include <gtest/gtest.h>

#include <vector>

#include "quarvilib/gui/standard/ControlGroups.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;

namespace {

/** Records the registration positions it is asked to refresh. */
class RefreshControl : public ZCGUIControl {
public:
    RefreshControl(cALGORITHM* algorithm, std::vector<bool> updateGraphics, short left = 0) {
        for (bool update : updateGraphics)
            AddRegistration(ZCParamRegistrationData(algorithm, 0, update, ZCRegisterInfo(false)));
        SetDrawableRect(ZURect<short>{0, left, 10, short(left + 10)});
    }
    void UpdatePointerSelf(int64_t key) override { refreshed.push_back(key); }
    std::vector<int64_t> refreshed;
};

class ControlGroupsTest : public ::testing::Test {
protected:
    ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
    ControlGroups groups{container};
};

} // namespace

TEST_F(ControlGroupsTest, ControlsJoinOnceAndLeaveWithTheirParentRecord) {
    ControlGroup* group = groups.Add("G");
    RefreshControl a(&algorithm, {}), b(&algorithm, {});
    EXPECT_TRUE(group->AddControl(&a));
    EXPECT_FALSE(group->AddControl(&a)) << "a second add is refused";
    EXPECT_TRUE(group->AddControl(&b));
    EXPECT_FALSE(group->AddControl(nullptr));
    EXPECT_EQ(group->Controls(), (std::vector<ZCGUIControl*>{&a, &b})) << "kept in the order added";
    EXPECT_EQ(a.GetParents(), (std::vector<CDrawable*>{group})) << "one parent record";

    EXPECT_TRUE(group->RemoveControl(&a));
    EXPECT_FALSE(group->RemoveControl(&a)) << "a control not in the group changes nothing";
    EXPECT_TRUE(a.GetParents().empty());
    EXPECT_EQ(group->Controls(), (std::vector<ZCGUIControl*>{&b}));
}

TEST_F(ControlGroupsTest, ShowHidesDisabledControlsFlaggedSoAndRefreshesFlaggedRegistrations) {
    struct Case {
        const char* what;
        bool disabled;
        bool hideWhenDisabled;
        bool hiddenAfterShow;
    };
    const Case cases[] = {
        {"enabled with the flag stays visible", false, true, false},
        {"disabled without the flag stays visible", true, false, false},
        {"disabled with the flag is hidden", true, true, true},
    };
    for (const Case& c : cases) {
        ControlGroups local{container};
        ControlGroup* group = local.Add("G");
        RefreshControl control(&algorithm, {true, false, true});
        if (c.disabled) control.SetDisabled();
        control.SetControlFlag("HideWhenDisabled", c.hideWhenDisabled);
        group->AddControl(&control);
        group->Hide();
        EXPECT_TRUE(control.IsHidden(true)) << c.what << ": hidden through the group";

        group->Show();
        EXPECT_FALSE(group->IsHidden(false)) << c.what;
        EXPECT_EQ(control.IsHidden(true), c.hiddenAfterShow) << c.what;
        EXPECT_EQ(control.refreshed, (std::vector<int64_t>{0, 2}))
            << c.what << ": registrations flagged to update";
    }
}

TEST_F(ControlGroupsTest, DisableAndEnableReachEveryControl) {
    ControlGroup* group = groups.Add("G");
    RefreshControl a(&algorithm, {}), b(&algorithm, {}), outside(&algorithm, {});
    group->AddControl(&a);
    group->AddControl(&b);
    group->DisableAll();
    EXPECT_TRUE(a.IsDisabled());
    EXPECT_TRUE(b.IsDisabled());
    EXPECT_FALSE(outside.IsDisabled());
    group->EnableAll();
    EXPECT_FALSE(a.IsDisabled());
    EXPECT_FALSE(b.IsDisabled());
}

TEST_F(ControlGroupsTest, OffsetsMoveEveryControl) {
    struct Case {
        const char* what;
        const char* element; // null: numbers
        short dx, dy;
        short left, top;
    };
    const Case cases[] = {
        {"by numbers", nullptr, 5, -3, 25, -3},
        {"MoveX without MoveY moves only right", "<G MoveX=\"10\"/>", 0, 0, 30, 0},
        {"both attributes", "<G MoveX=\"-20\" MoveY=\"7\"/>", 0, 0, 0, 7},
        {"no attributes moves nothing", "<G/>", 0, 0, 20, 0},
        {"16-bit sums wrap", nullptr, 32767, 0, short(20 + 32767), 0},
    };
    for (const Case& c : cases) {
        ControlGroups local{container};
        ControlGroup* group = local.Add("G");
        RefreshControl a(&algorithm, {}, 20), b(&algorithm, {}, 20);
        group->AddControl(&a);
        group->AddControl(&b);
        if (c.element != nullptr) {
            XML::CXMLElement element = guitest::ParseXML(c.element);
            group->OffsetControls(&element);
        } else {
            group->OffsetControls(c.dx, c.dy);
        }
        for (const RefreshControl* control : {&a, &b}) {
            EXPECT_EQ(control->GetDrawableRect().left, c.left) << c.what;
            EXPECT_EQ(control->GetDrawableRect().top, c.top) << c.what;
            EXPECT_EQ(control->GetDrawableRect().right, short(c.left + 10)) << c.what << ": the size stays";
        }
    }
    groups.Add("G")->OffsetControls(nullptr);
}

TEST_F(ControlGroupsTest, GroupsAreFoundByNameAndNamesAreTakenOnce) {
    ControlGroup* first = groups.Add("Sliders");
    ASSERT_NE(first, nullptr);
    RefreshControl a(&algorithm, {});
    first->AddControl(&a);
    EXPECT_EQ(groups.Add("Sliders"), nullptr) << "an existing name creates nothing";
    EXPECT_EQ(groups.Get("Sliders"), first);
    EXPECT_EQ(first->size(), 1u) << "the existing group keeps its controls";
    EXPECT_NE(groups.Add("sliders"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(groups.Get("Knobs"), nullptr);
    EXPECT_EQ(groups.Get(nullptr), nullptr);
    EXPECT_EQ(groups.Add(nullptr), nullptr);
    groups.Clear();
    EXPECT_EQ(groups.Get("Sliders"), nullptr);
}
