/*
 * Plays one zone through blocks of 64 samples and checks which notes start voices, which events
 * release them and where the sound is written. ZoneRun keeps the zone, the rig, the buffers and
 * the running position; its run() builds a new context for each block, so tests configure the zone
 * or the ZoneRun members first and look at the voices afterwards. Voices and waiting keys last
 * from one block to the next. The tests at the end need no rig: they cover the handover of an
 * audio destination, a key range change at the commit, and the reading of row-state streams.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/LinkContext.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/NoteExpressionCache.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/ZoneManager.h"
#include "tests/sonvar/core/VoiceTesting.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::BlockContext;
using Sonvar::EventList;
using Sonvar::Voice;
using Sonvar::ZoneManager;
using zonetest::ConstantZone;
using zonetest::controller;
using zonetest::noteOff;
using zonetest::noteOn;

/** One zone played block by block from a voice rig, into stereo buffers. */
struct ZoneRun {
    ZoneRun() {
        zonetest::registerConstantVoices();
        rig = std::make_unique<voicetest::VoiceRig>(16);
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = 48000.0;
        zone->setupProcessing(setup);
    }
    // Voices must end while the rig and the buffers still exist, so the zone is silenced and given
    // one more block before its reference goes. The members are destroyed only after this body.
    ~ZoneRun() {
        zone->allNotesOff(true);
        run({});
        zone->release();
    }
    // The output is cleared for each block, so a test sees the last block only. The context is
    // local: whatever a test wants in it has to be set on the members before the call. The
    // position and the rig move on together, once per block.
    void run(const std::vector<Event>& events) {
        input.clear();
        for (Event event : events) input.addEvent(event);
        output.clear();
        BlockContext context;
        context.blockStart = position;
        context.processData.numSamples = 64;
        context.processData.inputEvents = &input;
        context.processData.outputs = &output.bus;
        context.processData.numOutputs = 1;
        context.voiceManager = rig->root;
        context.blockedKeys = &blocked;
        context.expressionCache = cache;
        zone->process(context);
        position += 64;
        rig->nextBlock();
    }
    // Relies on the order of the state values: those from kReleased upwards do not count. A
    // released voice may still be in the zone's list, so this can be less than voiceCount().
    int32_t sounding() const {
        int32_t n = 0;
        for (const Voice* v = zone->voices().first(); v != nullptr; v = Sonvar::VoiceZoneList::next(v))
            n += v->state() < Voice::kReleased ? 1 : 0;
        return n;
    }
    std::unique_ptr<voicetest::VoiceRig> rig;
    std::bitset<128> blocked;
    // Not owned, and null unless a test sets it. A cache set here must outlive the ZoneRun, whose
    // destructor plays one more block with it; the test that uses it declares its cache first for
    // that reason.
    Sonvar::NoteExpressionCache* cache = nullptr;
    ConstantZone* zone = new ConstantZone;
    EventList input{LockFree::NodePool::Growth::whenEmpty};
    zonetest::StereoBuffers output{64};
    int64_t position = 0;
};

TEST(ZoneProcessorTest, VelocityPositionWithinTheRange) {
    struct Case {
        int32_t low, high;
        float velocity, position;
    };
    // Inside the range the position is (velocity * 127 - low) / (high - low): 63.5 in 0..127 gives
    // 0.5. Velocity 10 below 64..127 is held at 0, and 127 above 0..63 at 1. The range 100..100
    // has no width to divide by and acts as a step: 99 gives 0 and 100 gives 1.
    for (const Case& c : {Case{100, 100, 100.0f / 127, 1.0f}, Case{100, 100, 99.0f / 127, 0.0f},
                          Case{0, 127, 63.5f / 127, 0.5f}, Case{64, 127, 10.0f / 127, 0.0f}, Case{0, 63, 1.0f, 1.0f}}) {
        Sonvar::ZoneProcessor* zone = new ConstantZone;
        zone->setVelocityRange(c.low, c.high);
        EXPECT_NEAR(zone->velocityPosition(c.velocity), c.position, 1e-5) << c.low << ".." << c.high;
        zone->release();
    }
}

TEST(ZoneProcessorTest, NotesPlayOnlyInsideTheRanges) {
    struct Case {
        int16_t key;
        float velocity;
        int32_t voices;
    };
    // Keys 59 and 61 are the direct neighbours of the one-key range. Velocity 0.95 is about 120.7
    // on the 0..127 scale, above the limit of 100.
    for (const Case& c : {Case{60, 0.5f, 1}, Case{59, 0.5f, 0}, Case{61, 0.5f, 0}, Case{60, 0.95f, 0}}) {
        ZoneRun run;
        run.zone->setKeyRange(60, 60);
        run.zone->setVelocityRange(0, 100);
        run.run({noteOn(0, c.key, c.velocity)});
        EXPECT_EQ(run.sounding(), c.voices) << c.key << " " << c.velocity;
    }
}

TEST(ZoneProcessorTest, UnisonStartsOneVoicePerUnisonIndex) {
    for (int32_t unison : {0, 1, 4}) {
        ZoneRun run;
        run.zone->setUnisonVoices(unison);
        run.run({noteOn(0, 60, 0.5f)});
        std::vector<int32_t> channels;
        for (const Voice* v = run.zone->voices().first(); v != nullptr; v = Sonvar::VoiceZoneList::next(v))
            channels.push_back(v->info().monoChannel);
        std::vector<int32_t> expected;
        // A unison of 0 still plays one voice, so 0 and 1 both expect {0}, and 4 expects {0, 1, 2,
        // 3}. The comparison also fixes the order of the voice list.
        for (int32_t i = 0; i < std::max(1, unison); ++i) expected.push_back(i);
        EXPECT_EQ(channels, expected) << unison;
    }
}

TEST(ZoneProcessorTest, NoteOffTriggerStartsAReleaseVoiceAtTheNoteOffOnce) {
    ZoneRun run;
    run.zone->setNoteOffTrigger(true);
    run.run({noteOn(3, 60, 0.6f)});
    // In this mode the note-on only puts the key in waiting. The pending time 3 is the event's
    // offset in a block that starts at position 0.
    EXPECT_EQ(run.zone->started, 0);
    EXPECT_EQ(run.zone->waitingKeyCount(), 1);
    EXPECT_EQ(run.zone->getPendingKeyTime(60), 3);
    run.run({noteOff(0, 60)});
    ASSERT_EQ(run.zone->started, 1);
    const Voice* voice = run.zone->voices().first();
    // The release voice takes the velocity of the note-on that has been waiting, 0.6. It also
    // carries kPassFlag, the flag that lets a note through a restricted ZoneManager.
    EXPECT_FLOAT_EQ(voice->getVelocity(), 0.6f);
    EXPECT_NE(voice->info().eventFlags & Sonvar::NoteEvents::kPassFlag, 0);
    // The first note-off used up the waiting key, so a second one finds nothing to start.
    run.run({noteOff(0, 60)});
    EXPECT_EQ(run.zone->started, 1);
    EXPECT_EQ(run.zone->waitingKeyCount(), 0);
    // 200 is no MIDI key, and the answer for it is 0.
    EXPECT_EQ(run.zone->getPendingKeyTime(200), 0);
}

TEST(ZoneProcessorTest, BlockedKeysStartNoVoice) {
    for (bool noteOffTrigger : {false, true}) {
        ZoneRun run;
        run.zone->setNoteOffTrigger(noteOffTrigger);
        run.blocked.set(60);
        run.run({noteOn(0, 60, 0.5f), noteOn(0, 61, 0.5f)});
        run.run({noteOff(0, 60), noteOff(0, 61)});
        // Only key 61 starts a voice: at its note-on in the normal mode, at its note-off in the
        // other. The count of waiting keys shows that the blocked key 60 is not left behind
        // either.
        EXPECT_EQ(run.zone->started, 1) << noteOffTrigger;
        EXPECT_EQ(run.zone->waitingKeyCount(), 0) << noteOffTrigger;
    }
}

TEST(ZoneProcessorTest, AKeyUpUnderTheSustainPedalEndsOnlyRetriggeringVoices) {
    struct Case {
        float pedal;
        bool noteOffTrigger;
        int32_t sounding; // of a retriggering voice and another one
    };
    // With the pedal at 1.0 the retriggering voice ends and the other one goes on. At 0.4 the
    // pedal does not count as down and both go on, as they do when the zone triggers on note-off.
    for (const Case& c : {Case{1.0f, false, 1}, Case{0.4f, false, 2}, Case{1.0f, true, 2}}) {
        ZoneRun run;
        Sonvar::MIDIMonitor monitor;
        Sonvar::LinkContext link;
        link.monitor = &monitor;
        run.zone->setupLinks(link);
        run.zone->setUnisonVoices(2);
        run.run({noteOn(0, 60, 0.5f)});
        ASSERT_EQ(run.zone->voiceCount(), 2);
        // One note with two unison voices gives a pair that differs in this flag alone, so the
        // key-up has one voice of each kind to act on.
        run.zone->voices().first()->info().retriggerVoices = true;
        // Switched only after the note-on; set earlier, it would have kept the two voices from
        // starting there.
        run.zone->setNoteOffTrigger(c.noteOffTrigger);
        // Controller 64 is the sustain pedal in MIDI.
        monitor.storeValue(0, 64, c.pedal);
        Event keyUp = noteOff(4, 60);
        keyUp.type = Sonvar::NoteEvents::kKeyUp;
        run.run({keyUp});
        EXPECT_EQ(run.sounding(), c.sounding) << c.pedal << " " << c.noteOffTrigger;
        const Voice* kept = run.zone->voices().first();
        ASSERT_NE(kept, nullptr);
        // When one voice has ended, the first in the list is the one without the flag. When both
        // go on, it is still the voice flagged above.
        EXPECT_EQ(kept->info().retriggerVoices, c.sounding == 2);
    }
}

TEST(ZoneProcessorTest, KeepsZoneLegatoCarriesTheZonesVoiceBeyondItsRanges) {
    struct Case {
        int32_t triggerMode;
        int16_t firstKey; // -1: none
        float secondVelocity;
        int32_t started; // by the second note, at key 70 outside the zone
    };
    // Trigger modes 3 and 4 carry the sounding voice to key 70, and modes 0 and 2 do not. The mode
    // 3 case also leaves the velocity range, as 1.0 is 127 and the limit is 100. The last case has
    // no first note, so there is no voice to carry and nothing starts, even in mode 4.
    for (const Case& c : {Case{4, 62, 0.5f, 1}, Case{3, 62, 1.0f, 1}, Case{0, 62, 0.5f, 0}, Case{2, 62, 0.5f, 0},
                          Case{4, -1, 0.5f, 0}}) {
        ZoneRun run;
        run.zone->setKeyRange(60, 64);
        run.zone->setVelocityRange(0, 100);
        run.rig->root->setPolyphony(1);
        run.rig->root->setTriggerMode(c.triggerMode);
        if (c.firstKey >= 0) run.run({noteOn(0, c.firstKey, 0.5f, 1)});
        // The first note has already raised the counter, so only the difference belongs to the
        // second one.
        const int32_t before = run.zone->started;
        run.run({noteOn(3, 70, c.secondVelocity, 2)});
        EXPECT_EQ(run.zone->started - before, c.started) << c.triggerMode << " " << c.firstKey;
        if (c.started == 1) {
            EXPECT_EQ(run.zone->voices().last()->getKey(), 70);
        }
    }
}

TEST(ZoneProcessorTest, NoteExpressionTargetsAdmitTheZoneOrAnEnclosingProcessor) {
    const Brimvale::FUID zoneId{1, 2, 3, 4};
    const Brimvale::FUID layerId{5, 6, 7, 8};
    const Brimvale::FUID otherId{9, 9, 9, 9};
    struct Case {
        bool entry;
        Brimvale::FUID target;
        int32_t started;
    };
    for (bool noteOffTrigger : {false, true}) {
        // A note plays when the cache has no entry for it, when the entry's target is left at its
        // default, and when the target is the zone or its parent. Only a foreign target stops it.
        for (const Case& c : {Case{false, otherId, 1}, Case{true, Brimvale::FUID{}, 1}, Case{true, zoneId, 1},
                              Case{true, layerId, 1}, Case{true, otherId, 0}}) {
            Sonvar::NoteExpressionCache cache;
            ConstantZone* layer = new ConstantZone;
            layer->setUID(layerId);
            ZoneRun run;
            run.cache = &cache;
            run.zone->setUID(zoneId);
            run.zone->setParent(layer);
            run.zone->setNoteOffTrigger(noteOffTrigger);
            // The entry is found by note id, so 7 has to be the id of the events below as well.
            // Passing true lets findNote create the entry.
            if (c.entry) cache.findNote(7, true)->targetIds[0] = c.target;
            run.run({noteOn(0, 60, 0.5f, 7)});
            // With the note-off trigger the voice starts here instead of at the note-on, so one
            // expected count serves both modes.
            run.run({noteOff(0, 60, 7)});
            EXPECT_EQ(run.zone->started, c.started) << noteOffTrigger << " " << c.entry;
            // The zone lives until the ZoneRun is destroyed at the end of the scope, later than
            // the parent's release, so the link is cut first.
            run.zone->setParent(nullptr);
            layer->release();
        }
    }
}

TEST(ZoneProcessorTest, AMonoRetriggerSoundsTheHeldKeyAgainOnce) {
    struct Case {
        int32_t polyphony;
        bool alreadySounding;
        float velocity;
        int32_t started;
    };
    // The held key sounds again only with a polyphony of 1, a velocity above 0 and no voice of
    // that key already playing. Each of the other three cases breaks one of these conditions.
    for (const Case& c : {Case{1, false, 0.5f, 1}, Case{1, true, 0.5f, 0}, Case{4, false, 0.5f, 0},
                          Case{1, false, 0.0f, 0}}) {
        ZoneRun run;
        run.rig->root->setPolyphony(c.polyphony);
        if (c.alreadySounding) run.run({noteOn(0, 62, 0.5f)});
        const int32_t before = run.zone->started;
        // Built as a note-on of key 64 and then turned into a retrigger whose target key is 62.
        // The new voice must play 62, so the pitch field is not what chooses the key.
        Event retrigger = noteOn(5, 64, c.velocity);
        retrigger.type = Sonvar::NoteEvents::kRetrigger;
        Sonvar::NoteEvents::setTargetKey(retrigger, 62);
        run.run({retrigger});
        EXPECT_EQ(run.zone->started - before, c.started) << c.polyphony << " " << c.alreadySounding << " " << c.velocity;
        if (c.started == 1) {
            EXPECT_EQ(run.zone->voices().first()->getKey(), 62);
        }
    }
}

TEST(ZoneProcessorTest, Controllers120And123ReleaseHardAndSoft) {
    // In MIDI, 120 is All Sound Off and 123 is All Notes Off. sounding() leaves out released
    // voices, so a voice that is still fading after 123 counts as ended here.
    for (int32_t number : {120, 123}) {
        ZoneRun run;
        run.run({noteOn(0, 60, 0.5f), noteOn(0, 62, 0.5f)});
        ASSERT_EQ(run.sounding(), 2);
        run.run({controller(8, number)});
        EXPECT_EQ(run.sounding(), 0) << number;
    }
}

TEST(ZoneProcessorTest, NoteOffSelectionsReleaseTheirVoices) {
    struct Case {
        int32_t selection;
        std::vector<bool> released; // oldest first
    };
    // The three unison voices come from one note, and kKeepLoudest keeps the first of them, the
    // same result as kKeepFirst.
    for (const Case& c : {Case{Sonvar::ZoneProcessor::kReleaseAll, {true, true, true}},
                          Case{Sonvar::ZoneProcessor::kKeepLast, {true, true, false}},
                          Case{Sonvar::ZoneProcessor::kKeepFirst, {false, true, true}},
                          Case{Sonvar::ZoneProcessor::kKeepLoudest, {false, true, true}}}) {
        ZoneRun run;
        run.zone->setUnisonVoices(3);
        run.run({noteOn(0, 60, 0.5f)});
        // Called directly and not through an event, so no block runs before the check and all
        // three voices are still in the list to be compared.
        run.zone->noteOff(60, -1, c.selection, 0.0f);
        std::vector<bool> released;
        for (const Voice* v = run.zone->voices().first(); v != nullptr; v = Sonvar::VoiceZoneList::next(v))
            released.push_back(v->isReleased());
        EXPECT_EQ(released, c.released) << c.selection;
    }
}

TEST(ZoneProcessorTest, UnitySlotGainRendersStraightIntoTheDestination) {
    struct Case {
        float gain, pan, sendLevel;
        bool direct;
    };
    // The direct path needs a gain of 1, a centred pan and no send with a level. Each later case
    // breaks just one of these.
    for (const Case& c : {Case{1.0f, 0.0f, 0.0f, true}, Case{0.5f, 0.0f, 0.0f, false}, Case{1.0f, 0.5f, 0.0f, false},
                          Case{1.0f, 0.0f, 0.5f, false}}) {
        ZoneRun run;
        if (c.sendLevel > 0.0f) run.zone->setSendLevel(0, c.sendLevel);
        run.zone->setSendFollowsSlot(1, true); // a following send of level 0 keeps the direct path
        auto* slot = new Sonvar::SlotProcessor;
        run.input.clear();
        run.input.addEvent(*std::make_unique<Event>(noteOn(0, 60, 0.5f)));
        // The context is filled by hand because ZoneRun::run() sets no slot, gain or pan.
        BlockContext context;
        context.processData.numSamples = 64;
        context.processData.inputEvents = &run.input;
        context.processData.outputs = &run.output.bus;
        context.processData.numOutputs = 1;
        context.voiceManager = run.rig->root;
        context.slotProcessor = slot;
        context.slotGain = c.gain;
        context.slotPan = c.pan;
        run.zone->process(context);
        EXPECT_EQ(run.zone->renderedDirect(), c.direct) << c.gain << " " << c.pan << " " << c.sendLevel;
        // The left side follows sqrt(2) * cos((pan + 1) * pi / 4), which is 1 at the centre. For
        // pan 0.5 the angle is 67.5 degrees and the factor about 0.54. The case with a send
        // expects the full level, so a send takes nothing away from the main output.
        EXPECT_NEAR(run.output.left[10], zonetest::ConstantVoiceProcessor::kLevel * (c.direct ? 1.0f : c.gain *
                                             (c.pan == 0.0f ? 1.0f : float(M_SQRT2) * std::cos((c.pan + 1) * 0.25f * float(M_PI)))),
                    1e-3);
        // Moves the position past the block played by hand, so the last block from the destructor
        // follows it.
        run.position = 64;
        slot->release();
    }
}

TEST(ZoneProcessorTest, TheAudioDestinationIsHandedOverAtTheCommit) {
    ConstantZone* zone = new ConstantZone;
    auto* first = new Sonvar::BusProcessor;
    auto* second = new Sonvar::BusProcessor;
    zone->setAudioDestination(first);
    zone->setAudioDestination(second); // never used: released at once
    // retain() answers the new count and serves as a probe: the test's reference plus this one
    // make 2, so the zone no longer holds the first bus. Each probe has to be undone by a
    // release().
    EXPECT_EQ(first->retain(), 2u);
    first->release();
    EXPECT_EQ(zone->activeAudioDestination(), nullptr);
    zone->commitChanges();
    EXPECT_EQ(zone->activeAudioDestination(), second);
    zone->setAudioDestination(nullptr);
    zone->commitChanges();
    // Three references: the test's own, the zone's retired one and this probe. After
    // collectGarbage() the same probe gives 2.
    EXPECT_EQ(second->retain(), 3u); // still held as retired until the control side collects
    second->release();
    zone->collectGarbage(0);
    EXPECT_EQ(second->retain(), 2u);
    second->release();
    zone->release();
    first->release();
    second->release();
}

TEST(ZoneProcessorTest, AKeyRangeChangeMovesTheZoneInItsTableAtTheAudioCommit) {
    ZoneManager manager;
    ConstantZone* zone = new ConstantZone;
    // The zone needs its manager to reach the key table when the change is committed.
    zone->setZoneManager(&manager);
    zone->setKeyRange(60, 62);
    manager.registerZone(zone);
    zone->setKeyRange(70, 71); // control side: the tables stay as they are
    EXPECT_NE(manager.ownKeyTable().first(60), nullptr);
    EXPECT_EQ(manager.ownKeyTable().first(70), nullptr);
    zone->commitChanges(); // audio thread
    EXPECT_EQ(manager.ownKeyTable().first(60), nullptr);
    EXPECT_NE(manager.ownKeyTable().first(70), nullptr);
    EXPECT_NE(manager.ownKeyTable().first(71), nullptr);
    // The commit moves the existing registration and adds no second one.
    EXPECT_EQ(manager.registeredZones(), 1);
    manager.unregisterZone(zone);
    zone->release();
}

/** A row-state stream: header, count, then raw entry bytes. */
std::vector<uint8_t> rowState(uint8_t format, int32_t count, const std::vector<uint8_t>& entries) {
    // The format byte and three zero bytes fill the first four bytes, the count follows at offset
    // 4 in the machine's byte order, and entries begin at 8. The count is not compared with the
    // entries, so a test can build a stream that promises more than it holds.
    std::vector<uint8_t> bytes{format, 0, 0, 0};
    bytes.resize(8);
    std::memcpy(bytes.data() + 4, &count, 4);
    bytes.insert(bytes.end(), entries.begin(), entries.end());
    return bytes;
}

// Appends the raw bytes of the value in the machine's byte order and without padding, so T must be
// a plain type. Callers name T outright, as it fixes how many bytes are written: 4 for int32_t, 8
// for double.
template <class T> void put(std::vector<uint8_t>& bytes, T value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

TEST(ZoneProcessorTest, RowStateReadsValuesAndRefusesBadStreams) {
    // A whole entry is a 4-byte id and an 8-byte double, 12 bytes in all.
    std::vector<uint8_t> value;
    put<int32_t>(value, 5);
    put<double>(value, 0.25);
    std::vector<uint8_t> oversized;
    put<int32_t>(oversized, -1);
    put<int32_t>(oversized, 9);
    put<int32_t>(oversized, 1 << 30); // far beyond the bytes left
    put<int32_t>(oversized, 0);
    // The id is complete, but only 4 of the 8 bytes of the double follow it.
    std::vector<uint8_t> shortValue;
    put<int32_t>(shortValue, 5);
    put<int32_t>(shortValue, 0);
    struct Case {
        std::vector<uint8_t> stream;
        int32_t result;
        size_t values;
    };
    // Format 2 answers 2, a count of 20481 answers -1000, and entries that run past the end answer
    // -1. None of these leaves a value behind. A count of 0 is no error and answers 0.
    for (const Case& c : {Case{rowState(1, 1, value), 0, 1}, Case{rowState(2, 1, value), 2, 0},
                          Case{rowState(1, 20481, value), -1000, 0}, Case{rowState(1, 0, {}), 0, 0},
                          Case{rowState(1, 1, oversized), -1, 0}, Case{rowState(1, 1, shortValue), -1, 0}}) {
        ConstantZone* zone = new ConstantZone;
        // The case is const, so the stream reads from a copy, which has to stay alive as long as
        // the stream does.
        std::vector<uint8_t> bytes = c.stream;
        Brimvale::FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        EXPECT_EQ(zone->readRowState(3, &stream), c.result);
        ASSERT_EQ(zone->rowValues.size(), c.values);
        if (c.values == 1) {
            // Row 3 is the argument of readRowState(); the stream itself names no row.
            EXPECT_EQ(zone->rowValues[0].row, 3);
            EXPECT_EQ(zone->rowValues[0].id, 5);
            EXPECT_DOUBLE_EQ(zone->rowValues[0].value, 0.25);
        }
        zone->release();
    }
}

} // namespace
