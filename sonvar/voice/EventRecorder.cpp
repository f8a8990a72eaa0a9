/*
 * Moves played events from the audio thread to a consumer through a ring, and turns the resulting
 * recording into bytes and back. On the audio side, `processBlock` restamps each block's
 * controller changes and events and queues them, while `setParameter` queues start and end records
 * through the same ring, so that they stay in order with the events. On the consumer side, `drain`
 * replays the ring into `recording_`, and those control records decide whether events are kept.
 * Beyond the ring, the sides share the atomic end position and position format. One producer and
 * one consumer at a time are assumed, because neither index is claimed with a compare-and-swap.
 */
#include "sonvar/voice/EventRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/voice/NoteEvents.h"

namespace Sonvar {

namespace {

using Brimvale::Kmx::Event;

constexpr double kPositionScale = 10000.0;
// The fixed fields end at byte 20, so bytes 20 to 23 stay zero and 24 of the 48 bytes are left for
// the payload.
constexpr int32_t kPayloadOffset = 24;
constexpr int32_t kPitchBend = 129;

// Fixed-point form of a musical position, rounded to the nearest step: 1.5 quarters becomes 15000.
int32_t scaledPosition(double quarters) {
    return int32_t(std::llround(quarters * kPositionScale));
}

} // namespace

// Stream form

void EventRecorderData::packEvent(const Event& event, uint8_t* out) {
    // Clearing first makes the gap and the unused tail of the payload zero, so equal events give
    // equal bytes.
    std::memset(out, 0, kEventSize);
    std::memcpy(out + 0, &event.busIndex, 4);
    std::memcpy(out + 4, &event.sampleOffset, 4);
    std::memcpy(out + 8, &event.ppqPosition, 8);
    std::memcpy(out + 16, &event.flags, 2);
    std::memcpy(out + 18, &event.type, 2);
    // Copies through the `noteOn` member whatever the event type is; `unpackEvent` must use the
    // same member and size for the round trip to hold.
    std::memcpy(out + kPayloadOffset, &event.noteOn, sizeof event.noteOn);
}

Event EventRecorderData::unpackEvent(const uint8_t* bytes) {
    Event event;
    std::memcpy(&event.busIndex, bytes + 0, 4);
    std::memcpy(&event.sampleOffset, bytes + 4, 4);
    std::memcpy(&event.ppqPosition, bytes + 8, 8);
    std::memcpy(&event.flags, bytes + 16, 2);
    std::memcpy(&event.type, bytes + 18, 2);
    std::memcpy(&event.noteOn, bytes + kPayloadOffset, sizeof event.noteOn);
    return event;
}

// `out` must have room for getDataSize() bytes. Byte 0 and byte 3 stay zero from the clearing, and
// `setData` refuses a stream whose byte 0 is anything else.
bool EventRecorderData::getData(uint8_t* out) const {
    std::memset(out, 0, kHeaderSize);
    out[1] = kVersion;
    out[2] = storePPQ ? 1 : 0;
    const int32_t count = int32_t(events.size());
    std::memcpy(out + 4, &count, 4);
    std::memcpy(out + 8, &endPosition, 8);
    for (int32_t i = 0; i < count; ++i) packEvent(events[size_t(i)], out + kHeaderSize + kEventSize * i);
    return true;
}

bool EventRecorderData::setData(const uint8_t* bytes, int32_t size) {
    // All refusals come before the first member is written, so a rejected stream leaves the
    // present recording as it was.
    if (bytes == nullptr || size < kHeaderSize || bytes[0] != 0 || bytes[1] != kVersion) return false;
    const int32_t count = readStoredInt32(bytes + 4);
    if (count < 0) return false;
    // The stored count is capped by the whole events that the bytes can hold. With size 160 and
    // count 5, (160 - 16) / 48 gives 3, so three events are read; a partial event at the end is
    // ignored.
    const int64_t taken = std::min<int64_t>(count, (int64_t(size) - kHeaderSize) / kEventSize);
    storePPQ = bytes[2] != 0;
    events.clear();
    events.reserve(size_t(taken));
    std::memcpy(&endPosition, bytes + 8, 8);
    for (int64_t i = 0; i < taken; ++i) events.push_back(unpackEvent(bytes + kHeaderSize + kEventSize * i));
    return true;
}

// Component

EventRecorderComponent::EventRecorderComponent()
    : ring_(new Event[kSlots]), monitor_(std::make_unique<MIDIMonitor>()) {}

// Defined here because the header only forward-declares MIDIMonitor, and destroying the unique_ptr
// needs the complete type.
EventRecorderComponent::~EventRecorderComponent() = default;

void EventRecorderComponent::setParameter(int32_t id, double normalized) {
    const bool on = normalized >= 0.5;
    if (id == kStorePPQId) {
        storePPQ_.store(on);
        return;
    }
    // A repeated state is ignored, so switching on twice doesn't queue a second start record that
    // would empty the recording.
    if (id != kStateId || on == active_) return;
    if (on) {
        Event start;
        start.type = kStartRecord;
        // Control records may use all kSlots, whereas events stop at kCapacity, so a ring full of
        // events still has room for them.
        pushRecord(start, kSlots);
        startPosition_ = kNoPosition;
        endPosition_.store(-1.0);
    } else {
        // The marker has to precede the end record, since the consumer drops whatever follows that
        // record.
        if (startPosition_ != kNoPosition) pushMarker(startPosition_);
        startPosition_ = kNoPosition;
        Event end;
        end.type = kEndRecord;
        pushRecord(end, kSlots);
    }
    active_ = on;
}

double EventRecorderComponent::getParameter(int32_t id) {
    if (id == kStateId) return active_ ? 1.0 : 0.0;
    if (id == kStorePPQId) return storePPQ_.load() ? 1.0 : 0.0;
    return 0.0;
}

void EventRecorderComponent::setParameterData(int32_t id, Brimvale::IBStream* stream) {
    if (id != kMidiEventsId) return;
    std::vector<uint8_t> bytes;
    if (!readStreamBytes(stream, bytes)) return;
    recording_.setData(bytes.data(), int32_t(bytes.size()));
}

int32_t EventRecorderComponent::getParameterData(int32_t id, Brimvale::IBStream* stream) {
    if (id != kMidiEventsId) return -1;
    // Events still queued belong in the stream, and draining also brings `consumerRecording_` up
    // to date for the check below.
    drain();
    recording_.storePPQ = storePPQ_.load();
    // While a pass is open, the end position is still moving and is read live; once an end record
    // has been drained, the stored value stands.
    if (consumerRecording_) recording_.endPosition = endPosition_.load();
    writeStreamBytes(stream, recording_);
    return 0;
}

bool EventRecorderComponent::pushRecord(const Event& event, uint32_t limit) {
    const uint32_t write = writeIndex_.load();
    // Unsigned subtraction keeps the fill count right when the indices wrap: write 3 and read
    // 0xFFFFFFFF give 4.
    if (write - readIndex_.load() >= limit) return false;
    // The mask works only while kSlots is a power of two. The slot is filled before the index is
    // stored, so the consumer can't see an unwritten event.
    ring_[write & (kSlots - 1)] = event;
    writeIndex_.store(write + 1);
    return true;
}

bool EventRecorderComponent::push(const Event& event) {
    return pushRecord(event, kCapacity);
}

void EventRecorderComponent::pushMarker(double position) {
    Event marker;
    marker.type = kMarkerType;
    marker.sampleOffset = scaledPosition(position);
    pushRecord(marker, kSlots);
}

void EventRecorderComponent::drain() {
    const Event blank;
    for (uint32_t read = readIndex_.load(); read != writeIndex_.load(); read = readIndex_.load()) {
        Event& slot = ring_[read & (kSlots - 1)];
        const Event copy = slot;
        // The slot is copied and blanked before the read index moves, because after that store the
        // producer may write to it again.
        slot = blank;
        readIndex_.store(read + 1);
        if (copy.type == kStartRecord || copy.type == kEndRecord) {
            if (copy.type == kStartRecord) recording_.events.clear();
            if (copy.type == kEndRecord) recording_.endPosition = endPosition_.load();
            consumerRecording_ = copy.type == kStartRecord;
            continue;
        }
        if (consumerRecording_) recording_.events.push_back(copy);
    }
}

// Audio thread

int32_t EventRecorderComponent::positionOf(const RecorderBlock& block, int32_t offset) const {
    // In PPQ form the offset becomes quarters: at 44100 Hz and tempo 120, offset 22050 is half a
    // second or 1 quarter, so a block at quarter 4 gives 50000. Otherwise the result is the engine
    // sample position.
    if (storePPQ_.load())
        return scaledPosition(block.quarters + double(offset) / block.sampleRate * block.tempo / 60.0);
    return int32_t(int64_t(offset) + block.blockStartSample);
}

bool EventRecorderComponent::processBlock(EventList& output, const RecorderBlock& block, MIDIMonitor* monitor) {
    // The request was raised while recording an earlier block, so that block was still recorded to
    // its end. False is answered once, and later calls return true as inactive.
    if (stopRequested_) {
        stopRequested_ = false;
        active_ = false;
        return false;
    }
    if (!active_) return true;
    // The position has moved back behind the start of the pass, as when a transport loops. The
    // marker closes the old pass ahead of this block's events, and the start is then taken anew
    // below.
    if (startPosition_ != kNoPosition && startPosition_ > block.quarters) {
        pushMarker(startPosition_);
        startPosition_ = kNoPosition;
    }
    if (storePPQ_.load()) {
        if (!block.playing && !block.ownTransport) return true;
        if (startPosition_ == kNoPosition) startPosition_ = block.quarters;
        // The end of this block in quarters: 480 samples at 48000 Hz and tempo 120 add 0.02.
        endPosition_.store(block.quarters +
                           block.tempo * ((block.subBlockOffset + block.length) / block.sampleRate) / 60.0);
    }
    monitor_->resetChannel(block.slotIndex);
    if (monitor != nullptr) recordControllers(block, *monitor);
    recordEvents(output, block);
    return true;
}

void EventRecorderComponent::recordControllers(const RecorderBlock& block, MIDIMonitor& monitor) {
    const int32_t channel = block.slotIndex;
    if (channel < 0 || channel >= MIDIMonitor::kChannels) return;
    const int32_t changes = monitor.channelChangeCount(channel);
    // An unchanged count spares the scan over all the controllers.
    if (changes == seenChanges_[channel]) return;
    seenChanges_[channel] = changes;
    // With the host stopped, changes aren't queued, but their values are still stored in
    // `monitor_` below.
    const bool standing = block.followsHost && !block.playing;
    for (int32_t number = 0; number < MIDIMonitor::kControllers; ++number) {
        if (!monitor.hasChanged(channel, number)) continue;
        const float value = monitor.controllerValue(channel, number);
        if (!standing) {
            // A change stamped before this block is placed at its start instead of at a negative
            // offset.
            const int32_t offset = int32_t(std::max<int64_t>(0, monitor.getChangeTime(channel, number) - block.blockStartSample));
            // Pitch bend is bipolar, so it is shifted to 0..1 before the 14-bit conversion: a
            // centred 0 becomes 0.5.
            const int32_t midi = number == kPitchBend ? MIDIMonitor::toMidi14(value * 0.5 + 0.5) : MIDIMonitor::toMidi7(value);
            push(NoteEvents::controllerEvent(number, midi, channel, positionOf(block, offset)));
        }
        monitor_->storeValue(channel, number, value);
    }
}

void EventRecorderComponent::recordEvents(EventList& output, const RecorderBlock& block) {
    const bool standing = block.followsHost && !block.playing;
    const int32_t count = output.eventCount();
    for (int32_t i = 0; i < count; ++i) {
        const Event* event = output.eventAt(i);
        if (event == nullptr || event->type == kMarkerType) continue;
        const bool controller = event->type == EngineEventType::kController;
        // Checked before the standing test, so this controller requests the stop even when it
        // isn't recorded itself.
        if (controller && NoteEvents::controllerNumber(*event) == kResetAllControllers) stopRequested_ = true;
        if (standing && (controller || event->type == EngineEventType::kPolyPressure)) continue;
        // Only the copy gets the new position; the output list keeps its block-relative offsets.
        Event copy = *event;
        copy.sampleOffset = positionOf(block, event->sampleOffset);
        push(copy);
    }
}

} // namespace Sonvar
