// The automation manager's controls of sub-views and control batches: clones of its templates,
// appended after the description's own controls, named and bound to parameter-array elements.
#include "quarvilib/controls/ZCAutomationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/params/ParamNameRegistries.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::TestAlgorithm;

namespace {

// "Knob" drives an element of the "Gain" array; "Label" has no parameter. A "Band" instance is
// Knob, a place-holder column, Label and a slot whose template does not exist.
const char* const kTemplates =
    "<Control_Template_List>"
    "<cCONTROLLER Name=\"Knob\"><Flags><Automatable/></Flags><ParameterList>"
    "<Param Name=\"Gain\" ParamArray=\"true\"/></ParameterList></cCONTROLLER>"
    "<cCONTROLLER Name=\"Label\"/>"
    "</Control_Template_List>"
    "<Control_Template_Batch_List><Control_Template_Batch Name=\"Band\" width=\"40\" height=\"40\">"
    "<Control_Template_Data Name=\"Knob\"/><Control_Template_Data Name=\"Label\" Type=\"PlaceHolder\"/>"
    "<Control_Template_Data Name=\"Label\"/><Control_Template_Data Name=\"Missing\"/>"
    "</Control_Template_Batch>"
    "<Control_Template_Batch Name=\"Empty\" Type=\"PlaceHolder\"/></Control_Template_Batch_List>";

// Builds one section. A null batch leaves out the batch reference and a null num leaves out the
// instance count, which is not the same as a count of 0. Children are text already built by this
// function, which is how sections are nested.
std::string View(const char* name, const char* batch, const char* num, const std::string& children = "") {
    std::string xml = std::string("<SubViewRect Name=\"") + name + "\">";
    if (batch != nullptr) {
        xml += std::string("<Control_Template_Batch_Data Name=\"") + batch + "\"";
        if (num != nullptr) xml += std::string(" Num=\"") + num + "\"";
        xml += "/>";
    }
    if (!children.empty()) xml += "<SubViewRect_List>" + children + "</SubViewRect_List>";
    return xml + "</SubViewRect>";
}

// Keeps the order of the list, so comparing the result checks position and number of the controls
// as well as their names.
std::vector<std::string> NamesOf(const ZCAutomationManager& manager) {
    std::vector<std::string> names;
    for (unsigned long index = 0; index < manager.GetNumControls(); ++index)
        names.emplace_back(manager.GetAutomationControl(index)->GetName().c_str());
    return names;
}

class ZCAutomationManagerSubViewsTest : public ::testing::Test {
protected:
    // Out is declared ahead of the Gain array of four elements, so the array does not simply start
    // with the first parameter of this description. A binding that confused element and parameter
    // index would be noticed.
    ZCAutomationManagerSubViewsTest() {
        const XML::CXMLElement params = guitest::ParseXML(
            "<ParamXML><Parameter Name=\"Out\"><Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>linear</ScaleType>"
            "</Scale></Parameter><Parameter Name=\"Gain\" ParamArraySize=\"4\"><Scale><Minimum>0</Minimum>"
            "<Maximum>1</Maximum><ScaleType>linear</ScaleType></Scale></Parameter></ParamXML>");
        EXPECT_EQ(algorithm.ReadParametersXML(params, ParamNameRegistries{}), 0);
    }
    /** A fresh manager of the algorithm that has read the description. */
    void read(ZCAutomationManager& manager, const std::string& description) {
        // Comes before reading, because the controls are bound to parameters of this algorithm
        // while the description is read.
        manager.Init(&algorithm);
        manager.ReadFromXML(guitest::ParseXML("<GUIXML>" + description + "</GUIXML>"));
    }
    // Looks the start of the array up instead of assuming a number, so the tests hold if
    // parameters are added ahead of it. at() throws if the array is missing.
    unsigned long firstGain() const { return algorithm.GetParamArrays().at(ZTRegistryName("Gain")).m_nFirstIndex; }

    // Must stay above algorithm: members are initialised in the order of their declaration, and
    // the algorithm is constructed from this pointer.
    ZTResContainerType* container = nullptr;
    TestAlgorithm algorithm{container};
};

} // namespace

// Each row is a whole description and the names expected in list order. The rows cover the order
// of the parts, nesting, refused counts and missing batches.
TEST_F(ZCAutomationManagerSubViewsTest, SubViewsAppendOneCloneNamedByItsCountPerTemplatedSlot) {
    struct Case {
        const char* what;
        std::string description;
        std::vector<std::string> names;
    };
    const std::string own = "<cCONTROLLER Name=\"Out\"/>";
    auto views = [](const std::string& list) { return "<SubViewRect_List>" + list + "</SubViewRect_List>"; };
    // In the first row a Band instance has four slots, but only the Knob and the plain Label slot
    // give a control, so two instances add four names after Out. The number in a name counts the
    // clones of that template, not the position in the list, and runs on across sections. A count
    // of 1025 is refused as a whole, so not even one clone appears. The row without templates cuts
    // the shared text at the batch list, which leaves the batches in place but nothing to clone.
    const Case cases[] = {
        {"two instances after the own control; place-holder and missing template give none",
         own + kTemplates + views(View("Bands", "Band", "2")),
         {"Out", "Knob 1", "Label 1", "Knob 2", "Label 2"}},
        {"the sections may come before the templates",
         views(View("Bands", "Band", "1")) + kTemplates + own,
         {"Out", "Knob 1", "Label 1"}},
        {"children first; the numbers count over the whole pass",
         own + kTemplates + views(View("Page", "Band", "1", View("Inner", "Band", "1")) + View("Next", "Band", "1")),
         {"Out", "Knob 1", "Label 1", "Knob 2", "Label 2", "Knob 3", "Label 3"}},
        {"no instance count", own + kTemplates + views(View("Bands", "Band", nullptr)), {"Out"}},
        {"too many instances are refused", own + kTemplates + views(View("Bands", "Band", "1025")), {"Out"}},
        {"an unknown batch", own + kTemplates + views(View("Bands", "Other", "2")), {"Out"}},
        {"a place-holder batch", own + kTemplates + views(View("Bands", "Empty", "2")), {"Out"}},
        {"without templates nothing is cloned", own + views(View("Bands", "Band", "2")) +
                                                    std::string(kTemplates).substr(std::string(kTemplates).find("<Control_Template_Batch_List>")),
         {"Out"}},
        {"after the order list's controls",
         "<ControlOrder_List><ControlOrder><Control Name=\"Out\"/><Dummy/></ControlOrder></ControlOrder_List>" + own +
             kTemplates + views(View("Bands", "Band", "1")),
         {"Out", "Dummy", "Knob 1", "Label 1"}},
    };
    for (const Case& c : cases) {
        // A new manager for each row, so controls and templates of an earlier description cannot
        // add to the names.
        ZCAutomationManager manager;
        read(manager, c.description);
        EXPECT_EQ(NamesOf(manager), c.names) << c.what;
        // Counts the templates themselves, Knob and Label, however many clones were made from
        // them. Without a template list the count is 0.
        EXPECT_EQ(manager.GetNumTemplates(), c.description.find("<Control_Template_List>") != std::string::npos ? 2u : 0u)
            << c.what;
    }
}

TEST_F(ZCAutomationManagerSubViewsTest, ClonesDriveConsecutiveArrayElementsAndLeaveTheTemplatesAlone) {
    ZCAutomationManager manager;
    // Two sections use the same batch, to show that the array elements go on from one section to
    // the next and do not start again at the first.
    read(manager, std::string(kTemplates) + "<SubViewRect_List>" + View("Bands", "Band", "2") +
                      View("More", "Band", "1") + "</SubViewRect_List>");
    ASSERT_EQ(NamesOf(manager), (std::vector<std::string>{"Knob 1", "Label 1", "Knob 2", "Label 2", "Knob 3", "Label 3"}));
    struct Case {
        unsigned long index; // control index of a knob
        unsigned long element;
    };
    // Knobs and labels alternate, so the knobs sit at the even indexes 0, 2 and 4 and drive the
    // elements 0, 1 and 2.
    const Case cases[] = {{0, 0}, {2, 1}, {4, 2}};
    for (const Case& c : cases) {
        ZCAutomationControl* knob = manager.GetAutomationControl(c.index);
        EXPECT_EQ(knob->GetLeadParamID(), int32_t(firstGain() + c.element)) << knob->GetName().c_str();
        EXPECT_TRUE(knob->ControlFlags().test(ZCBaseControl::Automatable));
        EXPECT_EQ(knob->GetAlgorithm(), &algorithm);
        // The search in the other direction must find this very clone, which also shows that no
        // two knobs share an element.
        EXPECT_EQ(manager.GetAutomationControlByLeadParamID(firstGain() + c.element), knob);
        // The values are 250, 500 and 750, a different one for each element, so a knob that moved
        // its neighbour's parameter would be caught.
        EXPECT_EQ(manager.SetControllerValue(c.index, 250.0 * double(c.element + 1)), 0);
        EXPECT_DOUBLE_EQ(algorithm.GetParam(firstGain() + c.element).dState[0], 250.0 * double(c.element + 1));
    }
    // The array has four elements and only three knobs were cloned, so no control leads the last
    // element and the search returns null.
    EXPECT_EQ(manager.GetAutomationControlByLeadParamID(firstGain() + 3), nullptr) << "one element left unbound";
    // Label has no parameter in its template, so its clone has no lead and answers -1.
    EXPECT_EQ(manager.GetAutomationControl(1)->GetLeadParamID(), -1);
    // Clones carry a number in their name, so the bare name Knob could only belong to the
    // template.
    EXPECT_EQ(manager.GetControlIndexByName("Knob"), -1) << "templates are not in the list";
}
