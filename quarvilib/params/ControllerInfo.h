#pragma once
// The identity of a MIDI source.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** Channel, number (note or controller; 0 for channel pressure and pitch wheel) and event type
    (1 "Note Off" ... 7 "Pitch Wheel Change"). */
struct ControllerInfo {
    int32_t m_Channel = 0;
    int32_t m_Number = 0;
    uint32_t m_EventType = 0;
};

} // namespace qrQuarviV12_6_0_140
