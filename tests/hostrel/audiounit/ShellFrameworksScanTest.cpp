// The shell's plug-in list over a private frameworks folder as the build lays it out: the shell's
// bundle beside the equaliser's, scanned with the shell's own scan filter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hostrel/audiounit/AudioUnitViewController.h"
#include "hostrel/audiounit/Hostrel_AUv3_AUX.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "tests/hostrel/audiounit/ShellFrameworks.h"

namespace {

namespace fs = std::filesystem;
using tonaro::Hostrel_AUv3_AUX;
using tonaro::QuarviAudioUnit;
using tonaro::testing::FourCharCode;
using tonaro::testing::kBuiltFrameworks;
using tonaro::testing::ShellFrameworks;

TEST_F(ShellFrameworks, TheShellListsTheEqualisersStereoTypesAndEachMakesARunningUnit) {
    // Looks in the built folder rather than the copy, so a filter missing from the build shows
    // here and not as an empty list later.
    ASSERT_TRUE(fs::is_regular_file(kBuiltFrameworks / QuarviAudioUnit::kShellBundleName / "TheResources" /
                                    "ScanFilter" / "1001.xml"));
    // Built only after SetUp has pointed the shell at the private copy, which is the folder it has
    // to scan.
    Hostrel_AUv3_AUX list;
    // In the scanner's order: by name, then by sub-type.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"EQ1S", "Quarvi: Eqwell 1 Stereo"}, {"EQAS", "Quarvi: Eqwell 10 Stereo"}, {"EQ2S", "Quarvi: Eqwell 2 Stereo"},
        {"EQ3S", "Quarvi: Eqwell 3 Stereo"}, {"EQ4S", "Quarvi: Eqwell 4 Stereo"}, {"EQ6S", "Quarvi: Eqwell 6 Stereo"},
        {"EQ8S", "Quarvi: Eqwell 8 Stereo"}};
    // Stops the test before the loop can ask for a type that is not there. The exact count also
    // keeps out mono types such as EQ4M. Names sort as text, which puts "Eqwell 10" between
    // "Eqwell 1" and "Eqwell 2".
    ASSERT_EQ(list.getPluginTypeCount(), expected.size());
    for (uint32_t type = 0; type < expected.size(); ++type) {
        const auto& [subType, name] = expected[type];
        SCOPED_TRACE(subType);
        EXPECT_EQ(list.getNameOfPluginType(type), name);
        // The expected path lies in the temporary copy, so an icon taken from the built folder
        // would fail.
        EXPECT_EQ(list.getIconFilePathOfPluginType(type), (shell() / "TheResources/AuxIcons/Eqwell.png").string());
        const platform::AudioComponentDescription description = list.getAudioComponentDescriptionOfPluginType(type);
        EXPECT_EQ(description.componentType, platform::kAudioUnitType_Effect);
        // The first character lands in the top byte: "EQ1S" packs to 0x45513153.
        EXPECT_EQ(description.componentSubType, FourCharCode(subType.c_str()));
        EXPECT_EQ(description.componentManufacturer, Hostrel_AUv3_AUX::kManufacturer);
        // The unit finds its component with the shell's filter and the real scanner.
        const int32_t id = list.createPluginInstanceOfType(type);
        // The id is signed and must be checked before the casts below, which would turn -1 into
        // 4294967295.
        ASSERT_GE(id, 0);
        auto unit = std::dynamic_pointer_cast<QuarviAudioUnit>(list.getAUAudioUnitOfPluginId(uint32_t(id)));
        ASSERT_NE(unit, nullptr);
        EXPECT_TRUE(unit->isHostrelInitialized());
        EXPECT_EQ(unit->kernel.m_numInputs, 2);
        // Done in each turn so that instances do not pile up; the local pointer still shares the
        // unit until the turn ends.
        list.deletePluginId(uint32_t(id));
    }
}

struct BrokenFolderCase {
    const char* name;
    // Receives both paths, though each case alters just one of the two bundles.
    std::function<void(const fs::path& scanFilter, const fs::path& equaliser)> change;
};

// Each case gets a fixture of its own, and with it a fresh copy, so one case's damage cannot reach
// the next.
class ShellFrameworksRefusing : public ShellFrameworks, public ::testing::WithParamInterface<BrokenFolderCase> {};

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the same file is opened again for writing, which truncates it.
    in.close();
    const std::size_t at = text.find(from);
    // Text that is absent fails here instead of leaving the folder intact unnoticed. Only the
    // first occurrence is replaced.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
}

TEST_P(ShellFrameworksRefusing, ListsNothingAndMakesNoUnit) {
    // The damage has to be done before the list is constructed and scans the folder.
    GetParam().change(scanFilter(), equaliser());
    Hostrel_AUv3_AUX list;
    EXPECT_EQ(list.getPluginTypeCount(), 0u);
    // A unit asked for directly is refused by its own scan as well.
    platform::OSStatus error = 0;
    // The error starts at 0, so a nonzero value afterwards shows that create reported the refusal
    // itself.
    EXPECT_EQ(QuarviAudioUnit::create(tonaro::testing::EqwellDescription("EQ4S"), &error), nullptr);
    EXPECT_NE(error, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellFrameworksRefusing,
    ::testing::Values(
        BrokenFolderCase{"NoScanFilter", [](const fs::path& filter, const fs::path&) { fs::remove(filter); }},
        BrokenFolderCase{"OtherAffiliation",
                         [](const fs::path& filter, const fs::path&) { Replace(filter, "ksQR", "zzzz"); }},
        BrokenFolderCase{"APIVersionAbove",
                         [](const fs::path& filter, const fs::path&) {
                             Replace(filter, "<Minimal>3.0.0.0</Minimal>", "<Minimal>4.0.0.0</Minimal>");
                         }},
        BrokenFolderCase{"NoPluginDescription",
                         [](const fs::path&, const fs::path& equaliser) {
                             // Here the filter stays whole and the equaliser's own bundle is what
                             // lacks a file.
                             fs::remove(equaliser / "TheResources" / "InfoXML" / "1000.xml");
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
