/*
 * Exercises the chain a note takes from slot to program to layer to the layer's standard MIDI
 * module. The slot filters incoming events by port, channel, key and velocity; the program runs
 * its zones and can be replaced while voices still sound; the layer combines its tuning with the
 * parent's and decides whether the standard module is needed; the module transposes, mutes and
 * holds notes under pedals. Small fixtures feed one block of events at a time to an object that
 * lives across blocks, so held keys, pedal state and posted events carry over. Processors are
 * reference counted and given back with release.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/LinkContext.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/ProgramProcessor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/registry/SlotLayerTables.h"
#include "sonvar/voice/ModuleQuickControls.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/StdLayerParameterAlgo.h"
#include "sonvar/voice/Swing.h"
#include "sonvar/voice/VelocityCurves.h"
#include "sonvar/voice/ZoneManager.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::BlockContext;
using Sonvar::EventList;
using Sonvar::LayerProcessor;
using Sonvar::ProgramProcessor;
using Sonvar::SlotProcessor;
using zonetest::noteOff;
using zonetest::noteOn;

// Owns the one reference that new gives and returns it through release instead of delete, so
// another holder of a reference can outlive this one.
template <class T> struct Held {
    T* p = new T;
    ~Held() { p->release(); }
    T* operator->() const { return p; }
};

// Converts with the parameter's own type. The id must be in the table, since the result of find is
// used unchecked.
double normalizedOf(const Sonvar::ParameterTable& table, int32_t id, double plain) {
    return table.find(id)->type->toNormalized(plain);
}

// Velocity curves

TEST(VelocityCurveTest, EveryCurveKeepsTheEndsAndShapesTheMiddle) {
    struct Case {
        int32_t curve;
        float at64;
    };
    // h = 0.5 for MIDI velocity 64; v = f(h) * 126/127 + 1/127.
    auto expected = [](double h) { return float(h * 126.0 / 127.0 + 1.0 / 127.0); };
    for (const Case& c : {Case{0, expected(0.5)}, Case{1, expected(0.25)}, Case{2, expected(0.75)}, Case{3, expected(0.5)},
                          Case{4, expected(0.5)}, Case{5, expected(0.125)}, Case{6, expected(0.0625)},
                          Case{7, expected(std::pow(10.0, -1.5))}, Case{8, expected(std::sqrt(0.5))}, Case{9, 1.0f}}) {
        EXPECT_NEAR(Sonvar::applyVelocityCurve(c.curve, 64.0f / 127.0f), c.at64, 1e-5) << Sonvar::kVelocityCurveNames[c.curve];
        EXPECT_NEAR(Sonvar::applyVelocityCurve(c.curve, 1.0f), 1.0f, 1e-6) << c.curve;
        // Curve 9 answers 1.0 at the bottom too, so it cannot meet the check that 1/127 maps to
        // itself. Curve 7 is also left out; the next test covers the bottom end of both.
        if (c.curve != 7 && c.curve != 9) {
            EXPECT_NEAR(Sonvar::applyVelocityCurve(c.curve, 1.0f / 127.0f), 1.0f / 127.0f, 1e-6) << c.curve;
        }
        EXPECT_FLOAT_EQ(Sonvar::applyVelocityCurve(c.curve, 0.5f / 127.0f), 0.5f / 127.0f); // below 1/127 unchanged
    }
    EXPECT_NEAR(Sonvar::applyVelocityCurve(1, 64.0f / 127.0f), 0.2559f, 1e-4);
}

TEST(VelocityCurveTest, VelocityOneIsShapedByEveryCurve) {
    // MIDI velocity 1 arrives as the float nearest 1/127, just below the double 1/127.
    const float velocityOne = 1.0f / 127.0f;
    // A lower limit compared in double would take velocity 1 for something below 1/127 and leave
    // it unshaped. The assertion makes sure this test really sits on that edge.
    ASSERT_LT(double(velocityOne), 1.0 / 127.0);
    for (int32_t curve = 0; curve < Sonvar::kVelocityCurveCount; ++curve) {
        const float expected = float(Sonvar::velocityCurveShape(curve, 0.0) * 126.0 / 127.0 + 1.0 / 127.0);
        EXPECT_NEAR(Sonvar::applyVelocityCurve(curve, velocityOne), expected, 1e-7) << Sonvar::kVelocityCurveNames[curve];
    }
    EXPECT_EQ(Sonvar::applyVelocityCurve(9, velocityOne), 1.0f) << "\"Constant (127)\" plays velocity 1 at full";
}

// Slot

/** A slot's input filter over one block of events. */
struct SlotFilter {
    // The context keeps a pointer to this object's own input list, so a SlotFilter must stay where
    // it was built.
    SlotFilter() { context.processData.inputEvents = &input; }
    // Refills the list and runs the slot's filter, which leaves its result in slot->events(). The
    // slot is the same for each call, so a key held in one block is still known in the next.
    std::vector<Event> filter(const std::vector<Event>& events) {
        input.clear();
        for (Event event : events) input.addEvent(event);
        slot->filterInput(context);
        std::vector<Event> out;
        for (int32_t i = 0; i < slot->events().eventCount(); ++i) out.push_back(*slot->events().eventAt(i));
        return out;
    }
    void set(int32_t id, double plain) { slot->setParameterValue(id, normalizedOf(Sonvar::slotParameterTable(), id, plain)); }
    Held<SlotProcessor> slot;
    EventList input{LockFree::NodePool::Growth::whenEmpty};
    BlockContext context;
};

TEST(SlotProcessorTest, PortChannelKeyAndVelocityFiltersDropNotes) {
    struct Case {
        const char* name;
        int32_t busIndex;
        int16_t channel;
        int16_t key;
        float velocity;
        bool passes;
    };
    // The dropped cases each change one property of the first, passing one. The plain channel
    // value 3 means port 0, channel 3, and bus index -1 passes without naming a port. The soft
    // case is MIDI velocity 10 against a low limit of 20, the loud one 127 against a high limit of
    // 120.
    for (const Case& c : {Case{"in", 0, 3, 62, 0.5f, true}, Case{"other port", 1, 3, 62, 0.5f, false},
                          Case{"any port", -1, 3, 62, 0.5f, true}, Case{"other channel", 0, 4, 62, 0.5f, false},
                          Case{"below the keys", 0, 3, 59, 0.5f, false}, Case{"above the keys", 0, 3, 66, 0.5f, false},
                          Case{"too soft", 0, 3, 62, 10.0f / 127, false}, Case{"too loud", 0, 3, 62, 1.0f, false}}) {
        SlotFilter f;
        f.set(SlotProcessor::kMidiChannel, 3);
        f.set(SlotProcessor::kLowKey, 60);
        f.set(SlotProcessor::kHighKey, 65);
        f.set(SlotProcessor::kLowVelocity, 20);
        f.set(SlotProcessor::kHighVelocity, 120);
        Event on = noteOn(0, c.key, c.velocity);
        on.busIndex = c.busIndex;
        on.noteOn.channel = c.channel;
        EXPECT_EQ(f.filter({on}).size(), c.passes ? 1u : 0u) << c.name;
    }
}

TEST(SlotProcessorTest, ANoteOffFollowsItsNoteOn) {
    SlotFilter f;
    f.set(SlotProcessor::kLowKey, 60);
    f.set(SlotProcessor::kHighKey, 65);
    EXPECT_TRUE(f.filter({noteOn(0, 70, 0.5f), noteOff(1, 70)}).empty()); // dropped note-on, dropped note-off
    EXPECT_EQ(f.filter({noteOn(0, 62, 0.5f)}).size(), 1u);
    // The range moves off key 62 while it is held. Testing the note-off against the new range
    // would drop it and leave the note sounding.
    f.set(SlotProcessor::kLowKey, 70);
    f.set(SlotProcessor::kHighKey, 80);
    EXPECT_EQ(f.filter({noteOff(0, 62)}).size(), 1u); // the held key's note-off passes
    EXPECT_FALSE(f.slot->isKeyHeld(62));
    // The first note-off cleared the held key, so a second has no note-on to follow and is
    // dropped.
    EXPECT_TRUE(f.filter({noteOff(0, 62)}).empty());
}

TEST(SlotProcessorTest, CurveShapesPassingVelocities) {
    SlotFilter f;
    f.set(SlotProcessor::kVelocityCurve, 1);
    const std::vector<Event> out = f.filter({noteOn(0, 60, 64.0f / 127)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].noteOn.velocity, 0.2559f, 1e-4);
}

TEST(SlotProcessorTest, MidiChannelIsPortAndChannel) {
    SlotFilter f;
    // The value packs port and channel as port * 16 + channel: 35 = 2 * 16 + 3.
    f.set(SlotProcessor::kMidiChannel, 35);
    EXPECT_EQ(f.slot->midiPort(), 2);
    EXPECT_EQ(f.slot->midiChannel(), 3);
}

TEST(SlotProcessorTest, SoloCountsInTheInstanceOnlyOnChanges) {
    Held<Sonvar::InstanceProcessor> instance;
    auto* slot = new SlotProcessor;
    instance->insertChildProcessor(0, slot);
    for (auto [value, count] : {std::pair{1.0, 1}, {1.0, 1}, {0.0, 0}}) {
        slot->setParameterValue(SlotProcessor::kSolo, value);
        EXPECT_EQ(instance->soloedSlotCount(), count) << value;
    }
    instance->removeChildProcessor(0);
    slot->release();
}

TEST(SlotProcessorTest, AReplacedProgramReleasesUntilSilentAndANeverPlayedOneGoesAtOnce) {
    zonetest::ZoneTree tree;
    zonetest::ConstantZone* zone = tree.addZone(0, 127);
    tree.run({noteOn(0, 60, 0.5f, 3)});
    ASSERT_EQ(tree.voicesOf(zone), 1);
    auto* never = new ProgramProcessor;
    auto* next = new ProgramProcessor;
    tree.slot->setProgramProcessor(never);
    tree.slot->setProgramProcessor(next); // `never` was never played: not kept as releasing
    EXPECT_EQ(tree.slot->releasingCount(), 1);
    // retain answers the new count: 2 means the test's own reference was the only one left, so the
    // slot let go of the unused program at once.
    EXPECT_EQ(never->retain(), 2u);
    never->release();
    EXPECT_TRUE(tree.program->isReleasing());
    EXPECT_TRUE(tree.program->programZoneManager().isRestricted());
    tree.run({noteOn(0, 64, 0.5f)}); // a restricted program starts nothing new
    EXPECT_EQ(zone->started, 1);
    EXPECT_EQ(tree.voicesOf(zone), 1);
    // The note-off carries the id 3 of its note-on. By the end of the empty block after it, the
    // voice has ended and the slot has dropped the program.
    tree.run({noteOff(0, 60, 3)});
    tree.run({});
    EXPECT_EQ(tree.slot->releasingCount(), 0);
    EXPECT_TRUE(tree.program->isFinished());
    tree.slot->setProgramProcessor(tree.program); // back, for the tree's teardown
    // Finished was set when the release ended, and a finished program touches no block, so the
    // flag is cleared before the program is used again.
    tree.program->setFinished(false);
    never->release();
    next->release();
}

TEST(SlotProcessorTest, AReplacedProgramWhoseZonesItsDocumentReleasedPlaysItsVoicesOut) {
    // The program's document takes its processors apart right after the change; the voice
    // still sounding must end by its release, or the program is never dropped.
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh ? "with a refresh" : "without a refresh");
        zonetest::ZoneTree tree;
        zonetest::ConstantZone* zone = tree.addZone(0, 127);
        tree.run({noteOn(0, 60, 0.5f, 3)});
        ASSERT_EQ(tree.voicesOf(zone), 1);
        auto* next = new ProgramProcessor;
        tree.slot->setProgramProcessor(next);
        // Marks the zone as removed while its voice still sounds, after the program has already
        // been replaced. The voice must still last until its own note-off.
        zone->setRemoved(true);
        if (refresh) tree.slot->markChanged(); // a releasing program relinks only then
        tree.run({});
        EXPECT_GT(tree.output.peak(), 0.0f) << "the held note sounds on";
        EXPECT_EQ(tree.voicesOf(zone), 1);
        tree.run({noteOff(0, 60, 3)});
        tree.run({});
        EXPECT_EQ(tree.voicesOf(zone), 0);
        EXPECT_EQ(tree.slot->releasingCount(), 0);
        EXPECT_TRUE(tree.program->isFinished());
        zone->setRemoved(false);
        tree.slot->setProgramProcessor(tree.program); // back, for the tree's teardown
        tree.program->setFinished(false);
        next->release();
    }
}

// Program

TEST(ProgramProcessorTest, ParameterZavuvuvaManagementIsAlwaysOn) {
    Held<ProgramProcessor> program;
    program->setParameterValue(LayerProcessor::kZavuvuvaManagement, 0.0);
    EXPECT_DOUBLE_EQ(program->getParameterValue(LayerProcessor::kZavuvuvaManagement), 1.0);
}

TEST(ProgramProcessorTest, AllNotesAndAllSoundOffResetTheZoneManager) {
    // In MIDI, controller 123 is all notes off and 120 all sound off. They reach the program as
    // reset 0 and 1, and both clear the note state, which is set to 9 beforehand so the clearing
    // can be seen.
    for (auto [number, reset] : {std::pair{123, 0}, {120, 1}}) {
        zonetest::ZoneTree tree;
        tree.addZone(0, 127);
        tree.program->setNoteState(5, 9);
        tree.run({zonetest::controller(0, number)});
        EXPECT_EQ(tree.program->lastReset(), reset) << number;
        EXPECT_EQ(tree.program->noteState(5), 0);
    }
}

TEST(ProgramProcessorTest, AnIdleProgramDoesNotRun) {
    zonetest::ZoneTree tree;
    tree.run({});
    tree.run({});
    // With no zone there is nothing to run. One zone is enough to make the next block run, even
    // without a note in it.
    EXPECT_FALSE(tree.program->ran());
    zonetest::ConstantZone* zone = tree.addZone(0, 127);
    tree.run({});
    EXPECT_TRUE(tree.program->ran());
    tree.program->setFinished(true); // a finished program touches no block
    tree.run({noteOn(0, 60, 0.5f)});
    EXPECT_EQ(zone->started, 0);
    tree.program->setFinished(false);
}

// Layer

TEST(LayerProcessorTest, ANewLayerHasItsDefaults) {
    Held<LayerProcessor> layer;
    EXPECT_DOUBLE_EQ(layer->getParameterValue(LayerProcessor::kLevel), 0.5);
    EXPECT_DOUBLE_EQ(layer->levelGain(), 1.0);
    EXPECT_DOUBLE_EQ(layer->getParameterValue(LayerProcessor::kHighKey), 1.0);
    EXPECT_DOUBLE_EQ(layer->getParameterValue(LayerProcessor::kHighVelocity), 1.0);
    EXPECT_EQ(layer->getCurrentKeySwitch(), -1);
    EXPECT_EQ(layer->holdControllers(), 2);
    EXPECT_TRUE(layer->areMidiParametersDefault());
    // Index 10 is the last quick control; asking past it answers null.
    EXPECT_NE(layer->getQuickControl(10), nullptr);
    EXPECT_EQ(layer->getQuickControl(11), nullptr);
}

TEST(LayerProcessorTest, MidiSettingsSwitchTheStandardModule) {
    Held<LayerProcessor> layer;
    const double octaveUp = normalizedOf(Sonvar::layerParameterTable(), LayerProcessor::kOctave, 1);
    layer->setParameterValue(LayerProcessor::kOctave, octaveUp);
    layer->updateLayerParameterModule();
    ASSERT_TRUE(layer->isStandardModuleEnabled());
    EXPECT_EQ(layer->standardModule()->settings().octave, 1);
    layer->setParameterValue(LayerProcessor::kLevel, 0.7); // not a MIDI setting
    // Normalized 0.5 brings the octave back to its default. The level is still changed, and that
    // alone must not keep the module switched on.
    layer->setParameterValue(LayerProcessor::kOctave, 0.5);
    layer->updateLayerParameterModule();
    EXPECT_FALSE(layer->isStandardModuleEnabled());
}

TEST(LayerProcessorTest, GlobalAlternateKeysAreRangesAndSingleKeysClampedAndSaturated) {
    struct Case {
        const char* text;
        std::vector<int32_t> keys;
    };
    // Spaces, commas and semicolons separate entries, and a dash makes an inclusive range, also
    // with spaces round it. Values past 127 become 127. The twenty-digit number does not fit in 64
    // bits and must saturate, not wrap; as a range end it gives 126 and 127. Text with no number
    // yields no keys.
    for (const Case& c : {Case{"36 - 38 40", {36, 37, 38, 40}}, Case{"200", {127}}, Case{"5,7;9", {5, 7, 9}},
                          Case{"99999999999999999999", {127}}, Case{"126-99999999999999999999", {126, 127}},
                          Case{"x", {}}}) {
        Held<LayerProcessor> layer;
        std::string text = c.text;
        Brimvale::FMemoryStream stream(text.data(), int32_t(text.size()));
        layer->setParameterData(LayerProcessor::kGlobalAlternateKeys, &stream);
        std::vector<int32_t> keys;
        for (int32_t k = 0; k < LayerProcessor::kKeys; ++k)
            if (layer->globalAlternateKeys().test(size_t(k))) keys.push_back(k);
        EXPECT_EQ(keys, c.keys) << c.text;
    }
}

TEST(LayerProcessorTest, FirstAndLastChildSetContentChangedHereAndOnTheParent) {
    Held<LayerProcessor> parent;
    auto* layer = new LayerProcessor;
    parent->insertSubLayerProcessor(0, layer);
    // collectGarbage also clears the changed flag. Both layers are cleared first, so that the
    // zone's insertion is what sets the flags checked below.
    parent->collectGarbage(0);
    layer->collectGarbage(0);
    auto* zone = new zonetest::ConstantZone;
    layer->insertZoneProcessor(0, zone);
    EXPECT_TRUE(layer->isContentChanged());
    EXPECT_TRUE(parent->isContentChanged());
    // Collecting on the parent reaches its sub-layers, so the layer's flag falls without a call of
    // its own.
    parent->collectGarbage(0);
    EXPECT_FALSE(layer->isContentChanged());
    layer->removeZoneProcessor(0);
    EXPECT_TRUE(layer->isContentChanged());
    EXPECT_TRUE(parent->isContentChanged());
    parent->removeSubLayerProcessor(0);
    zone->release();
    layer->release();
}

TEST(LayerProcessorTest, ZoneIndexesStayDense) {
    Held<LayerProcessor> layer;
    std::vector<zonetest::ConstantZone*> zones;
    for (int32_t i = 0; i < 4; ++i) {
        zones.push_back(new zonetest::ConstantZone);
        // The fourth zone goes in at index 1, giving the order 0, 3, 1, 2. Removing index 2 takes
        // out zone 1 and leaves 0, 3, 2, which must be numbered 0, 1, 2.
        layer->insertZoneProcessor(i == 3 ? 1 : i, zones.back());
    }
    layer->removeZoneProcessor(2);
    for (int32_t i = 0; i < layer->getZoneCount(); ++i) EXPECT_EQ(layer->getPendingZoneProcessor(i)->zoneIndex(), i);
    for (auto* zone : zones) zone->release();
}

TEST(LayerProcessorTest, TheTuningChainCombinesWithTheParent) {
    Held<LayerProcessor> layer;
    const double fine = normalizedOf(Sonvar::layerParameterTable(), LayerProcessor::kFine, 100);
    layer->setParameterValue(LayerProcessor::kFine, fine);
    layer->setParameterValue(LayerProcessor::kPan, normalizedOf(Sonvar::layerParameterTable(), LayerProcessor::kPan, 50));
    Sonvar::BlockTuning parentTuning;
    parentTuning.pitchFactor = 2.0;
    parentTuning.panOffset = 0.25;
    parentTuning.gainFactor = 0.5;
    BlockContext context;
    context.tuning = &parentTuning;
    context.processData.numSamples = 32;
    layer->prepareContext(context, 0);
    // Pitch and gain multiply, pan adds. 100 cents is a factor of 2^(1/12), so 2.0 becomes about
    // 2.1189; pan 50 is 0.5 and with the parent's 0.25 gives 0.75; the layer's default gain of 1.0
    // leaves 0.5.
    EXPECT_NEAR(context.tuning->pitchFactor, 2.0 * std::exp2(100.0 / 1200.0), 1e-9);
    EXPECT_NEAR(context.tuning->panOffset, 0.75, 1e-9);
    EXPECT_NEAR(context.tuning->gainFactor, 0.5, 1e-9);
}

// Standard layer module

TEST(StdLayerParameterAlgoTest, RangesTranspositionAndMute) {
    struct Case {
        int32_t coarse;
        int16_t key;
        int32_t played; // -1 dropped
    };
    // Key 59 would sound as 71, inside the range, yet is dropped: the range is tested on the
    // incoming key, before transposing. Key 120 would become 132, past the highest MIDI key 127,
    // so it is dropped and not clamped.
    for (const Case& c : {Case{12, 72, 84}, Case{12, 59, -1}, Case{12, 120, -1}, Case{0, 60, 60}}) {
        Held<Sonvar::StdLayerParameterAlgo> module;
        module->settings().lowKey = 60;
        module->settings().highKey = 130;
        module->settings().transpose = c.coarse;
        EventList in(LockFree::NodePool::Growth::whenEmpty);
        Event on = noteOn(0, c.key, 0.5f);
        in.addEvent(on);
        BlockContext context;
        context.processData.numSamples = 32;
        context.processData.inputEvents = &in;
        context.processData.outputEvents = &module->getOutputEventList();
        module->process(context);
        EventList& out = module->getOutputEventList();
        if (c.played < 0) {
            EXPECT_EQ(out.eventCount(), 0) << c.key;
        } else {
            ASSERT_EQ(out.eventCount(), 1) << c.key;
            EXPECT_EQ(out.eventAt(0)->noteOn.pitch, c.played);
        }
    }
}

} // namespace

namespace {

/** The standard module over blocks of events. */
struct StandardRun {
    std::vector<Event> run(const std::vector<Event>& events) {
        EventList in(LockFree::NodePool::Growth::whenEmpty);
        for (Event event : events) in.addEvent(event);
        module->getOutputEventList().clear();
        BlockContext context;
        // The position grows by 32 a run, so the module sees consecutive blocks and not the same
        // one again. Whether a posted event counts as work depends on it.
        context.blockStart = position;
        context.processData.numSamples = 32;
        context.processData.inputEvents = &in;
        context.processData.outputEvents = &module->getOutputEventList();
        // The module fills this with the keys whose voices go to the sustain handling; it is
        // cleared so that it reports one block only.
        released.reset();
        context.releaseKeys = &released;
        module->process(context);
        position += 32;
        std::vector<Event> out;
        for (int32_t i = 0; i < module->getOutputEventList().eventCount(); ++i)
            out.push_back(*module->getOutputEventList().eventAt(i));
        return out;
    }
    /** Pedals read from `monitor` instead of the block's controller events. */
    void useMonitor() {
        Sonvar::LinkContext link;
        link.monitor = &monitor;
        module->setupLinks(link);
    }
    Held<Sonvar::StdLayerParameterAlgo> module;
    Sonvar::MIDIMonitor monitor;
    std::bitset<128> released;
    int64_t position = 0;
};

// The key is read through noteOff whatever the type, so this also relies on keep events storing
// their key in the same place.
std::vector<int32_t> keysOf(const std::vector<Event>& events, uint16_t type) {
    std::vector<int32_t> keys;
    for (const Event& e : events)
        if (e.type == type) keys.push_back(e.noteOff.pitch);
    return keys;
}

// Controller 64 is the sustain pedal in MIDI; 127 is down and 0 is up.
Event pedal(int32_t value) {
    Event event = Sonvar::NoteEvents::controllerEvent(64, value, 0, 0);
    return event;
}

TEST(StdLayerParameterAlgoTest, TheCurveShapesVelocities) {
    StandardRun s;
    s.module->settings().velocityCurve = 1;
    const std::vector<Event> out = s.run({noteOn(0, 60, 64.0f / 127)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].noteOn.velocity, Sonvar::applyVelocityCurve(1, 64.0f / 127), 1e-6);
}

TEST(StdLayerParameterAlgoTest, SustainHoldsNoteOffsUntilThePedalGoesUp) {
    // No monitor is linked here, so the pedal is taken from the controller events in the block.
    StandardRun s;
    s.module->settings().sustainOn = true;
    s.run({pedal(127), noteOn(1, 60, 0.5f), noteOn(2, 62, 0.5f)});
    std::vector<Event> out = s.run({noteOff(0, 60), noteOff(1, 62)});
    int32_t offs = 0;
    for (const Event& e : out) offs += e.type == Event::kNoteOff ? 1 : 0;
    EXPECT_EQ(offs, 0);
    s.run({noteOn(0, 62, 0.5f)}); // replayed while held: it keeps sounding
    out = s.run({pedal(0)});
    EXPECT_EQ(keysOf(out, Event::kNoteOff), std::vector<int32_t>{60});
    // The replayed key gets a keep event, and its voices go to the sustain handling.
    EXPECT_EQ(keysOf(out, Sonvar::NoteEvents::kKeep), std::vector<int32_t>{62});
    EXPECT_TRUE(s.released.test(62));
    EXPECT_EQ(s.released.count(), 1u);
}

Event keyEvent(uint16_t type, int16_t key) {
    Event event = noteOff(0, key);
    event.type = type;
    return event;
}

/** A played key: its key-down companion and its note-on. */
std::vector<Event> press(int16_t key) {
    return {keyEvent(Sonvar::NoteEvents::kKeyDown, key), noteOn(0, key, 0.5f)};
}
std::vector<Event> lift(int16_t key) {
    return {keyEvent(Sonvar::NoteEvents::kKeyUp, key), noteOff(0, key)};
}

TEST(StdLayerParameterAlgoTest, SostenutoHoldsOnlyTheKeysDownWhenItWentDown) {
    StandardRun s;
    s.useMonitor();
    s.module->settings().sostenutoOn = true;
    s.module->settings().sustainOn = true;
    // Transposed by 2, key 60 sounds as 62 and key 64 as 66. The 66 passed to storeValue is
    // something else: the sostenuto controller.
    s.module->settings().transpose = 2;
    s.run(press(60));
    // The pedal goes down between the blocks, after key 60 and before key 64, so only 60 is
    // captured.
    s.monitor.storeValue(0, 66, 1.0f);
    s.run(press(64));
    std::vector<Event> out = s.run([] {
        std::vector<Event> both = lift(60);
        for (const Event& e : lift(64)) both.push_back(e);
        return both;
    }());
    EXPECT_EQ(keysOf(out, Event::kNoteOff), std::vector<int32_t>{66}); // 64 ends, 60 is held
    // Sustain down and up while the sostenuto holds: its key waits for the sostenuto.
    s.monitor.storeValue(0, 64, 1.0f);
    s.run({});
    s.monitor.storeValue(0, 64, 0.0f);
    out = s.run({});
    EXPECT_TRUE(keysOf(out, Event::kNoteOff).empty());
    s.monitor.storeValue(0, 66, 0.0f);
    out = s.run({});
    EXPECT_EQ(keysOf(out, Event::kNoteOff), std::vector<int32_t>{62}); // 60 as transposed at its note-on
}

TEST(StdLayerParameterAlgoTest, ReleasingSustainUnderSostenutoKeepsTheSostenutoKeys) {
    StandardRun s;
    s.useMonitor();
    s.module->settings().sostenutoOn = true;
    s.module->settings().sustainOn = true;
    s.run(press(60));
    // Key 60 was down before the sostenuto pedal and is held by both pedals; 62 comes after it and
    // is held by sustain alone. Raising sustain must therefore end 62 only, and raising sostenuto
    // then ends 60.
    s.monitor.storeValue(0, 66, 1.0f);
    s.monitor.storeValue(0, 64, 1.0f);
    s.run(press(62));
    std::vector<Event> lifted = lift(60);
    for (const Event& e : lift(62)) lifted.push_back(e);
    EXPECT_TRUE(keysOf(s.run(lifted), Event::kNoteOff).empty());
    s.monitor.storeValue(0, 64, 0.0f);
    const std::vector<Event> out = s.run({});
    EXPECT_EQ(keysOf(out, Event::kNoteOff), std::vector<int32_t>{62});
    s.monitor.storeValue(0, 66, 0.0f);
    EXPECT_EQ(keysOf(s.run({}), Event::kNoteOff), std::vector<int32_t>{60});
}

// A note change travels as a retrigger event with the old key in the note-on and the new key as
// its target.
Event noteChange(int16_t from, int16_t to) {
    Event event = noteOn(0, from, 0.5f);
    event.type = Sonvar::NoteEvents::kRetrigger;
    Sonvar::NoteEvents::setTargetKey(event, to);
    return event;
}

TEST(StdLayerParameterAlgoTest, ANoteChangeMovesBothKeysAndAnOlderTranspositionEndsFirst) {
    StandardRun s;
    s.module->settings().highKey = 100;
    s.run({noteOn(0, 62, 0.5f)}); // sounds as 62
    // Key 62 already sounds untransposed when the transposition changes. The change from 60 to 62
    // then goes out as 72 to 74, so key 62 has two sounding pitches, and its note-off must end
    // both, the older first.
    s.module->settings().transpose = 12;
    std::vector<Event> out = s.run({noteChange(60, 62)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].noteOn.pitch, 72);
    EXPECT_EQ(Sonvar::NoteEvents::targetKey(out[0]), 74);
    EXPECT_EQ(keysOf(s.run({noteOff(0, 62)}), Event::kNoteOff), (std::vector<int32_t>{62, 74}));
    // 60 is in range, but the target 101 is above the high key 100, and that is enough to drop the
    // whole change.
    EXPECT_TRUE(s.run({noteChange(60, 101)}).empty()); // outside the range
}

TEST(StdLayerParameterAlgoTest, PostedEventsLeadTheNextBlockAndSixteenAtMostWait) {
    for (bool bypass : {false, true}) {
        StandardRun s;
        // Parameter 1 is the bypass: posted events must get out in both states.
        s.module->setParameterValue(1, bypass ? 1.0 : 0.0);
        for (int16_t i = 0; i < 16; ++i) EXPECT_TRUE(s.module->postEvent(noteOn(9, int16_t(40 + i), 0.5f)));
        // The seventeenth event is refused and does not push out an older one: the first event out
        // is still key 40.
        EXPECT_FALSE(s.module->postEvent(noteOn(9, 99, 0.5f)));
        const std::vector<Event> out = s.run({noteOn(3, 70, 0.5f)});
        ASSERT_EQ(out.size(), 17u) << bypass;
        EXPECT_EQ(out[0].noteOn.pitch, 40);
        // Posted with offset 9, the event leaves at offset 0, so it stays ahead of the block's own
        // note at offset 3.
        EXPECT_EQ(out[0].sampleOffset, 0);
        EXPECT_EQ(out[15].noteOn.pitch, 55);
        EXPECT_EQ(out[16].noteOn.pitch, 70);
        EXPECT_TRUE(s.module->postEvent(noteOn(0, 41, 0.5f))); // room again
    }
}

TEST(StdLayerParameterAlgoTest, RepedallingSendsOneRepedalAtSustainDownAndDropsIncomingOnes) {
    for (bool repedal : {false, true}) {
        StandardRun s;
        s.useMonitor();
        s.module->settings().repedalOn = repedal;
        s.module->settings().sustainOn = true;
        Event incoming;
        incoming.type = Sonvar::NoteEvents::kRepedal;
        // With repedalling on, the module makes its own repedal event and drops those coming in,
        // or one pedal stroke could give two. With it off, an incoming one passes through and none
        // is made.
        EXPECT_EQ(s.run({incoming}).size(), repedal ? 0u : 1u);
        s.monitor.storeValue(0, 64, 1.0f);
        std::vector<Event> out = s.run({});
        ASSERT_EQ(out.size(), repedal ? 1u : 0u);
        if (repedal) {
            EXPECT_EQ(out[0].type, Sonvar::NoteEvents::kRepedal);
        }
        EXPECT_TRUE(s.run({}).empty()); // still down: no second one
    }
}

TEST(StdLayerParameterAlgoTest, MidiMuteSendsOneAllNotesOffAndDropsNotes) {
    StandardRun s;
    s.module->settings().midiMute = true;
    std::vector<Event> out = s.run({noteOn(0, 60, 0.5f)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, Sonvar::NoteEvents::kController);
    EXPECT_EQ(Sonvar::NoteEvents::controllerNumber(out[0]), 123);
    // The all-notes-off goes out once, when the mute is first seen; the next block only drops its
    // note.
    EXPECT_TRUE(s.run({noteOn(0, 61, 0.5f)}).empty());
}

} // namespace

namespace {

TEST(SwingTest, AnOddGridStepMovesByAThirdOfTheAmountAndTheTextIsScaled) {
    Sonvar::SwingSetup setup;
    setup.amount = 0.5f;
    struct Case {
        float t, moved;
    };
    // With a grid step of 240, odd steps move by 240 * 0.5 / 3 = 40: 240 goes to 280, and 2160,
    // step 9, to 2200. The even steps 0 and 480 stay. Times between steps can move as well: 200
    // goes to 260, while 150 stays.
    for (const Case& c : {Case{240.0f, 280.0f}, Case{0.0f, 0.0f}, Case{480.0f, 480.0f}, Case{2160.0f, 2200.0f},
                          Case{200.0f, 260.0f}, Case{150.0f, 150.0f}}) {
        EXPECT_FLOAT_EQ(Sonvar::swingTime(setup, c.t), c.moved) << c.t;
    }
    Sonvar::ParameterTypeSwing type;
    char16_t text[64] = {};
    // The shown text is scaled by 4/3, so plain 75 reads as 100, and reading 100 back must undo
    // the same factor to return 75.
    ASSERT_TRUE(type.toString(type.toNormalized(75), text, 64));
    EXPECT_EQ(std::u16string(text), u"100");
    double normalized = 0.0;
    ASSERT_TRUE(type.fromString(u"100", normalized));
    EXPECT_DOUBLE_EQ(type.toPlain(normalized), 75.0);
}

} // namespace

namespace {

TEST(LayerProcessorTest, OnlyQuickControlsOnMidiSettingsAskForTheStandardModule) {
    // Neither setting has been changed; what counts is whether the control could move a MIDI
    // setting. Coarse is one, level is not.
    for (auto [target, needed] : {std::pair{LayerProcessor::kLevel, false}, {LayerProcessor::kCoarse, true}}) {
        Held<LayerProcessor> layer;
        auto* controls = new Sonvar::ModuleQuickControls;
        auto* sinks = new Sonvar::ModuleQuickControls::Sinks(1);
        (*sinks)[0].parameterId = target;
        controls->setSinks(sinks);
        layer->setQuickControls(controls);
        layer->updateLayerParameterModule();
        EXPECT_EQ(layer->isStandardModuleEnabled(), needed) << target;
    }
}

} // namespace

namespace {

Event keyDown(int16_t key, int32_t offset = 0) {
    Event event = noteOff(offset, key);
    event.type = Sonvar::NoteEvents::kKeyDown;
    return event;
}

Event keyUp(int16_t key, int32_t offset = 0) {
    Event event = noteOff(offset, key);
    event.type = Sonvar::NoteEvents::kKeyUp;
    return event;
}

TEST(StdLayerParameterAlgoTest, KeySwitchesFollowTheirMode) {
    struct Case {
        int32_t mode;
        bool transpose;
        int32_t whileHeld, afterRelease;
    };
    // Mode 0 keeps the last switch after its key is released, while mode 1 falls back to the
    // default 5. With transposing, the key counts from the start key: 36 - 24 = 12.
    for (const Case& c : {Case{0, false, 36, 36}, Case{1, false, 36, 5}, Case{0, true, 12, 12}}) {
        StandardRun s;
        s.module->settings().keySwitchOn = true;
        s.module->settings().keySwitchMode = c.mode;
        s.module->settings().defaultKeySwitch = 5;
        s.module->settings().keySwitchTranspose = c.transpose;
        s.module->settings().keySwitchStart = 24;
        // The default switch is not selected in advance: before a first key the answer is -1.
        EXPECT_EQ(s.module->selectedKeySwitch(), -1);
        s.run({keyDown(36)});
        EXPECT_EQ(s.module->selectedKeySwitch(), c.whileHeld) << c.mode << c.transpose;
        s.run({keyUp(36)});
        EXPECT_EQ(s.module->selectedKeySwitch(), c.afterRelease) << c.mode << c.transpose;
    }
}

} // namespace

namespace {

/** Refuses the notes of one incoming id, and remembers which processor asked. */
struct RefusingRouting : Sonvar::NoteRoutingRecord {
    bool accepts(int32_t incomingNoteId, const Sonvar::ModuleProcessor* processor) const override {
        asked = processor;
        return incomingNoteId != refused;
    }
    int32_t refused = -1;
    mutable const Sonvar::ModuleProcessor* asked = nullptr;
};

TEST(StdLayerParameterAlgoTest, NotesTheRoutingRecordKeepsFromTheLayerOnlyCountAsKeysDown) {
    StandardRun s;
    Held<LayerProcessor> layer;
    s.module->setParent(layer.p);
    RefusingRouting routing;
    routing.refused = 7;
    Event change = noteOn(0, 64, 0.5f, 7);
    change.type = Sonvar::NoteEvents::kRetrigger;
    Sonvar::NoteEvents::setTargetKey(change, 62);
    EventList in(LockFree::NodePool::Growth::whenEmpty);
    for (Event event : {noteOn(0, 60, 0.5f, 7), noteOn(1, 61, 0.5f, 8), change}) in.addEvent(event);
    BlockContext context;
    context.processData.numSamples = 32;
    context.processData.inputEvents = &in;
    context.processData.outputEvents = &s.module->getOutputEventList();
    context.noteRouting = &routing;
    s.module->process(context);
    EventList& out = s.module->getOutputEventList();
    // Id 7 is refused, so the note on 60 and the change from 64 to 62 both vanish, and only 61
    // with id 8 comes out.
    ASSERT_EQ(out.eventCount(), 1);
    EXPECT_EQ(out.eventAt(0)->noteOn.pitch, 61);
    EXPECT_EQ(routing.asked, layer.p);
    // A refused note still counts as a key down but not as sounding. The accepted 61 adds nothing
    // to the key-down count.
    EXPECT_EQ(s.module->keyDownCount(60), 1);
    EXPECT_EQ(s.module->soundingCount(60), 0);
    EXPECT_EQ(s.module->keyDownCount(61), 0);
    // layer is declared after s and so destroyed first; the module must not keep it as parent
    // beyond that.
    s.module->setParent(nullptr);
}

TEST(StdLayerParameterAlgoTest, TheResetWaitsUntilNoKeyIsDown) {
    StandardRun s;
    s.module->settings().sustainOn = true;
    s.run({pedal(127), noteOn(0, 60, 0.5f), noteOn(0, 62, 0.5f)});
    EXPECT_FALSE(s.module->allKeysReleased());
    s.module->applyReset(); // not armed: the sounding keys stay
    EXPECT_EQ(s.module->soundingCount(60), 1);
    s.run({noteOff(0, 60), noteOff(0, 62)}); // held by the pedal, no key down
    s.module->applyReset();
    EXPECT_EQ(s.module->soundingCount(60), 1);
    // allKeysReleased does more than answer: when no key is down it also arms the reset, which is
    // why applyReset had no effect just before and clears the keys just after.
    EXPECT_TRUE(s.module->allKeysReleased());
    s.module->applyReset();
    EXPECT_EQ(s.module->soundingCount(60), 0);
    EXPECT_EQ(s.module->soundingCount(62), 0);
}

TEST(StdLayerParameterAlgoTest, ItHasWorkOnlyWithEventsChangesOrHeldSwitchKeys) {
    enum Change { kNothing, kInput, kPosted, kMute, kPedal, kSwitchHeld, kProcessedRange };
    struct Case {
        Change change;
        bool work;
    };
    for (const Case& c : {Case{kNothing, false}, Case{kInput, true}, Case{kPosted, true}, Case{kMute, true},
                          Case{kPedal, true}, Case{kSwitchHeld, true}, Case{kProcessedRange, false}}) {
        StandardRun s;
        s.useMonitor();
        s.module->settings().keySwitchOn = true;
        // One empty block runs first, so the settings above are already taken in and only the
        // change under test is left to ask for work.
        s.run({});
        EventList in(LockFree::NodePool::Growth::whenEmpty);
        BlockContext context;
        context.blockStart = s.position;
        context.processData.numSamples = 32;
        context.processData.inputEvents = &in;
        switch (c.change) {
        case kInput: {
            Event on = noteOn(0, 60, 0.5f);
            in.addEvent(on);
            break;
        }
        case kPosted: s.module->postEvent(noteOn(0, 60, 0.5f)); break;
        case kMute: s.module->settings().midiMute = true; break;
        case kPedal: s.monitor.storeValue(0, 64, 1.0f); break;
        case kSwitchHeld: s.module->keySwitches().heldKeys.set(40); break;
        // An event is waiting, but the context starts 32 samples back, at the block already
        // processed, so there is no work to do.
        case kProcessedRange:
            s.module->postEvent(noteOn(0, 60, 0.5f));
            context.blockStart = s.position - 32;
            break;
        default: break;
        }
        EXPECT_EQ(s.module->needsProcessing(context), c.work) << c.change;
    }
}

TEST(MidiModuleProcessorTest, TheModulesMakeTheirMidiBussesOnce) {
    Held<Sonvar::StdLayerParameterAlgo> module;
    // Initializing again after terminate must find the same one bus each way, not add a second.
    for (int32_t round = 0; round < 2; ++round) {
        module->initialize(nullptr);
        EXPECT_EQ(module->getBusCount(Brimvale::Kmx::kEvent, Brimvale::Kmx::kInput), 1);
        EXPECT_EQ(module->getBusCount(Brimvale::Kmx::kEvent, Brimvale::Kmx::kOutput), 1);
        Brimvale::Kmx::BusInfo info{};
        ASSERT_EQ(module->getBusInfo(Brimvale::Kmx::kEvent, Brimvale::Kmx::kOutput, 0, info), Brimvale::kResultOk);
        EXPECT_EQ(std::u16string(info.name), u"MIDI Out");
        EXPECT_EQ(info.channelCount, 16);
        module->terminate();
    }
    EXPECT_TRUE(module->hasModulationOutput());
}

} // namespace
