/*
 * Feeds events to the recorder and compares what comes back. Most tests send notes or controllers
 * through a small block-running rig and read the recording in its serialized form, so writing and
 * parsing are covered along the way. One test goes straight to the ring, where pushed events wait
 * until a drain moves them into the recording. The rig moves its position on after a block, so a
 * test that wants a certain position sets it just before the run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/voice/EventRecorder.h"
#include "sonvar/voice/NoteEvents.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::EventRecorderComponent;
using Sonvar::EventRecorderData;
using Sonvar::RecorderBlock;

// The closing 7 is the note id, which the stream test looks for after a round trip.
Event recorderNote(int32_t offset, int16_t key) {
    Event event;
    event.type = Event::kNoteOn;
    event.sampleOffset = offset;
    event.noteOn = {0, key, 0.0f, 0.5f, 0, 7};
    return event;
}

/** The recorder's data as a consumer reads it. */
EventRecorderData readRecording(EventRecorderComponent& recorder) {
    Brimvale::FMemoryStream stream;
    EXPECT_EQ(recorder.getParameterData(EventRecorderComponent::kMidiEventsId, &stream), 0);
    EventRecorderData data;
    EXPECT_TRUE(data.setData(stream.getData(), int32_t(stream.getSize())));
    return data;
}

// Feeds consecutive blocks of 480 samples, 10 ms at 48000 Hz, with the transport standing until a
// test sets it running.
struct RecorderRig {
    RecorderRig() : output(LockFree::NodePool::Growth::whenEmpty) {
        block.sampleRate = 48000.0;
        block.length = 480;
        block.tempo = 120.0;
    }
    ~RecorderRig() { output.clear(); }
    // Runs one block holding just these events and returns what processBlock reports: true here
    // even for blocks that store nothing, false once the recording has stopped itself.
    bool run(std::vector<Event> events) {
        output.clear();
        for (Event& e : events) output.addEvent(e);
        const bool kept = recorder.processBlock(output, block, nullptr);
        // The position moves after processing, so values a test assigns apply to the next run; 480
        // / 48000 * 120 / 60 adds 0.02 quarters.
        block.blockStartSample += block.length;
        block.quarters += block.length / block.sampleRate * block.tempo / 60.0;
        return kept;
    }
    EventRecorderComponent recorder;
    Sonvar::EventList output;
    RecorderBlock block;
};

TEST(EventRecorderTest, TheRingTakes2048EventsDropsTheNextAndTakesMoreAfterADrain) {
    EventRecorderComponent recorder;
    recorder.setParameter(EventRecorderComponent::kStateId, 1.0);
    recorder.drain(); // the pass's start record
    for (uint32_t i = 0; i < EventRecorderComponent::kCapacity; ++i) ASSERT_TRUE(recorder.push(recorderNote(int32_t(i), 60)));
    // The ring is full, so this event is refused and nothing already queued gives way: the last
    // drained offset below is 2047.
    EXPECT_FALSE(recorder.push(recorderNote(2048, 61)));
    EXPECT_EQ(recorder.ringCount(), 2048u);
    recorder.drain();
    EXPECT_EQ(recorder.ringCount(), 0u);
    EXPECT_EQ(recorder.recording().events.size(), 2048u);
    EXPECT_EQ(recorder.recording().events.back().sampleOffset, 2047);
    EXPECT_TRUE(recorder.push(recorderNote(5, 62)));
    recorder.drain();
    EXPECT_EQ(recorder.recording().events.size(), 2049u);
}

TEST(EventRecorderTest, RecordsSamplePositionsOrQuarterPositionsInTenThousandths) {
    RecorderRig rig;
    rig.recorder.setParameter(EventRecorderComponent::kStateId, 1.0);
    rig.block.blockStartSample = 96000;
    ASSERT_TRUE(rig.run({recorderNote(10, 60)}));
    EventRecorderData data = readRecording(rig.recorder);
    ASSERT_EQ(data.events.size(), 1u);
    // 96000 is the block's start and 10 the offset within it. The transport is not running here,
    // and sample mode records all the same.
    EXPECT_EQ(data.events[0].sampleOffset, 96010);
    EXPECT_FALSE(data.storePPQ);

    RecorderRig ppq;
    ppq.recorder.setParameter(EventRecorderComponent::kStorePPQId, 1.0);
    ppq.recorder.setParameter(EventRecorderComponent::kStateId, 1.0);
    ppq.block.playing = true;
    ppq.block.quarters = 1.0;
    ASSERT_TRUE(ppq.run({recorderNote(12000, 60)})); // 0.25 s at 120 per minute: half a quarter
    data = readRecording(ppq.recorder);
    ASSERT_EQ(data.events.size(), 1u);
    // Quarter 1.0 plus 0.5 makes 1.5, stored as 15000. The offset of 12000 lies past the
    // 480-sample block and is converted without being cut to it.
    EXPECT_EQ(data.events[0].sampleOffset, 15000);
    EXPECT_EQ(data.events[0].noteOn.pitch, 60);
    EXPECT_TRUE(data.storePPQ);
}

TEST(EventRecorderTest, NothingIsRecordedWhileTheTransportStandsInQuarterMode) {
    RecorderRig rig;
    rig.recorder.setParameter(EventRecorderComponent::kStorePPQId, 1.0);
    rig.recorder.setParameter(EventRecorderComponent::kStateId, 1.0);
    ASSERT_TRUE(rig.run({recorderNote(0, 60)}));
    EXPECT_TRUE(readRecording(rig.recorder).events.empty());
    rig.block.ownTransport = true; // the engine's own transport counts as running
    ASSERT_TRUE(rig.run({recorderNote(0, 61)}));
    EXPECT_EQ(readRecording(rig.recorder).events.size(), 1u);
}

TEST(EventRecorderTest, SwitchingOffAppendsOneMarkerAtThePassStartAndSwitchingOnClears) {
    RecorderRig rig;
    rig.recorder.setParameter(EventRecorderComponent::kStorePPQId, 1.0);
    rig.recorder.setParameter(EventRecorderComponent::kStateId, 1.0);
    rig.block.playing = true;
    rig.block.quarters = 2.0;
    ASSERT_TRUE(rig.run({recorderNote(0, 60)}));
    ASSERT_TRUE(rig.run({recorderNote(0, 62)}));
    rig.recorder.setParameter(EventRecorderComponent::kStateId, 0.0);
    ASSERT_TRUE(rig.run({recorderNote(0, 64)})); // not recorded: off
    EventRecorderData data = readRecording(rig.recorder);
    ASSERT_EQ(data.events.size(), 3u);
    EXPECT_EQ(data.events[2].type, EventRecorderComponent::kMarkerType);
    // The pass began at quarter 2.0, hence 20000, although the rig had moved on to 2.04 when
    // recording was switched off.
    EXPECT_EQ(data.events[2].sampleOffset, 20000);
    int32_t markers = 0;
    for (const Event& e : data.events) markers += e.type == EventRecorderComponent::kMarkerType ? 1 : 0;
    EXPECT_EQ(markers, 1);
    EXPECT_GT(data.endPosition, 2.0);

    // The old pass is gone as soon as recording starts again, before a block has run.
    rig.recorder.setParameter(EventRecorderComponent::kStateId, 1.0);
    EXPECT_TRUE(readRecording(rig.recorder).events.empty());
}

TEST(EventRecorderTest, AJumpBackWritesAMarkerAndControllerResetStopsAtTheNextBlock) {
    RecorderRig rig;
    rig.recorder.setParameter(EventRecorderComponent::kStorePPQId, 1.0);
    rig.recorder.setParameter(EventRecorderComponent::kStateId, 1.0);
    rig.block.playing = true;
    rig.block.quarters = 8.0;
    ASSERT_TRUE(rig.run({recorderNote(0, 60)}));
    // The first run left the rig at 8.02, so 1.0 reads as a jump back. The marker it causes
    // carries the start of the pass, 8.0 or 80000, and not the point that was left.
    rig.block.quarters = 1.0;
    // 121 is MIDI's reset of all controllers. Its own block still returns true and stores the
    // event; the next block reports the stop, and its note is not kept.
    ASSERT_TRUE(rig.run({Sonvar::NoteEvents::controllerEvent(121, 0, 0, 0)}));
    EXPECT_FALSE(rig.run({recorderNote(0, 61)})); // the recording stopped itself
    EXPECT_FALSE(rig.recorder.isActive());
    const EventRecorderData data = readRecording(rig.recorder);
    ASSERT_EQ(data.events.size(), 3u);
    EXPECT_EQ(data.events[1].type, EventRecorderComponent::kMarkerType);
    EXPECT_EQ(data.events[1].sampleOffset, 80000);
    EXPECT_EQ(data.events[2].type, Sonvar::NoteEvents::kController);
}

TEST(EventRecorderTest, ControllersThePlayerPlayedAreRecordedOnce) {
    RecorderRig rig;
    rig.recorder.setParameter(EventRecorderComponent::kStateId, 1.0);
    rig.block.playing = true;
    Sonvar::MIDIMonitor played;
    played.resetChannel(0); // the player clears the marks at each block start
    played.setController(0, 74, 0, 0.5f);
    played.setController(0, 129, 0, 1.0f);
    ASSERT_TRUE(rig.recorder.processBlock(rig.output, rig.block, &played));
    // The marks are not cleared in between, so a recorder that went by the marks alone would end
    // with four events.
    ASSERT_TRUE(rig.recorder.processBlock(rig.output, rig.block, &played)); // no change since
    const EventRecorderData data = readRecording(rig.recorder);
    ASSERT_EQ(data.events.size(), 2u);
    int16_t payload[3];
    // Controller data shares its bytes with noteOn and is read as 16-bit numbers, the controller
    // first and its value second.
    std::memcpy(payload, &data.events[0].noteOn, sizeof payload);
    EXPECT_EQ(payload[0], 74);
    EXPECT_EQ(payload[1], Sonvar::MIDIMonitor::toMidi7(0.5));
    std::memcpy(payload, &data.events[1].noteOn, sizeof payload);
    EXPECT_EQ(payload[0], 129);
    // Controller 129 keeps 14 bits, so full scale is 16383, while 74 takes the 7-bit value.
    EXPECT_EQ(payload[1], 16383);
}

TEST(EventRecorderTest, TheStreamChecksItsVersionAndCount) {
    EventRecorderData data;
    data.storePPQ = true;
    data.endPosition = 3.5;
    data.events.push_back(recorderNote(15000, 60));
    std::vector<uint8_t> bytes(size_t(data.getDataSize()));
    // A 16-byte header comes first, then 48 bytes for an event. Byte 1 holds the version and bytes
    // 4 to 7 the signed count, which the cases below overwrite.
    ASSERT_EQ(bytes.size(), 16u + 48u);
    data.getData(bytes.data());
    EXPECT_EQ(bytes[1], 2);
    EventRecorderData read;
    ASSERT_TRUE(read.setData(bytes.data(), int32_t(bytes.size())));
    EXPECT_TRUE(read.storePPQ);
    EXPECT_DOUBLE_EQ(read.endPosition, 3.5);
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_EQ(read.events[0].sampleOffset, 15000);
    EXPECT_EQ(read.events[0].noteOn.noteId, 7);

    std::vector<uint8_t> old = bytes;
    old[1] = 1;
    EXPECT_FALSE(read.setData(old.data(), int32_t(old.size())));
    std::vector<uint8_t> negative = bytes;
    const int32_t minusOne = -1;
    std::memcpy(negative.data() + 4, &minusOne, 4);
    EXPECT_FALSE(read.setData(negative.data(), int32_t(negative.size())));
    std::vector<uint8_t> promising = bytes;
    const int32_t many = 0x7FFFFFFF;
    // The count acts as an upper limit: 0x7FFFFFFF is claimed, the bytes after the header hold one
    // event, and the read succeeds with one.
    std::memcpy(promising.data() + 4, &many, 4);
    ASSERT_TRUE(read.setData(promising.data(), int32_t(promising.size())));
    EXPECT_EQ(read.events.size(), 1u); // only what the bytes hold
}

} // namespace
