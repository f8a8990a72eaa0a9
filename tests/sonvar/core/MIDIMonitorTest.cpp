/*
 * Drives a MIDIMonitor with hand-made events and direct controller calls, then reads back the
 * counters, times and derived values it keeps per channel. Notes and controller events go in
 * through handleEvent with the block start as their time, while setController takes its time as an
 * argument and returns the value the monitor settled on. Apart from the static conversions, each
 * test starts from freshly built monitors, because counts, change times and the sustain state
 * build up from call to call. Table tests build a new monitor for each row for the same reason.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/voice/VoiceParameterSource.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::BlockContext;
using Sonvar::MIDIMonitor;

// The two payloads order their members differently: velocity is the fourth member of a note-on but
// the third of a note-off. Channel and pitch are passed on unchecked, which lets the range test
// send channel 16 or key 128.
Event monitorNote(bool on, int16_t channel, int16_t pitch, float velocity) {
    Event event;
    event.type = on ? Event::kNoteOn : Event::kNoteOff;
    if (on)
        event.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
    else
        event.noteOff = {channel, pitch, velocity, -1, 0.0f};
    return event;
}

Event monitorController(int16_t channel, int16_t number, int16_t value) {
    Event event;
    event.type = Sonvar::EngineEventType::kController;
    // A controller payload is three 16-bit values with the channel last, whereas a note starts
    // with its channel. The bytes are copied over the start of the noteOn member, so this order
    // has to match what handleEvent reads back.
    const int16_t payload[3] = {number, value, channel};
    std::memcpy(&event.noteOn, payload, sizeof payload);
    return event;
}

/** The monitor is large: one per test, on the heap. */
struct MonitorFixture {
    std::unique_ptr<MIDIMonitor> monitor = std::make_unique<MIDIMonitor>();
    BlockContext context;
    void at(int64_t start) { context.blockStart = start; }
    void handle(const Event& event) { monitor->handleEvent(context, event); }
    /** Data entry for RPN `rpn` of channel 0: 101 = 0, 100 = rpn, then the MSB. */
    float dataEntry(int32_t rpn, int32_t msb) {
        // Both selectors must be set before controller 6, since data entry acts on the RPN
        // selected at that moment. Values are normalised by 127, so RPN 2 is sent as 2/127, and
        // the result is what setController answers for the data entry.
        monitor->setController(0, 101, 0, 0.0f);
        monitor->setController(0, 100, 0, float(rpn) / 127.0f);
        return monitor->setController(0, 6, 0, float(msb) / 127.0f);
    }
};

TEST(MIDIMonitorTest, ConstructionDefaults) {
    MonitorFixture f;
    EXPECT_FLOAT_EQ(f.monitor->controllerValue(5, 11), 1.0f);
    // A value of 1.0 stands for 127, so no RPN is selected until 100 and 101 are written.
    EXPECT_FLOAT_EQ(f.monitor->controllerValue(5, 101), 1.0f);
    EXPECT_FLOAT_EQ(f.monitor->controllerValue(5, 147), 4.0f);
    EXPECT_FLOAT_EQ(f.monitor->controllerValue(5, 148), 0.0f);
    EXPECT_FLOAT_EQ(f.monitor->controllerValue(5, 149), 0.0f);
    // A new channel already counts one change, and a last key of -1 means that no key has been
    // played.
    EXPECT_EQ(f.monitor->channelChangeCount(5), 1);
    EXPECT_TRUE(f.monitor->hasChanged(5, 152));
    EXPECT_EQ(f.monitor->lastKey(5), -1);
}

TEST(MIDIMonitorTest, RpnDerivations) {
    struct Row {
        int32_t rpn;
        int32_t msb;
        int32_t number;
        float expected;
    };
    const Row rows[] = {
        {0, 12, 147, 12.0f},  // pitch-bend range in semitones
        {0, 30, 147, 24.0f},  // capped at 24
        {2, 60, 149, -4.0f},  // coarse tuning: MSB - 64
        {1, 32, 148, -0.5f},  // fine: ((32 << 7 | 0) - 8192) / 8192 semitones
        {4, 100, 151, 0.0f},  // RPN 3..5 always 0
    };
    for (const Row& row : rows) {
        MonitorFixture f;
        const float answered = f.dataEntry(row.rpn, row.msb);
        EXPECT_FLOAT_EQ(f.monitor->controllerValue(0, row.number), row.expected) << row.rpn << "/" << row.msb;
        EXPECT_FLOAT_EQ(answered, row.expected);
        EXPECT_TRUE(f.monitor->hasChanged(0, row.rpn)); // bookkeeping on number r
        // Derived values sit at 147 plus the RPN, so coarse tuning at 149 is read here as RPN 149
        // - 147 = 2.
        EXPECT_EQ(f.monitor->rpnValue(0, row.number - 147), row.expected);
    }
}

TEST(MIDIMonitorTest, DataEntryWithoutRpnSelectionChangesNoRpn) {
    MonitorFixture f; // 100 and 101 start at 127/127
    // Without a selected RPN the value comes back as it was passed, and the bend range keeps its
    // initial 4 semitones.
    EXPECT_FLOAT_EQ(f.monitor->setController(0, 6, 0, 12.0f / 127.0f), 12.0f / 127.0f);
    EXPECT_FLOAT_EQ(f.monitor->controllerValue(0, 147), 4.0f);
}

TEST(MIDIMonitorTest, ThresholdCrossings) {
    struct Row {
        float from, to;
        int32_t quarter, half, threeQuarters;
    };
    // Counts are per threshold at 0.25, 0.5 and 0.75, and the direction does not matter: 0.2 to
    // 0.6 passes the first two, and so does the way back. A value that stays on 0.5 has crossed
    // nothing.
    const Row rows[] = {
        {0.2f, 0.6f, 1, 1, 0},
        {0.6f, 0.2f, 1, 1, 0},
        {0.0f, 1.0f, 1, 1, 1},
        {0.3f, 0.4f, 0, 0, 0},
        {0.5f, 0.5f, 0, 0, 0},
    };
    for (const Row& row : rows) {
        MonitorFixture f;
        // storeValue plants the starting value without touching the crossing counts, so the counts
        // below come from the one setController call.
        f.monitor->storeValue(0, 7, row.from);
        f.monitor->setController(0, 7, 10, row.to);
        EXPECT_EQ(f.monitor->crossings(0, 7, 0), row.quarter) << row.from << "->" << row.to;
        EXPECT_EQ(f.monitor->crossings(0, 7, 1), row.half);
        EXPECT_EQ(f.monitor->crossings(0, 7, 2), row.threeQuarters);
    }
}

TEST(MIDIMonitorTest, NotesCountPhrasesAndIgnoreVelocityZeroBeyondTheKey) {
    MonitorFixture f;
    f.at(100);
    f.handle(monitorNote(true, 1, 60, 0.8f));
    f.at(200);
    f.handle(monitorNote(true, 1, 64, 0.5f));
    // The second note arrives while the first is held, so it joins the phrase and the start stays
    // at 100.
    EXPECT_EQ(f.monitor->phraseStartTime(1), 100);
    EXPECT_EQ(f.monitor->noteOnCount(1), 2);
    f.at(300);
    f.handle(monitorNote(true, 1, 67, 0.0f)); // only the key velocity
    EXPECT_EQ(f.monitor->noteOnCount(1), 2);
    EXPECT_EQ(f.monitor->noteOnTime(1, 67), 0);
    EXPECT_EQ(f.monitor->lastKey(1), 64);
    f.at(400);
    f.handle(monitorNote(false, 1, 60, 0.0f));
    f.at(500);
    f.handle(monitorNote(false, 1, 64, 0.0f));
    // The release at 400 leaves key 64 down, so the phrase ends only with the second release, at
    // 500.
    EXPECT_EQ(f.monitor->lastPhraseNoteCount(1), 2);
    EXPECT_EQ(f.monitor->phraseEndTime(1), 500);
    EXPECT_FLOAT_EQ(f.monitor->keyVelocity(1, 64), 0.0f);
    f.handle(monitorNote(false, 1, 64, 0.0f)); // a stray note-off never runs ahead
    EXPECT_EQ(f.monitor->noteOffCount(1), f.monitor->noteOnCount(1));
}

TEST(MIDIMonitorTest, AllNotesOffClearsCountsEverywhereAndVelocitiesOfItsChannel) {
    // Controllers 120 and 123 must have the same effect: note counts fall to zero on channel 3
    // too, although the event names channel 2, but the velocity of key 61 on channel 3 survives.
    for (int16_t number : {int16_t(120), int16_t(123)}) {
        MonitorFixture f;
        f.handle(monitorNote(true, 2, 60, 0.7f));
        f.handle(monitorNote(true, 3, 61, 0.7f));
        f.handle(monitorController(2, number, 0));
        EXPECT_EQ(f.monitor->noteOnCount(2), 0) << number;
        EXPECT_EQ(f.monitor->noteOnCount(3), 0);
        EXPECT_FLOAT_EQ(f.monitor->keyVelocity(2, 60), 0.0f);
        EXPECT_FLOAT_EQ(f.monitor->keyVelocity(3, 61), 0.7f);
    }
}

TEST(MIDIMonitorTest, SustainStateIsSharedByAllChannels) {
    MonitorFixture f;
    Event pedal;
    f.monitor->setController(2, 64, 0, 1.0f);
    // An event is made only when the shared pedal state changes. Channel 2 presses and gets type
    // 1002, the press on channel 3 finds the pedal already down and makes nothing, and the release
    // on channel 3 makes type 1003.
    ASSERT_TRUE(f.monitor->makeSustainEvent(2, pedal));
    EXPECT_EQ(pedal.type, 1002);
    EXPECT_EQ(pedal.noteOn.channel, 2);
    f.monitor->setController(3, 64, 0, 1.0f);
    EXPECT_FALSE(f.monitor->makeSustainEvent(3, pedal));
    f.monitor->setController(3, 64, 0, 0.0f);
    ASSERT_TRUE(f.monitor->makeSustainEvent(3, pedal));
    EXPECT_EQ(pedal.type, 1003);
}

TEST(MIDIMonitorTest, OutOfRangeInputIsIgnored) {
    MonitorFixture f;
    // Refused calls hand the passed value back. Number 153 lies just past 152, which is still a
    // valid number, and channels 16 and -1 lie just outside the range.
    EXPECT_FLOAT_EQ(f.monitor->setController(0, 153, 0, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(f.monitor->setController(16, 7, 0, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(f.monitor->setController(-1, 7, 0, 0.3f), 0.3f);
    const int32_t before = f.monitor->channelChangeCount(0);
    f.handle(monitorNote(true, 16, 60, 0.5f));
    f.handle(monitorNote(true, 0, 128, 0.5f));
    f.handle(monitorNote(true, 0, -1, 0.5f));
    f.handle(monitorNote(false, -3, 60, 0.5f));
    f.handle(monitorController(40, 7, 64));
    EXPECT_EQ(f.monitor->noteOnCount(0), 0);
    EXPECT_EQ(f.monitor->channelChangeCount(0), before);
    Event pedal;
    EXPECT_FALSE(f.monitor->makeSustainEvent(16, pedal));
}

TEST(MIDIMonitorTest, RelativeChangeTimesShiftWithTheirBase) {
    MonitorFixture f;
    f.monitor->setController(0, 1, 1000, 0.5f);
    EXPECT_EQ(f.monitor->getChangeTime(0, 1), 1000);
    // This is 2147488647, more than a signed 32-bit time can hold. The base moves to 0x3FFFFFFF
    // below it, which is 1073746824, so the new change gets the relative time 1073741823 and later
    // ones still have room.
    const int64_t far = 0x7FFFFFFFll + 5000;
    f.monitor->setController(0, 2, far, 0.5f);
    EXPECT_EQ(f.monitor->timeBase(), far - 0x3FFFFFFF);
    EXPECT_EQ(f.monitor->getChangeTime(0, 2), far);
    EXPECT_EQ(f.monitor->relativeChangeTime(0, 1), 0u); // fell below the new base
    f.monitor->setController(0, 3, far + 10, 0.5f);
    EXPECT_EQ(f.monitor->getChangeTime(0, 3), far + 10);
}

TEST(MIDIMonitorTest, ResolvedControllersAndCopies) {
    struct Source final : Sonvar::VoiceParameterSource {
        // Makes the requested id visible in the result: number 141 is expected to give 0.3, so it
        // asked for id 100003, and 142 gives 0.4 from id 100004.
        float parameterValue(int32_t id) const override { return float(id - 100000) / 10.0f; }
    } source;
    MonitorFixture f;
    f.monitor->setController(0, 74, 0, 0.25f);
    Sonvar::MonitorReadContext context;
    context.controllerIndex = 74;
    context.parameterSource = &source;
    EXPECT_TRUE(f.monitor->isResolved(0, 140, nullptr, &context));
    EXPECT_FALSE(f.monitor->isResolved(0, 74, nullptr, &context));
    // Number 138 follows controllerIndex to controller 74. With index 200, which names no
    // controller, it falls back to ownValue.
    EXPECT_FLOAT_EQ(f.monitor->resolvedValue(0, 138, &context), 0.25f);
    EXPECT_FLOAT_EQ(f.monitor->resolvedValue(0, 141, &context), 0.3f);
    context.controllerIndex = 200;
    context.ownValue = 0.9f;
    EXPECT_FLOAT_EQ(f.monitor->resolvedValue(0, 138, &context), 0.9f);

    Sonvar::MIDIMonitorControllerContainer copy;
    MIDIMonitor::copyControllers(copy, *f.monitor, 0, &context);
    EXPECT_TRUE(copy.filled);
    EXPECT_FLOAT_EQ(copy.values[74], 0.25f);
    EXPECT_FLOAT_EQ(copy.values[142], 0.4f);
    bool own = false;
    // The copy holds values that are already resolved, so it answers false where the monitor
    // answered true, and sets the flag instead.
    EXPECT_FALSE(copy.isResolved(0, 140, &own, nullptr));
    EXPECT_TRUE(own);
}

TEST(MIDIMonitorTest, SyncCopiesWhatChangedSinceTheSnapshot) {
    MonitorFixture source;
    MonitorFixture target;
    MIDIMonitor::CounterRecord record;
    // The record has to be taken before the source changes, since syncChannel copies what moved
    // after it.
    MIDIMonitor::snapshotCounters(record, source.monitor.get());
    source.monitor->resetChannel(-1);
    source.monitor->setController(4, 7, 0, 0.75f);
    const int32_t before = target.monitor->changeCount(4, 7);
    MIDIMonitor::syncChannel(record, *source.monitor, *target.monitor, 4, 50);
    EXPECT_FLOAT_EQ(target.monitor->controllerValue(4, 7), 0.75f);
    EXPECT_EQ(target.monitor->changeCount(4, 7), before + 1);
    EXPECT_EQ(target.monitor->getChangeTime(4, 7), 50);
    // A different value in the target exposes any further copy: the first sync used up the
    // difference, so 0.1 must survive the second.
    target.monitor->storeValue(4, 7, 0.1f);
    MIDIMonitor::syncChannel(record, *source.monitor, *target.monitor, 4, 60); // nothing new
    EXPECT_FLOAT_EQ(target.monitor->controllerValue(4, 7), 0.1f);
}

TEST(MIDIMonitorTest, ValueConversions) {
    // toMidi7 never lets 0.0 become 0 but answers 1, while toMidi7OrZero keeps the zero.
    EXPECT_EQ(MIDIMonitor::toMidi7(0.0), 1);
    EXPECT_EQ(MIDIMonitor::toMidi7(1.0), 127);
    EXPECT_EQ(MIDIMonitor::toMidi7OrZero(0.0), 0);
    EXPECT_EQ(MIDIMonitor::toMidi14(1.0), 16383);
    EXPECT_DOUBLE_EQ(MIDIMonitor::controllerToStored(7, true, 1.0), 1.0);
    // Number 129 is stored around its centre, so 8192 of 16383 becomes 0, while controller 7 is
    // stored as it is.
    EXPECT_DOUBLE_EQ(MIDIMonitor::controllerToStored(129, true, 8192.0 / 16383.0), 0.0);
}

} // namespace
