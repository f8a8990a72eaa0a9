#include "quarvilib/params/MidiChannelControllers.h"

namespace qrQuarviV12_6_0_140 {

namespace {
constexpr int32_t kChannelPressureMax = 16129;
constexpr int32_t kPitchWheelLimit = 8192;
constexpr bool anyType(uint32_t) { return true; }
} // namespace

MidiChannelControllers::MidiChannelControllers() : m_Controllers(std::size_t(kNumTypes) * kNumNumbers) {}

int MidiChannelControllers::GetNumOfStatControls(uint32_t eventType) {
    switch (eventType) {
    case eNoteOff:
    case eNoteOn:
    case ePolyKeyPressure:
    case eControlChange:
        return kNumNumbers;
    case eChannelPressure:
    case ePitchWheelChange:
        return 1;
    default:
        return 0;
    }
}

MidiController* MidiChannelControllers::GetController(uint32_t eventType, int32_t number) {
    if (eventType >= uint32_t(kNumTypes) || number < 0 || number >= kNumNumbers) return nullptr;
    return &m_Controllers[std::size_t(eventType) * kNumNumbers + std::size_t(number)];
}

const MidiController* MidiChannelControllers::GetController(uint32_t eventType, int32_t number) const {
    return const_cast<MidiChannelControllers*>(this)->GetController(eventType, number);
}

template <typename Filter, typename Action>
void MidiChannelControllers::forUsedControllers(Filter typeFilter, Action action) {
    for (uint32_t type = 0; type < uint32_t(kNumTypes); ++type) {
        if (!typeFilter(type)) continue;
        for (int32_t number = 0; number < GetNumOfStatControls(type); ++number)
            action(*GetController(type, number), type, number);
    }
}

void MidiChannelControllers::InitControllerInfo(int32_t channel) {
    m_Channel = channel;
    forUsedControllers(anyType, [channel](MidiController& controller, uint32_t type, int32_t number) {
        controller.SetInfo(channel, number, type);
    });
    InitSpecialCaseScales();
}

void MidiChannelControllers::InitSpecialCaseScales() {
    GetController(eChannelPressure, 0)->SetScale(0, kChannelPressureMax);
    GetController(ePitchWheelChange, 0)->SetScale(-kPitchWheelLimit, kPitchWheelLimit);
}

void MidiChannelControllers::RemoveAllParams() {
    forUsedControllers(anyType, [](MidiController& controller, uint32_t, int32_t) { controller.RemoveAllParams(); });
}

void MidiChannelControllers::RemoveAllParamsFromNotes() {
    forUsedControllers(isNoteType, [](MidiController& controller, uint32_t, int32_t) { controller.RemoveAllParams(); });
}

void MidiChannelControllers::RemoveAllParamsExceptNotes() {
    forUsedControllers([](uint32_t type) { return !isNoteType(type); },
                       [](MidiController& controller, uint32_t, int32_t) { controller.RemoveAllParams(); });
}

void MidiChannelControllers::RemoveParamFromAllControllers(int32_t paramIndex) {
    forUsedControllers(anyType, [paramIndex](MidiController& controller, uint32_t, int32_t) {
        controller.RemoveParam(paramIndex);
    });
}

void MidiChannelControllers::RemoveParamFromAllControllersExceptNotes(int32_t paramIndex) {
    forUsedControllers([](uint32_t type) { return !isNoteType(type); },
                       [paramIndex](MidiController& controller, uint32_t, int32_t) { controller.RemoveParam(paramIndex); });
}

void MidiChannelControllers::ResetAllControllers() {
    forUsedControllers(anyType, [](MidiController& controller, uint32_t, int32_t) { controller.Reset(); });
    InitControllerInfo(m_Channel);
}

} // namespace qrQuarviV12_6_0_140
