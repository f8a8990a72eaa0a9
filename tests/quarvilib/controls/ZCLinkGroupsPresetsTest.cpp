// Parameter values and link laws as plug-in specific blocks of a preset: written, passed through
// the preset's XML, and read back equal.
#include "quarvilib/controls/ZCLinkGroupsPresets.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/presets/CPresetInfoXML.h"
#include "quarvilib/params/sCONTROL_PARAM.h"
#include "tests/quarvilib/params/presets/PresetTestSupport.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using Preset::CPresetInfo;
using Preset::LinkLawsConn;

namespace {

class ZCLinkGroupsPresetsTest : public ::testing::Test {
protected:
    // The scale is set before the state is worked out, because RealWorldToState depends on it. The
    // range from -100 to 20000 holds all three values, and none of them is 0, so a value cleared
    // by scramble can be told from a loaded one.
    ZCLinkGroupsPresetsTest() : params(3) {
        const char* names[] = {"Gain", "Frequency", "Q"};
        const double values[] = {-3.25, 1234.5, 0.707};
        for (std::size_t p = 0; p < params.size(); ++p) {
            params[p].m_sName = names[p];
            params[p].SetScaleLin(-100, 20000, 0.0001);
            params[p].dRealWorld[0] = values[p];
            params[p].dState[0] = params[p].RealWorldToState(values[p]);
        }
        // The preset needs an entry for eSetupA before anything is saved, since the saves and
        // look-ups below address that setup.
        preset.presetData.push_back(std::make_unique<Preset::sPresetData>());
        preset.presetData.back()->SetSetup(eSetupA);
    }
    /** The preset written to its XML text and read again. */
    CPresetInfo throughXML() const {
        XML::CXMLElement element("Preset", "");
        // An EXPECT is used because the fatal ASSERT macros can only stand in functions that
        // return void.
        EXPECT_EQ(Preset::WriteToXML_CPresetInfo(preset, element), 0);
        const XML::CXMLElement parsed = tonaro::testing::PresetXML(tonaro::testing::XMLText(element));
        CPresetInfo read;
        Preset::ReadHeadersFromXML_CPresetInfo(parsed, read);
        // The flags go between the headers and the data, so that everything is selected when the
        // data is read.
        read.SetAllLoadFlags(true);
        Preset::ReadDataFromXML_CPresetInfo(parsed, read);
        return read;
    }
    // Clears the values in both forms, so that a load which writes nothing cannot pass as a
    // success.
    void scramble() {
        for (sCONTROL_PARAM& param : params) param.dRealWorld[0] = param.dState[0] = 0;
    }

    tonaro::testing::TempHome home;
    std::vector<sCONTROL_PARAM> params;
    CPresetInfo preset;
};

TEST_F(ZCLinkGroupsPresetsTest, ParameterValuesComeBackEqualThroughThePresetFile) {
    // The table has three parameters, so a count of 99 saves three and still reports success.
    EXPECT_EQ(Preset::SaveParamsToPreset(&preset, params, 99, 4, eSetupA), 0) << "a count beyond the table is limited";
    EXPECT_EQ(Preset::SaveParamsToPreset(&preset, params, 3, 4, eSetupA), 0) << "the block of the tag is reused";
    EXPECT_STREQ(preset.GetPluginSpecificName_Tag(4, eSetupA).c_str(), "Internal Params");
    // Values are stored as real-world text with ten decimals under the parameter's name.
    EXPECT_STREQ(preset.GetPluginSpecificDescriptor_Tag("Frequency", 4, eSetupA).c_str(), "1234.5000000000");
    EXPECT_STREQ(preset.GetPluginSpecificDescriptor_Tag("SlotIndex", 4, eSetupA).c_str(), "0");
    EXPECT_STREQ(preset.GetPluginSpecificDescriptor_Tag("Bypass", 4, eSetupA).c_str(), "true");
    CPresetInfo read = throughXML();
    const std::vector<sCONTROL_PARAM> saved = params;
    scramble();
    const int all[] = {Preset::kAllParamsIndex};
    // The block was saved under tag 4 but is loaded with 0, the number that its SlotIndex
    // descriptor holds.
    EXPECT_EQ(Preset::LoadParamsFromPreset(&read, params, 3, 0, all, eSetupA), 0);
    for (std::size_t p = 0; p < params.size(); ++p) {
        EXPECT_DOUBLE_EQ(params[p].dRealWorld[0], saved[p].dRealWorld[0]) << p;
        // The real-world values must match as doubles, while the states are compared with a small
        // tolerance.
        EXPECT_NEAR(params[p].dState[0], saved[p].dState[0], 1e-6) << p;
        EXPECT_EQ(params[p].ToUpdate, 3);
    }
    // throughXML switched the load flags on, so a false here shows that the flag does not outlast
    // the load and the same data is not marked for loading again.
    EXPECT_FALSE(read.presetData[0]->LoadParams());
}

// An entry of -2 loads the parameters from the start up to the count, and -1 loads none. Otherwise
// the entries are indexes in any order; 7 lies beyond the table and is skipped without stopping
// the 1 after it.
TEST_F(ZCLinkGroupsPresetsTest, ListsChooseTheParametersThatLoad) {
    Preset::SaveParamsToPreset(&preset, params, 3, 0, eSetupA);
    struct Case {
        std::vector<int> indexes;
        unsigned long count;
        std::vector<bool> loaded;
    };
    const Case cases[] = {{{-2}, 3, {true, true, true}},  {{-1}, 3, {false, false, false}},
                          {{2, 0}, 2, {true, false, true}}, {{7, 1}, 2, {false, true, false}},
                          {{-2}, 1, {true, false, false}}};
    for (const Case& c : cases) {
        scramble();
        Preset::LoadParamsFromPreset(&preset, params, c.count, 0, c.indexes.data(), eSetupA);
        for (std::size_t p = 0; p < params.size(); ++p)
            EXPECT_EQ(params[p].dRealWorld[0] != 0, c.loaded[p]) << c.indexes[0] << " " << p;
    }
    scramble();
    // Without a list the count alone decides: two parameters load, and the third keeps the 0 from
    // scramble.
    Preset::LoadAllParamsFromPreset(&preset, params, 2, 0, nullptr, eSetupA);
    EXPECT_DOUBLE_EQ(params[1].dRealWorld[0], 1234.5);
    EXPECT_EQ(params[2].dRealWorld[0], 0);
}

// The readable table is stored under a tag of its own. Unlike SaveParamsToPreset, a second save
// under the same tag is refused and does not reuse the block.
TEST_F(ZCLinkGroupsPresetsTest, TheSpecificTableIsWrittenWholeOrRefused) {
    const int indexes[] = {2, 0};
    EXPECT_EQ(Preset::SaveSpecificParamsToPreset(&preset, params, 0, 6, eSetupA, indexes, 2), 0);
    ZCFixedString<255> text;
    ASSERT_EQ(preset.GetPluginSpecificData_Tag(6, eSetupA, text), 0);
    // The rows follow the order of the indexes, 2 and then 0. Names are padded to seven characters
    // and values have six decimals.
    EXPECT_STREQ(text.c_str(), "\nParams size: 2\n\t\t{\tQ      , 0.707000,\t}\t,\n\t\t{\tGain   , -3.250000,\t}\t,\n");
    EXPECT_EQ(Preset::SaveSpecificParamsToPreset(&preset, params, 0, 6, eSetupA, indexes, 2),
              eDuplicatePluginSpecificTag);
    // A list that selects nothing is reported as an error, so no table is stored for it.
    const int none[] = {-1};
    EXPECT_EQ(Preset::SaveSpecificParamsToPreset(&preset, params, 0, 7, eSetupA, none, 1), ePresetInfoNotFound);

    params[0].m_sName = std::string(120, 'n').c_str();
    // A thousand rows with a name of 120 characters each need more than 120000 characters, which
    // is far beyond what the buffer takes.
    std::vector<int> many(1000, 0);
    EXPECT_EQ(Preset::SaveSpecificParamsToPreset(&preset, params, 0, 8, eSetupA, many.data(), many.size()),
              eBuffSizeToSmall)
        << "a table beyond the buffer";
    EXPECT_EQ(preset.FindPluginSpecific_Tag(8, eSetupA), nullptr) << "no cut table is stored";
}

TEST_F(ZCLinkGroupsPresetsTest, LinkLawsComeBackEqualThroughThePresetFile) {
    const std::vector<LinkLawsConn> laws = {{0, 1, {0, 500, 1000}, {1000, 400, 0}}, {2, 0, {10}, {20}}};
    EXPECT_EQ(Preset::SaveLinklawToPreset(&preset, 0, eSetupA, laws), 0);
    // The count covers both sides of the law: three source states and three target states make 6.
    EXPECT_STREQ(preset.GetPluginSpecificDescriptor_Tag("NumPoints", 0, eSetupA).c_str(), "6");
    EXPECT_STREQ(preset.GetPluginSpecificDescriptor_Tag("SlotIndex", 1, eSetupA).c_str(), "1");
    CPresetInfo read = throughXML();
    std::vector<LinkLawsConn> loaded;
    EXPECT_EQ(Preset::LoadLinklawFromPreset(&read, 0, eSetupA, loaded), 0);
    // Each load appends to the vector, so two calls rebuild the whole list in order. A caller who
    // wants only one law has to start with an empty vector.
    EXPECT_EQ(Preset::LoadLinklawFromPreset(&read, 1, eSetupA, loaded), 0);
    EXPECT_EQ(loaded, laws);
    EXPECT_EQ(Preset::SaveLinklawToPreset(&preset, 5, eSetupA, {}), 0) << "no laws";
}

TEST_F(ZCLinkGroupsPresetsTest, StoredLawsOfOtherSizesAndOtherBlocks) {
    Preset::SaveParamsToPreset(&preset, params, 3, 0, eSetupA);
    std::vector<LinkLawsConn> loaded;
    // The block found here holds parameters. It is passed over with a result of 0, so success
    // alone does not mean that a law was added.
    EXPECT_EQ(Preset::LoadLinklawFromPreset(&preset, 0, eSetupA, loaded), 0);
    EXPECT_TRUE(loaded.empty()) << "not a law";

    const double points[] = {1, 2, 3, 4, 5};
    // The block is put together by hand, since a law saved with equal sides always has an even
    // number of points.
    preset.AddPluginSpecifcData(points, sizeof points, "Source/Target States", 1, Preset::eBufferDouble, eSetupA,
                                Preset::eEndianityNone);
    preset.AddPluginSpecifcDescriptor_Tag(1, "NumPoints", "5", eSetupA);
    EXPECT_EQ(Preset::LoadLinklawFromPreset(&preset, 1, eSetupA, loaded), 0);
    ASSERT_EQ(loaded.size(), 1u);
    // Half of 5 points, rounded down, is 2 for each side: 1 and 2 are sources, 3 and 4 are
    // targets, and the fifth value is dropped.
    EXPECT_EQ(loaded[0].sourceStates, (std::vector<double>{1, 2}));
    EXPECT_EQ(loaded[0].targetStates, (std::vector<double>{3, 4}));

    preset.AddPluginSpecifcData(points, sizeof points, "Source/Target States", 2, Preset::eBufferDouble, eSetupA,
                                Preset::eEndianityNone);
    // The descriptor announces 2 points while five are stored, so the data does not fit the space
    // made for it and the load reports an error.
    preset.AddPluginSpecifcDescriptor_Tag(2, "NumPoints", "2", eSetupA);
    EXPECT_EQ(Preset::LoadLinklawFromPreset(&preset, 2, eSetupA, loaded), eBuffSizeToSmall);
    ASSERT_EQ(loaded.size(), 2u) << "appended in any case";
    // Two announced points make one per side, and it holds 0 because the data was not copied.
    // Callers must look at the result, not at the size of the vector.
    EXPECT_EQ(loaded[1].sourceStates, (std::vector<double>{0}));
}

} // namespace
