/*
 * Checks how a manager picks the process code descriptions for a component and answers questions
 * about them. Selection takes a default tree and a root tree: matching sub-components name
 * description ids, template descriptions are combined, and each final description is read on top
 * of them and appended to the manager's list. Most tests build small trees as text, while the
 * fixture tests read them from a copied resource bundle. The rest cover searches by processor,
 * changes by resource id, external memory names, copying and the manager's own XML. Because reads
 * append, tests that count results use a new manager for each case.
 */
#include "quarvilib/scan/CProcessCodeManager.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/scan/SDSPReqRes.h"
#include "tests/quarvilib/scan/ParsedXML.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using ProcessMemory::CProcCodeDesc;
using ProcessMemory::SDSPReqRes;
using tonaro::testing::ChildrenText;
using tonaro::testing::ParsedXML;

namespace {

// Both codes are given as four characters. A '?' in the sub-type acts as a wildcard during
// selection.
QuarviComponentInfo Component(const char* type, const char* subType) {
    QuarviComponentInfo component;
    component.componentType = ZCFourCC(type);
    component.componentSubType = ZCFourCC(subType);
    return component;
}

// Family 2 is PPC and 3 is x86. The position in "cycles" is the model number, so {-1, 4} means
// that model 1 runs with 4 cycles and model 0 does not run.
CProcCodeDesc Desc(int32_t family, std::vector<int32_t> cycles, const char* name = "") {
    CProcCodeDesc desc;
    desc.ProcessorFamily = EProcessorFamily(family);
    desc.CycleCounts.assign(cycles.begin(), cycles.end());
    desc.ProcessFunctionName = name;
    return desc;
}

// Fills the manager through its own ReadFromXML, so each description passes through its written
// form first. The order of the list is kept, and several tests depend on that when they use
// positions.
CProcessCodeManager ManagerOf(const std::vector<CProcCodeDesc>& descriptions) {
    CProcessCodeManager manager;
    XML::CXMLElement element("m", "");
    for (const CProcCodeDesc& desc : descriptions) {
        // The reader recognises descriptions by this element name.
        auto* child = new XML::CXMLElement("ProcessCodeDescription", "");
        element.push_back(child);
        desc.WriteToXML(child);
    }
    manager.ReadFromXML(&element);
    return manager;
}

// Keeps the manager's order, so comparing the lists checks the order as well as the selection.
std::vector<std::string> NamesOf(const CProcessCodeManager& manager) {
    std::vector<std::string> names;
    for (const CProcCodeDesc& desc : manager.GetDescriptions()) names.emplace_back(desc.ProcessFunctionName.c_str());
    return names;
}

/** Root tree XML: one sub-component of the sub-type pattern, one match for "aufx" naming the
    ids (a leading '*' marks a final id), then the descriptions. */
std::string RootTree(const std::string& subTypes, const std::vector<std::string>& ids, const std::string& descriptions) {
    std::string xml = "<ProcessXML><SubComponent>" + subTypes + "<ProcessCodeMatch><thng>aufx</thng>";
    for (const std::string& id : ids) {
        // The attribute has to be exactly "yes", in lower case. The star is only a mark for this
        // helper and is cut off before the id is written.
        if (id[0] == '*') xml += "<ProcessCodeDescriptionID final=\"yes\">" + id.substr(1) + "</ProcessCodeDescriptionID>";
        else xml += "<ProcessCodeDescriptionID>" + id + "</ProcessCodeDescriptionID>";
    }
    // The descriptions stand beside the sub-component, not inside it, and are tied to it through
    // their ids alone.
    return xml + "</ProcessCodeMatch></SubComponent>" + descriptions + "</ProcessXML>";
}

// The text is inserted as it is, without escaping, so the children have to be well-formed XML.
std::string Description(const char* id, const std::string& children) {
    return std::string("<ProcessCodeDescription ID=\"") + id + "\">" + children + "</ProcessCodeDescription>";
}

// Returns the names of everything the manager holds after the read, including what earlier reads
// left there. The default tree is normally a valid but empty element, so that the result comes
// from the root alone. A component that matches nothing is no error: the call still answers 0.
std::vector<std::string> Assemble(CProcessCodeManager& manager, const QuarviComponentInfo& component,
                                  const std::string& root, const std::string& defaults = "<ProcessXML/>") {
    // Both trees are parsed anew for each call, so whatever a read does to its trees cannot reach
    // the next one.
    XML::CXMLElement defaultTree = ParsedXML(defaults);
    XML::CXMLElement rootTree = ParsedXML(root);
    EXPECT_EQ(manager.ReadProcCodeDescForComponentFromXMLTrees(component, defaultTree, rootTree), 0);
    return NamesOf(manager);
}

// With only "*F" among the ids, T is present but not named, so it is neither selected nor used as
// a template.
const std::string kTwoDescriptions =
    Description("T", "<ProcessFunctionName>Template</ProcessFunctionName><States>5</States>") +
    Description("F", "<ProcessFunctionName>Final</ProcessFunctionName>");

// A '?' stands for one character, whether it is in the pattern or in the component's sub-type. It
// does not make up for a missing one: "ABC" against "ABC?" fails, and so does a pattern of five
// characters against a code of four. Letters are compared with their case.
TEST(CProcessCodeManagerTest, SubTypesMatchWithWildcardsOnEitherSide) {
    struct Case {
        const char* pattern;
        const char* subType;
        bool selected;
    } cases[] = {
        {"AB?D", "ABCD", true}, {"AB?D", "ABXD", true}, {"AB?D", "ABCE", false}, {"ABCDE", "ABCD", false},
        {"WXYZ", "????", true}, {"abcd", "ABCD", false}, {"ABC", "ABC?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.subType);
        CProcessCodeManager manager;
        const auto names = Assemble(manager, Component("aufx", c.subType),
                                    RootTree(std::string("<SubComponentType>") + c.pattern + "</SubComponentType>",
                                             {"*F"}, kTwoDescriptions));
        EXPECT_EQ(names.size(), c.selected ? 1u : 0u);
    }
    // Any one of several sub-types selects; the type must match exactly.
    const std::string twoTypes = "<SubComponentType>QQQQ</SubComponentType><SubComponentType>EQst</SubComponentType>";
    // Each check gets its own manager, since a shared one would still hold the first result when
    // the second is counted.
    CProcessCodeManager matching;
    EXPECT_EQ(Assemble(matching, Component("aufx", "EQst"), RootTree(twoTypes, {"*F"}, kTwoDescriptions)).size(), 1u);
    CProcessCodeManager otherType;
    EXPECT_EQ(Assemble(otherType, Component("aufX", "EQst"), RootTree(twoTypes, {"*F"}, kTwoDescriptions)).size(), 0u);
}

// The named templates are first read one after another into one base, a later one overwriting an
// earlier one. Each final then starts from a copy of that base, so finals do not affect each
// other.
TEST(CProcessCodeManagerTest, FinalDescriptionsAreReadOnTopOfTheTemplates) {
    const std::string descriptions =
        Description("T1", "<States>1</States><Coefs>1</Coefs><ProcessFunctionName>T1</ProcessFunctionName>") +
        Description("T2", "<Coefs>2</Coefs>") + Description("F1", "<ProcessFunctionName>F1</ProcessFunctionName>") +
        Description("F2", "<States>9</States>") + Description("Yes", "<InternalP>4</InternalP>");
    // In the first row the base has States 1, Coefs 2 and the name T1. F1 changes only the name;
    // F2 changes only States to 9 and so keeps the name T1. In the second row T1 is the later
    // template, so Coefs ends as 1. In the last row F1 is used up as a template, which leaves F2
    // as the single result, with the name F1.
    struct Case {
        std::vector<std::string> ids;
        std::vector<std::string> names;
        std::vector<uint32_t> states;
        std::vector<uint32_t> coefs;
    } cases[] = {
        {{"T1", "T2", "*F1", "*F2"}, {"F1", "T1"}, {1, 9}, {2, 2}},
        // Finals in the order of their ids; templates whatever their place among them.
        {{"*F2", "T2", "*F1", "T1"}, {"T1", "F1"}, {9, 1}, {1, 1}},
        // "final" "Yes" is a template, not a final.
        {{"T2", "*F1"}, {"F1"}, {0}, {2}},
        // A description moves once, to the first id naming it; an id naming nothing selects nothing.
        {{"F1", "*F1", "*None", "*F2"}, {"F1"}, {9}, {0}},
    };
    for (const Case& c : cases) {
        std::string root = RootTree("<SubComponentType>EQst</SubComponentType>", c.ids, descriptions);
        // RootTree can write only the lower-case "yes", so the other spelling is put in by hand
        // ahead of the first id. The row is recognised by its position, so a new row above it
        // means changing this index and the one below.
        if (&c == &cases[2]) {
            const std::string yes = "<ProcessCodeDescriptionID final=\"Yes\">Yes</ProcessCodeDescriptionID>";
            root.insert(root.find("<ProcessCodeDescriptionID"), yes);
        }
        SCOPED_TRACE(root);
        CProcessCodeManager manager;
        EXPECT_EQ(Assemble(manager, Component("aufx", "EQst"), root), c.names);
        // Stops the test here if the sizes differ, as the loop below indexes the list by the
        // expected size.
        ASSERT_EQ(manager.GetDescriptions().size(), c.states.size());
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            EXPECT_EQ(manager.GetDescriptions()[i].States, c.states[i]);
            EXPECT_EQ(manager.GetDescriptions()[i].Coefs, c.coefs[i]);
        }
        // The value 4 comes from the description named "Yes", which proves that it was merged as a
        // template and not just ignored.
        if (&c == &cases[2]) EXPECT_EQ(manager.GetDescriptions()[0].InternalP, 4u);
    }
}

TEST(CProcessCodeManagerTest, TheDefaultTreeComesFirstAndAnInvalidRootSelectsNothing) {
    const std::string defaults =
        "<ProcessXML><SubComponent><SubComponentType>EQst</SubComponentType><ProcessCodeMatch><thng>aufx</thng>"
        "<ProcessCodeDescriptionID final=\"yes\">D</ProcessCodeDescriptionID></ProcessCodeMatch></SubComponent>" +
        Description("F", "<ProcessFunctionName>FromDefault</ProcessFunctionName>") +
        Description("D", "<ProcessFunctionName>D</ProcessFunctionName>") + "</ProcessXML>";
    CProcessCodeManager manager;
    // The ids of both trees are looked up among the descriptions of both. D is named first, by the
    // default tree. The root's F then matches two descriptions, and the one from the default tree
    // comes first.
    EXPECT_EQ(Assemble(manager, Component("aufx", "EQst"),
                       RootTree("<SubComponentType>EQst</SubComponentType>", {"*F"}, kTwoDescriptions), defaults),
              (std::vector<std::string>{"D", "FromDefault", "Final"})); // an id moves every description it names
    // An invalid root changes nothing; an invalid default tree is passed over.
    XML::CXMLElement invalid;
    XML::CXMLElement defaultTree = ParsedXML(defaults);
    // Even a valid default tree adds nothing without a valid root, and the call still answers 0.
    // The three names from before remain.
    EXPECT_EQ(manager.ReadProcCodeDescForComponentFromXMLTrees(Component("aufx", "EQst"), defaultTree, invalid), 0);
    EXPECT_EQ(manager.GetDescriptions().size(), 3u);
    XML::CXMLElement root = ParsedXML(RootTree("<SubComponentType>EQst</SubComponentType>", {"*F"}, kTwoDescriptions));
    // The root works alone here and adds one more "Final", the fourth entry.
    EXPECT_EQ(manager.ReadProcCodeDescForComponentFromXMLTrees(Component("aufx", "EQst"), invalid, root), 0);
    EXPECT_EQ(NamesOf(manager), (std::vector<std::string>{"D", "FromDefault", "Final", "Final"}));
}

// The placeholder is replaced only when it is the whole text, optionally with a minus sign, and in
// this exact case. Other text goes through ordinary number reading, which takes leading digits:
// "1ResBase" gives 1 and "ResBase1" gives 0. A negative base with the minus sign turns positive,
// so -5 gives 5.
TEST(CProcessCodeManagerTest, ResBasePlaceholdersAreReplacedExactly) {
    struct Case {
        int16_t resBase;
        const char* text;
        int16_t resID;
    } cases[] = {
        {1000, "ResBase", 1000}, {1000, "-ResBase", -1000}, {1000, "ResBase1", 0}, {1000, "1ResBase", 1}, {1000, "resbase", 0},
        {-5, "-ResBase", 5}, {0, "ResBase", 0}, {1000, "17", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CProcessCodeManager manager;
        // The base is used while the XML is read, so it has to be set first.
        manager.SetResBase(c.resBase);
        Assemble(manager, Component("aufx", "EQst"),
                 RootTree("<SubComponentType>EQst</SubComponentType>", {"*F"},
                          Description("F", std::string("<resID>") + c.text + "</resID>")));
        ASSERT_EQ(manager.GetDescriptions().size(), 1u);
        EXPECT_EQ(manager.GetDescriptions()[0].resID, c.resID);
    }
}

// Gives each test its own copy of the resource bundle, so a test may delete files from it without
// touching the fixtures. The order is: start the resource manager, copy the bundle, let the test
// call Open, then close and shut down.
class CProcessCodeManagerResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RM::Init(0, "Tests"), 0);
        bundle_ = home_.path() / "ProcessCode.bundle";
        std::filesystem::copy(tonaro::testing::fixturesDir() / "ProcessCode", bundle_,
                              std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        // The container is closed before the resource manager that opened it is shut down. The
        // pointer is still null when a test ends without having opened the bundle.
        if (container_ != nullptr) RM::CloseResContainer(container_);
        RM::Dispose();
    }
    // Kept out of SetUp so that a test can change the files on disk before the container is
    // opened.
    void Open() { ASSERT_EQ(RM::OpenResContainer(FM::ZCStPath(bundle_.c_str()), 0, container_, 0), 0); }

    // Declared ahead of bundle_, which is a path inside it.
    tonaro::testing::TempHome home_;
    std::filesystem::path bundle_;
    ZTResContainerType* container_ = nullptr;
};

TEST_F(CProcessCodeManagerResourcesTest, BothProcessXMLResourcesAreReadWithoutOtherSystemsElements) {
    Open();
    // Built after Open, because it needs the container. As a local of the test it is destroyed
    // before TearDown closes the container.
    RM::ZCResContainerUser user(container_);
    CProcessCodeManager manager;
    manager.SetResBase(1000);
    const QuarviComponentInfo component = Component("aufx", "EQst");
    ASSERT_EQ(manager.ReadProcCodeDescForComponent(component, user), 0);
    ASSERT_EQ(NamesOf(manager), (std::vector<std::string>{"EqMono", "EqStereo"}));
    const CProcCodeDesc& mono = manager.GetDescriptions()[0];
    const CProcCodeDesc& stereo = manager.GetDescriptions()[1];
    EXPECT_EQ(mono.resType, ZCFourCC("DSPc")); // from the template of the default tree
    EXPECT_EQ(mono.States, 8u);
    EXPECT_EQ(mono.resID, 1000);
    EXPECT_EQ(stereo.resID, -1000);
    EXPECT_EQ(stereo.NumInputs, 2u);
    EXPECT_TRUE(stereo.ExternBuffs.empty());
    // The template's "750" entry was for another system only.
    EXPECT_EQ(std::vector<int32_t>(mono.CycleCounts.begin(), mono.CycleCounts.end()), std::vector<int32_t>{1000});
    // A successful read also stores the component, which the generated external memory names are
    // made from.
    EXPECT_EQ(manager.GetComponent().componentSubType, ZCFourCC("EQst"));
    // Reading again appends; the shared resource trees are left as they were.
    ASSERT_EQ(manager.ReadProcCodeDescForComponent(component, user), 0);
    EXPECT_EQ(manager.GetDescriptions().size(), 4u);
}

// Both resources are needed before anything is changed: with one of them gone, neither the
// descriptions nor the stored component may differ from before.
TEST_F(CProcessCodeManagerResourcesTest, AMissingResourceAnswersItsErrorAndChangesNothing) {
    std::filesystem::remove(bundle_ / "TheResources" / "ProcessXML" / "1001.xml");
    Open();
    RM::ZCResContainerUser user(container_);
    // Starts with one description so that a failed read which cleared the list would be noticed.
    CProcessCodeManager manager = ManagerOf({Desc(2, {5}, "Kept")});
    EXPECT_NE(manager.ReadProcCodeDescForComponent(Component("aufx", "EQst"), user), 0);
    EXPECT_EQ(NamesOf(manager), std::vector<std::string>{"Kept"});
    EXPECT_EQ(manager.GetComponent().componentType, ZCFourCC::kUnknownCode);
    // This file is removed while the container is already open, so either of the two "not found"
    // errors is accepted.
    std::filesystem::remove(bundle_ / "TheResources" / "ProcessXML" / "1000.xml");
    const int missing = manager.ReadProcCodeDescForComponent(Component("aufx", "EQst"), user);
    EXPECT_TRUE(missing == eRMResNotFound || missing == eFMFileNotFound) << missing;
    EXPECT_EQ(manager.GetDescriptions().size(), 1u);
}

// With no description to ask, the outputs are left alone. A single description behaves
// differently: asked for another family, it sets the cycle count to -1.
TEST(CProcessCodeManagerTest, AManagerWithoutDescriptionsFindsNothing) {
    const CProcessCodeManager manager;
    SProcessorSpec spec(1, 1);
    SDSPReqRes record;
    record.cycleCount = 77;
    EXPECT_FALSE(manager.FindWeakestProcessor(spec));
    EXPECT_FALSE(manager.CanRunOnSpecificProcessor(SProcessorSpec(2, 0), spec));
    EXPECT_FALSE(manager.GetDSPReqResForSpecificProcessor(SProcessorSpec(2, 0), record));
    EXPECT_EQ(spec, SProcessorSpec(1, 1));
    EXPECT_EQ(record.cycleCount, 77);
}

// In the first row both descriptions are PPC, with lowest models 3 and 1, and 1 wins. In the
// second, the x86 description in the middle cancels model 2, and the search goes on with the PPC
// description after it, giving model 4. In the third nothing follows the change of family, so the
// answer is false and the start value (1, 1) stays.
TEST(CProcessCodeManagerTest, TheWeakestProcessorIsFoundWithinOneFamily) {
    struct Case {
        std::vector<CProcCodeDesc> descriptions;
        bool answer;
        SProcessorSpec expected;
    } cases[] = {
        {{Desc(2, {-1, -1, -1, 7, -1, 9}), Desc(2, {-1, 4})}, true, {2, 1}},
        {{Desc(2, {-1, -1, 3}), Desc(3, {1}), Desc(2, {-1, -1, -1, -1, 2})}, true, {2, 4}},
        {{Desc(2, {-1, -1, 3}), Desc(3, {1})}, false, {1, 1}},
        {{Desc(2, {}), Desc(3, {-1, 2})}, true, {3, 1}}, // a description without a model is passed over
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        SProcessorSpec spec(1, 1);
        EXPECT_EQ(ManagerOf(cases[i].descriptions).FindWeakestProcessor(spec), cases[i].answer);
        EXPECT_EQ(spec, cases[i].expected);
    }
}

// The two queries choose differently. The search prefers a description that has the requested
// model itself, wherever it stands. The requirements come from the first description that can run
// at all, even if it does so through Generic.
TEST(CProcessCodeManagerTest, AnExactModelWinsTheSearchButNotTheRequirements) {
    CProcCodeDesc generic = Desc(2, {300}, "Generic");
    generic.States = 1;
    CProcCodeDesc model6 = Desc(2, {-1, -1, -1, -1, -1, -1, 60}, "Model6");
    model6.States = 6;
    // The order matters: Generic comes first, so asking for (2, 6) finds (2, 6) in the search,
    // while the record gets States 1 and 300 cycles from the first description.
    const CProcessCodeManager manager = ManagerOf({generic, model6});
    struct Case {
        SProcessorSpec requested;
        bool answer;
        SProcessorSpec found;
        uint32_t states;
        int32_t cycles;
    } cases[] = {
        {{2, 6}, true, {2, 6}, 1, 300},
        {{2, 3}, true, {2, 0}, 1, 300},
        {{3, 6}, false, {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested.specific);
        SProcessorSpec found(0, 0);
        EXPECT_EQ(manager.CanRunOnSpecificProcessor(c.requested, found), c.answer);
        EXPECT_EQ(found, c.found);
        SDSPReqRes record;
        EXPECT_EQ(manager.GetDSPReqResForSpecificProcessor(c.requested, record), c.answer);
        // States arrives as internalX. For the x86 request no description fits, and the record
        // keeps its default zeros.
        EXPECT_EQ(record.internalX, c.states);
        EXPECT_EQ(record.cycleCount, c.cycles);
    }
    // Only the last fallback is left when no description has the exact model.
    const CProcessCodeManager fallbacks = ManagerOf({Desc(2, {-1, 5}), Desc(2, {8})});
    SProcessorSpec found;
    EXPECT_TRUE(fallbacks.CanRunOnSpecificProcessor(SProcessorSpec(2, 3), found));
    EXPECT_EQ(found, SProcessorSpec(2, 0));
}

// FixCodeNum matches resID and writes InternalP; FixIdleCodeNum matches IdleCodeResID and writes
// IdleInternalP. Number 5 is used as both kinds of id here, to show that the two matches do not
// mix.
TEST(CProcessCodeManagerTest, CodeNumbersAreFixedByResourceID) {
    std::vector<CProcCodeDesc> descriptions(3);
    descriptions[0].resID = 5;
    descriptions[0].IdleCodeResID = 8;
    descriptions[1].resID = -2;
    descriptions[1].IdleCodeResID = 5;
    descriptions[2].resID = 5;
    CProcessCodeManager manager = ManagerOf(descriptions);
    // Two descriptions have resID 5, and both get 111, not just the first.
    manager.FixCodeNum(5, 111);
    manager.FixIdleCodeNum(5, 222);
    // The field is unsigned, so -1 is stored as 0xFFFFFFFF.
    manager.FixCodeNum(-2, -1);
    const auto& fixed = manager.GetDescriptions();
    EXPECT_EQ(fixed[0].InternalP, 111u);
    EXPECT_EQ(fixed[2].InternalP, 111u);
    EXPECT_EQ(fixed[1].InternalP, 0xFFFFFFFFu);
    EXPECT_EQ(fixed[1].IdleInternalP, 222u);
    // The idle id of this description is 8, so the call for 5 passed it by.
    EXPECT_EQ(fixed[0].IdleInternalP, 0u);
}

// A generated name is added to the end of the caller's string, while a stored name replaces its
// contents. Callers that want a generated name alone have to pass an empty string.
TEST_F(CProcessCodeManagerResourcesTest, ExternalMemoryNamesAreStoredOrMadeFromTheComponent) {
    Open();
    RM::ZCResContainerUser user(container_);
    CProcessCodeManager manager;
    ZCFixedString<63> out("x:");
    manager.GetExternalMemoryName(2, out);
    // No component has been read yet, so both codes show as question marks.
    EXPECT_STREQ(out.c_str(), "x:vExtMem_????_????_2");
    ASSERT_EQ(manager.ReadProcCodeDescForComponent(Component("ABCD", "WXYZ"), user), 0);
    manager.SetExternalMemoryName(7, "Delay line");
    // A second name for the same index replaces the first.
    manager.SetExternalMemoryName(7, "Delay lines");
    // A null name is stored as an empty one. It still counts as stored: index 8 gives an empty
    // string and no generated name.
    manager.SetExternalMemoryName(8, nullptr);
    manager.SetExternalMemoryName(9, std::string(1100, 'n').c_str());
    struct Case {
        uint64_t index;
        const char* before;
        std::string expected;
    } cases[] = {
        {3, "", "vExtMem_ABCD_WXYZ_3"},
        {3, "pre ", "pre vExtMem_ABCD_WXYZ_3"},
        {18446744073709551615ull, "", "vExtMem_ABCD_WXYZ_18446744073709551615"},
        {7, "anything", "Delay lines"},
        {8, "anything", ""},
    };
    for (const Case& c : cases) {
        ZCFixedString<1023> name(c.before);
        manager.GetExternalMemoryName(c.index, name);
        EXPECT_EQ(name.c_str(), c.expected);
    }
    ZCFixedString<1023> longName;
    manager.GetExternalMemoryName(9, longName);
    // Of the 1100 characters set, 1023 arrive, as many as this string can hold.
    EXPECT_EQ(longName.size(), 1023u);
    ZCFixedString<10> small;
    manager.GetExternalMemoryName(3, small);
    // The text is cut to the 10 characters that fit: the 8 of "vExtMem_" and the first 2 of the
    // type.
    EXPECT_STREQ(small.c_str(), "vExtMem_AB");
}

// The stored component and the external memory names belong to one manager and do not travel with
// a copy. Equality ignores them too, which is why the copy compares equal although it makes
// different names.
TEST_F(CProcessCodeManagerResourcesTest, CopiesCarryDescriptionsAndResBaseOnly) {
    Open();
    RM::ZCResContainerUser user(container_);
    CProcessCodeManager manager;
    manager.SetResBase(1000);
    ASSERT_EQ(manager.ReadProcCodeDescForComponent(Component("aufx", "EQst"), user), 0);
    manager.SetExternalMemoryName(1, "named");

    const CProcessCodeManager copy(manager);
    EXPECT_TRUE(copy == manager);
    EXPECT_EQ(copy.GetComponent().componentType, ZCFourCC::kUnknownCode);
    ZCFixedString<63> name;
    copy.GetExternalMemoryName(1, name);
    EXPECT_STREQ(name.c_str(), "vExtMem_????_????_1");

    CProcessCodeManager assigned = ManagerOf({Desc(3, {1})});
    // Assignment leaves the target's own names in place, so this one must outlast the assignment,
    // and "named" must not appear.
    assigned.SetExternalMemoryName(1, "own");
    assigned = manager;
    EXPECT_TRUE(assigned == manager);
    // Emptied first, because a generated name would be added to the text left from the check
    // above.
    name.clear();
    assigned.GetExternalMemoryName(1, name);
    EXPECT_STREQ(name.c_str(), "own");
    const CProcessCodeManager& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.GetDescriptions().size(), 2u);
    assigned.SetResBase(1);
    // Only the base was changed, so it takes part in the comparison along with the descriptions.
    EXPECT_FALSE(assigned == manager);
}

// The written form is the resource base as the first child, followed by one child for each
// description, here 1 + 2 = 3. Reading it restores the base as well, or the comparison with the
// new manager would fail.
TEST(CProcessCodeManagerTest, TheManagersXMLRoundTripsAndReadingAppends) {
    CProcessCodeManager manager = ManagerOf({Desc(2, {4, -1, 6}, "A"), Desc(3, {0}, "B")});
    manager.SetResBase(-12);
    XML::CXMLElement element("ProcessCodeManager", "");
    EXPECT_EQ(manager.WriteToXML(&element), &element);
    ASSERT_EQ(element.GetSubElements().size(), 3u);
    EXPECT_EQ(ChildrenText(*element.GetSubElements()[0]), "");
    EXPECT_EQ(element.GetSubElements()[0]->GetText(), "-12");
    CProcessCodeManager readBack;
    readBack.ReadFromXML(&element);
    EXPECT_TRUE(readBack == manager);
    // The base is a single value and is set again, while the descriptions are added after the
    // existing ones. To load a manager from scratch, start with a new object.
    readBack.ReadFromXML(&element);
    EXPECT_EQ(NamesOf(readBack), (std::vector<std::string>{"A", "B", "A", "B"}));
}

} // namespace
