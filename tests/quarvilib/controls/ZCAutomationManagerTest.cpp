// The automation manager's list: the control order from the GUI description, list edits, host
// calls by control index, the page tables and the control-order dump.
#include "quarvilib/controls/ZCAutomationManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "tests/quarvilib/controls/AutomationTestSupport.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::AutomationFixture;

namespace {

// Reads the list through the public accessors in index order, so comparing the result checks
// count, order and names at once. An empty manager gives an empty vector.
std::vector<std::string> NamesOf(const ZCAutomationManager& manager) {
    std::vector<std::string> names;
    for (unsigned long index = 0; index < manager.GetNumControls(); ++index)
        names.emplace_back(manager.GetAutomationControl(index)->GetName().c_str());
    return names;
}

class ZCAutomationManagerTest : public ::testing::Test, protected AutomationFixture {
protected:
    void SetUp() override {
        host.Install(algorithm);
        manager.Init(&algorithm);
    }
    // Wraps the description in one root element, since XML allows just one and the cases pass
    // several sibling lists.
    void read(const std::string& description) {
        const XML::CXMLElement root = guitest::ParseXML("<GUIXML>" + description + "</GUIXML>");
        manager.ReadFromXML(root);
    }
    ZCAutomationManager manager;
};

// Each case describes a GUI and names the controls expected at indexes 0, 1, 2 and so on. The
// order matters because the index is what host calls use to address a control.
TEST_F(ZCAutomationManagerTest, ControlIndexesFollowTheOrderListWithItsFillers) {
    struct Case {
        const char* what;
        const char* description;
        std::vector<std::string> names;
    };
    // The %s is no printf format. It marks where withFlags puts the optional Flags element inside
    // ControlOrder.
    const char* order = "<ControlOrder_List><ControlOrder><Control Name=\"A\"/><Dummy/><Control Name=\"B\"/>%s"
                        "</ControlOrder></ControlOrder_List>";
    // Replaces the two characters of the marker, on a copy so the template can be used again. The
    // marker has to be present: without it find returns npos and replace throws std::out_of_range.
    auto withFlags = [&](const char* flags) {
        std::string text = order;
        return text.replace(text.find("%s"), 2, flags);
    };
    // The entries stand as B, A, the reverse of the order list. A result of A, Dummy, B can
    // therefore come only from the order list.
    const std::string controls = "<Control_List><cCONTROLLER Name=\"B\"/><cCONTROLLER Name=\"A\"/></Control_List>";
    // The two descriptions need named strings because Case keeps bare pointers into them; the
    // c_str() of a temporary would dangle before the loop runs.
    const std::string ordered = withFlags("") + controls;
    const std::string ignored = withFlags("<Flags><IgnoreControlOrder/></Flags>") + controls;
    // With the order ignored, the placeholders A, Dummy, B still exist and the entries B, A are
    // appended behind them, which makes five controls. Without an order list, the entries keep
    // document order, one directly under the root included. Num and InitIndex expand a name: Num 2
    // from 3 puts 3 and 4 in place of ReplaceByIndex, and a plain Q gets the number at its end, Q0
    // and Q1. Solo has Num but no InitIndex and stays a single control.
    const Case cases[] = {
        {"ordered", ordered.c_str(), {"A", "Dummy", "B"}},
        {"order ignored", ignored.c_str(), {"A", "Dummy", "B", "B", "A"}},
        {"no order list", "<cCONTROLLER Name=\"X\"/><Control_List><cCONTROLLER Name=\"Y\"/></Control_List>", {"X", "Y"}},
        {"identical controls",
         "<ControlOrder_List><ControlOrder><Control Name=\"BandReplaceByIndex Gain\" Num=\"2\" InitIndex=\"3\"/>"
         "<Control Name=\"Q\" Num=\"2\" InitIndex=\"0\"/><Control Name=\"Solo\" Num=\"3\"/>"
         "</ControlOrder></ControlOrder_List>",
         {"Band3 Gain", "Band4 Gain", "Q0", "Q1", "Solo"}},
        {"the automation order list wins",
         "<ControlOrder_List><ControlOrder><Control Name=\"Late\"/></ControlOrder></ControlOrder_List>"
         "<AutomationControlOrder_List><ControlOrder><Control Name=\"First\"/></ControlOrder></AutomationControlOrder_List>",
         {"First"}},
    };
    for (const Case& c : cases) {
        // A new manager for each case, as controls read for an earlier one would shift the
        // indexes.
        ZCAutomationManager fresh;
        fresh.Init(&algorithm);
        fresh.ReadFromXML(guitest::ParseXML(std::string("<GUIXML>") + c.description + "</GUIXML>"));
        EXPECT_EQ(NamesOf(fresh), c.names) << c.what;
    }
}

// Follows a placeholder from the order list to the entry of the same name, which gives it its
// parameter and flags while it keeps its index.
TEST_F(ZCAutomationManagerTest, ControlEntriesFillTheirPlaceholdersWithRegistrationsAndFlags) {
    // Mode has a place in the order but no entry, Gain has both, and Band is a template outside
    // the control list.
    read("<ControlOrder_List><ControlOrder><Control Name=\"Mode\"/><Control Name=\"Gain\"/></ControlOrder>"
         "</ControlOrder_List><Control_List><cCONTROLLER Name=\"Gain\"><Flags><Automatable/></Flags>"
         "<ParameterList><Param Name=\"Gain\"/></ParameterList></cCONTROLLER></Control_List>"
         "<Control_Template_List><cCONTROLLER Name=\"Band\"/></Control_Template_List>");
    // Stops the test on a wrong count, because the lines below dereference controls 0 and 1.
    ASSERT_EQ(manager.GetNumControls(), 2u);
    EXPECT_EQ(manager.GetControlIndexByName("Gain"), 1);
    EXPECT_EQ(manager.GetAutomationControl(1)->GetLeadParamID(), int32_t(kGain));
    EXPECT_TRUE(manager.GetAutomationControl(1)->ControlFlags().test(ZCBaseControl::Automatable));
    EXPECT_EQ(manager.GetAutomationControl(0)->GetLeadParamID(), -1) << "a placeholder without an entry";
    // Templates are counted apart: Band adds nothing to the two controls above.
    EXPECT_EQ(manager.GetNumTemplates(), 1u);
    EXPECT_EQ(manager.GetAutomationControlByLeadParamID(kGain), manager.GetAutomationControl(1));
    // The placeholder bears the name Mode but has no registration, so a search by that parameter
    // finds nothing. ID 99 and a null name are answered with null too.
    EXPECT_EQ(manager.GetAutomationControlByLeadParamID(kMode), nullptr);
    EXPECT_EQ(manager.GetAutomationControlByLeadParamID(99), nullptr);
    EXPECT_EQ(manager.GetAutomationControlByName(nullptr), nullptr);
}

TEST_F(ZCAutomationManagerTest, ListEditsPadReplaceDeleteAndRename) {
    addControl("A", {}, &manager);
    addControl("B", {}, &manager);
    // The list holds indexes 0 and 1, so adding at 5 first pads 2, 3 and 4 with Dummy controls and
    // the size becomes 6.
    manager.AddNewAutomationControlForIndex(std::make_unique<ZCAutomationControl>(&algorithm, "C"), 5);
    EXPECT_EQ(NamesOf(manager), (std::vector<std::string>{"A", "B", "Dummy", "Dummy", "Dummy", "C"}));
    // An index already in use is replaced, not inserted before: D takes the place of B and C stays
    // at 5.
    manager.AddNewAutomationControlForIndex(std::make_unique<ZCAutomationControl>(&algorithm, "D"), 1);
    EXPECT_EQ(NamesOf(manager), (std::vector<std::string>{"A", "D", "Dummy", "Dummy", "Dummy", "C"}));

    // This control was never added to the manager, so edits through its pointer must be refused
    // and leave the list as it is.
    ZCAutomationControl stranger;
    ZCFixedString<127> name("Renamed");
    EXPECT_EQ(manager.DeleteAutomationControl(&stranger), ZCAutomationManager::kControlOutOfRange);
    EXPECT_EQ(manager.RenameAutomationControl(&stranger, name), ZCAutomationManager::kControlOutOfRange);
    EXPECT_EQ(manager.GetNumControls(), 6u);
    EXPECT_EQ(manager.RenameAutomationControl(manager.GetAutomationControl(0), name), 0);
    // Deleting closes the gap. D leaves index 1, and everything behind it moves down by one, so C
    // goes from 5 to 4. Indexes and pointers taken before a delete must not be used as if nothing
    // had moved.
    EXPECT_EQ(manager.DeleteAutomationControl(manager.GetAutomationControl(1)), 0);
    EXPECT_EQ(NamesOf(manager), (std::vector<std::string>{"Renamed", "Dummy", "Dummy", "Dummy", "C"}));
}

TEST_F(ZCAutomationManagerTest, HostCallsCheckTheControlIndex) {
    // The only control gets index 0, which makes 1 the first index out of range in the checks
    // below.
    ZCAutomationControl& gain = addControl("Gain", {kGain}, &manager);
    EXPECT_EQ(manager.SetControllerValue(0, 750), 0);
    EXPECT_DOUBLE_EQ(state(kGain), 750);
    EXPECT_EQ(manager.SetControllerValue(1, 750), ZCAutomationManager::kBadControlIndex);
    EXPECT_EQ(manager.SetAutomationRefCons(1, 1, 2), ZCAutomationManager::kBadControlIndex);
    EXPECT_EQ(manager.SetAutomationRefCons(0, 4, 9), 0);
    // Both start at -1, a value neither the stored pair nor the zeros of a bad index can produce,
    // so unwritten outputs would show.
    int64_t first = -1, second = -1;
    manager.GetAutomationRefCons(0, first, second);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 9);
    // A bad index shows here only in the outputs: both are set to 0, overwriting the 4 and 9 of
    // the call before.
    manager.GetAutomationRefCons(3, first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);

    ControllerAutomationInfoVer11 info;
    info.controlIndex = 1;
    EXPECT_EQ(manager.GetControlAutomationInfo(&info), ZCAutomationManager::kBadControlIndex);
    // The control index is still the bad 1, yet the answer is now the unsupported version. The
    // version is therefore checked before the index.
    info.version = 12;
    EXPECT_EQ(manager.GetControlAutomationInfo(&info), ZCAutomationControl::kUnsupportedInfoVersion);
    // Starts at 5, so the -1 expected below proves that the successful call wrote it.
    int led = 5;
    EXPECT_EQ(manager.ControlLedStateFromMap(2, 0, led), ZCAutomationManager::kOutOfRangeNumber);
    EXPECT_EQ(manager.ControlLedStateFromMap(0, 0, led), 0);
    EXPECT_EQ(led, -1);
    // Filled and terminated, so that the short copy below has to bring its own terminator to
    // compare equal.
    char text[8] = "xxxxxxx";
    EXPECT_EQ(manager.GetControlNameOfLength(4, 8, text), nullptr);
    // The length counts the terminator: 3 leaves room for two letters of Gain.
    EXPECT_STREQ(manager.GetControlNameOfLength(0, 3, text), "Ga");
    ZCFixedString<63> value;
    EXPECT_EQ(manager.TranslateController(1, 0, value), ZCAutomationManager::kBadControlIndex);

    // These three take the parameter ID instead of a control index. Touch and release come as a
    // pair, and after the release the control no longer counts as touched.
    manager.Touch(kGain);
    manager.NotifyParamValue(kGain, 600);
    manager.Release(kGain);
    EXPECT_EQ(host.calls.size(), 3u);
    EXPECT_FALSE(gain.IsTouched());
}

TEST_F(ZCAutomationManagerTest, AChainIsExecutedThenDisposedOfAndForgotten) {
    ZPAPI_PROCESS_MEMORY::BUFFER_HEADER buffer{};
    ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = &buffer;
    // Takes the address of the chain pointer, so it can null the caller's own pointer and the
    // disposed chain cannot be used again.
    manager.ExecuteAndDisposeBuffer(&chain);
    EXPECT_EQ(chain, nullptr);
    // Comparing the whole vector fixes both host calls and their order.
    EXPECT_EQ(host.chainCalls, (std::vector<int>{0, 4}));
    manager.ExecuteAndDisposeBuffer(&chain);
    EXPECT_EQ(host.chainCalls.size(), 2u) << "nothing for a null chain";
}

// From the algorithm's bundle: the GUI description, the page tables and the dump.

class ZCAutomationManagerBundleTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    // Has to run before finished(), which opens the bundle and builds the algorithm from these
    // files. Each stream is a temporary that closes at the end of its statement, so the text is on
    // disk before anything reads it.
    void writeGUIXML(const std::string& text) {
        // Append mode keeps what the configuration already holds. A second call would add the same
        // line again, which is why a test that changes its description rewrites 1000.xml instead.
        std::ofstream(bundle_ / "TheResources" / "resource_config.yaml", std::ios::app) << "  GUIXML: .xml\n";
        std::filesystem::create_directories(bundle_ / "TheResources" / "GUIXML");
        std::ofstream(bundle_ / "TheResources" / "GUIXML" / "1000.xml") << "<GUIXML>" << text << "</GUIXML>";
        // Gain is linear and Mode is a toggle with three steps. That difference decides which
        // controls reach the discrete table.
        writeParamXML("<ParamXML><Parameter Name=\"Gain\"><Scale><Minimum>-24</Minimum><Maximum>24</Maximum>"
                      "<ScaleType>linear</ScaleType></Scale></Parameter><Parameter Name=\"Mode\"><Scale>"
                      "<Resolution>3</Resolution><ScaleType>toggle</ScaleType></Scale></Parameter></ParamXML>");
    }
    // Opens the container, creates the algorithm on it and finishes it. The tests look at the
    // automation manager only after that. EXPECT is used for the opening because ASSERT cannot
    // return from a function with a result.
    tonaro::testing::TestAlgorithm& finished() {
        EXPECT_EQ(RM::OpenResContainer(FM::ZCStPath(bundle_.c_str()), 0, container_, 0), 0);
        QuarviComponentInfo component = tonaro::testing::TestAlgorithmComponent();
        component.pluginFilePath = FM::ZCStPath(bundle_.c_str());
        // The colon and the slash cannot stay in the dump's file name; dump() looks for Eq_Well_2
        // instead.
        component.shortName = "Eq:Well/2";
        algorithm_ = std::make_unique<tonaro::testing::TestAlgorithm>(container_, component);
        algorithm_->FinishCreate();
        return *algorithm_;
    }
    std::filesystem::path dumpFolder() { return home_.path() / "Diagnostics" / "ControlDump"; }
    // If no dump was written the result is an empty string, so the comparison in the test fails
    // with the name of its case.
    std::string dump() {
        std::ifstream file(dumpFolder() / "Eq_Well_2_TsAl_ControlDump.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Runs the writer on an empty target and describes just what it added; the target itself does
    // not appear in the text. The writer's own return value goes out through result.
    static std::string write(const std::function<int(XML::CXMLElement*)>& writer, int& result) {
        XML::CXMLElement target("Target", "");
        result = writer(&target);
        std::string text;
        for (const XML::CXMLElement* child : target.GetSubElements()) text += describe(*child);
        return text;
    }
    // Renders an element as one line: name and attributes, then its text, then its children,
    // closed by a nameless end mark. An ID element with the text Gain becomes <ID>Gain</>.
    static std::string describe(const XML::CXMLElement& element) {
        std::string attributes = element.GetAttribStore(); // pairs ended by CR
        // The pairs pgsz and type, each ended by CR, become two pairs with one space between them.
        // The loop below removes the space left after the last one.
        std::replace(attributes.begin(), attributes.end(), '\r', ' ');
        while (!attributes.empty() && attributes.back() == ' ') attributes.pop_back();
        std::string text = std::string("<") + element.GetName().c_str() + (attributes.empty() ? "" : " ") + attributes +
                           ">" + element.GetText();
        for (const XML::CXMLElement* child : element.GetSubElements()) text += describe(*child);
        return text + "</>";
    }
};

// Each control differs in one point: Dummy is automatable but has no parameter, Gain has both,
// Mode has a parameter but no flag, and Switch is automatable under a name other than its
// parameter's.
const char* kPageTableControls =
    "<Control_List><cCONTROLLER Name=\"Dummy\"><Flags><Automatable/></Flags></cCONTROLLER>"
    "<cCONTROLLER Name=\"Gain\"><Flags><Automatable/></Flags><ParameterList><Param Name=\"Gain\"/></ParameterList>"
    "</cCONTROLLER><cCONTROLLER Name=\"Mode\"><ParameterList><Param Name=\"Mode\"/></ParameterList></cCONTROLLER>"
    "<cCONTROLLER Name=\"Switch\"><Flags><Automatable/></Flags><ParameterList><Param Name=\"Mode\"/></ParameterList>"
    "</cCONTROLLER></Control_List>";

// All four controls are in the list, but just the three automatable ones have pages, the first
// under the ID Master Bypass. The IDs are control names: the last page says Switch although its
// parameter is Mode.
TEST_F(ZCAutomationManagerBundleTest, InitReadsTheGUIDescriptionAndPageTablesListTheAutomatableControls) {
    writeGUIXML(kPageTableControls);
    tonaro::testing::TestAlgorithm& algorithm = finished();
    EXPECT_EQ(algorithm.AutomationManager().GetNumControls(), 4u);
    int result = -1;
    const ZCAutomationManager& manager = algorithm.AutomationManager();
    const std::string pages =
        write([&](XML::CXMLElement* e) { return manager.WriteDefaultPageTablesToXML(e); }, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pages, "<PTLayout name=\"PageTable 1\">"
                     "<PageTable pgsz=\"1\" type=\"PgTL\">"
                     "<Page num=\"1\"><ID>Master Bypass</></>"
                     "<Page num=\"2\"><ID>Gain</></>"
                     "<Page num=\"3\"><ID>Switch</></></></>");
    // Of the automatable controls, only Switch is bound to the toggle parameter; Gain is linear
    // and Dummy has no parameter.
    const std::string discrete =
        write([&](XML::CXMLElement* e) { return manager.WriteDefaultPageTablesDiscCtrlsToXML(e); }, result);
    EXPECT_EQ(discrete, "<DiscCtrls><CtrlID>Switch</></>");
}

TEST_F(ZCAutomationManagerBundleTest, WithoutADescriptionTheListIsEmptyAndTheTablesOnlyFramed) {
    tonaro::testing::TestAlgorithm& algorithm = finished();
    EXPECT_EQ(algorithm.AutomationManager().GetNumControls(), 0u);
    // Starts at 0, so the nonzero result expected below must come from the writer. The frame
    // elements are written even though it reports that result.
    int result = 0;
    const ZCAutomationManager& manager = algorithm.AutomationManager();
    EXPECT_EQ(write([&](XML::CXMLElement* e) { return manager.WriteDefaultPageTablesToXML(e); }, result),
              "<PTLayout name=\"PageTable 1\"><PageTable pgsz=\"1\" type=\"PgTL\"></></>");
    EXPECT_NE(result, 0);
    EXPECT_EQ(write([&](XML::CXMLElement* e) { return manager.WriteDefaultPageTablesDiscCtrlsToXML(e); }, result),
              "<DiscCtrls></>");
}

TEST_F(ZCAutomationManagerBundleTest, TheDumpTellsRequestedAndActualOrderUnderACleanedName) {
    struct Case {
        const char* what;
        const char* description;
        const char* text;
    };
    // In the first case the filler counts as part of both orders. An ignored order gives a single
    // line and no lists. In the last, A is requested but has no entry, and C has an entry but no
    // place in the order, so C is appended. The actual order A, C then differs from the requested
    // A, which adds the closing remark.
    const Case cases[] = {
        {"consistent",
         "<ControlOrder_List><ControlOrder><Control Name=\"A\"/><Dummy/><Control Name=\"B\"/></ControlOrder>"
         "</ControlOrder_List><Control_List><cCONTROLLER Name=\"B\"/><cCONTROLLER Name=\"A\"/></Control_List>",
         "Requested Control Order:\nA\nDummy\nB\n\nActual Control Order:\nA\nDummy\nB\n"},
        {"ignored",
         "<ControlOrder_List><ControlOrder><Control Name=\"A\"/><Flags><IgnoreControlOrder/></Flags></ControlOrder>"
         "</ControlOrder_List><Control_List><cCONTROLLER Name=\"A\"/></Control_List>",
         "Control Order is ignored.\n"},
        {"inconsistent",
         "<ControlOrder_List><ControlOrder><Control Name=\"A\"/></ControlOrder></ControlOrder_List>"
         "<Control_List><cCONTROLLER Name=\"C\"/></Control_List>",
         "Requested Control Order:\nA\n\nActual Control Order:\nA\nC\n\nInconsistency Observed:\n"
         "Requested Control Order is different from Actual Control Order\nMust be fixed in GUI.xml\n"},
    };
    std::filesystem::create_directories(dumpFolder());
    // The empty description sets up configuration, folder and parameters once; the loop then
    // overwrites just 1000.xml.
    writeGUIXML("");
    for (const Case& c : cases) {
        std::ofstream(bundle_ / "TheResources" / "GUIXML" / "1000.xml") << "<GUIXML>" << c.description << "</GUIXML>";
        // The container of the previous case must be closed before finished() opens the changed
        // bundle into the same variable. On the first pass there is none.
        if (container_ != nullptr) RM::CloseResContainer(container_);
        container_ = nullptr;
        finished();
        EXPECT_EQ(dump(), c.text) << c.what;
        // The struct keyword is needed because a function of the same name hides the type.
        struct stat info {};
        ASSERT_EQ(::stat((dumpFolder() / "Eq_Well_2_TsAl_ControlDump.txt").c_str(), &info), 0);
        // The mask drops the file type bits, leaving the permissions: the owner may write,
        // everyone may read.
        EXPECT_EQ(info.st_mode & 0777, 0644u);
        // The algorithm was built on the container, so it goes before the next pass closes that
        // container.
        algorithm_.reset();
    }
}

} // namespace
