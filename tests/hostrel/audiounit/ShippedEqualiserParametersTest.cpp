// The shell unit over the equaliser as it ships (its own GUI and parameter descriptions): the
// tree publishes every band, gain, polarity and bypass control of each variant; a host value moves both
// channels and leaves the selected band; a gesture made in the plug-in reaches the tree and the
// saved state; an applied state reaches the tree before it returns; the output meters fall after
// a reset and with silence.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "tests/hostrel/audiounit/EqwellUnitAccess.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using platform::AUParameterAutomationEventType;
using platform::AURecordedParameterEvent;
using tonaro::testing::Algorithm;
using tonaro::testing::ParamState;
using tonaro::testing::RenderDriver;
using tonaro::testing::SetState;
using tonaro::testing::ShellUnitTest;

constexpr const char* kRoles[] = {"On", "Type", "Gain", "Frequency", "Q"};
constexpr uint64_t kBands = 10;
/** After the bands' five controls each: input gain, output gain, polarity, bypass. */
constexpr uint64_t kInputGainAddress = 5 * kBands;
constexpr std::size_t kParameters = 5 * kBands + 4;

/** The tree address of a band's control (bands from 0). */
constexpr uint64_t Address(int band, P::EBandRole role) {
    return uint64_t(5 * band + int(role));
}

/** What a host-side observer of the tree was told, waited for by count. */
class Recorder {
public:
    platform::AUParameterAutomationObserver observer() {
        return [this](std::span<const AURecordedParameterEvent> events) {
            std::lock_guard guard(lock_);
            events_.insert(events_.end(), events.begin(), events.end());
        };
    }
    std::vector<AURecordedParameterEvent> waitFor(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            {
                std::lock_guard guard(lock_);
                if (events_.size() >= count || std::chrono::steady_clock::now() > deadline) return events_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    mutable std::mutex lock_;
    std::vector<AURecordedParameterEvent> events_;
};

using ShippedEqualiserTree = ShellUnitTest;

TEST_F(ShippedEqualiserTree, EveryVariantPublishesItsBandGainPolarityAndBypassControls) {
    for (const char* subType : {"EQ1M", "EQ4S", "EQAS"}) {
        SCOPED_TRACE(subType);
        auto unit = make(subType);
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(unit->parameterTree(), nullptr);
        platform::AUParameterTree& tree = *unit->parameterTree();
        ASSERT_EQ(tree.allParameters().size(), kParameters);
        for (int band = 0; band < int(kBands); ++band)
            for (int role = 0; role < 5; ++role) {
                const auto r = P::EBandRole(role);
                const platform::AUParameter* p = tree.parameterWithAddress(Address(band, r));
                ASSERT_NE(p, nullptr) << band << " " << role;
                EXPECT_EQ(p->identifier(), "Band " + std::to_string(band + 1) + " " + kRoles[role]);
                const unsigned long lead = P::Band(0, band, r);
                const bool stepped = r == P::kOn || r == P::kType;
                EXPECT_EQ(p->maxValue(), stepped ? float(Algorithm(*unit).GetParamNumStates(lead) - 1) : 1000.0f)
                    << p->identifier();
                EXPECT_FLOAT_EQ(p->value(), float(ParamState(*unit, lead))) << p->identifier();
            }
        const char* others[] = {"Input Gain", "Output Gain", "Polarity", "Bypass"};
        for (uint64_t i = 0; i < 4; ++i)
            EXPECT_EQ(tree.parameterWithAddress(kInputGainAddress + i)->identifier(), others[i]);
        EXPECT_EQ(tree.parameterWithAddress(kInputGainAddress + 3)->maxValue(), 1.0f) << "bypass is off or on";
        EXPECT_EQ(tree.parameterWithAddress(kInputGainAddress + 3)->value(), 0.0f) << "not bypassed at first";
        EXPECT_EQ(tree.parameterWithAddress(Address(0, P::kType))->maxValue(), 5.0f) << "six band types";
        // The plug-in value and the information selector count the same controls.
        int32_t controls = 0;
        unit->getPlugInNumControls(controls);
        EXPECT_GT(controls, int32_t(kParameters));
        EXPECT_EQ(Algorithm(*unit).GetPluginValue_uint32_t("GetNumAutomationControls", 0), uint32_t(controls));
    }
}

TEST_F(ShippedEqualiserTree, AHostValueMovesBothChannelsAndLeavesTheSelectedBand) {
    auto unit = make("EQAS");
    ASSERT_NE(unit, nullptr);
    SetState(*unit, P::kBandRequest, 2);
    const double selected = ParamState(*unit, P::kSelectedBand);
    const double request = ParamState(*unit, P::kBandRequest);
    unit->parameterTree()->parameterWithAddress(Address(5, P::kGain))->setValue(750.0f);
    EXPECT_NEAR(ParamState(*unit, P::Band(0, 5, P::kGain)), 750.0, 0.5);
    EXPECT_NEAR(ParamState(*unit, P::Band(1, 5, P::kGain)), 750.0, 0.5) << "the right channel follows";
    EXPECT_EQ(ParamState(*unit, P::kSelectedBand), selected);
    EXPECT_EQ(ParamState(*unit, P::kBandRequest), request);
}

TEST_F(ShippedEqualiserTree, AGestureInThePluginReachesTheTreeAndTheSavedState) {
    auto unit = make("EQAS");
    auto copy = make("EQAS");
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(copy, nullptr);
    Recorder host;
    platform::AUParameterTree& tree = *unit->parameterTree();
    const auto token = tree.tokenByAddingParameterAutomationObserver(host.observer());
    const unsigned long gain = P::Band(0, 5, P::kGain);
    const float before = tree.parameterWithAddress(Address(5, P::kGain))->value();
    // A knob's drag: touch, a new state told to the host, release.
    qr::cALGORITHM& algorithm = Algorithm(*unit);
    algorithm.Touch(gain);
    qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = algorithm.UpdateParamState(gain, 800, true);
    if (chain) {
        unit->kernel.m_processMemory.ExecuteAndSwitchCoefs(chain);
        unit->kernel.m_processMemory.DisposeBufferChain(chain);
    }
    algorithm.Release(gain);
    const std::vector<AURecordedParameterEvent> heard = host.waitFor(3);
    ASSERT_EQ(heard.size(), 3u);
    const AUParameterAutomationEventType order[] = {AUParameterAutomationEventType::Touch,
                                                    AUParameterAutomationEventType::Value,
                                                    AUParameterAutomationEventType::Release};
    const float values[] = {before, 800.0f, 800.0f};
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].eventType, order[i]) << i;
        EXPECT_EQ(heard[i].address, Address(5, P::kGain)) << i;
        EXPECT_FLOAT_EQ(heard[i].value, values[i]) << i;
    }
    tree.removeParameterObserver(token);
    // Saved and given to another unit, the edit comes along; the tree follows it there.
    copy->setFullState(unit->fullState());
    EXPECT_NEAR(ParamState(*copy, gain), 800.0, 0.5);
    EXPECT_FLOAT_EQ(copy->parameterTree()->parameterWithAddress(Address(5, P::kGain))->value(), 800.0f);
}

TEST_F(ShippedEqualiserTree, AnAppliedStateIsHeardByTheTreeBeforeItReturns) {
    auto source = make("EQAS");
    auto unit = make("EQAS");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(unit, nullptr);
    SetState(*source, P::Band(0, 2, P::kGain), 6.0);
    SetState(*source, P::Band(1, 2, P::kGain), 6.0);
    const double state = ParamState(*source, P::Band(0, 2, P::kGain));
    Recorder host;
    platform::AUParameterTree& tree = *unit->parameterTree();
    const auto token = tree.tokenByAddingParameterAutomationObserver(host.observer());
    unit->setFullState(source->fullState());
    // Read at once (the chunk keeps real-world values, within a state step): a host telling the state's values from the user's later ones needs them now.
    const std::vector<AURecordedParameterEvent> heard = host.waitFor(0);
    tree.removeParameterObserver(token);
    bool told = false;
    for (const AURecordedParameterEvent& event : heard)
        told = told || (event.address == Address(2, P::kGain) && std::fabs(event.value - state) < 0.5);
    EXPECT_TRUE(told) << heard.size() << " events";
    EXPECT_NEAR(ParamState(*unit, P::Band(1, 2, P::kGain)), state, 0.5) << "the right channel as saved";
}

/** The channel-0 output meter of the running unit, read from the process side: its last value
    and its held peak. */
struct MeterReading {
    double value = -1;
    double peak = -1;
};

MeterReading ReadOutputMeter(tonaro::QuarviAudioUnit& unit) {
    qr::ZCMeterManager& meters = Algorithm(unit).MeterManager();
    meters.ReadFromDSP();
    const int index = meters.GetMeterIndex(P::kOutPeakMeter);
    MeterReading reading;
    if (index < 0) return reading;
    reading.value = meters.GetExtensionMeter(unsigned(index))->GetStateValue();
    meters.GetMeterPeak(unsigned(index), &reading.peak);
    return reading;
}

TEST_F(ShippedEqualiserTree, OutputMetersFallAfterAResetAndWithSilence) {
    constexpr double kRate = 48000;
    auto unit = running("EQAS", kRate);
    ASSERT_NE(unit, nullptr);
    SetState(*unit, P::Band(0, 5, P::kGain), 9.0);
    SetState(*unit, P::Band(1, 5, P::kGain), 9.0);
    RenderDriver driver(*unit, 2);
    const auto sine = tonaro::testing::Sine(2, int(kRate), 1000, 0.25);
    driver.run(sine, 512);
    const MeterReading loud = ReadOutputMeter(*unit);
    ASSERT_GT(loud.value, 0.3) << "the boosted sine's peak";
    ASSERT_GT(loud.peak, 0.3);

    // The band's ring dies away in a tenth of a second of silence; then the peak reset (the
    // meter parameter set and back) and more silence, with no read between.
    const auto silence = [&](double seconds) {
        return std::vector<std::vector<float>>(2, std::vector<float>(std::size_t(kRate * seconds), 0.0f));
    };
    driver.run(silence(0.1), 512);
    SetState(*unit, P::kOutPeakMeter, 1);
    SetState(*unit, P::kOutPeakMeter, 0);
    driver.run(silence(0.4), 512);
    const MeterReading quiet = ReadOutputMeter(*unit);
    EXPECT_LT(quiet.value, 1e-3) << "loud " << loud.value;
    EXPECT_LT(quiet.peak, 1e-3) << "loud " << loud.peak;

    // Without a reset, silence brings the value down after the read that saw the ring.
    driver.run(sine, 512);
    ASSERT_GT(ReadOutputMeter(*unit).value, 0.3);
    driver.run(silence(0.1), 512);
    ReadOutputMeter(*unit);
    driver.run(silence(0.4), 512);
    EXPECT_LT(ReadOutputMeter(*unit).value, 1e-3);
}

} // namespace
