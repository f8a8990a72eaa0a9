/*
 * Runs the mono LFO processor block by block and checks its output buffer, its held-key count and
 * the events it passes on, then checks its controller and the factories of two MIDI modules. A rig
 * owns the processor, feeds it key events and keeps a running sample position, so consecutive runs
 * form one timeline. At 48000 Hz and 30 Hz LFO rate a control step lasts 32 samples and moves the
 * phase by 30 / 1500 = 0.02. Several expectations depend on run lengths being whole multiples of
 * 32.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EventList.h"
#include "sonvar/registry/MidiModuleFactory.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/voice/LFO.h"
#include "sonvar/voice/MonoLfoAlgo.h"
#include "sonvar/voice/MonoLfoController.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::MonoLfoAlgo;

// Key-downs and key-ups are both filled through the noteOff member, so the two differ only in
// their type.
Event keyEvent(uint16_t type, int32_t offset, int16_t key) {
    Event event;
    event.type = type;
    event.sampleOffset = offset;
    event.noteOff = {0, key, 0.0f, -1, 0.0f};
    return event;
}

// Sets up the processor before initializing it, and sets parameters only after that. Runs must not
// exceed the 1024 samples announced here as the largest block.
struct MonoLfoRig {
    MonoLfoRig() : input(LockFree::NodePool::Growth::whenEmpty), output(LockFree::NodePool::Growth::whenEmpty) {
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = 48000.0;
        setup.maxSamplesPerBlock = 1024;
        lfo->setupProcessing(setup);
        lfo->initialize(nullptr);
        set(Sonvar::LFO::kWaveformId, 2.0 / 7.0); // "Saw"
        set(Sonvar::LFO::kFrequencyId, 1.0);      // 30 Hz: every control step moves
    }
    // The processor was created with new and is reference counted, so it is terminated and then
    // released, not deleted.
    ~MonoLfoRig() {
        input.clear();
        output.clear();
        lfo->terminate();
        lfo->release();
    }
    void set(int32_t id, double normalized) { lfo->setParameterValue(id, normalized); }
    // Processes one block starting where the last one ended. The result is a copy, so a test can
    // still compare an earlier block after the output buffer has been overwritten.
    std::vector<float> run(const std::vector<Event>& events, int32_t samples) {
        input.clear();
        output.clear();
        for (Event e : events) input.addEvent(e);
        context.processData.numSamples = samples;
        context.processData.inputEvents = &input;
        context.processData.outputEvents = &output;
        context.blockStart = position;
        lfo->process(context);
        position += samples;
        return std::vector<float>(lfo->outputBuffer(), lfo->outputBuffer() + samples);
    }
    MonoLfoAlgo* lfo = new MonoLfoAlgo;
    Sonvar::EventList input;
    Sonvar::EventList output;
    Sonvar::BlockContext context;
    int64_t position = 0;
};

// A step cut off by the end of a block must go on in the next. After 100 samples the fourth step
// has used 4 of its 32, so its value holds for the first 28 samples of the second block and the
// next step fills samples 28 to 59.
TEST(MonoLfoTest, ControlStepsCrossBlockEdges) {
    MonoLfoRig rig;
    const std::vector<float> first = rig.run({}, 100);
    // Three full steps and a 4-sample step: four values, each held for its step.
    for (int32_t step = 0; step < 3; ++step)
        for (int32_t i = 1; i < 32; ++i) ASSERT_FLOAT_EQ(first[size_t(32 * step + i)], first[size_t(32 * step)]);
    EXPECT_NE(first[31], first[32]);
    EXPECT_NE(first[95], first[96]);
    for (int32_t i = 96; i < 100; ++i) EXPECT_FLOAT_EQ(first[size_t(i)], first[96]);
    const std::vector<float> second = rig.run({}, 100);
    for (int32_t i = 0; i < 28; ++i) EXPECT_FLOAT_EQ(second[size_t(i)], first[96]) << i; // the step goes on
    EXPECT_NE(second[28], first[96]);
    for (int32_t i = 28; i < 60; ++i) EXPECT_FLOAT_EQ(second[size_t(i)], second[28]);
    EXPECT_EQ(rig.output.eventCount(), 0);
}

TEST(MonoLfoTest, BypassWritesMinusOneAndHoldsThePhase) {
    MonoLfoRig rig;
    rig.run({}, 64);
    const float phase = rig.lfo->phase();
    rig.set(MonoLfoAlgo::kBypassId, 1.0);
    // The block spans 8 control steps, which would move the phase by 0.16 if bypass did not hold
    // it.
    const std::vector<float> bypassed = rig.run({keyEvent(Sonvar::EngineEventType::kKeyDown, 3, 60)}, 256);
    for (float value : bypassed) ASSERT_FLOAT_EQ(value, MonoLfoAlgo::kMonoLfoBypassValue);
    EXPECT_FLOAT_EQ(rig.lfo->phase(), phase);
    EXPECT_EQ(rig.output.eventCount(), 1); // events still pass
    rig.set(MonoLfoAlgo::kBypassId, 0.0);
    rig.run({}, 64);
    EXPECT_NE(rig.lfo->phase(), phase);
}

// In first-note mode only a key that finds no other key held restarts the phase. The runs are
// whole steps, so each restart falls on a step edge and one 32-sample block later the phase is
// again 0.25 + 0.02 = 0.27, which makes the comparisons with afterFirst valid. The second key
// arrives 10 steps later and finds the phase near 0.49.
TEST(MonoLfoTest, FirstNoteRestartsOnlyTheFirstOfOverlappingKeys) {
    MonoLfoRig rig;
    rig.set(Sonvar::LFO::kRetriggerId, 0.5); // "First Note"
    rig.set(Sonvar::LFO::kPhaseId, 0.25);
    rig.run({}, 320);
    using Sonvar::EngineEventType::kKeyDown;
    using Sonvar::EngineEventType::kKeyUp;
    rig.run({keyEvent(kKeyDown, 0, 60)}, 32);
    const float afterFirst = rig.lfo->phase(); // restarted at 0.25, then one step
    rig.run({}, 320);
    rig.run({keyEvent(kKeyDown, 0, 64)}, 32);
    EXPECT_NE(rig.lfo->phase(), afterFirst); // not restarted
    EXPECT_EQ(rig.lfo->heldCount(), 2);
    // Both keys have to be up before the next one counts as a first note again.
    rig.run({keyEvent(kKeyUp, 0, 60), keyEvent(kKeyUp, 1, 64)}, 320);
    EXPECT_EQ(rig.lfo->heldCount(), 0);
    rig.run({keyEvent(kKeyDown, 0, 67)}, 32);
    EXPECT_FLOAT_EQ(rig.lfo->phase(), afterFirst); // restarted again

    rig.set(Sonvar::LFO::kRetriggerId, 1.0); // "Each Note"
    rig.run({}, 320);
    // Key 67 is still down, so first-note mode would not restart here; each-note mode does.
    rig.run({keyEvent(kKeyDown, 0, 69)}, 32);
    EXPECT_FLOAT_EQ(rig.lfo->phase(), afterFirst);
}

// The count stops at zero. If the two surplus key-ups took it to -2, the next key-down would give
// -1 instead of 1, and first-note detection would go wrong.
TEST(MonoLfoTest, MoreKeyUpsThanKeyDownsLeaveTheCountAtZero) {
    MonoLfoRig rig;
    using Sonvar::EngineEventType::kKeyDown;
    using Sonvar::EngineEventType::kKeyUp;
    rig.run({keyEvent(kKeyDown, 0, 60), keyEvent(kKeyUp, 5, 60), keyEvent(kKeyUp, 6, 61), keyEvent(kKeyUp, 7, 62)}, 64);
    EXPECT_EQ(rig.lfo->heldCount(), 0);
    rig.run({keyEvent(kKeyDown, 0, 60)}, 64);
    EXPECT_EQ(rig.lfo->heldCount(), 1);
}

// The marks start as 0xFF in each byte checked, and resetState clears them to 0, so the state
// before the first reset differs from the state after it.
TEST(MonoLfoTest, KeyMarksStartSetAndTheNoteResetClearsThem) {
    MonoLfoRig rig;
    EXPECT_EQ(rig.lfo->keyMarks()[0], 0xFF);
    EXPECT_EQ(rig.lfo->keyMarks()[511], 0xFF);
    rig.lfo->resetState();
    EXPECT_EQ(rig.lfo->keyMarks()[100], 0);
    EXPECT_DOUBLE_EQ(rig.lfo->phaseMonitor(1), 0.0);
    rig.run({}, 64);
    EXPECT_DOUBLE_EQ(rig.lfo->getParameterValue(MonoLfoAlgo::kPhaseMonitorId), rig.lfo->phaseMonitor(100));
}

TEST(MonoLfoTest, TheControllerHasTenParametersAndTheSingleOutputFade) {
    auto* controller = new Sonvar::MonoLfoController;
    EXPECT_EQ(controller->parameterCount(), 10);
    void* found = nullptr;
    ASSERT_EQ(controller->findInterface(Sonvar::IMidiControllerEx::iid, &found), Brimvale::kResultOk);
    auto* outputs = static_cast<Sonvar::IMidiControllerEx*>(found);
    EXPECT_EQ(outputs->getModulationOutputCount(), 1);
    char16_t name[8];
    // Prefilled with a visible character, so the check below can tell zeroed characters from ones
    // left untouched.
    std::fill(std::begin(name), std::end(name), u'x');
    ASSERT_EQ(outputs->getModulationOutputName(0, name, 8), 0);
    // Both strings are built with an explicit length of 8; without it they would end at the first
    // zero and the rest of the buffer would go unchecked.
    EXPECT_EQ(std::u16string(name, 8), std::u16string(u"Fade\0\0\0\0", 8)) << "the rest of the buffer zeroed";
    // There is one output, so index 1 is out of range and is reported as -1.
    EXPECT_EQ(outputs->getModulationOutputName(1, name, 8), -1);
    EXPECT_EQ(outputs->getModulationOutputInfo(0), 1);
    outputs->release(); // the reference the query added
    controller->release();
    const Sonvar::ParameterTable& table = Sonvar::monoLfoParameterTable();
    EXPECT_EQ(table.rows[3].id, 20); // "Phase" and "Random Phase" before "Sync Mode"
    EXPECT_EQ(table.rows[5].id, 4);
}

// Each factory lists its processor as class 0 and its controller as class 1, and can create the
// processor from its class id.
TEST(MidiModuleFactoryTest, ArpelloAndMonoLfoOfferTheirProcessorAndController) {
    struct Case {
        Brimvale::Kmx::IPluginFactory* (*make)();
        const char* processor;
        const char* controller;
        Brimvale::FUID classId;
    };
    const Case cases[] = {
        {Sonvar::createPhrasorFactory, "Arpello", "Arpello Controller", Sonvar::kPhrasorProcessorClassId},
        {Sonvar::createMonoLfoFactory, "Mono LFO", "Mono LFO Controller", Sonvar::kMonoLfoProcessorClassId},
    };
    for (const Case& c : cases) {
        Brimvale::Kmx::IPluginFactory* factory = c.make();
        // Has to hold before classes 0 and 1 are described, so a mismatch ends the test here.
        ASSERT_EQ(factory->classCount(), 2);
        Brimvale::Kmx::ClassInfo info{};
        factory->describeClass(0, &info);
        EXPECT_STREQ(info.name, c.processor);
        EXPECT_STREQ(info.category, "Audio Module Class");
        EXPECT_EQ(info.cardinality, Brimvale::Kmx::ClassInfo::kManyInstances);
        factory->describeClass(1, &info);
        EXPECT_STREQ(info.name, c.controller);
        EXPECT_STREQ(info.category, "Component Controller Class");
        void* made = nullptr;
        ASSERT_EQ(factory->createInstance(c.classId, Sonvar::MidiModuleProcessor::iid, &made), Brimvale::kResultOk);
        // The instance is handed over with a reference, which is dropped here before the factory
        // itself is released. The cast from void is valid because the same interface was requested
        // by its iid.
        static_cast<Sonvar::MidiModuleProcessor*>(made)->release();
        factory->release();
    }
}

} // namespace
