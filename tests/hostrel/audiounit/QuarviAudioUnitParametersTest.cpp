// The shell unit's parameter tree over the real equaliser, whose automatable controls come from a
// GUI description given to its bundle: addresses, identifiers and ranges, host writes reaching
// the plug-in without an echo, and the plug-in's own changes and gestures reaching the tree.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "tests/hostrel/audiounit/EqwellUnitAccess.h"
#include "tests/hostrel/audiounit/ShellFrameworks.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using platform::AUParameterAutomationEventType;
using platform::AURecordedParameterEvent;
using tonaro::AutomationData;
using tonaro::QuarviAudioUnit;
using tonaro::testing::Algorithm;
using tonaro::testing::ParamState;
using tonaro::testing::SetState;

// Control 1 is no automation control; the next automatable one takes address 1.
constexpr const char* kControls =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GUIXML><Control_List>"
    "<cCONTROLLER Name=\"Band.1 Gain\"><Flags><Automatable/></Flags>"
    "<ParameterList><Param Name=\"Band 1 Gain L\"/></ParameterList></cCONTROLLER>"
    "<cCONTROLLER Name=\"Band 1 On\"><ParameterList><Param Name=\"Band 1 On L\"/></ParameterList></cCONTROLLER>"
    "<cCONTROLLER Name=\"Band 1 Type\"><Flags><Automatable/></Flags>"
    "<ParameterList><Param Name=\"Band 1 Type L\"/></ParameterList></cCONTROLLER>"
    "</Control_List></GUIXML>";

constexpr auto kQueueWait = std::chrono::milliseconds(300);

/** What a host-side observer of the tree was told. */
class Recorder {
public:
    platform::AUParameterAutomationObserver observer() {
        return [this](std::span<const AURecordedParameterEvent> events) {
            std::lock_guard guard(lock_);
            events_.insert(events_.end(), events.begin(), events.end());
        };
    }
    std::vector<AURecordedParameterEvent> events() const {
        std::lock_guard guard(lock_);
        return events_;
    }
    /** Waits until `count` events came or the queue had time enough for them. */
    std::vector<AURecordedParameterEvent> after(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (events().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(kQueueWait); // room for anything beyond
        return events();
    }

private:
    mutable std::mutex lock_;
    std::vector<AURecordedParameterEvent> events_;
};

class UnitParameters : public tonaro::testing::ShellFrameworks {
protected:
    void SetUp() override {
        ShellFrameworks::SetUp();
        if (IsSkipped()) return;
        const std::filesystem::path resources = equaliser() / "TheResources";
        std::filesystem::create_directories(resources / "GUIXML");
        std::ofstream(resources / "GUIXML" / "1000.xml") << kControls;
        std::ofstream(resources / "resource_config.yaml", std::ios::app) << "  GUIXML: .xml\n";
        unit = QuarviAudioUnit::create(tonaro::testing::EqwellDescription("EQ2S"));
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(unit->parameterTree(), nullptr);
    }
    platform::AUParameter& parameter(uint64_t address) { return *unit->parameterTree()->parameterWithAddress(address); }

    std::shared_ptr<QuarviAudioUnit> unit;
};

TEST_F(UnitParameters, TheTreeHoldsTheAutomatableControlsWithTheirIdentifiersAndRanges) {
    struct Expected {
        uint64_t address;
        const char* identifier;
        const char* name;
        unsigned long param;
        const char* units;
    };
    const unsigned long type = P::Band(0, 0, P::kType);
    const Expected table[] = {{0, "Band 1 Gain", "Band.1 Gain", P::Band(0, 0, P::kGain), "dB"},
                              {1, "Band 1 Type", "Band 1 Type", type, ""}};
    ASSERT_EQ(unit->parameterTree()->allParameters().size(), std::size(table));
    for (const Expected& e : table) {
        SCOPED_TRACE(e.identifier);
        platform::AUParameter& p = parameter(e.address);
        EXPECT_EQ(p.identifier(), e.identifier);
        EXPECT_EQ(p.displayName(), e.name);
        EXPECT_EQ(p.minValue(), 0.0f);
        EXPECT_EQ(p.unitName(), e.units);
        EXPECT_FLOAT_EQ(p.value(), float(ParamState(*unit, e.param)));
        EXPECT_FALSE(p.stringFromValue(p.value()).empty());
    }
    EXPECT_EQ(parameter(0).maxValue(), 1000.0f); // continuous
    EXPECT_EQ(parameter(1).maxValue(), float(Algorithm(*unit).GetParamNumStates(type) - 1));
    EXPECT_EQ(unit->automationData().vQuarviToAUParamID,
              (std::vector<uint32_t>{0, AutomationData::kNoAUParamID, 1}));
}

TEST_F(UnitParameters, AHostWriteReachesThePluginAndIsNotEchoed) {
    Recorder writer, other;
    platform::AUParameterTree& tree = *unit->parameterTree();
    const auto writerToken = tree.tokenByAddingParameterAutomationObserver(writer.observer());
    const auto otherToken = tree.tokenByAddingParameterAutomationObserver(other.observer());
    parameter(0).setValue(750.0f, writerToken);
    EXPECT_NEAR(ParamState(*unit, P::Band(0, 0, P::kGain)), 750.0, 0.5);
    EXPECT_NEAR(Algorithm(*unit).GetParamRealWorld(P::Band(0, 0, P::kGain)), 9.0, 0.05);
    // The other observer hears the write once; the writer never, and the plug-in sends nothing back.
    const std::vector<AURecordedParameterEvent> heard = other.after(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].value, 750.0f);
    EXPECT_TRUE(writer.events().empty());
    EXPECT_FLOAT_EQ(parameter(0).value(), 750.0f);
    tree.removeParameterObserver(writerToken);
    tree.removeParameterObserver(otherToken);
}

TEST_F(UnitParameters, ThePluginsChangesAndGesturesReachTheTreeInOrder) {
    Recorder host;
    platform::AUParameterTree& tree = *unit->parameterTree();
    const auto token = tree.tokenByAddingParameterAutomationObserver(host.observer());
    const unsigned long gain = P::Band(0, 0, P::kGain);
    const float before = parameter(0).value();
    SetState(*unit, gain, -6.0);
    const double state = ParamState(*unit, gain);
    ASSERT_NE(float(state), before);
    // Touch, the value and release, as the plug-in's own controls send them.
    Algorithm(*unit).NotifyAutomation(gain);
    // A parameter of no automation control moves nothing.
    Algorithm(*unit).NotifyAutomation(P::Band(0, 0, P::kOn));
    const std::vector<AURecordedParameterEvent> heard = host.after(3);
    ASSERT_EQ(heard.size(), 3u);
    const AUParameterAutomationEventType order[] = {AUParameterAutomationEventType::Touch,
                                                    AUParameterAutomationEventType::Value,
                                                    AUParameterAutomationEventType::Release};
    // The touch carries the value the tree knew; the change and the release the new one.
    const float values[] = {before, float(state), float(state)};
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].eventType, order[i]) << i;
        EXPECT_EQ(heard[i].address, 0u);
        EXPECT_FLOAT_EQ(heard[i].value, values[i]) << i;
    }
    EXPECT_FLOAT_EQ(parameter(0).value(), float(state));
    EXPECT_NEAR(ParamState(*unit, gain), state, 1e-9) << "the tree's update was sent back to the plug-in";
    tree.removeParameterObserver(token);
}

} // namespace
