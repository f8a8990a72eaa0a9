// Reading a GUI-XML description into the standard GUI and writing the GUI back.
#include <gtest/gtest.h>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;
using guitest::Mark;
using guitest::RectAttributes;

namespace {

/** Every element the reader knows, each once. */
std::string FullDescription(const std::string& version) {
    // Some elements are doubled or misplaced on purpose. Two view rectangles and two plug-in data
    // elements show which one is kept, and C stands outside Control_List. The order list names C
    // and A around a Dummy and leaves out B, so the place of an unnamed control can be checked
    // too. The tests below count on these exact names and numbers.
    return "<GUI version=\"" + version + "\">"
           "<Background_Color red=\"10\" green=\"20\" blue=\"30\" alpha=\"255\"/>"
           "<ViewRect_List><Rect " + RectAttributes(0, 0, 100, 50) + "/><Rect " + RectAttributes(0, 0, 400, 300) + "/></ViewRect_List>"
           "<Pict_List><Image Type=\"About\" ResID=\"3000\"/><Image Type=\"Icon\" ResID=\"3001\"/>"
           "<Image Type=\"Base\" ResID=\"2000\"/>"
           "<AdditionalImageList><Image Type=\"Base\" ResID=\"2001\"/><Image Type=\"Other\" ResID=\"9\"/></AdditionalImageList>"
           "</Pict_List>"
           "<Control_List>" + Mark("A", 0, 0, 10, 10) + Mark("B", 20, 0, 30, 10) + "</Control_List>" +
           Mark("C", 40, 0, 50, 10) +
           "<ControlOrder_List><ControlOrder SubComp=\"x\"><Control Name=\"C\"/><Dummy/><Control Name=\"A\"/></ControlOrder></ControlOrder_List>"
           "<AutomationControlOrder_List><ControlOrder><Control Name=\"B\"/></ControlOrder></AutomationControlOrder_List>"
           "<TabOrder_List><TabHORIZ><Control Name=\"A\"/><Control Name=\"B\"/></TabHORIZ>"
           "<Flags><NonIdenticalTabOrderSizes/></Flags></TabOrder_List>"
           "<Control_Groups><Group Name=\"Outer\"><Group Name=\"Inner\"/></Group></Control_Groups>"
           "<Control_Template_List>" + Mark("T", 0, 0, 5, 5) + "</Control_Template_List>"
           "<HTMLView_List><HTMLView Path=\"p\" Name=\"n\"/></HTMLView_List>"
           "<ToolBarControl_List><ToolButton type=\"Undo\"/></ToolBarControl_List>"
           "<Flag_List><NoAlwaysDraw/><NoClipping/><GraphicStreamDataPtrThreshold>512</GraphicStreamDataPtrThreshold>"
           "<UseHalfGuiScaleAsDefault/></Flag_List>"
           "<PluginSpecificData Id=\"first\"/><PluginSpecificData Id=\"last\"/>"
           "<Unknown/>"
           "</GUI>";
}

// Copies the names in list order, placeholders included, so a whole list compares in one EXPECT_EQ
// and the result outlives the controls. Pointers are dereferenced unchecked, so the list must hold
// no null.
std::vector<std::string> Names(const CStandardGUI_X::ControlList& list) {
    std::vector<std::string> names;
    for (const ZCGUIControl* control : list) names.emplace_back(control->GetName().c_str());
    return names;
}

class StandardGUIXMLTest : public ::testing::Test, protected guitest::StandardGUIFixture {};

} // namespace

TEST_F(StandardGUIXMLTest, AFullDescriptionFillsEveryPartOfTheGUI) {
    CStandardGUI_X& g = build(FullDescription("5"));
    // RectAttributes takes left, top, right, bottom, while ZURect lists top, left, bottom, right.
    // The second rectangle, written as 0, 0, 400, 300, is therefore expected as {0, 0, 300, 400}.
    EXPECT_EQ(g.GetDrawableRect(), (ZURect<short>{0, 0, 300, 400})) << "the last view rectangle wins";
    EXPECT_TRUE(g.HasBackgroundColor());
    EXPECT_EQ(g.GetBackgroundColor().green, 20);
    EXPECT_EQ(g.GetAboutResID(), 3000);
    EXPECT_EQ(g.GetIconResID(), 3001);
    // Base image 2000 goes into the first set, and the additional list opens a second one with
    // 2001. The About and Icon images end up as plain resource numbers and join neither set.
    // ASSERT is needed here because the next lines index both sets.
    ASSERT_EQ(g.BasePictSets().size(), 2u);
    EXPECT_EQ(g.BasePictSets()[0]->GetImagesVectorSize(), 1u);
    EXPECT_EQ(g.BasePictSets()[1]->GetImagesVectorSize(), 1u) << "only Base images join a set";
    // The order list comes first with C, Dummy, A. B is named nowhere in it and follows at the
    // end, although it stands before C in the description.
    EXPECT_EQ(Names(g.Controls()), (std::vector<std::string>{"C", "Dummy", "A", "B"}));
    EXPECT_EQ(g.OwnedControls().size(), 4u) << "the placeholder is owned too";
    EXPECT_EQ(g.AutomationControlOrderNames().size(), 1u);
    // The first flag is read from the Flags element inside TabOrder_List, the second follows from
    // the automation order list being there.
    EXPECT_EQ(g.GetOrderFlags(), CStandardGUI_X::kNonIdenticalTabOrderSizes | CStandardGUI_X::kHasAutomationControlOrder);
    EXPECT_TRUE(g.HorizontalTabOrder().empty()) << "the tab order is consumed";
    // Groups nest, and both levels are found by name. The child points to its parent, so Inner
    // must list exactly Outer.
    ASSERT_NE(g.GetGroup("Inner"), nullptr);
    ASSERT_EQ(g.GetGroup("Inner")->GetParents().size(), 1u);
    EXPECT_EQ(g.GetGroup("Inner")->GetParents()[0], g.GetGroup("Outer"));
    ASSERT_NE(g.GetTemplateControlPtrByName("T"), nullptr);
    EXPECT_EQ(g.GetControlPtrByName("T"), nullptr) << "templates are not controls";
    ASSERT_EQ(g.ToolbarControls().size(), 1u);
    EXPECT_EQ(g.ToolbarControls()[0]->GetClassType(), "Undo");
    // Flag_List has four children but just two show up as flag bits. The threshold and the half
    // scale go to values of their own, checked in the next two lines.
    EXPECT_EQ(g.GetGUIFlags(), CStandardGUI_X::kNoAlwaysDraw | CStandardGUI_X::kNoClipping);
    EXPECT_EQ(g.GetDataPtrThreshold(), 512u);
    EXPECT_EQ(g.GetDefaultScalingFactor(), 0.5);
    EXPECT_EQ(gui->pluginSpecific, "last");
    EXPECT_TRUE(g.IsGUIResourceLoaded());
}

TEST_F(StandardGUIXMLTest, OnlyVersionsFourAndFiveAreRead) {
    // "4.0" is turned down although it equals 4 as a number, so a version has to be given exactly
    // as "4" or "5".
    for (const char* version : {"3", "6", "", "4.0"}) {
        CStandardGUI_X& g = build(FullDescription(version));
        EXPECT_TRUE(g.Controls().empty()) << version;
        EXPECT_TRUE(g.GetDrawableRect().IsAllZero()) << version << ": not even the view rectangle";
        EXPECT_EQ(g.GetGUIFlags(), 0u) << version;
    }
    // The same text with version 4 yields its four controls, which proves that the rejections
    // above come from the version and not from the content.
    EXPECT_EQ(build(FullDescription("4")).Controls().size(), 4u);
}

TEST_F(StandardGUIXMLTest, ControlElementsYieldControlsPlaceholdersOrNothing) {
    // Auto has a Class without a Type and still yields a control. NoClass has no Class element,
    // Unknown names a class that does not exist, and K uses the type "textknob"; these three yield
    // nothing and must not stop the reading of their neighbours.
    CStandardGUI_X& g = build("<GUI version=\"4\"><Control_List>"
                              "<cCONTROLLER Name=\"Auto\"><Class AutomationType=\"x\"/></cCONTROLLER>"
                              "<cCONTROLLER Name=\"NoClass\"/>"
                              "<cCONTROLLER Name=\"Unknown\"><Class Type=\"NoSuchClass\"/></cCONTROLLER>"
                              "<cCONTROLLER Name=\"Later\"><Class Type=\"MFTextKnob\"/></cCONTROLLER>"
                              "<cCONTROLLER Name=\"T\"><Class Type=\"Toggle\"/></cCONTROLLER>"
                              "<cCONTROLLER Name=\"K\"><Class Type=\"textknob\"/></cCONTROLLER>"
                              "</Control_List></GUI>");
    // Without an order list the controls keep the order of the description.
    EXPECT_EQ(Names(g.Controls()), (std::vector<std::string>{"Auto", "Later", "T"}));
    EXPECT_EQ(g.GetGUIControlPtrByName("T")->GetClassType(), "Toggle");
    // The type from the description is kept as the class type, so the control can still be told
    // apart by it.
    EXPECT_EQ(g.GetGUIControlPtrByName("Later")->GetClassType(), "MFTextKnob");
}

TEST_F(StandardGUIXMLTest, ControlOrderNamesExpandRepeatedControls) {
    struct Case {
        const char* control;
        std::vector<std::string> names;
    };
    // Num alone does not repeat a name; InitIndex must be given and Num must exceed one. With Num
    // 4 and InitIndex 1 the indexes run from 1 to 4. The index takes the place of the
    // "ReplaceByIndex" marker, giving Band1Gain, or is appended when there is no marker, giving
    // Band0 and Band1.
    const Case cases[] = {
        {"<Control Name=\"Band\" Num=\"4\"/>", {"Band"}},
        {"<Control Name=\"BandReplaceByIndexGain\" Num=\"4\" InitIndex=\"1\"/>",
         {"Band1Gain", "Band2Gain", "Band3Gain", "Band4Gain"}},
        {"<Control Name=\"Band\" Num=\"2\" InitIndex=\"0\"/>", {"Band0", "Band1"}},
        {"<Control Name=\"Band\" Num=\"1\" InitIndex=\"5\"/>", {"Band"}},
        {"<Dummy/><Control Name=\"X\"/>", {"Dummy", "X"}},
    };
    for (const Case& c : cases) {
        CStandardGUI_X& g = build(std::string("<GUI version=\"4\"><ControlOrder_List><ControlOrder>") + c.control +
                                  "</ControlOrder></ControlOrder_List></GUI>");
        std::vector<std::string> names;
        // None of these names has a control in the description, so the list keeps names as read,
        // whether or not they can be matched.
        for (const auto& name : g.ControlOrderNames()) names.emplace_back(name.c_str());
        EXPECT_EQ(names, c.names) << c.control;
    }
}

TEST_F(StandardGUIXMLTest, OrderFlagsAreSetUnlessTheirValueIsOff) {
    struct Case {
        const char* flags;
        uint64_t expected;
    };
    // A missing Value and "on" both set the flag. "OFF" and "Off" both clear it, even when an
    // earlier element has set it, as the third case shows. The element name itself is
    // case-sensitive, so the lower-case spelling sets nothing.
    const Case cases[] = {
        {"<IgnoreControlOrder/>", CStandardGUI_X::kIgnoreControlOrder},
        {"<IgnoreControlOrder Value=\"on\"/>", CStandardGUI_X::kIgnoreControlOrder},
        {"<IgnoreControlOrder/><IgnoreControlOrder Value=\"OFF\"/>", 0},
        {"<IgnoreControlOrder Value=\"Off\"/>", 0},
        {"<ignorecontrolorder/>", 0},
        {"<NonIdenticalTabOrderSizes/>", CStandardGUI_X::kNonIdenticalTabOrderSizes},
    };
    for (const Case& c : cases) {
        CStandardGUI_X& g = build(std::string("<GUI version=\"4\"><ControlOrder_List><ControlOrder><Flags>") + c.flags +
                                  "</Flags></ControlOrder></ControlOrder_List></GUI>");
        EXPECT_EQ(g.GetOrderFlags(), c.expected) << c.flags;
    }
    // Zero is a valid answer here, so a caller has to compare with -1 to detect an unknown name.
    EXPECT_EQ(CStandardGUI_X::String2ControlOrderTabOrderFlag("IgnoreControlOrder"), 0);
    EXPECT_EQ(CStandardGUI_X::String2ControlOrderTabOrderFlag("NonIdenticalTabOrderSizes"), 1);
    EXPECT_EQ(CStandardGUI_X::String2ControlOrderTabOrderFlag("Other"), -1);
}

TEST_F(StandardGUIXMLTest, ASecondPictListReplacesTheFirst) {
    // The first list would leave image 1 and an additional set behind if the lists were merged. A
    // single set holding image 2 shows that the second list starts from nothing.
    CStandardGUI_X& g = build("<GUI version=\"4\"><Pict_List><Image Type=\"Base\" ResID=\"1\"/><AdditionalImageList/></Pict_List>"
                              "<Pict_List><Image Type=\"Base\" ResID=\"2\"/></Pict_List></GUI>");
    ASSERT_EQ(g.BasePictSets().size(), 1u);
    EXPECT_EQ(g.BasePictSets()[0]->GetImagePtr(0, 0)->GetOwnResID(), 2);
}

TEST_F(StandardGUIXMLTest, WritingGivesVersionFourAndLeavesOutWhatIsNotWritten) {
    // Version 5 is read so that the 4 in the output cannot be a mere copy of the input.
    CStandardGUI_X& g = build(FullDescription("5"));
    XML::CXMLElement written("GUITree", "");
    g.WriteToXML(&written);
    EXPECT_EQ(written.GetAttribString("version"), "4");
    // ChildNames joins the names in order, so this fixes the sequence as well as the selection.
    // Colour, tab order, groups, templates, flags and plug-in data were read but do not appear.
    EXPECT_EQ(guitest::ChildNames(written), "ref ViewRect_List Pict_List ToolBarControl_List ControlOrder_List Control_List");
    EXPECT_EQ(written.SubElement("ref")->GetAttribString("name"), "Default_Plugin");
    EXPECT_EQ(guitest::ChildNames(*written.SubElement("Pict_List")), "Image Image Image AdditionalImageList");
    const XML::CXMLElement* order = written.SubElement("ControlOrder_List")->SubElement("ControlOrder");
    // The SubComp value "x" that was read is not carried over.
    EXPECT_EQ(order->GetAttribString("SubComp"), "TsAl");
    // Four entries stand for C, the placeholder, A and B. B was not in the order list that was
    // read, but it is in the one written, so its place is fixed from then on.
    EXPECT_EQ(guitest::ChildNames(*order), "Control Dummy Control Control");
    // The placeholder has its Dummy entry in the order list and must not appear here as a control.
    EXPECT_EQ(written.SubElement("Control_List")->GetSubElements().size(), 3u) << "no placeholder";

    // A GUI that has read nothing still writes its reference and its view rectangle.
    guitest::MarkGUI empty(container, "Second");
    XML::CXMLElement bare("GUITree", "");
    empty.WriteToXML(&bare);
    EXPECT_EQ(guitest::ChildNames(bare), "ref ViewRect_List") << "empty lists are left out";
}

TEST_F(StandardGUIXMLTest, WrittenDescriptionReadsBackIntoTheSameGUI) {
    CStandardGUI_X& first = build(FullDescription("4"));
    XML::CXMLElement written("GUITree", "");
    first.WriteToXML(&written);
    // Names and rectangle are taken by value before the second GUI exists, so the comparison
    // cannot be affected by what is done with it.
    const std::vector<std::string> names = Names(first.Controls());
    const ZURect<short> view = first.GetDrawableRect();
    guitest::MarkGUI second(container, "Second");
    // The tree is passed on directly, without going through text, so this covers the element
    // structure and not the parser.
    second.InitGuiFromXML(&algorithm, &written);
    EXPECT_EQ(Names(second.Controls()), names);
    EXPECT_EQ(second.GetDrawableRect(), view);
    EXPECT_EQ(second.BasePictSets().size(), 2u);
    // This GUI was filled by the test itself and not through build, so the test also has to
    // dispose of it.
    second.Dispose();
}

TEST_F(StandardGUIXMLTest, ValidButUnhandledNames) {
    // These names are recognised without being acted on, which sets them apart from a misspelt
    // element.
    for (const char* name : {"FileName", "Skins", "DirectAlgBitmap", "DirectParamBitmap", "DoNotDeleteBitmap", "ref"})
        EXPECT_TRUE(CStandardGUI_X::IsXMLElementValidButUnhandled(name)) << name;
    // Control_List is false because the reader does handle it, and "skins" is false because the
    // comparison is case-sensitive.
    for (const char* name : {"Control_List", "skins", ""}) EXPECT_FALSE(CStandardGUI_X::IsXMLElementValidButUnhandled(name)) << name;
}
