/*
 * Fills the process-wide compatibility list with two records and reads them back through the
 * interface of PluginPresetCompatibility, checking class ids, names, vendor and refused indices.
 * The list is cleared before and after, because other tests in the same process share it.
 */
#include "brimvale/sdk/pluginset/PluginPresetCompatibility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "brimvale/sdk/pluginset/PlugPresetComp.h"
#include "brimvale/sdk/pluginset/PluginSetFactory.h"

using namespace Brimvale::Kmx;

namespace {

TEST(PluginPresetCompatibility, DescribesEachRecordWithTheVendorAndRefusesOtherIndices) {
    presetCompatibilityList().clear();
    const std::u16string longName(70, u'x');
    addPresetCompatibility({Brimvale::FUID(1, 2, 3, 4), u"Standard Compressor", Brimvale::FUID(5, 6, 7, 8), -1});
    addPresetCompatibility({Brimvale::FUID(9, 9, 9, 9), longName, Brimvale::FUID(1, 1, 1, 1), -1});
    auto* compatibility = new PluginPresetCompatibility();
    void* answer = nullptr;
    ASSERT_EQ(compatibility->findInterface(IPluginPresetCompatibility::iid, &answer), Brimvale::kResultOk);
    auto* presets = static_cast<IPluginPresetCompatibility*>(answer);
    EXPECT_EQ(presets->compatibilityCount(), 2);

    PresetCompatibilityInfo info{};
    // A marker that a refused index must leave untouched.
    info.value = 7;
    EXPECT_EQ(presets->compatibilityInfo(2, info), Brimvale::kResultFalse);
    EXPECT_EQ(presets->compatibilityInfo(-1, info), Brimvale::kResultFalse);
    EXPECT_EQ(info.value, 7); // nothing written

    ASSERT_EQ(presets->compatibilityInfo(0, info), Brimvale::kResultOk);
    uint8_t expected[16];
    Brimvale::FUID(5, 6, 7, 8).copyBytesTo(expected);
    EXPECT_EQ(std::memcmp(info.compatibleClassId, expected, 16), 0);
    EXPECT_EQ(std::u16string(info.compatibleName), u"Standard Compressor");
    const std::string vendor = PluginSetFactory::kVendor;
    EXPECT_EQ(std::u16string(info.vendor), std::u16string(vendor.begin(), vendor.end()));
    EXPECT_EQ(info.value, -1);

    ASSERT_EQ(presets->compatibilityInfo(1, info), Brimvale::kResultOk);
    // The name field holds 64 units and a 70-unit name fills it completely, so it has to be read
    // with an explicit length; reading up to a terminator would run past the field.
    EXPECT_EQ(std::u16string(info.compatibleName, 64), longName.substr(0, 64)); // cut, no terminator
    // The pointer obtained from findInterface carries a reference of its own, so two releases are
    // needed.
    presets->release();
    compatibility->release();
    presetCompatibilityList().clear();
}

} // namespace
