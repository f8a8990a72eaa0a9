// The dump files of the edit modes: the XML descriptions with their roots and versions, the
// default page tables of the plug-in's variants, the key/value JSON, the stream dumps and the
// parameter text; every file is written whole or not at all.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/params/sCONTROL_PARAM.h"
#include "quarvilib/scan/QuarviComponentInfo.h"
#include "tests/quarvilib/gui/editmodes/EditModesTestSupport.h"

namespace {

using namespace editmodestest;
using Modes = qr::CQuarviEditModes_X;
namespace fs = std::filesystem;

// Adds parameters and folder listings to the edit mode fixture. Tests queue the answers of the
// dialogs first, then start a dump by mouse, by command or by a direct call, and read the written
// files back from library().
class EditModesDumpsTest : public EditModesFixture {
protected:
    fs::path library() const { return platform::libraryFolder(); }
    std::string algorithmName() const { return algorithm.GetAlgName().c_str(); }
    /** Names of the files in the folder, sorted. */
    static std::vector<std::string> filesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Index 0 of each array is setup A and index 1 is setup B. Setup A is never disabled here;
    // only B takes the argument.
    void addParam(const char* name, double realA, double realB, double stateA, double stateB, int disabledB) {
        qr::sCONTROL_PARAM& p = algorithm.Params().emplace_back();
        p.m_sName = name;
        p.dRealWorld[0] = realA;
        p.dRealWorld[1] = realB;
        p.dState[0] = stateA;
        p.dState[1] = stateB;
        p.bDisabled[0] = 0;
        p.bDisabled[1] = disabledB;
    }
};

TEST_F(EditModesDumpsTest, EachXMLDumpIsOfferedUnderItsNameAndWritesItsRootAndVersion) {
    addParam("Gain", 0, 0, 0, 0, 0);
    addParam("Freq", 0, 0, 0, 0, 0);
    struct Case {
        const char* item;
        std::string file;
        const char* root;
        const char* versionAttribute;
        const char* version;
        std::size_t children; // -1: not looked at
    };
    // Params.xml expects 2 children for the two parameters added above, and Presets.xml expects 0
    // as no preset was added.
    const Case cases[] = {
        {"GUI.xml", "TsAl OutputGUI.xml", "GUITree", "version", "4", std::size_t(-1)},
        {"Params.xml", "TsAl OutputParam.xml", "Parameter_List", "version", "3", 2},
        {"Presets.xml", "TsAl OutputPresets.xml", "Presets_List", "version", "2", 0},
        {"DefaultPageTables.xml", "raPI_PageTables.xml", "PageTables", "vers", "0.0.0.60", std::size_t(-1)},
    };
    for (const Case& c : cases) {
        // The menu choice and the prompt's answer are queued before the click, because the click
        // runs the whole sequence and asks for both on the way.
        dialogs.chooseMenuItem({"Dump XML", c.item});
        dialogs.confirmPromptUnchanged();
        gui->DoMouseDownBase(chord(false, true, true, false));
        EXPECT_EQ(dialogs.prompts().back().defaultText, c.file) << c.item;
        EXPECT_EQ(dialogs.prompts().back().title, "Save XML Output File");
        const auto root = readBack(c.file);
        // Must stop the test on a missing file, since the lines below read through the pointer.
        ASSERT_NE(root, nullptr) << c.item;
        EXPECT_STREQ(root->GetName().c_str(), c.root) << c.item;
        EXPECT_STREQ(root->GetAttribString(c.versionAttribute).c_str(), c.version) << c.item;
        // The unsigned -1 is the largest size_t, which no real count of children reaches.
        if (c.children != std::size_t(-1)) EXPECT_EQ(root->GetSubElements().size(), c.children) << c.item;
    }
    EXPECT_TRUE(unexpected.empty());
}

TEST_F(EditModesDumpsTest, ADeclinedPromptWritesNothing) {
    dialogs.chooseMenuItem({"Dump XML", "Presets.xml"});
    dialogs.cancelPrompt();
    gui->DoMouseDownBase(chord(false, true, true, false));
    EXPECT_FALSE(fs::exists(library() / "TsAl OutputPresets.xml"));
    // The default path stands for a prompt without a result; the code -2 is the same one that
    // Dump_Params gives after a cancelled prompt.
    EXPECT_EQ(modes().OutputToXML_Presets(qr::FM::ZCStPath()), -2) << "an invalid path writes nothing";
    EXPECT_TRUE(unexpected.empty());
}

TEST_F(EditModesDumpsTest, AnAcceptedFileKeepsItsContentsUntilTheDumpReplacesItWhole) {
    const fs::path target = library() / "keep.xml";
    { std::ofstream(target) << "<old/>"; }
    dialogs.confirmPrompt("keep.xml");
    qr::FM::ZCStPath path;
    // Asking the user only fills in the path. The old text must outlive this step, so that a dump
    // that fails later does not cost the user the file.
    ASSERT_EQ(modes().GetFileFromUser(path, qr::ZCFixedString<63>("x.xml")), 0);
    EXPECT_EQ(fileText(target), "<old/>") << "not emptied before the dump";
    ASSERT_EQ(modes().OutputToXML_Presets(path), 0);
    EXPECT_NE(fileText(target).find("<Presets_List version=\"2\""), std::string::npos) << fileText(target);
    // The listing would show any helper file the dump left behind, so keep.xml alone means that
    // the folder is as it was.
    EXPECT_EQ(filesIn(library()), std::vector<std::string>{"keep.xml"}) << "no temporary file is left";

    // The parent folders do not exist, which makes the write fail without touching permissions.
    const qr::FM::ZCStPath nowhere((library() / "missing" / "folder" / "out.xml").string().c_str());
    EXPECT_NE(modes().OutputToXML_Presets(nowhere), 0) << "a failed write is reported";
    EXPECT_FALSE(fs::exists(library() / "missing" / "folder" / "out.xml"));
}

TEST(EditModesIONamingTest, TheFourthCharacterNamesTheChannelLayout) {
    struct Case {
        const char* code;
        const char* naming;
    };
    // Only the last character differs between the codes. Case matters: M is Mono, but m is
    // invalid, as is any letter without an entry, such as A.
    const Case cases[] = {
        {"EQ15", "5 to 5"},          {"EQ16", "6 to 6"},      {"EQ1B", "5 to 6"},      {"EQ1M", "Mono"},
        {"EQ1N", "Arbitrary"},       {"EQ1S", "Stereo"},      {"EQ1T", "Stereo to 5"}, {"EQ1U", "Stereo to 6"},
        {"EQ1X", "Mono to Stereo"},  {"EQ1Y", "Mono to 5"},   {"EQ1Z", "Mono to 6"},   {"EQ1m", "Invalid IO"},
        {"EQ1A", "Invalid IO"},      {"EQ1s", "Invalid IO"},
    };
    for (const Case& c : cases) {
        // Starts with text in it to show that every call replaces the name. An unknown letter also
        // returns 0 and is told only by "Invalid IO".
        qr::ZCFixedString<31> naming("left over");
        EXPECT_EQ(Modes::IOSubtypeNamingConvention(qr::ZCFourCC(c.code), naming), 0);
        EXPECT_STREQ(naming.c_str(), c.naming) << c.code;
    }
}

TEST(EditModesVariantsTest, EachListedProcessCodeGivesAVariantAndNativeOnesAreOffset) {
    // Of the five codes listed, rapi differs in case and raPIx has five characters, so three
    // variants remain. The type under Other is not taken, as it is outside SubComponent.
    const qr::XML::CXMLElement tree = guitest::ParseXML(
        "<ProcessXML><SubComponent>"
        "<SubComponentType Name=\"Eqwell\">EQ1M</SubComponentType>"
        "<ProcessCodeMatch><thng>pDPI</thng><thng>raPI</thng><thng>rapi</thng><thng>raPIx</thng>"
        "<thng>gfDS</thng></ProcessCodeMatch>"
        "</SubComponent><Other><SubComponentType>XXXX</SubComponentType></Other></ProcessXML>");
    qr::QuarviComponentInfo own;
    own.pluginFilePath = qr::FM::ZCStPath("/plugins/Eqwell.bundle");
    Modes::VariantList list;
    ASSERT_EQ(Modes::CollectVariants(tree, own, list), 0);
    ASSERT_EQ(list.size(), 3u) << "a code of other length or case is not listed";
    std::vector<std::string> seen;
    for (const auto& v : list)
        seen.push_back(std::string(v.componentType.GetString().c_str()) + ":" + v.componentSubType.GetString().c_str() + ":" +
                       Modes::PlugInCodeOf(v).GetString().c_str() + ":" + v.shortName.c_str() + ":" +
                       v.componentAffiliation.GetString().c_str());
    // Only the raPI variant gets a shifted plug-in code, each character moved up by 2: E, Q, 1, M
    // become G, S, 3, O. The subtype itself stays EQ1M, and the short name comes from the Name
    // attribute.
    EXPECT_EQ(seen, (std::vector<std::string>{"pDPI:EQ1M:EQ1M:Eqwell:DAE_", "raPI:EQ1M:GS3O:Eqwell:DAE_",
                                              "gfDS:EQ1M:EQ1M:Eqwell:DAE_"}));
    // The path comes from the component passed in, as the XML has none.
    EXPECT_STREQ(list[0].pluginFilePath.c_str(), "/plugins/Eqwell.bundle");

    Modes::VariantList none;
    // A tree without a SubComponent is an error and not an empty list.
    EXPECT_EQ(Modes::CollectVariants(guitest::ParseXML("<ProcessXML/>"), own, none), -6003);
}

TEST_F(EditModesDumpsTest, ThePageTablesListTheVariantsByKind) {
    const qr::XML::CXMLElement tree = guitest::ParseXML(
        "<ProcessXML><SubComponent><SubComponentType Name=\"Eqwell\">EQ1M</SubComponentType>"
        "<ProcessCodeMatch><thng>pDPI</thng><thng>raPI</thng><thng>gfDS</thng></ProcessCodeMatch>"
        "</SubComponent></ProcessXML>");
    Modes::VariantList list;
    ASSERT_EQ(Modes::CollectVariants(tree, qr::QuarviComponentInfo{}, list), 0);
    qr::XML::CXMLElement root("PageTables", "");
    // Both calls write under the same root: the first adds PageTableLayouts for every variant, the
    // second adds Editor with the variants sorted into lists by kind.
    modes().WriteDefaultPageTablesPageTableLayoutsToXML(&root, list);
    modes().WriteDefaultPageTablesPluginListToXML(&root, list);

    const qr::XML::CXMLElement* layouts = root.SubElement("PageTableLayouts");
    ASSERT_NE(layouts, nullptr);
    ASSERT_EQ(layouts->GetSubElements().size(), 3u) << "every variant has a layout";
    const qr::XML::CXMLElement* first = layouts->GetSubElements()[0];
    EXPECT_STREQ(first->GetAttribString("manID").c_str(), "ksQR");
    EXPECT_STREQ(first->GetAttribString("prodID").c_str(), "raPI");
    EXPECT_STREQ(first->GetAttribString("plugID").c_str(), "EQ1M");
    // Put together from the short name, the layout that the M of EQ1M stands for, and the maker's
    // text.
    EXPECT_STREQ(first->SubElementText("Desc"), "Eqwell Mono by Quarvi Audio");
    EXPECT_STREQ(first->SubElementText("Layout"), "PageTable 1");

    const qr::XML::CXMLElement* editor = root.SubElement("Editor");
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->GetAttribString("vers").c_str(), "1.3.4.1");
    const qr::XML::CXMLElement* plugins = editor->SubElement("PluginList");
    ASSERT_NE(plugins, nullptr);
    const qr::XML::CXMLElement* tdm = plugins->SubElement("TDM");
    const qr::XML::CXMLElement* rtas = plugins->SubElement("RTAS");
    // pDPI goes to TDM and raPI to RTAS, so each list has 1 entry although there are 3 layouts.
    ASSERT_EQ(tdm->GetSubElements().size(), 1u);
    ASSERT_EQ(rtas->GetSubElements().size(), 1u) << "gfDS is in neither list";
    EXPECT_STREQ(tdm->GetSubElements()[0]->GetAttribString("plugID").c_str(), "EQ1M");
    EXPECT_STREQ(rtas->GetSubElements()[0]->GetAttribString("plugID").c_str(), "GS3O");
    // The menu text ends in a space, which is part of the expected value.
    EXPECT_STREQ(rtas->GetSubElements()[0]->SubElementText("MenuStr"), "Eqwell Mono ");
}

TEST_F(EditModesDumpsTest, TheKeyValueDumpIsTheAlgorithmsValuesAsJSONInItsOwnFolder) {
    ASSERT_FALSE(algorithmName().empty());
    algorithm.SetPluginValueBool("SomeFlag", true);
    run(Modes::kDumpKeyValues);
    // The algorithm's name is used twice, for the folder and for the file in it, which is why
    // names with path parts are tested below.
    const fs::path file = library() / algorithmName() / (algorithmName() + ".key-value.json");
    ASSERT_TRUE(fs::exists(file));
    const nlohmann::json values = nlohmann::json::parse(fileText(file));
    // Searched in the whole text, so the test does not depend on where in the JSON the key sits.
    EXPECT_EQ(values.dump().find("\"SomeFlag\"") != std::string::npos, true) << values.dump();
    EXPECT_NE(values.dump().find("IsQuarviEditModeEnabled"), std::string::npos);
    EXPECT_TRUE(dialogs.shown().empty()) << "no dialog";

    for (const char* name : {"../Escape", "a/b", ".."}) {
        // As a folder name, ../Escape would land beside the library, a/b would make nested
        // folders, and .. would be the parent itself. Each must give an error.
        algorithm.SetAlgName(name);
        EXPECT_NE(modes().DumpKeyValues(), 0) << name << ": a name that leaves the desktop is refused";
    }
    // The return code alone would not show a folder made before the refusal, so the disk is
    // checked too.
    EXPECT_FALSE(fs::exists(library().parent_path() / "Escape"));
    EXPECT_FALSE(fs::exists(library() / "a"));
}

TEST_F(EditModesDumpsTest, TheStreamDumpWritesLongShortAndGraphFiles) {
    // One command writes all the files checked below, each named after the algorithm plus a
    // suffix.
    run(Modes::kDumpGraphicStreams);
    const std::string name = algorithmName();
    for (const char* suffix : {".long.gs", ".long.yaml", ".short.gs", ".short.yaml", ".short.svg", ".graph_data"})
        EXPECT_TRUE(fs::exists(library() / (name + suffix))) << suffix;
    // The long and short files describe the same streams; counting the remark's opening text tells
    // the two forms apart.
    EXPECT_GT(guitest::Count(fileText(library() / (name + ".long.yaml")), "Control \""), 0) << "remarks in the long form";
    EXPECT_EQ(guitest::Count(fileText(library() / (name + ".short.yaml")), "Control \""), 0) << "none in the short form";
}

TEST_F(EditModesDumpsTest, TheParameterTextDumpListsBothSetupsOfEachParameter) {
    // Setup B gets a negative value and the disabled mark, so swapped columns would show in each
    // of the three rows.
    addParam("Gain", 1.5, -3, 250, 1000, 1);
    dialogs.confirmPromptUnchanged();
    ASSERT_EQ(modes().Dump_Params(), 0);
    const std::string name = algorithmName() + " DumpParam.txt";
    EXPECT_EQ(dialogs.prompts().at(0).defaultText, name);
    EXPECT_EQ(dialogs.prompts().at(0).title, "Save Data Output File");
    EXPECT_EQ(dialogs.prompts().at(0).message, "Create new Data output file as:");
    // Pads on the left up to the width. The text must not be longer than the width, as the
    // unsigned difference would wrap to a huge count.
    auto right = [](const std::string& text, std::size_t width) { return std::string(width - text.size(), ' ') + text; };
    // The first column ends at character 30 and the second at 60. The label counts toward the
    // first: "    RealWorld" has 13 characters, so 17 are left, and "    State" has 9, so 21 are
    // left.
    const std::string expected = name + "\n" + ">>> Param: Gain Index: 0\n" + right("SETUP_A", 30) + right("SETUP_B", 30) +
                                 "\n    RealWorld" + right("1.5", 17) + right("-3", 30) + "\n    State" + right("250", 21) +
                                 right("1000", 30) + "\n    bDisabled" + right("0", 17) + right("1", 30) + "\n";
    EXPECT_EQ(fileText(library() / name), expected);

    // The confirmation above was used up by the first dump, so the second one needs its own
    // answer.
    dialogs.cancelPrompt();
    EXPECT_EQ(modes().Dump_Params(), -2);
}

TEST_F(EditModesDumpsTest, TheEditModeContainerIsLookedForBesideThePath) {
    const fs::path folder = library() / "Plugins";
    // Only the component itself exists at first. The container is sought under the same name with
    // gui added before the extension.
    fs::create_directories(folder / "Eqwell.component");
    qr::ZTResContainerType* container = nullptr;
    const qr::FM::ZCStPath component((folder / "Eqwell.component").string().c_str());
    // A missing container is no error: the call returns 0 and leaves the pointer null, so callers
    // must test the pointer and not just the code.
    EXPECT_EQ(Modes::AttachEditModeResContainer(component, container), 0);
    EXPECT_EQ(container, nullptr) << "no Eqwellgui.component beside it: nothing opened";
    { std::ofstream(folder / "Eqwellgui.component") << "not a container"; }
    // The return code is left unchecked here; what counts is that the pointer stays null.
    Modes::AttachEditModeResContainer(component, container);
    EXPECT_EQ(container, nullptr) << "a file that is no container is not opened";
    // Detaching with a null container is allowed and also gives 0.
    EXPECT_EQ(Modes::DetachEditModeResContainer(component, container), 0);
}

} // namespace
