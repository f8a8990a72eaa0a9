// The shell unit's parameters, presets and full state over the real equaliser.
#include <gtest/gtest.h>

#include <cmath>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "tests/hostrel/audiounit/EqwellUnitAccess.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using platform::PropertyList;
using tonaro::QuarviAudioUnit;
using tonaro::testing::SetState;
using tonaro::testing::ShellUnitTest;
using tonaro::testing::States;

/** Parameter states as the chunk carries them: real-world values, within a state step. */
void ExpectEqualStates(const std::vector<double>& actual, const std::vector<double>& expected) {
    // A size mismatch returns from this helper before the loop can index past the shorter vector,
    // but the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    // The tolerance is absolute whatever the parameter's unit: 3000.0 restored as 3000.4 passes,
    // while a gain of 7.0 left at 0.0 fails.
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.5) << i;
}

using QuarviAudioUnitState = ShellUnitTest;

TEST_F(QuarviAudioUnitState, AFullStateSetIntoAFreshUnitGivesEqualStatesAndSetup) {
    auto a = make("EQAS");
    auto b = make("EQAS");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SetState(*a, P::Band(0, 3, P::kGain), 7.0);
    SetState(*a, P::Band(1, 2, P::kFrequency), 3000.0);
    // Both units start alike, so without this difference a setFullState that did nothing would
    // still pass the comparison below.
    ASSERT_NE(States(*a), States(*b));
    const PropertyList::Dictionary state = a->fullState();
    bool chunk = false;
    // rfind with position 0 matches only at the start of the key, so this is a prefix test.
    for (const auto& [key, value] : state) chunk = chunk || key.rfind("Quarvi_", 0) == 0;
    ASSERT_TRUE(chunk);
    b->setFullState(state);
    ExpectEqualStates(States(*b), States(*a));
    // The start values differ so that two calls that write nothing cannot compare equal.
    unsigned setupA = 9, setupB = 8;
    a->kernel.m_pluginProxy.GetActiveSetupType(setupA);
    b->kernel.m_pluginProxy.GetActiveSetupType(setupB);
    EXPECT_EQ(setupA, setupB);
}

TEST_F(QuarviAudioUnitState, AStoppedPluginKeepsItsLastStateAndTakesAPendingOneAtTheNextStart) {
    auto a = make("EQAS");
    auto b = make("EQAS");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SetState(*a, P::Band(0, 1, P::kGain), -6.0);
    const PropertyList::Dictionary saved = a->fullState();
    // Read while the unit still runs, as the teardown below comes before the comparison.
    const std::vector<double> expected = States(*a);
    a->teardown();
    EXPECT_EQ(a->fullState(), saved);
    b->teardown();
    // The state arrives while b is torn down, so it has to be held until allocateRenderResources
    // starts the plug-in again; the bus formats are set before that start.
    b->setFullState(saved);
    b->setBusFormat(true, 0, 44100, 2);
    b->setBusFormat(false, 0, 44100, 2);
    ASSERT_TRUE(b->allocateRenderResources());
    ExpectEqualStates(States(*b), expected);
}

TEST_F(QuarviAudioUnitState, AShortChunkEntryIsSkipped) {
    auto unit = make("EQAS");
    ASSERT_NE(unit, nullptr);
    PropertyList::Dictionary state = unit->fullState();
    const std::vector<double> before = States(*unit);
    for (auto& [key, value] : state)
        if (key.rfind("Quarvi_", 0) == 0) value = PropertyList(PropertyList::Data(20, 0xFF));
    unit->setFullState(state);
    // Compared exactly, unlike a round trip: with its entries skipped, no value is converted and
    // none may move.
    EXPECT_EQ(States(*unit), before);
}

TEST_F(QuarviAudioUnitState, HostWritesAreRefusedBeforeTheStartAndOutsideTheTree) {
    // Constructed directly rather than through create, so no plug-in has been started behind it.
    QuarviAudioUnit idle;
    EXPECT_EQ(idle.setParameterInternal(0, 1.0f), QuarviAudioUnit::kNotInitialized);
    EXPECT_EQ(idle.setBypassInternal(true), QuarviAudioUnit::kNotInitialized);
    auto unit = make("EQ2S");
    ASSERT_NE(unit, nullptr);
    // Indices run from 0, so the count itself is the first one outside the tree.
    const auto count = uint32_t(unit->automationData().parameterCount());
    EXPECT_EQ(unit->setParameterInternal(count, 1.0f), QuarviAudioUnit::kInvalidParameter);
    EXPECT_EQ(unit->setBypassInternal(true), 0);
    EXPECT_TRUE(unit->shouldBypassEffect());
    // Starts false, so the check passes only if the plug-in itself reports the bypass, beyond the
    // unit's own flag.
    bool bypassed = false;
    unit->kernel.m_pluginProxy.GetPluginInfo(qr::MakeFourCC("byps"), bypassed);
    EXPECT_TRUE(bypassed);
}

TEST_F(QuarviAudioUnitState, FactoryPresetsAreThePluginsNumberedInOrder) {
    auto unit = make("EQ2S");
    ASSERT_NE(unit, nullptr);
    const auto presets = unit->factoryPresets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].number, int64_t(i));
        EXPECT_FALSE(presets[i].name.empty());
    }
    // Audio Units give user presets negative numbers, which keeps -1 apart from the factory
    // numbers counted from 0.
    unit->setCurrentPreset({-1, "mine"});
    EXPECT_EQ(unit->currentPreset().name, "mine");
}

} // namespace
