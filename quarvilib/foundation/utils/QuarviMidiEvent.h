#pragma once
// The MIDI event that crosses from the host shell into a plug-in.

#include <cstdint>

namespace qrQuarviV12_6_0_140::qrMIDI {

/** A channel message of up to three bytes with its type, channel and time stamp. */
class QuarviMidiEvent {
public:
    /** Leading value 0, time stamp 0, type 0, channel 1, no data. */
    QuarviMidiEvent() = default;
    /** `eventData` (four bytes, or null for zeros) is copied; `additionalData` is kept, not owned. */
    QuarviMidiEvent(int32_t leading, uint32_t timeStamp, uint32_t type, int32_t channel,
                    const uint8_t* eventData, const uint8_t* additionalData);
    QuarviMidiEvent(const QuarviMidiEvent&) = default;
    QuarviMidiEvent& operator=(const QuarviMidiEvent&) = default;
    virtual ~QuarviMidiEvent() = default;

    void SetAll(int32_t leading, uint32_t timeStamp, uint32_t type, int32_t channel, const uint8_t* eventData,
                const uint8_t* additionalData);

    /** The status byte without its channel, the two data bytes and 0. */
    virtual const uint8_t* GetEventData() const { return m_EventData; }
    virtual uint32_t GetEventDataLength() const { return kEventDataLength; }

    /** The host shell passes 1; plug-ins copy it unchanged. */
    int32_t m_Leading = 0;
    uint32_t m_TimeStamp = 0;
    /** A MidiEventType value. */
    uint32_t m_Type = 0;
    /** 0 to 15. */
    int32_t m_Channel = 1;
    static constexpr uint32_t kEventDataLength = 4;
    uint8_t m_EventData[kEventDataLength] = {};
    /** The bytes of a longer message, null for channel messages; not owned. */
    const uint8_t* m_AdditionalData = nullptr;
};

} // namespace qrQuarviV12_6_0_140::qrMIDI
