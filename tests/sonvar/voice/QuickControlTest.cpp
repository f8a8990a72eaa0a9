/*
 * Follows a quick control's position through its assignment and sink to the value a parameter
 * receives, first on a single sink, then through a module's list of sinks and last through a
 * processor's parameter changes. A new list of sinks takes effect at the commit, and a value set
 * explicitly holds until the control moves again. Most tests build on one fixture, whose first
 * control drives parameter 42. The others cover the mod wheel, which is polled from a MIDI
 * monitor, and some small zone components.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/ParameterChanges.h"
#include "sonvar/core/ParameterTypeExpDbLevel.h"
#include "sonvar/registry/ParameterNodeStores.h"
#include "sonvar/voice/ModuleQuickControls.h"
#include "sonvar/voice/QuickControl.h"
#include "sonvar/voice/QuickControlComponent.h"
#include "sonvar/voice/RingModulator.h"
#include "sonvar/voice/SNAControlComponent.h"
#include "sonvar/voice/SendGains.h"

namespace {

using Sonvar::QuickControl;
using Sonvar::QuickControlAssignmentProc;
using Sonvar::QuickControlComponent;
using Sonvar::QuickControlSink;

/** A component whose first quick control drives one assignment. */
struct QuickControlFixture {
    // The fixture keeps its pointer to the assignment so that tests can change its fields after it
    // was handed over. The sink needs the same parameter id as the assignment, because modules
    // look sinks up by it.
    QuickControlFixture(int32_t type, double min, double max) {
        assignment = new QuickControlAssignmentProc(42, type, min, max);
        control()->setAssignments(new Sonvar::QuickControlAssignmentSet({assignment}));
        sink.assignment = assignment;
        sink.parameterId = 42;
    }
    ~QuickControlFixture() { assignment->release(); }
    QuickControl* control() const { return component.quickControl(0); }
    // Parameter 1 of the component is the position of quick control 0. The base is the parameter's
    // own value, which relative types add to and bypassed sinks return.
    double at(double position, double base = 0.0) {
        component.setParameter(1, position);
        sink.base = base;
        return sink.apply();
    }
    QuickControlComponent component;
    QuickControlAssignmentProc* assignment;
    QuickControlSink sink;
};

TEST(QuickControlSinkTest, TypesCurvesAndClipping) {
    struct Case {
        const char* name;
        int32_t type;
        double min, max, clipMax, curve, position, base, expected;
    };
    // Absolute types map the position onto the range: 0.2 + 0.6 * 0.5 = 0.5. Relative types add
    // twice the mapped value less 1 to the base, so a mapped 0.5 changes nothing and the relative
    // switch gives 0.4 + 2 * 0.75 - 1 = 0.9. Switches jump from min to max at position 0.5, and a
    // type that is not known answers the base.
    const Case cases[] = {
        {"absolute middle", 0, 0.2, 0.8, 1.0, 0.0, 0.5, 0.0, 0.5},
        {"absolute top", 0, 0.2, 0.8, 1.0, 0.0, 1.0, 0.0, 0.8},
        {"absolute clipped", 0, 0.2, 0.8, 0.7, 0.0, 1.0, 0.0, 0.7},
        {"relative", 1, 0.5, 1.0, 2.0, 0.0, 1.0, 0.3, 1.3},
        {"relative neutral", 1, 0.5, 0.5, 1.0, 0.0, 0.8, 0.3, 0.3},
        {"switch below", 2, 0.1, 0.9, 1.0, 0.0, 0.49, 0.0, 0.1},
        {"switch at half", 2, 0.1, 0.9, 1.0, 0.0, 0.5, 0.0, 0.9},
        {"switch relative", 3, 0.25, 0.75, 1.0, 0.0, 0.7, 0.4, 0.9},
        {"curve up", 0, 0.0, 1.0, 1.0, 1.0, 0.5, 0.0, 0.9375},
        {"curve down", 0, 0.0, 1.0, 1.0, -1.0, 0.5, 0.0, 0.0625},
        {"unknown type", 7, 0.0, 1.0, 1.0, 0.0, 0.5, 0.35, 0.35},
    };
    for (const Case& c : cases) {
        QuickControlFixture fixture(c.type, c.min, c.max);
        fixture.assignment->clipMax = c.clipMax;
        // The curve bends the position before it is mapped. At 0.5 a curve of 1 gives 1 - 0.5^4 =
        // 0.9375, a curve of -1 gives 0.5^4 = 0.0625, and 0 keeps it straight.
        fixture.assignment->curve = c.curve;
        EXPECT_NEAR(fixture.at(c.position, c.base), c.expected, 1e-12) << c.name;
    }
}

TEST(QuickControlSinkTest, BypassesAndAnExplicitSetHoldUntilTheControlMoves) {
    QuickControlFixture fixture(0, 0.0, 1.0);
    // There are three bypasses: for the whole component, for one control and for one assignment.
    // Each is switched off before the next is tried, so each has to bring back the base of 0.3 by
    // itself, where the control would give 0.9.
    fixture.component.setParameter(QuickControlComponent::kBypassAllId, 1.0);
    EXPECT_DOUBLE_EQ(fixture.at(0.9, 0.3), 0.3);
    fixture.component.setParameter(QuickControlComponent::kBypassAllId, 0.0);
    fixture.component.setParameter(QuickControlComponent::kFirstBypassId, 1.0); // bypass the first only
    EXPECT_DOUBLE_EQ(fixture.at(0.9, 0.3), 0.3);
    fixture.component.setParameter(QuickControlComponent::kFirstBypassId, 0.0);
    fixture.assignment->bypass = true;
    EXPECT_DOUBLE_EQ(fixture.at(0.9, 0.3), 0.3);
    fixture.assignment->bypass = false;

    Sonvar::ModuleQuickControls module;
    // The list holds a copy of the sink, but the copy points to the same assignment. Moving the
    // fixture's control therefore still reaches the module.
    module.setSinks(new Sonvar::ModuleQuickControls::Sinks{fixture.sink});
    module.commit();
    EXPECT_DOUBLE_EQ(module.filterParameterValue(7, true, 0.25), 0.25); // no sink
    EXPECT_DOUBLE_EQ(module.filterParameterValue(42, true, 0.25), 0.25); // the set wins
    // The sink keeps answering the explicit value although its control stands at 0.9.
    EXPECT_DOUBLE_EQ(module.findSink(42)->apply(), 0.25);
    fixture.component.setParameter(1, 0.6); // the control moves again
    EXPECT_DOUBLE_EQ(module.findSink(42)->apply(), 0.6);
}

/** Keeps the values a module's sinks set. */
class SinkTarget final : public Sonvar::ModuleProcessor {
public:
    void setParameterValue(int32_t id, double value) override { set.emplace_back(id, value); }
    std::vector<std::pair<int32_t, double>> set;
};

TEST(QuickControlSinkTest, ChangedControlsSendTheirValuesAfterACommittedSwap) {
    QuickControlFixture fixture(0, 0.0, 0.5);
    Sonvar::ModuleQuickControls module;
    auto* target = new SinkTarget;
    module.setSinks(new Sonvar::ModuleQuickControls::Sinks{fixture.sink});
    module.sendChangedValues(*target); // not committed yet
    EXPECT_TRUE(target->set.empty());
    module.commit();
    fixture.component.setParameter(1, 1.0);
    module.sendChangedValues(*target);
    // The second call must add nothing. The list then holds a single entry of 0.5, the top of the
    // range 0 to 0.5.
    module.sendChangedValues(*target); // unchanged since
    EXPECT_EQ(target->set, (std::vector<std::pair<int32_t, double>>{{42, 0.5}}));
    // An empty list takes the same path, set and then commit. Collecting comes last, when the old
    // list is no longer in force.
    module.setSinks(new Sonvar::ModuleQuickControls::Sinks{});
    module.commit();
    module.collect();
    target->release();
}

TEST(QuickControlComponentTest, TheModWheelFollowsTheMonitorOnceAssigned) {
    QuickControlComponent component;
    Sonvar::MIDIMonitor monitor;
    double value = -1;
    component.bindModWheel(&monitor, 3);
    // The wheel moves before it has an assignment. The poll reports nothing yet, but the move is
    // not lost: the first poll after the assignment answers 0.75.
    monitor.setController(3, 1, 0, 0.75f);
    EXPECT_FALSE(component.pollModWheel(value)); // no assignment
    auto* assignment = new QuickControlAssignmentProc(5, 0, 0.0, 1.0);
    component.quickControl(QuickControlComponent::kModWheel)->setAssignments(
        new Sonvar::QuickControlAssignmentSet({assignment}));
    EXPECT_TRUE(component.pollModWheel(value));
    EXPECT_DOUBLE_EQ(value, 0.75);
    EXPECT_FALSE(component.pollModWheel(value)); // not moved since
    monitor.setController(3, 1, 0, 0.25f);
    monitor.setController(4, 1, 0, 0.9f); // another channel
    // Had the value from channel 4 been taken, this poll would give 0.9. The component listens to
    // the channel it was bound to.
    EXPECT_TRUE(component.pollModWheel(value));
    EXPECT_DOUBLE_EQ(value, 0.25);
    component.bindModWheel(nullptr, 0);
    // Without a monitor the wheel goes back to zero instead of keeping its last value of 0.25.
    EXPECT_EQ(component.quickControl(QuickControlComponent::kModWheel)->value(), 0.0);
    EXPECT_EQ(component.quickControl(11), nullptr);
    assignment->release();
}

TEST(QuickControlComponentTest, AssignmentFieldsCountAsChangesAndIndexesOutsideDoNothing) {
    QuickControlFixture fixture(0, 0.0, 1.0);
    const int32_t before = fixture.control()->changeCount();
    EXPECT_TRUE(fixture.control()->setAssignmentField(0, QuickControl::Field::max, 0.4));
    // The fixture has one assignment, so index 1 does not exist. The refused call must not raise
    // the change count, which is why two calls add just 1 to it.
    EXPECT_FALSE(fixture.control()->setAssignmentField(1, QuickControl::Field::max, 0.9));
    EXPECT_EQ(fixture.control()->changeCount(), before + 1);
    EXPECT_DOUBLE_EQ(fixture.assignment->max, 0.4);
    EXPECT_EQ(fixture.assignment->quickControl(), fixture.control());
}

/** Keeps what the send gains forward. */
struct SendGainsUser final : Sonvar::ISendGainsComponentUser {
    void setGain(int32_t send, float value) override { gains.emplace_back(send, value); }
    void setUseSlotGain(int32_t send, bool on) override { slotGains.emplace_back(send, on); }
    std::vector<std::pair<int32_t, float>> gains;
    std::vector<std::pair<int32_t, bool>> slotGains;
};

TEST(ZoneComponentsTest, SendGainsRingModulatorAndSnaBypass) {
    Sonvar::ParameterTypeExpDbLevel db(u"dB", u"%.1f", 1, -96.0, -6.0, 0.0, 0.0f);
    Sonvar::SendGains sends(&db);
    // With no user attached the call is accepted and dropped. It is not made up for later: the
    // first two gains received below are the 0.0 and the 1.0 set after setUser.
    sends.setParameter(1, 0.0); // no user yet
    SendGainsUser user;
    sends.setUser(&user);
    sends.setParameter(1, 0.0);
    sends.setParameter(2, 1.0);
    sends.setParameter(103, 0.7);
    sends.setParameter(0, 1.0);
    ASSERT_EQ(user.gains.size(), 2u);
    EXPECT_EQ(user.gains[0], (std::pair<int32_t, float>{0, 0.0f})); // exactly silent at the bottom
    EXPECT_NEAR(user.gains[1].second, 1.0f, 1e-6);
    EXPECT_EQ(user.slotGains, (std::vector<std::pair<int32_t, bool>>{{2, true}}));

    Sonvar::RingModulator ring;
    EXPECT_EQ(ring.sourceCount, 2);
    ring.setParameter(2, 1.0); // Sub instead of Osc 1
    EXPECT_FALSE(ring.useOsc1);
    EXPECT_TRUE(ring.useSub);
    ring.setParameter(10, 0.5);
    ring.setParameter(1, 0.5);
    // Sub took the place of Osc 1, so there are still two sources. The count has to follow each
    // switch of a source.
    EXPECT_EQ(ring.sourceCount, 2);
    EXPECT_FLOAT_EQ(ring.level, 0.5f);
    EXPECT_TRUE(ring.on);

    Sonvar::SNAControlComponent sna;
    sna.setParameter(1, 1.0);
    EXPECT_FALSE(sna.bypass);
    // 0.5 already counts as on, while the parameter set before it leaves the bypass untouched.
    sna.setParameter(Sonvar::SNAControlComponent::kBypassId, 0.5);
    EXPECT_TRUE(sna.bypass);
}

} // namespace

namespace {

TEST(QuickControlSinkTest, ChangesForAWrappedEffectTakeTheQuickControlsValue) {
    Sonvar::createParameterNodeStores();
    QuickControlFixture fixture(QuickControlAssignmentProc::kAbsolute, 0.2, 0.8);
    fixture.component.setParameter(1, 0.5); // the control's position: the sink answers 0.5
    auto* processor = new Sonvar::ModuleProcessor;
    auto* controls = new Sonvar::ModuleQuickControls;
    // The test does not commit this list itself. The processor has it in force by the time the
    // changes are filtered.
    controls->setSinks(new Sonvar::ModuleQuickControls::Sinks{fixture.sink});
    processor->setQuickControls(controls);
    auto* input = new Sonvar::ParameterChanges(LockFree::NodePool::Growth::whenEmpty);
    int32_t index = 0;
    Brimvale::Kmx::IParamValueQueue* queue = input->findOrAddQueue(42, index);
    queue->addPoint(0, 0.1, index);
    queue->addPoint(10, 0.9, index);
    input->findOrAddQueue(7, index)->addPoint(0, 0.3, index); // not quick-controlled
    Sonvar::BlockContext context;
    context.processData.inputParameterChanges = input;
    // Both points of parameter 42 are overwritten in place, 0.1 and 0.9 alike becoming 0.5, and
    // keep their number. Parameter 7 has no sink, so its 0.3 passes through.
    EXPECT_EQ(processor->applyQuickControlsToChanges(context), 0);
    int32_t offset = 0;
    double value = 0;
    ASSERT_EQ(queue->pointCount(), 2);
    for (int32_t k = 0; k < 2; ++k) {
        queue->point(k, offset, value);
        EXPECT_DOUBLE_EQ(value, 0.5) << k;
    }
    input->queueAt(1)->point(0, offset, value);
    EXPECT_DOUBLE_EQ(value, 0.3);
    EXPECT_EQ(processor->scheduledChanges().queueCount(), 0); // the points carried the value
    fixture.component.setParameter(1, 0.75);                   // the control moves on its own
    Sonvar::BlockContext nextBlock;
    // This block brings no points that could carry the new value, so the processor has to schedule
    // a change of its own for parameter 42.
    processor->applyQuickControlsToChanges(nextBlock);
    EXPECT_EQ(processor->scheduledChanges().queueCount(), 1);
    if (Brimvale::Kmx::IParamValueQueue* scheduled = processor->scheduledChanges().queueAt(0)) {
        EXPECT_EQ(scheduled->parameterId(), 42u);
        scheduled->point(0, offset, value);
        // The position 0.75 in the range 0.2 to 0.8 gives 0.05 + 0.6 = 0.65.
        EXPECT_DOUBLE_EQ(value, 0.2 * 0.25 + 0.8 * 0.75);
    }
    processor->scheduledChanges().clear();
    input->release();
    processor->release();
}

} // namespace
