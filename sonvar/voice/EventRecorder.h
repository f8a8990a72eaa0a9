#pragma once
// The recorder of what the phrase player plays: a single-producer single-consumer ring the audio
// thread writes and a recording the consumer drains it into, stored as "MidiEvents".

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/Component.h"
#include "sonvar/core/ParameterTypeData.h"
#include "sonvar/core/UDataValue.h"
#include "sonvar/voice/PhraseDataValues.h"

namespace Sonvar {

class EventList;
class MIDIMonitor;

/** The recorded events with the end position and the position format. Stream: 0, version 2,
    storePPQ, 0, int32 count, float64 end position, 48-byte events. */
class EventRecorderData {
public:
    static constexpr int32_t kVersion = 2;
    static constexpr int32_t kHeaderSize = 16;
    static constexpr int32_t kEventSize = 48;

    int32_t getDataSize() const { return kHeaderSize + kEventSize * int32_t(events.size()); }
    bool getData(uint8_t* out) const;
    /** Refuses byte 0 other than 0, another version and a negative count; takes the events the
        bytes hold. */
    bool setData(const uint8_t* bytes, int32_t size);

    /** The stored form of one engine event and back. */
    static void packEvent(const Brimvale::Kmx::Event& event, uint8_t* out);
    static Brimvale::Kmx::Event unpackEvent(const uint8_t* bytes);

    std::vector<Brimvale::Kmx::Event> events;
    double endPosition = -1.0;
    bool storePPQ = false;
};

class EventRecorderDataValue final : public UDataValue<EventRecorderData> {
public:
    EventRecorderDataValue() = default;
    EventRecorderDataValue(const EventRecorderDataValue&) = default;
    Brimvale::CmObject* clone() const override { return new EventRecorderDataValue(*this); }
    UDataValueBase* createEmpty() override { return new EventRecorderDataValue(); }
};

class ParameterTypeEventRecorderData final : public NamedDataParameterType<EventRecorderDataValue> {
public:
    ParameterTypeEventRecorderData() : NamedDataParameterType("ParameterTypeEventRecorderData") {}
    ParameterType* clone() const override { return new ParameterTypeEventRecorderData(*this); }
};

/** Host values of one block, as the project-time simulator hands them out. */
struct RecorderBlock {
    double quarters = 0.0;        // musical position at the block start
    double tempo = 120.0;         // quarters per minute
    double sampleRate = 44100.0;
    int64_t blockStartSample = 0; // engine position of the block start
    int32_t subBlockOffset = 0;
    int32_t length = 0;
    int32_t slotIndex = 0;
    bool playing = false;         // the host context plays
    bool ownTransport = false;    // the engine runs its own transport
    bool followsHost = true;      // the engine follows the host transport
};

/** Component group 100 "Recorder" of the phrase player. Producer: the audio thread
    (`processBlock`, `setParameter`); consumer: whoever asks for the data (`drain`,
    `getParameterData`, `setParameterData`), one thread at a time. Only the consumer touches the
    recording's event list; switching on and off travels through the ring as records. */
class EventRecorderComponent : public Component<EventRecorderComponent> {
public:
    enum Parameter : int32_t { kStateId = 1, kMidiEventsId = 2, kStorePPQId = 3 };
    static constexpr uint32_t kCapacity = 2048;
    /** Marker event type: sample offset = round(position x 10000). */
    static constexpr uint16_t kMarkerType = 1014;
    static constexpr double kNoPosition = -999.0;
    static constexpr int32_t kResetAllControllers = 121;

    EventRecorderComponent();
    ~EventRecorderComponent() override;

    /** Audio thread. 3 "StorePPQ"; 1 "State": on clears the recording, off closes it with a
        marker at the pass start. */
    void setParameter(int32_t id, double normalized) override;
    double getParameter(int32_t id) override;
    /** Consumer. 2 replaces the recording by the stream's. */
    void setParameterData(int32_t id, Brimvale::IBStream* stream) override;
    /** Consumer. 2 drains, then writes the recording: 0; -1 for other ids. */
    int32_t getParameterData(int32_t id, Brimvale::IBStream* stream) override;
    ComponentBase* createInstance() const override { return nullptr; }

    /** Audio thread. The module's output of the block and the controllers it played on
        `monitor` (may be null); false when the recording stopped itself. */
    bool processBlock(EventList& output, const RecorderBlock& block, MIDIMonitor* monitor);
    /** Audio thread. False (dropped) when the ring holds kCapacity events. */
    bool push(const Brimvale::Kmx::Event& event);
    /** Consumer. Empties the ring into the recording while recording. */
    void drain();

    bool isActive() const { return active_; }
    uint32_t ringCount() const {
        return writeIndex_.load() - readIndex_.load();
    }
    /** Consumer side. */
    const EventRecorderData& recording() const { return recording_; }

private:
    /** Ring-only record that opens a pass: the consumer empties the recording. */
    static constexpr uint16_t kStartRecord = 0xFFFF;
    /** Ring-only record that closes a pass. */
    static constexpr uint16_t kEndRecord = 0xFFFE;
    static constexpr uint32_t kSlots = 2 * kCapacity; // room for the start and end records

    bool pushRecord(const Brimvale::Kmx::Event& event, uint32_t limit);
    void pushMarker(double position);
    int32_t positionOf(const RecorderBlock& block, int32_t offset) const;
    void recordControllers(const RecorderBlock& block, MIDIMonitor& monitor);
    void recordEvents(EventList& output, const RecorderBlock& block);

    std::unique_ptr<Brimvale::Kmx::Event[]> ring_;
    std::atomic<uint32_t> writeIndex_{0};
    std::atomic<uint32_t> readIndex_{0};
    // Consumer side.
    EventRecorderData recording_;
    bool consumerRecording_ = false;
    // Audio side.
    std::atomic<double> endPosition_{-1.0};
    std::atomic<bool> storePPQ_{false};
    bool active_ = false;
    bool stopRequested_ = false;
    double startPosition_ = kNoPosition;
    std::unique_ptr<MIDIMonitor> monitor_;
    int32_t seenChanges_[16] = {};
};

} // namespace Sonvar
