#include "quarvilib/foundation/utils/QuarviMidiEvent.h"

#include <cstring>

namespace qrQuarviV12_6_0_140::qrMIDI {

QuarviMidiEvent::QuarviMidiEvent(int32_t leading, uint32_t timeStamp, uint32_t type, int32_t channel,
                                 const uint8_t* eventData, const uint8_t* additionalData) {
    SetAll(leading, timeStamp, type, channel, eventData, additionalData);
}

void QuarviMidiEvent::SetAll(int32_t leading, uint32_t timeStamp, uint32_t type, int32_t channel,
                             const uint8_t* eventData, const uint8_t* additionalData) {
    m_Leading = leading;
    m_TimeStamp = timeStamp;
    m_Type = type;
    m_Channel = channel;
    if (eventData)
        std::memcpy(m_EventData, eventData, kEventDataLength);
    else
        std::memset(m_EventData, 0, kEventDataLength);
    m_AdditionalData = additionalData;
}

} // namespace qrQuarviV12_6_0_140::qrMIDI
