#pragma once
// The table of every MIDI source of MIDI learn, by event type and number.

#include <cstdint>
#include <vector>

#include "quarvilib/params/MidiController.h"

namespace qrQuarviV12_6_0_140 {

/** 16 event types by 128 numbers of MidiController. In use: numbers 0..127 of "Note Off",
    "Note On", "Polyphonic Key Pressure" and "Control Change", and number 0 of "Channel Pressure"
    and "Pitch Wheel Change"; the first two are the note controllers. */
class MidiChannelControllers {
public:
    static constexpr int kNumTypes = 16;
    static constexpr int kNumNumbers = 128;
    enum EEventType : uint32_t {
        eNoteOff = 1,
        eNoteOn = 2,
        ePolyKeyPressure = 3,
        eControlChange = 4,
        eProgramChange = 5,
        eChannelPressure = 6,
        ePitchWheelChange = 7,
    };

    /** Every entry reset, channel -1. */
    MidiChannelControllers();

    /** Stores the channel, gives every used controller its identity, then the special ranges. */
    void InitControllerInfo(int32_t channel);
    /** Channel pressure reads 0..16129, the pitch wheel -8192..8192. */
    void InitSpecialCaseScales();
    /** The number of controllers of an event type in use; 0 outside 1..7. */
    static int GetNumOfStatControls(uint32_t eventType);
    int32_t GetChannel() const { return m_Channel; }

    /** The entry of a type and number; null outside the table. */
    MidiController* GetController(uint32_t eventType, int32_t number);
    const MidiController* GetController(uint32_t eventType, int32_t number) const;

    void RemoveAllParams();
    void RemoveAllParamsFromNotes();
    void RemoveAllParamsExceptNotes();
    void RemoveParamFromAllControllers(int32_t paramIndex);
    void RemoveParamFromAllControllersExceptNotes(int32_t paramIndex);
    /** Resets every used controller, then InitControllerInfo with the stored channel. */
    void ResetAllControllers();

private:
    static bool isNoteType(uint32_t eventType) { return eventType == eNoteOff || eventType == eNoteOn; }
    /** Calls `action` on every used controller whose type passes `typeFilter`. */
    template <typename Filter, typename Action> void forUsedControllers(Filter typeFilter, Action action);

    std::vector<MidiController> m_Controllers;
    int32_t m_Channel = -1;
};

} // namespace qrQuarviV12_6_0_140
