// A gain plug-in driven end to end through the test host: the host moves its automation control,
// the chain reaches process memory, and the next processed block has the new level.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "tests/fixtures/GainPlugin.h"
#include "tests/quarvilib/support/TestProcessHost.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::GainPlugin;
using tonaro::testing::TestProcessHost;

namespace {

constexpr std::size_t kBlock = 256;

double RmsDecibels(const std::vector<float>& samples) {
    double sum = 0;
    for (const float sample : samples) sum += double(sample) * sample;
    return 10.0 * std::log10(sum / double(samples.size()));
}

/** State of a gain on the plug-in's -24..24 dB scale. */
double StateOf(double decibels) {
    return (decibels + 24.0) / 48.0 * 1000.0;
}

class GainPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(qr::RM::Init(0, "Tests"), 0);
        const std::filesystem::path bundle = home_.path() / "GainPlugin.bundle";
        std::filesystem::copy(tonaro::testing::fixturesDir() / "GainPlugin", bundle,
                              std::filesystem::copy_options::recursive);
        ASSERT_EQ(qr::RM::OpenResContainer(qr::FM::ZCStPath(bundle.c_str()), 0, container_, 0), 0);
        plugin_ = std::make_unique<GainPlugin>(container_);
        plugin_->FinishCreate();
        auto control = std::make_unique<qr::ZCAutomationControl>(plugin_.get(), "Gain");
        control->AddRegistration(qr::ZCParamRegistrationData(GainPlugin::kGainParam));
        control->ControlFlags().set(qr::ZCBaseControl::Automatable);
        plugin_->AutomationManager().AddNewAutomationControl(std::move(control));
        plugin_->SetSampleRate(48000);
        ASSERT_EQ(plugin_->SetExecCallBack(&TestProcessHost::Callback, host_.RefCon()), 0);
        ASSERT_EQ(plugin_->InitProcessCode(), 0);
        ASSERT_EQ(plugin_->InitData(), 0);
        plugin_->SetProcessActive(true);
        ASSERT_EQ(plugin_->SetControllerValue(0, StateOf(0.0)), 0);
        plugin_->UpdateDSPCoefs(true);
        for (std::size_t n = 0; n < kBlock; ++n) input_[n] = float(0.5 * std::sin(0.05 * double(n)));
    }
    void TearDown() override {
        plugin_->Dispose();
        plugin_.reset();
        qr::RM::CloseResContainer(container_);
        qr::RM::Dispose();
    }
    /** One block through the host's process code; counts what the call allocated and freed. */
    std::vector<float> processBlock(std::size_t& allocations) {
        std::vector<float> output(kBlock, 0.0f);
        {
            tonaro::testing::ThreadAllocationCount counted;
            host_.Render([&](const std::vector<uint8_t>& coefs) { GainPlugin::Process(coefs, input_, output); });
            allocations = counted.total();
        }
        return output;
    }

    tonaro::testing::TempHome home_;
    qr::ZTResContainerType* container_ = nullptr;
    TestProcessHost host_{2, 4};
    std::unique_ptr<GainPlugin> plugin_;
    std::vector<float> input_ = std::vector<float>(kBlock);
};

TEST_F(GainPluginTest, AMovedParameterChangesTheLevelFromTheNextBlockWithoutAllocating) {
    std::size_t allocations = 1;
    const double unity = RmsDecibels(processBlock(allocations)) - RmsDecibels(input_);
    EXPECT_NEAR(unity, 0.0, 1e-4);
    EXPECT_EQ(allocations, 0u);

    double previous = 0.0;
    for (const double decibels : {-6.0, 12.0, -24.0, 3.0}) {
        const std::vector<float> before = processBlock(allocations);
        EXPECT_NEAR(RmsDecibels(before) - RmsDecibels(input_), previous, 1e-3) << decibels;
        ASSERT_EQ(plugin_->SetControllerValue(0, StateOf(decibels)), 0);
        const std::vector<float> after = processBlock(allocations);
        EXPECT_EQ(allocations, 0u) << decibels;
        EXPECT_NEAR(RmsDecibels(after) - RmsDecibels(before), decibels - previous, 1e-3) << decibels;
        EXPECT_NEAR(plugin_->GetParamRealWorld(GainPlugin::kGainParam), decibels, 1e-9);
        previous = decibels;
    }
    EXPECT_EQ(host_.liveBuffers, 0);
}

TEST_F(GainPluginTest, HostValuesOutsideTheScaleAreClampedAndBadControlsRefused) {
    std::size_t allocations = 0;
    ASSERT_EQ(plugin_->SetControllerValue(0, StateOf(-12.0)), 0);
    const std::vector<float> settled = processBlock(allocations);
    EXPECT_NEAR(RmsDecibels(settled) - RmsDecibels(input_), -12.0, 1e-3);
    // A host value outside the scale is clamped to its end.
    ASSERT_EQ(plugin_->SetControllerValue(0, 5000.0), 0);
    EXPECT_NEAR(RmsDecibels(processBlock(allocations)) - RmsDecibels(input_), 24.0, 1e-3);
    EXPECT_EQ(plugin_->SetControllerValue(1, 500.0), qr::ZCAutomationManager::kBadControlIndex);
    EXPECT_EQ(host_.liveBuffers, 0);
}

} // namespace
