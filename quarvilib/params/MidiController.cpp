#include "quarvilib/params/MidiController.h"

#include <algorithm>
#include <functional>

#include "quarvilib/foundation/utils/QuarviMidiEvent.h"

namespace qrQuarviV12_6_0_140 {

namespace {
constexpr int32_t kDefaultInMax = 127;
constexpr std::size_t kNoteByte = 1;
} // namespace

void MidiController::Reset() {
    m_Params.fill(kFreeSlot);
    m_InMin = 0;
    m_InMax = kDefaultInMax;
    m_TransposedNote = -1;
    m_ChoiceID = -1;
    m_OutMin = 0.0;
    m_OutMax = 1.0;
    m_Momentary = true;
}

bool MidiController::AddParam(int32_t paramIndex) {
    if (paramIndex < 0) return false;
    for (int32_t& slot : m_Params) {
        if (slot == paramIndex) return false;
        if (slot < 0) {
            slot = paramIndex;
            SortParams();
            return true;
        }
    }
    return false;
}

void MidiController::RemoveParam(int32_t paramIndex) {
    std::replace(m_Params.begin(), m_Params.end(), paramIndex, kFreeSlot);
    SortParams();
}

void MidiController::RemoveAllParams() {
    m_Params.fill(kFreeSlot);
    m_TransposedNote = -1;
}

void MidiController::SortParams() { std::sort(m_Params.begin(), m_Params.end(), std::greater<int32_t>()); }

bool MidiController::ControlsParam(int32_t paramIndex) const {
    return std::find(m_Params.begin(), m_Params.end(), paramIndex) != m_Params.end();
}

bool MidiController::HasMappedParams() const { return m_Params[0] >= 0; }

int MidiController::GetNumMappedParams() const {
    const auto firstFree = std::find_if(m_Params.begin(), m_Params.end(), [](int32_t slot) { return slot < 0; });
    return static_cast<int>(firstFree - m_Params.begin());
}

double MidiController::GetScaledVal(int32_t value) const {
    if (IsLatching() && value == m_InMin) return kNoValue;
    const double span = static_cast<double>(m_InMax) - static_cast<double>(m_InMin);
    if (span == 0.0) return m_OutMin;
    return m_OutMin + (m_OutMax - m_OutMin) * (static_cast<double>(value) - m_InMin) / span;
}

bool MidiController::SetMidiEventWithTransposedNote(qrMIDI::QuarviMidiEvent& event) const {
    if (m_TransposedNote == -1) return false;
    uint8_t data[qrMIDI::QuarviMidiEvent::kEventDataLength];
    std::copy(event.m_EventData, event.m_EventData + qrMIDI::QuarviMidiEvent::kEventDataLength, data);
    data[kNoteByte] = static_cast<uint8_t>(m_TransposedNote);
    event.SetAll(event.m_Leading, event.m_TimeStamp, event.m_Type, event.m_Channel, data, event.m_AdditionalData);
    return true;
}

} // namespace qrQuarviV12_6_0_140
