// Plug-in calls that never return: a plug-in that crashes in its create call leaves its mark behind
// and is refused at the next insert until chosen again; a start counts as a call until the unit's
// first process call returns, and the mark goes with the plug-in's last unit; a missing library or
// an unreadable description is refused without a mark; a mark whose process id now belongs to
// another process is no longer taken for a running one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/host/PluginStartMarks.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"
#include "tests/hostrel/audiounit/UnitCycle.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

namespace qr = qrQuarviV12_6_0_140;
using tonaro::QuarviAudioUnit;
using tonaro::testing::FourCharCode;

const fs::path kFrameworks = TONARO_TEST_FRAMEWORKS;

qr::PluginStartMarks& Marks() { return qr::PluginStartMarks::shared(); }

platform::AudioComponentDescription Description(const char* subType) {
    return {platform::kAudioUnitType_Effect, FourCharCode(subType), platform::fourCharCode("ksQR"), 0, 0};
}

/** Offers the crashing test plug-in for any framework folder that holds its library. */
int32_t ScanCrashingPlugin(const qr::FM::ZCStPath& path, qr::ZCQuarviComponentInfoList& out) {
    const fs::path folder(path.c_str());
    if (!fs::exists(folder / "TestPassCrash")) return -1012;
    qr::QuarviComponentInfo info;
    info.componentType = qr::ZCFourCC("aufx");
    info.componentSubType = qr::ZCFourCC("TPCR");
    info.shortName = "TestPassCrash";
    info.pluginFilePath = qr::FM::ZCStPath(folder.c_str());
    info.compProcCodeDesc.NumInputs = 2;
    info.compProcCodeDesc.NumOutputs = 2;
    out.Add(info);
    return 0;
}

/** Keeps the process's marks in a folder of the test's own. */
class MarksFolder {
public:
    MarksFolder() : previous_(Marks().folder()) { Marks().setFolder(home_.path() / "Library" / "Plug-in starts"); }
    ~MarksFolder() { Marks().setFolder(previous_); }

private:
    tonaro::testing::TempHome home_;
    fs::path previous_;
};

class CrashingPluginStart : public ::testing::Test {
protected:
    void SetUp() override {
        tonaro::testing::WriteShellBundle(
            bundle(), {{"TPCR", fields(kFrameworks / "TestPassCrash.framework")},
                       {"TPGO", fields(kFrameworks / "TestPassGone.framework")}});
        QuarviAudioUnit::SetShellBundlePath(bundle());
        QuarviAudioUnit::SetComponentScanner(&ScanCrashingPlugin);
    }
    void TearDown() override {
        QuarviAudioUnit::SetShellBundlePath({});
        QuarviAudioUnit::SetComponentScanner(nullptr);
    }
    fs::path bundle() const { return home_.path() / "Hostrel-AUv3-AUX.framework"; }
    std::map<std::string, std::string> fields(const fs::path& framework) const {
        return {{"ThangName", framework.stem().string()},
                {"PluginFile", fs::relative(framework, bundle()).string()},
                {"NumInputs", "2"},
                {"NumOutputs", "2"}};
    }

    tonaro::testing::TempHome home_;
    MarksFolder marks_;
};

TEST_F(CrashingPluginStart, ItIsRefusedAtTheNextInsertUntilChosenAgain) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const uint32_t subType = FourCharCode("TPCR");
    ASSERT_FALSE(Marks().isMarked(subType));
    EXPECT_DEATH(QuarviAudioUnit::create(Description("TPCR")), "");
    EXPECT_TRUE(Marks().isMarked(subType)) << "the mark of the crashed start survives it in " << Marks().folder();
    EXPECT_EQ(Marks().markedName(subType), "TestPassCrash");

    platform::OSStatus error = 0;
    EXPECT_EQ(QuarviAudioUnit::create(Description("TPCR"), &error), nullptr);
    EXPECT_EQ(error, QuarviAudioUnit::kRefusedAfterFailedStart);
    EXPECT_TRUE(Marks().isMarked(subType)) << "a refusal keeps the mark";

    // Chosen again by the user, it is tried again.
    Marks().clear(subType);
    EXPECT_FALSE(Marks().isMarked(subType));
    EXPECT_DEATH(QuarviAudioUnit::create(Description("TPCR")), "");
    EXPECT_TRUE(Marks().isMarked(subType));
}

TEST_F(CrashingPluginStart, RefusedStartsLeaveNoMark) {
    struct Case {
        const char* name;
        const char* subType;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"library missing", "TPGO", [] {}},
        {"description truncated", "TPCR",
         [this] {
             std::ofstream(bundle() / "TheResources" / "SubComps" / "TPCR", std::ios::trunc)
                 << "<SubComponent><ThangName>TestPa";
         }},
        {"description missing", "TPCR", [this] { fs::remove(bundle() / "TheResources" / "SubComps" / "TPCR"); }},
    };
    for (const Case& c : cases) {
        c.prepare();
        platform::OSStatus error = 0;
        EXPECT_EQ(QuarviAudioUnit::create(Description(c.subType), &error), nullptr) << c.name;
        EXPECT_EQ(error, QuarviAudioUnit::kInitializationFailed) << c.name;
        EXPECT_FALSE(fs::exists(Marks().markFile(FourCharCode(c.subType)))) << c.name;
    }
}

TEST(PluginStartMarks, AMarkOfARunningProcessIsNoCrashAndOneOfAnEndedProcessIs) {
    MarksFolder folder;
    const uint32_t subType = FourCharCode("MKTS");
    Marks().begin(subType, "Marked");
    Marks().begin(subType, "Marked");
    EXPECT_TRUE(fs::exists(Marks().markFile(subType)));
    EXPECT_FALSE(Marks().isMarked(subType)) << "a start under way in this process";
    Marks().end(subType);
    EXPECT_TRUE(fs::exists(Marks().markFile(subType))) << "the second start is still under way";
    Marks().end(subType);
    EXPECT_FALSE(fs::exists(Marks().markFile(subType)));

    const pid_t child = ::fork();
    if (child == 0) {
        Marks().begin(subType, "Ended");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(Marks().isMarked(subType)) << "left by a process that ended without removing it";
    EXPECT_EQ(Marks().markedName(subType), "Ended");

    // The ended process's id given to another process that runs now (one that started before it).
    {
        std::ifstream in(Marks().markFile(subType), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.replace(0, bytes.find('\n'), std::to_string(::getppid()));
        std::ofstream(Marks().markFile(subType), std::ios::binary | std::ios::trunc) << bytes;
    }
    EXPECT_TRUE(Marks().isMarked(subType)) << "the id now names another process";
    Marks().clear(subType);
    EXPECT_FALSE(Marks().isMarked(subType));
}

using EqwellStartMarks = tonaro::testing::ShellUnitTest;

TEST_F(EqwellStartMarks, TheStartCountsAsACallUntilTheFirstProcessCallAndTheMarkGoesWithTheUnits) {
    GTEST_FLAG_SET(death_test_style, "fast");
    MarksFolder folder;
    const uint32_t subType = FourCharCode("EQAS");
    // Processes that end without removing the mark: one after a process call, one before any.
    EXPECT_EXIT(
        {
            auto unit = running("EQAS");
            tonaro::testing::UnitCycle cycle(*unit, 2, 256, 48000);
            ::_exit(unit && cycle.render() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(Marks().markFile(subType)));
    EXPECT_FALSE(Marks().isMarked(subType)) << "no call was under way after the first process call";
    EXPECT_EXIT(
        {
            auto unit = running("EQAS");
            ::_exit(unit ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(Marks().isMarked(subType)) << "a start ended before its first process call";
    Marks().clear(subType);

    auto unit = running("EQAS");
    ASSERT_NE(unit, nullptr);
    auto idle = make("EQAS");
    ASSERT_NE(idle, nullptr);
    tonaro::testing::UnitCycle cycle(*unit, 2, 256, 48000);
    ASSERT_EQ(cycle.render(), 0);
    const fs::path file = Marks().markFile(subType);
    unit->teardown();
    EXPECT_TRUE(fs::exists(file)) << "the mark went while a unit of the plug-in remains";
    idle->teardown();
    EXPECT_FALSE(fs::exists(file)) << "the mark outlived the plug-in's units";
}

} // namespace
