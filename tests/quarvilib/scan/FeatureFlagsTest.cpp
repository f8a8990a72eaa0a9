#include "quarvilib/scan/ZCFeatureFlagsScanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Paths.h"
#include "quarvilib/scan/QuarviComponentInfo.h"
#include "quarvilib/scan/ScanMessages.h"
#include "quarvilib/scan/TraceScan.h"
#include "tests/support/TempHome.h"

namespace {

using namespace qrQuarviV12_6_0_140;

class FeatureFlagsTest : public ::testing::Test {
protected:
    FeatureFlagsTest() {
        previousSink_ = ZSC::SetMessageSink([this](std::string_view text) { messages_ += text; });
    }
    ~FeatureFlagsTest() override { ZSC::SetMessageSink(previousSink_); }

    std::filesystem::path flagsFile() const { return platform::libraryFolder() / "FeatureFlags.yaml"; }
    void writeFlags(const std::string& text) const { std::ofstream(flagsFile()) << text; }

    tonaro::testing::TempHome home_;
    ZSC::MessageSink previousSink_;
    std::string messages_;
};

TEST_F(FeatureFlagsTest, WithoutAFileEveryQueryAnswersItsDefaultAndTheFolderIsMade) {
    std::filesystem::remove_all(platform::libraryFolder());
    ZCFeatureFlagsScanner flags;
    EXPECT_TRUE(flags.IsFeatureFlagEnabled("ScanLabFolder", true));
    EXPECT_FALSE(flags.IsFeatureFlagEnabled("ScanLabFolder", false));
    EXPECT_TRUE(std::filesystem::is_directory(platform::libraryFolder()));
    EXPECT_FALSE(std::filesystem::exists(flagsFile()));
}

TEST_F(FeatureFlagsTest, ValuesReadAsOnOffOrTheDefault) {
    struct Case {
        const char* value;
        bool whenDefaultOff;
        bool whenDefaultOn;
    };
    const Case cases[] = {
        {"yes", true, true},   {"TRUE", true, true},    {"On", true, true},  {"no", false, false},
        {"False", false, false}, {"OFF", false, false}, {"1", false, true},  {"enabled", false, true},
        {"\"\"", false, true},
    };
    for (const Case& c : cases) {
        writeFlags(std::string("FeatureFlags:\n  ScanLabFolder: ") + c.value + "\n  Other: yes\n");
        ZCFeatureFlagsScanner flags;
        EXPECT_EQ(flags.IsFeatureFlagEnabled("ScanLabFolder", false), c.whenDefaultOff) << c.value;
        EXPECT_EQ(flags.IsFeatureFlagEnabled("ScanLabFolder", true), c.whenDefaultOn) << c.value;
    }
}

TEST_F(FeatureFlagsTest, OtherShapesAndYamlErrorsGiveTheDefaultAndWriteNothing) {
    const char* documents[] = {
        "- FeatureFlags\n- ScanLabFolder\n",
        "FeatureFlags:\n  - ScanLabFolder: yes\n",
        "FeatureFlags:\n  ScanLabFolder:\n    nested: yes\n",
        "FeatureFlags: {ScanLabFolder: yes\n",
        "Other:\n  ScanLabFolder: yes\n",
    };
    for (const char* document : documents) {
        writeFlags(document);
        ZCFeatureFlagsScanner flags;
        EXPECT_FALSE(flags.IsFeatureFlagEnabled("ScanLabFolder", false)) << document;
        EXPECT_TRUE(flags.IsFeatureFlagEnabled("ScanLabFolder", true)) << document;
    }
    EXPECT_EQ(messages_, "");
}

TEST_F(FeatureFlagsTest, AFileMadeAfterTheFirstQueryIsNotSeenByThatReader) {
    ZCFeatureFlagsScanner early;
    EXPECT_FALSE(early.IsFeatureFlagEnabled("ScanLabFolder", false));
    writeFlags("FeatureFlags:\n  ScanLabFolder: yes\n");
    EXPECT_FALSE(early.IsFeatureFlagEnabled("ScanLabFolder", false));
    ZCFeatureFlagsScanner late;
    EXPECT_TRUE(late.IsFeatureFlagEnabled("ScanLabFolder", false));
}

TEST_F(FeatureFlagsTest, GetFeatureValueAnswersTheTextCutAndTheDefaultBeforeResolving) {
    writeFlags("FeatureFlags:\n  Mode: " + std::string(70, 'm') + "\n");
    ZCFeatureFlagsScanner flags;
    EXPECT_EQ(std::string(flags.GetFeatureValue("Mode", "fallback").c_str()), "fallback");
    ASSERT_EQ(flags.SetFeatureFlagFilePath(), 0);
    EXPECT_EQ(std::string(flags.GetFeatureValue("Mode", "fallback").c_str()), std::string(63, 'm'));
    EXPECT_EQ(std::string(flags.GetFeatureValue("Missing", std::string(70, 'd').c_str()).c_str()),
              std::string(63, 'd'));
}

TEST_F(FeatureFlagsTest, UnreadableFileGivesTheDefaultAndOneMessagePerQuery) {
    std::filesystem::create_directories(flagsFile());
    ZCFeatureFlagsScanner flags;
    EXPECT_TRUE(flags.IsFeatureFlagEnabled("ScanLabFolder", true));
    EXPECT_EQ(messages_, "Cannot read the feature flags file " + flagsFile().string() + "\n");
}

TEST_F(FeatureFlagsTest, TraceLevelWritesOneLinePerChange) {
    const uint32_t before = GetTraceScanLevel();
    SetTraceScanLevel(before);
    EXPECT_EQ(messages_, "");
    SetTraceScanLevel(before + 2);
    SetTraceScanLevel(before + 2);
    EXPECT_EQ(GetTraceScanLevel(), before + 2);
    SetTraceScanLevel(before);
    EXPECT_EQ(messages_, "Setting TraceScanLevel from " + std::to_string(before) + " to " + std::to_string(before + 2) +
                             "\nSetting TraceScanLevel from " + std::to_string(before + 2) + " to " +
                             std::to_string(before) + "\n");
}

TEST_F(FeatureFlagsTest, TraceDescriptionNamesCodesAndFileCutAtCapacity) {
    QuarviComponentInfo info;
    info.componentType = MakeFourCC("aufx");
    info.componentSubType = MakeFourCC("EQ4M");
    info.pluginFilePath = FM::ZCStPath("/P/Eqwell.bundle");
    ZCFixedString<63> text;
    CreateDescriptForTraceScan(info, text);
    EXPECT_EQ(std::string(text.c_str()), "aufx/EQ4M, Eqwell.bundle");
    ZCFixedString<12> shortText;
    CreateDescriptForTraceScan(info, shortText);
    EXPECT_EQ(std::string(shortText.c_str()), "aufx/EQ4M, E");
}

} // namespace
