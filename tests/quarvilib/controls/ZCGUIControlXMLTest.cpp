// The GUI-XML description of GUI controls: reading, writing back and the skin update.
#include "quarvilib/controls/ZCGUIControl.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/quarvilib/controls/ControlTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;

namespace {

class ZCGUIControlXMLTest : public ::testing::Test, protected ControlFixture {
protected:
    void read(ZCGUIControl& control, const std::string& xml) {
        const XML::CXMLElement element = guitest::ParseXML(xml);
        control.ReadFromXMLWithAlg(&element, &algorithm, true);
    }
    void update(ZCGUIControl& control, const std::string& xml, bool hide = false) {
        const XML::CXMLElement element = guitest::ParseXML(xml);
        control.UpdateFromXMLWithAlg(&element, &algorithm, hide);
    }
    // Writes the control and turns the result into text, so that a round trip passes through the
    // same parser as a hand-written description.
    std::string written(ZCGUIControl& control) {
        XML::CXMLElement element("Control", "");
        control.WriteToXMLWithAlg(&element, &algorithm);
        std::ostringstream out;
        XML::CXMLElement::WriteXMLToStream(out, element, false, false, 0);
        return out.str();
    }
    // Gives the resource ID held for a state at level 0, or -1 for an empty slot, so that the
    // tests can compare without checking for a null image.
    static int16_t slot(ZCGUIControl& control, int index) {
        ZCBaseImage* image = control.SelectionImages().GetImagePtr(std::size_t(index), 0);
        return image != nullptr ? image->GetResID() : int16_t(-1);
    }
};

// The offset stands before the rectangle it shifts, the second parameter is the lead one, and the
// last group has no name. Each of these is a case that the first test checks.
const char* const kDescription =
    "<Control Name=\"Drive\" Page=\"2\"><Class Type=\"Knob\"/>"
    "<Flags><Automatable/><NoMultipleSelection/></Flags>"
    "<FatherControl>Panel</FatherControl><MaxSelection>3</MaxSelection>"
    "<AcceptableCharactersForTextEntry>0123</AcceptableCharactersForTextEntry>"
    "<Direction>horizontal</Direction><DisableMode>WhenAllDisabled</DisableMode>"
    "<ControlRectOffset left=\"5\" top=\"7\"/>"
    "<ControlRect left=\"10\" top=\"20\" width=\"40\" height=\"30\"/>"
    "<ControlColor red=\"1\" green=\"2\" blue=\"3\"/><ControlColorRect left=\"1\" top=\"1\" width=\"2\" height=\"2\"/>"
    "<GeneralRect1 left=\"1\" top=\"2\" width=\"3\" height=\"4\"/>"
    "<ImageList Type=\"BackGround\"><Image ResID=\"300\"/></ImageList>"
    "<ImageList Type=\"ForeGround\"><Image ResID=\"301\"/><Image ResID=\"302\"/></ImageList>"
    "<ImageList><Selection><Image Type=\"Idle\" ResID=\"100\"/><Image Type=\"Active\" ResID=\"103\"/></Selection>"
    "<Image Type=\"AlphaSelection\" ResID=\"400\"/></ImageList>"
    "<ParameterList><Param Name=\"Gain\" UpdateGraphics=\"true\"><RegisterType>MouseVertical</RegisterType></Param>"
    "<Param Name=\"Mode\" LeadParam=\"true\"><RegisterType>MouseUp</RegisterType></Param></ParameterList>"
    "<Group Name=\"Left\"/><Group/></Control>";

} // namespace

// Checks the fields once after reading and again on a second control read from the written text.
// What the writer leaves out must then show its default in the copy.
TEST_F(ZCGUIControlXMLTest, DescriptionIsReadAndComesBackFromItsWrittenForm) {
    ZCGUIControl control(&gui);
    read(control, kDescription);
    EXPECT_STREQ(control.GetClassType().c_str(), "Knob");
    EXPECT_EQ(control.GetPage(), 2);
    EXPECT_EQ(control.GetDirection(), ZCGUIControl::eHorizontal);
    EXPECT_EQ(control.GetDisableMode(), ZCGUIControl::eWhenAllDisabled);
    EXPECT_EQ(control.GetMaxSelection(), 3u);
    EXPECT_STREQ(control.GetAcceptableCharactersForTextEntry().c_str(), "0123");
    // Rectangles are top, left, bottom, right. Top is 20 + 7 = 27 and left is 10 + 5 = 15; height
    // 30 gives bottom 57 and width 40 gives right 55.
    EXPECT_EQ(control.GetDrawableRect(), (ZURect<short>{27, 15, 57, 55})) << "the offset applies after the rectangle";
    EXPECT_EQ(control.GetDescribedRect(), control.GetDrawableRect());
    EXPECT_TRUE(control.HasControlColor());
    EXPECT_EQ(control.GetColorRects().size(), 1u);
    EXPECT_TRUE(control.GetSelectableFlag(eNoMultipleSelection));
    EXPECT_EQ(control.GetGroups().size(), 1u) << "a group without a name is skipped";
    // Mode is second in the list and still leads, because the LeadParam attribute decides and not
    // the position.
    EXPECT_EQ(control.GetLeadParamID(), int32_t(kMode));
    // Reading also enters the control with the algorithm's parameter. This is checked before the
    // copy is read, since the copy is entered with the same parameter.
    EXPECT_EQ(algorithm.GetParam(kGain).GetControllers().size(), 1u);

    ZCGUIControl copy(&gui);
    read(copy, written(control));
    EXPECT_STREQ(copy.GetName().c_str(), "Drive");
    EXPECT_STREQ(copy.GetClassType().c_str(), "Knob");
    EXPECT_EQ(copy.GetPage(), 2);
    // The offset must count only once over the round trip: the top stays 27 and does not become
    // 34.
    EXPECT_EQ(copy.GetDrawableRect(), control.GetDrawableRect());
    EXPECT_EQ(copy.GetGeneralRect(1), control.GetGeneralRect(1));
    EXPECT_EQ(copy.GetDirection(), ZCGUIControl::eHorizontal);
    EXPECT_EQ(copy.GetDisableMode(), ZCGUIControl::eWhenAllDisabled);
    EXPECT_EQ(copy.GetMaxSelection(), 3u);
    EXPECT_STREQ(copy.GetFatherControlName().c_str(), "Panel");
    EXPECT_TRUE(copy.GetControlFlag(ZCBaseControl::Automatable));
    EXPECT_TRUE(copy.GetSelectableFlag(eNoMultipleSelection));
    EXPECT_EQ(copy.BackgroundImages().GetImagesVectorSize(), 1u);
    EXPECT_EQ(copy.ForegroundImages().GetImagesVectorSize(), 2u);
    // Idle and Active have to return to their own slots, so the writer must keep the state of each
    // image and not just its ID.
    EXPECT_EQ(slot(copy, ZCGUIControl::eIdle), 100);
    EXPECT_EQ(slot(copy, ZCGUIControl::eActive), 103);
    EXPECT_EQ(copy.AlphaSelectionImage().GetResID(), 400);
    ASSERT_EQ(copy.GetRegistrations().size(), 2u);
    // The registrations keep their order, so index 0 is still Gain with its mouse type.
    EXPECT_TRUE(copy.GetRegistrations()[0].GetRegisterFlag(ERegisterType::MouseVertical));
    EXPECT_EQ(copy.GetLeadParamID(), int32_t(kMode));
    EXPECT_EQ(copy.GetGroups().size(), 1u);
    // Not written: colours, acceptable characters.
    EXPECT_FALSE(copy.HasControlColor());
    EXPECT_TRUE(copy.GetColorRects().empty());
    // The description allowed only 0123. The copy shows the longer default set because the written
    // form says nothing about it.
    EXPECT_STREQ(copy.GetAcceptableCharactersForTextEntry().c_str(), "0123456789.+-");
}

// Each list here breaks or repeats something: an unknown direction, two images for one state, two
// step counts, and a background list that is filled and then switched off.
TEST_F(ZCGUIControlXMLTest, UnknownTextsKeepTheirFieldsAndImageListsFollowTheirRules) {
    ZCGUIControl control(&gui);
    read(control, "<Control><Direction>Up</Direction><DisableMode>whenrequested</DisableMode>"
                  "<ImageList><Selection><Image Type=\"Idle\" ResID=\"1\"/><Image Type=\"Idle\" ResID=\"2\"/>"
                  "</Selection><AdditionalImages><Image ResID=\"50\" SequenceSteps=\"3\"/>"
                  "<Image ResID=\"60\" SequenceSteps=\"0\"/></AdditionalImages></ImageList>"
                  "<ImageList Type=\"BackGround\"><Image ResID=\"7\"/></ImageList>"
                  "<ImageList Type=\"BackGround\" Value=\"off\"/></Control>");
    // Up is not a known direction, so the field keeps the eNone it started with.
    EXPECT_EQ(control.GetDirection(), ZCGUIControl::eNone);
    EXPECT_EQ(control.GetDisableMode(), ZCGUIControl::eWhenRequested);
    EXPECT_EQ(slot(control, ZCGUIControl::eIdle), 1) << "the first image of a state is kept";
    // The two additional images ask for 3 steps and then for 0. The later count governs the whole
    // sequence, so the images from the first one are gone as well.
    EXPECT_TRUE(control.SequenceImages().Empty()) << "the last step count is 0";
    // The second BackGround list carries the value off and empties what the first one loaded, so
    // the order of the lists matters.
    EXPECT_TRUE(control.BackgroundImages().Empty());

    ZCGUIControl sequence(&gui);
    read(sequence, "<Control><ImageList><AdditionalImages><Image ResID=\"50\" SequenceSteps=\"3\"/>"
                   "</AdditionalImages></ImageList></Control>");
    ASSERT_EQ(sequence.SequenceImages().GetImagesVectorSize(), 3u);
    // One image with 3 steps stands for three consecutive resource IDs, 50, 51 and 52, so index 2
    // gives 52.
    EXPECT_EQ(sequence.SequenceImages().GetImagePtr(2, 0)->GetResID(), 52);
}

// An update works on a control that has already been read. Page, rectangles, groups and visibility
// follow the new text, image slots change only where one is already held, and parameter
// registrations stay.
TEST_F(ZCGUIControlXMLTest, SkinUpdateRereadsRectanglesImagesAndVisibility) {
    ZCGUIControl control(&gui);
    read(control, kDescription);
    // Set by hand, so that the update has something to clear: its text has no Hidden flag, which
    // makes the control visible again.
    control.ControlFlags().set(ZCBaseControl::Hidden);
    update(control,
           "<Control Page=\"4\"><ControlRect left=\"100\" top=\"100\" width=\"10\" height=\"10\"/>"
           "<ImageList><Selection><Image Type=\"Idle\" ResID=\"110\"/><Image Type=\"Hover\" ResID=\"115\"/>"
           "</Selection></ImageList><Group Name=\"Right\"/></Control>");
    EXPECT_EQ(control.GetPage(), 4);
    EXPECT_EQ(control.GetDrawableRect(), (ZURect<short>{100, 100, 110, 110}));
    // The first description gave this rectangle and the update does not name it, so it goes back
    // to empty instead of keeping the old values.
    EXPECT_EQ(control.GetGeneralRect(1), (ZURect<short>{}));
    EXPECT_FALSE(control.GetControlFlag(ZCBaseControl::Hidden));
    EXPECT_FALSE(control.IsHidden(false));
    EXPECT_EQ(slot(control, ZCGUIControl::eIdle), 110) << "a held slot is re-read";
    // The original description had no Hover image. The update offers 115, but an update does not
    // fill slots that were empty.
    EXPECT_EQ(slot(control, ZCGUIControl::eHover), -1) << "an empty slot stays empty";
    ASSERT_EQ(control.GetGroups().size(), 1u);
    EXPECT_STREQ(control.GetGroups()[0].c_str(), "Right");
    // The control has to leave its old group in the GUI too, not just in its own list. The group
    // itself remains and is empty.
    EXPECT_TRUE(gui.GetGroup("Left")->empty());
    // The update has no parameter list, and both registrations from the first reading are still
    // there.
    EXPECT_EQ(control.GetRegistrations().size(), 2u);

    update(control, "<Control><Flags><Hidden/></Flags></Control>");
    EXPECT_TRUE(control.IsHidden(false));
    // An empty description alone would make the control visible, as the first update did. The hide
    // argument keeps it hidden.
    update(control, "<Control/>", true);
    EXPECT_TRUE(control.IsHidden(false)) << "the hide flag";
}
