// The channel selector rebinding its dependents between left and right and linking them.
#include "quarvilib/gui/widgets/CLRB_X.h"

#include <gtest/gtest.h>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;

namespace {

using Names = std::vector<std::string>;

// Checks the channel selector from the outside: clicks go in, and the dependents' parameter
// registrations and the published state are read back. The markup helpers build one selector and
// two knobs, EQ and Gain, whose parameter lists the selector rearranges. Parameters are known by
// their index in the algorithm, so the order in which the fixture adds them matters to every later
// lookup. Registrations are compared as ordered name lists, because linking puts the active half
// before the passive one.
std::string Params(const Names& names, const std::string& first = "") {
    std::string text = "<ParameterList>" + first;
    for (const std::string& name : names)
        text += "<Param Name=\"" + name + "\"><RegisterType>MouseVertical</RegisterType></Param>";
    return text + "</ParameterList>";
}

std::string Knob(const std::string& name, int left, const std::string& params) {
    return "<cCONTROLLER Name=\"" + name + "\"><Class Type=\"TextKnob\"/><ControlRect left=\"" + std::to_string(left) +
           "\" top=\"40\" right=\"" + std::to_string(left + 20) + "\" bottom=\"60\"/>" + params + "</cCONTROLLER>";
}

// The boxes leave x 10 to 20 free between left and right, and no link box is given. An image is
// supplied for only four of the button states, enough for a linked selector with left active.
const std::string kSelector =
    "<cCONTROLLER Name=\"Sel\"><Class Type=\"LRB\"><LeftBox left=\"0\" top=\"0\" right=\"10\" bottom=\"10\"/>"
    "<RightBox left=\"20\" top=\"0\" right=\"30\" bottom=\"10\"/><Image Type=\"LRB_LEFT_ON\" ResID=\"51\"/>"
    "<Image Type=\"LRB_LEFT_OFF\" ResID=\"50\"/><Image Type=\"LRB_RIGHT_OFF\" ResID=\"52\"/>"
    "<Image Type=\"LRB_nCHANS_ON\" ResID=\"55\"/></Class>"
    "<ControlRect left=\"100\" top=\"0\" right=\"130\" bottom=\"10\"/>"
    "<ParameterList><Param Name=\"State\"><RegisterType>User1</RegisterType></Param></ParameterList>"
    "<DependentsList><Dependent>EQ</Dependent><Dependent>Gain</Dependent></DependentsList></cCONTROLLER>";

class CLRB_XTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    // The position in this list is the parameter index: L1 is 0 and State is 7, the index that
    // state() and the click loop use. State must also stay last, since back() gives it its
    // four-step scale for the values 0 to 3.
    CLRB_XTest() {
        for (const char* name : {"L1", "L2", "R1", "R2", "GainL", "GainR", "Other", "State"})
            algorithm.Params().emplace_back().m_sName = name;
        algorithm.Params().back().SetScaleToggle(4);
    }
    CLRB_X& selector() {
        // Other is marked IgnoreLRB and stands ahead of the channel parameters, so EQ's
        // exchangeable part starts at index 1, while Gain's starts at 0.
        build("<GUI version=\"4\"><Control_List>" + kSelector +
              Knob("EQ", 0, Params({"L1", "L2", "R1", "R2"}, "<Param Name=\"Other\" IgnoreLRB=\"true\"/>")) +
              Knob("Gain", 30, Params({"GainL", "GainR"})) + "</Control_List></GUI>");
        return *dynamic_cast<CLRB_X*>(gui->GetControlPtrByName("Sel"));
    }
    // Translates each registration's index back to a parameter name and keeps the order, so a swap
    // of halves shows up as well as a missing one.
    Names bound(const char* control) {
        Names names;
        for (const auto& registration : dynamic_cast<ZCGUIControl*>(gui->GetControlPtrByName(control))->GetRegistrations())
            names.emplace_back(algorithm.Params()[registration.GetParamIndex()].m_sName.c_str());
        return names;
    }
    void clickAt(CLRB_X& lrb, short x, short y) {
        PluginViewManager::ZCEventData event;
        // x and y are relative to the selector, which starts at left 100 and top 0; x 25 therefore
        // becomes 125, inside the right box.
        event.SetMouseLocation({short(100 + x), y});
        event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
        ZURect<double> range{1000, 1000, 0, 0};
        bool track = false;
        lrb.MouseDown(event, range, track);
        lrb.MouseUp(event);
    }
    double state() { return algorithm.GetParamState(7); }
};

} // namespace

TEST_F(CLRB_XTest, ClicksRebindTheDependentsAndPublishTheState) {
    CLRB_X& lrb = selector();
    ASSERT_EQ(lrb.Lists().size(), 2u);
    // EQ has one ignored parameter and then four others, which split into two per channel: offset
    // 1, count 2.
    EXPECT_EQ(lrb.Lists()[0].offset, 1);
    EXPECT_EQ(lrb.Lists()[0].count, 2);
    // The order is top, left, bottom, right: the link box is worked out as the gap between the two
    // given boxes, x 10 to 20.
    EXPECT_EQ(lrb.GetBox(CLRB_X::eLink), (ZURect<short>{0, 10, 10, 20}));
    struct Step {
        const char* what;
        short x;
        Names eq, gain;
        double state;
    };
    // The steps build on each other, starting from left and linked, so they can't be reordered.
    // The state is 2 for right plus 1 for linked: right linked is 3, right alone 2, left linked 1,
    // left alone 0. EQ swaps its halves with the channel; Gain keeps GainL first throughout and
    // only gains or loses GainR.
    const Step steps[] = {
        {"right, linked: the halves trade places", 25, {"Other", "R1", "R2", "L1", "L2"}, {"GainL", "GainR"}, 3},
        {"unlink: the passive half goes", 15, {"Other", "R1", "R2"}, {"GainL"}, 2},
        {"left alone", 5, {"Other", "L1", "L2"}, {"GainL"}, 0},
        {"the active box again", 5, {"Other", "L1", "L2"}, {"GainL"}, 0},
        {"link: the passive half comes back after the active one", 15, {"Other", "L1", "L2", "R1", "R2"},
         {"GainL", "GainR"}, 1},
        {"outside every box", 29 + 20, {"Other", "L1", "L2", "R1", "R2"}, {"GainL", "GainR"}, 1},
        {"right, then", 25, {"Other", "R1", "R2", "L1", "L2"}, {"GainL", "GainR"}, 3},
        {"unlinked right", 15, {"Other", "R1", "R2"}, {"GainL"}, 2},
        {"linked right", 15, {"Other", "R1", "R2", "L1", "L2"}, {"GainL", "GainR"}, 3},
    };
    for (const Step& step : steps) {
        // Overwriting the state first shows that it is published by every click, even one on the
        // active box or outside all boxes.
        algorithm.Params()[7].dState[0] = 99;
        clickAt(lrb, step.x, 5);
        EXPECT_EQ(bound("EQ"), step.eq) << step.what;
        EXPECT_EQ(bound("Gain"), step.gain) << step.what;
        EXPECT_EQ(state(), step.state) << step.what;
    }
}

TEST_F(CLRB_XTest, ItDrawsTheActiveButtonOnAndTheOtherOff) {
    CLRB_X& lrb = selector();
    const std::string drawn = frame();
    const auto at = [&](const char* id) { return drawn.find(std::string("ResID: ") + id); };
    EXPECT_NE(at("55"), std::string::npos) << "linked";
    // These two must stop the test on failure: a missing image yields npos, the largest value,
    // which would let a comparison below pass by accident.
    ASSERT_NE(at("51"), std::string::npos) << "left on";
    ASSERT_NE(at("52"), std::string::npos) << "right off";
    EXPECT_LT(at("55"), at("51"));
    EXPECT_LT(at("51"), at("52"));
    EXPECT_EQ(at("50"), std::string::npos);

    XML::CXMLElement written("Class", "");
    lrb.WriteToXMLWithAlgSelf(&written, &algorithm);
    Names types;
    for (const XML::CXMLElement* image : written.GetSubElements()) types.emplace_back(image->GetAttribString("Type").c_str());
    // Left off comes before left on although the markup gave them the other way round, so the
    // order written is the selector's own and not that of reading.
    EXPECT_EQ(types, (Names{"LRB_LEFT_OFF", "LRB_LEFT_ON", "LRB_RIGHT_OFF", "LRB_nCHANS_ON"}));
    EXPECT_EQ(written.SubElement("LeftBox"), nullptr) << "the boxes are not written back";
}

TEST_F(CLRB_XTest, WithoutRegistrationsItChangesNothing) {
    build("<GUI version=\"4\"><Control_List><cCONTROLLER Name=\"Sel\"><Class Type=\"LRB\">"
          "<LeftBox left=\"0\" top=\"0\" right=\"10\" bottom=\"10\"/><RightBox left=\"20\" top=\"0\" right=\"30\" bottom=\"10\"/>"
          "</Class><ControlRect left=\"100\" top=\"0\" right=\"130\" bottom=\"10\"/>"
          "<DependentsList><Dependent>EQ</Dependent></DependentsList></cCONTROLLER>" +
          Knob("EQ", 0, Params({"L1", "R1"})) + "</Control_List></GUI>");
    // This selector has dependents but no ParameterList. Clicking right and then link still moves
    // its own channel and link flag, while EQ keeps both parameters in their first order.
    auto& lrb = *dynamic_cast<CLRB_X*>(gui->GetControlPtrByName("Sel"));
    clickAt(lrb, 25, 5);
    clickAt(lrb, 15, 5);
    EXPECT_EQ(bound("EQ"), (Names{"L1", "R1"}));
    EXPECT_EQ(lrb.GetCurrentChannel(), 1);
    EXPECT_FALSE(lrb.IsLinked());
}
