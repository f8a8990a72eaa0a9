/*
 * Checks how normalized parameter values reach a voice manager through its component. The
 * component keeps the settings itself, so they can arrive before a manager exists and are applied
 * when one is made, or go straight to the current one. Switching the mode parameter or calling
 * createManager() brings a manager into being, and attach() replaces the one in the link context
 * for whatever lies below. The tests also pin the parameter table's counts and some default
 * values.
 */
#include <gtest/gtest.h>

#include "sonvar/core/LinkContext.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/VoiceManager.h"
#include "sonvar/core/VoiceManagerComponent.h"
#include "sonvar/registry/VoiceParameterTables.h"
#include "tests/sonvar/core/VoiceTesting.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Sonvar::VoiceManager;
using Sonvar::VoiceManagerComponent;

// Converts a plain value through the type in the parameter table. The result of find() is used
// unchecked, so the id must exist in the table.
double voiceManagerNormalized(int32_t id, double plain) {
    return Sonvar::voiceManagerParameterTable().find(id)->type->toNormalized(plain);
}

// The parameter has 33 steps, numbered 0 to 32, and the limit is the step plus one. So 31/32 is
// step 31 and gives 32 voices per key, while step 32 gives -1, no limit, instead of 33.
TEST(VoiceManagerComponentTest, KeyPolyphonyTopStepMeansNoLimit) {
    VoiceManagerComponent component;
    component.setParameter(VoiceManagerComponent::kVoiceManagerMode, voiceManagerNormalized(1, 1)); // "On"
    ASSERT_NE(component.currentManager(), nullptr);
    component.setParameter(VoiceManagerComponent::kKeyPolyphony, 1.0);
    EXPECT_EQ(component.currentManager()->keyPolyphony(), -1);
    component.setParameter(VoiceManagerComponent::kKeyPolyphony, 31.0 / 32.0);
    EXPECT_EQ(component.currentManager()->keyPolyphony(), 32);
    component.setParameter(VoiceManagerComponent::kKeyPolyphony, 0.0);
    EXPECT_EQ(component.currentManager()->keyPolyphony(), 1);
}

TEST(VoiceManagerComponentTest, ALayersManagerSwitchedOnAndOffAllocatesAndFreesNothing) {
    auto* component = new VoiceManagerComponent;
    // Set while no manager exists. The component has to remember it for the 6 expected below.
    component->setParameter(VoiceManagerComponent::kPolyphony, voiceManagerNormalized(2, 6));
    // Counting starts after the component is built, so its own allocation stays out and just the
    // switching on and off is measured.
    tonaro::testing::ThreadAllocationCount allocations;
    component->setParameter(VoiceManagerComponent::kVoiceManagerMode, voiceManagerNormalized(1, 1));
    ASSERT_NE(component->currentManager(), nullptr);
    EXPECT_EQ(component->currentManager()->polyphony(), 6);
    component->setParameter(VoiceManagerComponent::kVoiceManagerMode, voiceManagerNormalized(1, 0));
    EXPECT_EQ(component->currentManager(), nullptr);
    EXPECT_EQ(allocations.total(), 0u);
    delete component;
}

// Mono overrides the polyphony without overwriting it. The 24 set during mono is stored, the
// manager stays at 1, and switching mono off brings up 24 rather than the earlier 16.
TEST(VoiceManagerComponentTest, MonoOffRestoresTheLastPolyphony) {
    VoiceManagerComponent component;
    component.createManager();
    component.setParameter(VoiceManagerComponent::kPolyphony, voiceManagerNormalized(2, 16));
    component.setParameter(VoiceManagerComponent::kMonoMode, 1.0);
    EXPECT_EQ(component.currentManager()->polyphony(), 1);
    component.setParameter(VoiceManagerComponent::kPolyphony, voiceManagerNormalized(2, 24)); // while mono
    EXPECT_EQ(component.currentManager()->polyphony(), 1);
    component.setParameter(VoiceManagerComponent::kMonoMode, 0.0);
    EXPECT_EQ(component.currentManager()->polyphony(), 24);
}

TEST(VoiceManagerComponentTest, ProgramModeUsesTheNearestIndependentManager) {
    voicetest::VoiceRig rig;
    VoiceManagerComponent* program = VoiceManagerComponent::createForProgram();
    VoiceManagerComponent layer;
    layer.setParameter(VoiceManagerComponent::kVoiceManagerMode, voiceManagerNormalized(1, 1));
    Sonvar::LinkContext context;
    context.voiceManager = rig.root;
    EXPECT_TRUE(program->attach(context));
    // attach() changes the context it is given: root goes in and the program's own manager comes
    // out.
    EXPECT_EQ(context.voiceManager, program->currentManager());
    EXPECT_TRUE(program->currentManager()->isIndependent());
    // A copy, because attaching the layer replaces the manager in its context and the program's
    // context is used again below.
    Sonvar::LinkContext below = context;
    EXPECT_TRUE(layer.attach(below));
    EXPECT_EQ(below.voiceManager->parent(), program->currentManager());
    layer.setParameter(VoiceManagerComponent::kVoiceManagerMode, voiceManagerNormalized(1, 2)); // "Program"
    EXPECT_EQ(layer.currentManager(), nullptr);
    Sonvar::LinkContext again = context;
    // Puts a dependent manager between the layer and the program. Attaching has to pass over it
    // and climb to the independent one, otherwise the context would keep this manager.
    again.voiceManager = rig.addLayer(false, program->currentManager());
    EXPECT_TRUE(layer.attach(again));
    EXPECT_EQ(again.voiceManager, program->currentManager());
    delete program;
}

TEST(VoiceManagerComponentTest, AManagerMadeLaterHasEverySetting) {
    VoiceManagerComponent component;
    const struct {
        int32_t id;
        double normalized;
    } settings[] = {
        {VoiceManagerComponent::kPolyphony, voiceManagerNormalized(2, 12)},
        {VoiceManagerComponent::kKeyPolyphony, 1.0 / 32.0},
        {VoiceManagerComponent::kVoiceMode, voiceManagerNormalized(4, 3)},
        {VoiceManagerComponent::kTriggerMode, voiceManagerNormalized(5, 2)},
        {VoiceManagerComponent::kNoteFadeOut, voiceManagerNormalized(9, 250)},
        {VoiceManagerComponent::kLowAmplitudeStealing, 1.0},
        {VoiceManagerComponent::kProtectedNotes, voiceManagerNormalized(11, 3)},
        {VoiceManagerComponent::kVoiceGroups, 1.0},
        {VoiceManagerComponent::kSustainMode, voiceManagerNormalized(22, 2)},
        {VoiceManagerComponent::kRetriggerVoices, 1.0},
        {VoiceManagerComponent::kIndependentTrunk, 1.0},
        {VoiceManagerComponent::kPlayRelease, 1.0},
    };
    // No manager exists yet, so these values can be held by the component alone.
    for (const auto& setting : settings) component.setParameter(setting.id, setting.normalized);
    EXPECT_EQ(component.sustainMode(), 2);
    // One group in little-endian form: flag 0, version 1, count 1, then the triple 3, 2, 4. The
    // first number is the voice maximum and the last the stealer type.
    const uint8_t table[] = {0, 1, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0};
    component.setParameterDataBytes(VoiceManagerComponent::kVoiceGroupTable, table, int32_t(sizeof table));
    component.createManager();
    const VoiceManager& m = *component.currentManager();
    EXPECT_EQ(m.polyphony(), 12);
    // The normalized 1/32 is step 1, which means two voices per key.
    EXPECT_EQ(m.keyPolyphony(), 2);
    EXPECT_EQ(m.voiceModeStealer(), 3);
    EXPECT_EQ(m.triggerMode(), 2);
    EXPECT_DOUBLE_EQ(m.noteFadeOutMs(), 250.0);
    EXPECT_EQ(m.keyStealer(), 7);
    EXPECT_EQ(m.protectedNotes(), 3);
    EXPECT_TRUE(m.voiceGroupsOn() && m.retriggerVoices() && m.independentTrunk() && m.playRelease());
    // The component holds mode 2, yet the manager gets the inactive mode 5 until sustain handling
    // is switched on.
    EXPECT_EQ(m.sustainMode(), 5); // "SustainHandling" off
    EXPECT_EQ(const_cast<VoiceManager&>(m).voiceGroup(0)->maxVoices, 3);
    EXPECT_EQ(const_cast<VoiceManager&>(m).voiceGroup(0)->stealerType, 4);
    component.setParameter(VoiceManagerComponent::kSustainHandling, 1.0);
    // Turning the handling on passes the stored mode 2 to the manager that already exists.
    EXPECT_EQ(m.sustainMode(), 2);
}

TEST(VoiceManagerComponentTest, TheTableDefaultsReadAsThePartsValues) {
    const Sonvar::ParameterTable& table = Sonvar::voiceManagerParameterTable();
    // Pins the size of the table, so adding or removing a parameter means updating this number.
    EXPECT_EQ(table.count, 17);
    EXPECT_DOUBLE_EQ(table.toPlain(2, table.find(2)->defaultNormalized), 128.0);
    // The lowest polyphony is 2. A single voice is reached through the mono parameter instead.
    EXPECT_DOUBLE_EQ(table.toPlain(2, 0.0), 2.0);
    EXPECT_DOUBLE_EQ(table.toPlain(9, table.find(9)->defaultNormalized), 100.0);
    EXPECT_DOUBLE_EQ(table.toPlain(3, 1.0), 32.0); // "Any"
    EXPECT_EQ(Sonvar::voiceControlParameterTable().count, 31);
}

} // namespace
