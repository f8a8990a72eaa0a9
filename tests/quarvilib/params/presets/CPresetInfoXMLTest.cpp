// The "Preset" element: its written order, the real-world text, the two reading passes and the
// equality tests of presets and their data.
#include <gtest/gtest.h>

#include <string>

#include "platform/Paths.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/presets/CPresetInfoXML.h"
#include "quarvilib/params/presets/PresetXMLHelpers.h"
#include "tests/quarvilib/params/presets/PresetTestSupport.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Preset::CPresetInfo;
using qr::Preset::sPresetData;
using tonaro::testing::PresetXML;
using tonaro::testing::XMLText;

namespace {

std::vector<std::string> childNames(const qr::XML::CXMLElement& element) {
    std::vector<std::string> names;
    for (const auto* child : element.GetSubElements()) names.emplace_back(child->GetName().c_str());
    return names;
}

std::unique_ptr<sPresetData> realWorldData(std::vector<double> values, int32_t setup = qr::eSetupA) {
    auto data = std::make_unique<sPresetData>();
    data->dataType = sPresetData::eRealWorld;
    data->realWorldValues = values;
    data->usage.assign(values.size(), sPresetData::eParamUsed);
    data->numParameters = unsigned(values.size());
    data->setup = setup;
    return data;
}

/** A preset read back from its element with all its data. */
CPresetInfo readBack(const qr::XML::CXMLElement& element) {
    CPresetInfo preset;
    qr::Preset::ReadHeadersFromXML_CPresetInfo(element, preset);
    preset.SetAllLoadFlags(true);
    qr::Preset::ReadDataFromXML_CPresetInfo(element, preset);
    return preset;
}

class PresetElementTest : public ::testing::Test {
protected:
    tonaro::testing::TempHome home_; // feature flags are read from the home
};

TEST_F(PresetElementTest, WrittenInItsOrderAndReadBackTheSame) {
    CPresetInfo preset;
    preset.name = "Bright";
    preset.genericType = qr::ZCFourCC("EQu4");
    preset.group = "Vocals";
    preset.pluginName = "Equaliser";
    preset.pluginVersion = "12.1.0";
    preset.activeSetup = "SETUP_B";
    preset.messageToShell = "hello";
    preset.sideChainActive = 1;
    preset.section = qr::Preset::eHostPresetChunkSection;
    preset.menuSection = qr::Preset::eUserSection;
    preset.presetData.push_back(realWorldData({0.5, 2.0}));
    auto b = std::make_unique<sPresetData>();
    b->setup = qr::eSetupB;
    b->setupName = "Second";
    b->dataType = sPresetData::eStates;
    b->stateValues = {1, 2, 3};
    b->usage.assign(3, sPresetData::eParamUsed);
    b->numParameters = 3;
    b->controls.emplace_back().name = "Gain";
    b->specificXMLData.push_back(new qr::XML::CXMLElement("Mine", "1"));
    b->pluginSpecifics.push_back(std::make_unique<qr::Preset::sPluginSpecific>("ab", 2, "Tag", 5,
                                                                               qr::Preset::eBufferString,
                                                                               qr::Preset::eEndianityNone));
    preset.presetData.push_back(std::move(b));

    qr::XML::CXMLElement element("Preset", "");
    ASSERT_EQ(qr::Preset::WriteToXML_CPresetInfo(preset, element), 0);
    EXPECT_EQ(element.GetAttribString("GenericType"), "EQu4");
    EXPECT_EQ(childNames(element),
              (std::vector<std::string>{"PresetHeader", "MessageToShell", "KMX24SideChainActive", "PresetData", "PresetData"}));
    EXPECT_EQ(childNames(*element.SubElement("PresetHeader")),
              (std::vector<std::string>{"Group", "PluginName", "PluginVersion", "ActiveSetup", "LoadMenuCategory", "ReadOnly"}));
    const auto& second = *element.GetSubElements()[4];
    EXPECT_EQ(childNames(second),
              (std::vector<std::string>{"Parameters", "Controls", "PluginSpecificXMLData", "PluginSpecific"}));
    EXPECT_EQ(second.GetAttribString("Setup"), "SETUP_B");

    const CPresetInfo read = readBack(PresetXML(XMLText(element)));
    EXPECT_STREQ(read.name.c_str(), "Bright");
    EXPECT_EQ(uint32_t(read.genericType), uint32_t(qr::ZCFourCC("EQu4")));
    EXPECT_STREQ(read.messageToShell.c_str(), "hello");
    EXPECT_EQ(read.sideChainActive, 1);
    EXPECT_EQ(read.menuSection, qr::Preset::eUserSection);
    ASSERT_EQ(read.presetData.size(), 2u);
    EXPECT_EQ(read.presetData[0]->realWorldValues, (std::vector<double>{0.5, 2.0}));
    EXPECT_EQ(read.presetData[1]->stateValues, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_STREQ(read.presetData[1]->controls.at(0).name.c_str(), "Gain");
    EXPECT_TRUE(sPresetData::IsSameData(*preset.presetData[1], *read.presetData[1]));
    EXPECT_TRUE(qr::Preset::sPluginSpecific::IsSameData(*preset.presetData[1]->pluginSpecifics[0],
                                                        *read.presetData[1]->pluginSpecifics[0]));
}

TEST_F(PresetElementTest, RealWorldLineRuleAndUsageMarks) {
    std::vector<double> values(25);
    for (size_t i = 0; i < values.size(); ++i) values[i] = double(i);
    auto data = realWorldData(values);
    data->usage[1] = sPresetData::eParamUnused;
    data->usage[2] = sPresetData::eParamReset;
    qr::XML::CXMLElement element("Parameters", "");
    qr::Preset::WriteToXML_sPresetData_RealWorld(*data, element);
    const std::string& text = element.GetText();
    std::vector<size_t> feeds;
    size_t value = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n') ++value;
        if (c == '\n') feeds.push_back(value);
    }
    EXPECT_EQ(feeds, (std::vector<size_t>{10, 19}));
    EXPECT_EQ(value, 25u) << "the last value has its separator too";
    EXPECT_EQ(text.substr(0, 6), "0 * R ");

    tonaro::testing::WriteTextFile(platform::libraryFolder() / "FeatureFlags.yaml", "FeatureFlags:\n  RealWorldPluginState: on\n");
    qr::XML::CXMLElement every("Parameters", "");
    qr::Preset::WriteToXML_sPresetData_RealWorld(*data, every);
    EXPECT_EQ(every.GetText().substr(0, 6), "0 1 2 ") << "flag on: numbers only";
}

TEST_F(PresetElementTest, ParameterTextSplitsMarksAndDecimalCommas) {
    struct Case {
        const char* text;
        int32_t kind;
        std::vector<double> realWorld;
        std::vector<int32_t> states;
        std::vector<sPresetData::EParamPresetUsage> usage;
    } cases[] = {
        {"0.5;*  R\n1,25", sPresetData::eRealWorld, {0.5, 0, 0, 1.25}, {},
         {sPresetData::eParamUsed, sPresetData::eParamUnused, sPresetData::eParamReset, sPresetData::eParamUsed}},
        {"1,5x", sPresetData::eRealWorld, {1.0}, {}, {sPresetData::eParamUsed}},
        {"4 * 7", sPresetData::eStates, {}, {4, 0, 7},
         {sPresetData::eParamUsed, sPresetData::eParamUnused, sPresetData::eParamUsed}},
        {"4 R", sPresetData::eResetData, {}, {}, {sPresetData::eParamUsed, sPresetData::eParamReset}},
    };
    for (const Case& c : cases) {
        sPresetData data;
        data.dataType = c.kind;
        qr::XML::CXMLElement element("Parameters", c.text);
        qr::Preset::ReadFromXML_sPresetData(element, false, data);
        EXPECT_EQ(data.realWorldValues, c.realWorld) << c.text;
        EXPECT_EQ(data.stateValues, c.states) << c.text;
        EXPECT_EQ(data.usage, c.usage) << c.text;
    }
}

TEST_F(PresetElementTest, RealWorldWinsOverStatesAndTypesIgnoreCase) {
    for (const char* order : {"<Parameters Type=\"RealWorld\">1.5</Parameters><Parameters Type=\"States\">7</Parameters>",
                              "<Parameters Type=\"States\">7</Parameters><Parameters Type=\"reALworLD\">1.5</Parameters>"}) {
        const CPresetInfo read = readBack(PresetXML(std::string("<Preset Name=\"P\"><PresetData Setup=\"SETUP_A\">") +
                                                    order + "</PresetData></Preset>"));
        ASSERT_EQ(read.presetData.size(), 1u);
        EXPECT_EQ(read.presetData[0]->dataType, sPresetData::eRealWorld) << order;
        EXPECT_EQ(read.presetData[0]->realWorldValues, std::vector<double>{1.5});
        EXPECT_EQ(read.presetData[0]->numParameters, 1u);
    }
    const CPresetInfo states = readBack(PresetXML("<Preset><PresetData><Parameters>3 4</Parameters></PresetData></Preset>"));
    EXPECT_EQ(states.presetData[0]->dataType, sPresetData::eStates);
    EXPECT_EQ(states.presetData[0]->numParameters, 2u);
}

TEST_F(PresetElementTest, DataWithoutSetupAppliesToEverySetup) {
    const auto element = PresetXML(
        "<Preset Name=\"P\"><PresetData Setup=\"SETUP_A\"/><PresetData Setup=\"SETUP_B\"/>"
        "<PresetData><Parameters Type=\"RealWorld\">1 2</Parameters></PresetData>"
        "<PresetData Setup=\"SETUP_B\"><Parameters Type=\"Reset\"/></PresetData></Preset>");
    CPresetInfo preset;
    qr::Preset::ReadHeadersFromXML_CPresetInfo(element, preset);
    ASSERT_EQ(preset.presetData.size(), 4u) << "the header pass makes one data per element";
    preset.presetData.resize(2);
    preset.SetAllLoadFlags(true);
    qr::Preset::ReadDataFromXML_CPresetInfo(element, preset);
    EXPECT_EQ(preset.presetData[0]->realWorldValues, (std::vector<double>{1, 2}));
    EXPECT_EQ(preset.presetData[0]->dataType, sPresetData::eRealWorld);
    EXPECT_EQ(preset.presetData[1]->dataType, sPresetData::eResetData) << "only setup B was reset";

    CPresetInfo notLoaded;
    qr::Preset::ReadHeadersFromXML_CPresetInfo(element, notLoaded);
    qr::Preset::ReadDataFromXML_CPresetInfo(element, notLoaded);
    EXPECT_TRUE(notLoaded.presetData[0]->realWorldValues.empty()) << "without load flags no values are read";
}

TEST_F(PresetElementTest, OldVersionsReadNumbersTheOldWay) {
    const char* text = "<Preset><PresetHeader><PluginVersion>%s</PluginVersion></PresetHeader>"
                       "<PresetData><Parameters Type=\"RealWorld\">0.1 1e-5</Parameters></PresetData></Preset>";
    for (const char* version : {"10.9.1", "11.0.0", "12.0"}) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, text, version);
        const CPresetInfo read = readBack(PresetXML(buffer));
        const bool old = std::string(version) == "10.9.1";
        EXPECT_EQ(read.IsStringToDoubleObsoleteVersion(), old) << version;
        EXPECT_EQ(read.presetData[0]->realWorldValues[1], old ? qr::ZUAtof_Obsolete("1e-5") : 1e-5) << version;
    }
}

TEST_F(PresetElementTest, SideChainSetupTextsAndTypeAttribute) {
    CPresetInfo unset;
    qr::XML::CXMLElement element("Preset", "");
    qr::Preset::WriteToXML_CPresetInfo(unset, element);
    EXPECT_EQ(element.SubElement("KMX24SideChainActive"), nullptr);
    EXPECT_FALSE(element.AttribExists("GenericType"));
    const CPresetInfo read = readBack(PresetXML("<Preset GenericType=\"abcd,Tst1\"><KMX24SideChainActive/></Preset>"));
    EXPECT_EQ(read.sideChainActive, 1);
    EXPECT_EQ(uint32_t(read.genericType), qr::ZCFourCC::kUnknownCode);

    int32_t setup = 7;
    EXPECT_FALSE(qr::Preset::GetSetupAttrib(PresetXML("<E/>"), "Setup", setup));
    EXPECT_EQ(setup, -1);
    EXPECT_TRUE(qr::Preset::GetSetupAttrib(PresetXML("<E Setup=\"CURRENT\"/>"), "Setup", setup));
    EXPECT_EQ(setup, -1);
    EXPECT_NE(qr::Preset::ReadFromXML_EPluginSetup(PresetXML("<E>odd</E>"), setup), 0);
    EXPECT_EQ(setup, 0);
    EXPECT_EQ(qr::Preset::ReadFromXML_EPluginSetup(PresetXML("<E>SETUP_B</E>"), setup), 0);
    EXPECT_EQ(setup, 1);
}

TEST_F(PresetElementTest, EqualityOfPresetsAndData) {
    CPresetInfo a, b;
    a.name = b.name = "Same";
    EXPECT_TRUE(CPresetInfo::IsSamePreset(a, b, true)) << "no data on either side";
    a.presetData.push_back(realWorldData({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(CPresetInfo::IsSamePreset(a, b, true));
    EXPECT_TRUE(CPresetInfo::IsSamePreset(a, b, false));
    b.presetData.push_back(realWorldData({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(CPresetInfo::IsSamePreset(a, b, true)) << "values compared on the common length";
    a.activeSetup = b.activeSetup = "SETUP_B";
    a.presetData.push_back(realWorldData({5}, qr::eSetupB));
    b.presetData.push_back(realWorldData({6}, qr::eSetupB));
    EXPECT_FALSE(CPresetInfo::IsSamePreset(a, b, true)) << "setup B's data is compared";
    b.group = "Other";
    EXPECT_FALSE(CPresetInfo::IsSamePreset(a, b, false));

    auto x = PresetXML("<E b=\"1\" a=\"2\"/>");
    auto y = PresetXML("<E a=\"2\" b=\"1\"/>");
    EXPECT_FALSE(qr::Preset::CompareXMLTrees(x, y));
    EXPECT_TRUE(qr::Preset::CompareXMLTrees(x, PresetXML("<E b=\"1\" a=\"2\"/>")));

    CPresetInfo separator;
    separator.name = "Same";
    separator.presetFlags = CPresetInfo::kSeparatorFlag;
    EXPECT_FALSE(CPresetInfo::IsSamePresetName(separator, a));
    EXPECT_TRUE(CPresetInfo::IsSamePresetName(a, separator));
}

TEST_F(PresetElementTest, CopiesAreDeepAndTakeOverSwaps) {
    CPresetInfo source;
    source.name = "Src";
    source.messageToShell = "message";
    source.presetData.push_back(realWorldData({1}));
    source.presetData[0]->pluginSpecifics.push_back(std::make_unique<qr::Preset::sPluginSpecific>(
        "x", 1, "T", 1, qr::Preset::eBufferString, qr::Preset::eEndianityNone));
    CPresetInfo copy(source);
    ASSERT_EQ(copy.presetData.size(), 1u);
    EXPECT_NE(copy.presetData[0].get(), source.presetData[0].get());
    EXPECT_NE(copy.presetData[0]->pluginSpecifics[0].get(), source.presetData[0]->pluginSpecifics[0].get());
    EXPECT_STREQ(copy.messageToShell.c_str(), "message");

    CPresetInfo taker;
    taker.messageToShell = "mine";
    taker.TakeOver(copy);
    EXPECT_TRUE(copy.presetData.empty());
    EXPECT_EQ(taker.presetData.size(), 1u);
    EXPECT_STREQ(taker.messageToShell.c_str(), "mine");
    taker.MembersDefaults();
    EXPECT_TRUE(taker.presetData.empty());
    EXPECT_STREQ(taker.messageToShell.c_str(), "mine");
    EXPECT_STREQ(taker.resourceType.c_str(), "Presets");
    EXPECT_STREQ(CPresetInfo::GetPresetSectionName(0), "Factory");
    EXPECT_STREQ(CPresetInfo::GetPresetSectionName(9), "Unknown");
    EXPECT_EQ(CPresetInfo::ConvertCategoryTypeToPresetSection("Cloud"), 8);
    EXPECT_EQ(CPresetInfo::ConvertCategoryTypeToPresetSection("cloud"), 0);
}

TEST_F(PresetElementTest, PluginSpecificLookupsOfASetup) {
    CPresetInfo preset;
    EXPECT_EQ(preset.AddPluginSpecifcData("a", 1, "A", 1, qr::Preset::eBufferString, 0, qr::Preset::eEndianityNone), 0);
    EXPECT_EQ(preset.GetNumPluginSpecificData(0), 0u) << "no data: nothing added";
    preset.presetData.push_back(realWorldData({1}));
    for (const auto& [name, id] : std::vector<std::pair<const char*, int>>{{"Same", 1}, {"Other", 2}, {"Same", 3}})
        ASSERT_EQ(preset.AddPluginSpecifcData("a", 1, name, id, qr::Preset::eBufferString, 0, qr::Preset::eEndianityNone), 0);
    EXPECT_EQ(preset.AddPluginSpecifcData("b", 1, "New", 2, qr::Preset::eBufferString, 0, qr::Preset::eEndianityNone),
              qr::eDuplicatePluginSpecificTag);
    const auto positions = preset.GetPluginSpecificIndexMap(0);
    EXPECT_EQ(positions.at(qr::ZCFixedString<63>("Same")), 2u);
    EXPECT_EQ(positions.at(qr::ZCFixedString<63>("Other")), 1u);
    EXPECT_EQ(preset.FindPluginSpecific_Index(-1, 0), nullptr);
    EXPECT_EQ(preset.SetPluginSpecificMenuItemString_Index(5, "x", 0), qr::ePluginSpecifcNotExisting);
    EXPECT_EQ(preset.AddPluginSpecifcDescriptor_Tag("Other", "Unit", "Hz", 0), 0);
    EXPECT_STREQ(preset.GetPluginSpecificDescriptor_Index("Unit", 1, 0).c_str(), "Hz");
    qr::ZCFixedString<63> text;
    EXPECT_EQ(preset.GetPluginSpecificData_Tag(2, 0, text), 0);
    EXPECT_STREQ(text.c_str(), "a");
    EXPECT_EQ(preset.GetPluginSpecificData_Tag(9, 0, text), qr::ePluginSpecifcNotExisting);
    char small[1];
    EXPECT_EQ(CPresetInfo::GetPluginSpecificData(*preset.FindPluginSpecific_Index(0, 0), small, 0,
                                                 qr::Preset::eEndianityNone),
              qr::eBuffSizeToSmall);
    EXPECT_EQ(preset.RemovePluginSpecificData(0, 0), 0);
    EXPECT_EQ(preset.GetNumPluginSpecificData(0), 2u);
    EXPECT_EQ(preset.RemovePluginSpecificData(7, 0), qr::eDeletePluginSpecifcFailed);
}

} // namespace
