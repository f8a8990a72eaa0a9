#pragma once
// One MIDI source with the parameters it drives and its value mapping.

#include <array>
#include <cstdint>

#include "quarvilib/params/ControllerInfo.h"

namespace qrQuarviV12_6_0_140 {

namespace qrMIDI {
class QuarviMidiEvent;
} // namespace qrMIDI

/** A MIDI source of MIDI learn: up to 32 parameter indexes (distinct, sorted descending, free
    slots -1 at the end), the input and output ranges of its value, a transposed note and a
    choice id. Memory only. */
class MidiController {
public:
    static constexpr int kMaxParams = 32;
    static constexpr int32_t kFreeSlot = -1;
    /** What GetScaledVal answers for the release of a latching source. */
    static constexpr double kNoValue = -1.0;
    using Slots = std::array<int32_t, kMaxParams>;

    MidiController() { Reset(); }
    /** Every member but the identity back to its reset value. */
    void Reset();

    void SetInfo(int32_t channel, int32_t number, uint32_t eventType) { m_Info = {channel, number, eventType}; }
    ControllerInfo GetInfo() const { return m_Info; }
    /** The input range. */
    void SetScale(int32_t min, int32_t max) { m_InMin = min, m_InMax = max; }
    void SetOutputScale(double min, double max) { m_OutMin = min, m_OutMax = max; }
    double GetMinOutputVal() const { return m_OutMin; }
    double GetMaxOutputVal() const { return m_OutMax; }
    void SetMomentary(bool momentary) { m_Momentary = momentary; }
    bool IsMomentary() const { return m_Momentary; }
    bool IsLatching() const { return !m_Momentary; }

    // Mapped parameters.

    /** Stores the index in the first free slot; false for a negative index, one that is there
        already, or when all 32 slots are taken. */
    bool AddParam(int32_t paramIndex);
    /** Frees every slot holding the index. */
    void RemoveParam(int32_t paramIndex);
    /** Frees all slots; the transposed note becomes -1. */
    void RemoveAllParams();
    void SortParams();
    bool ControlsParam(int32_t paramIndex) const;
    /** Whether any slot holds a parameter (index 0 included). */
    bool HasMappedParams() const;
    /** The position of the first free slot. */
    int GetNumMappedParams() const;
    const Slots& GetControlledParams() const { return m_Params; }

    /** The input value mapped linearly onto the output range; kNoValue for a latching source
        at its input minimum, and the output minimum for an empty input range. */
    double GetScaledVal(int32_t value) const;

    // Transposed note and choice.

    void SetOutNoteNum(int32_t note) { m_TransposedNote = note; }
    void DisableNoteOutput() { m_TransposedNote = -1; }
    bool HasTransposedNote() const { return m_TransposedNote != -1; }
    int32_t GetTransposedNote() const { return m_TransposedNote; }
    /** With a transposed note, the event's note number becomes it; false, unchanged, without. */
    bool SetMidiEventWithTransposedNote(qrMIDI::QuarviMidiEvent& event) const;
    void SetChoiceID(int32_t id) { m_ChoiceID = id; }
    int32_t GetChoiceID() const { return m_ChoiceID; }
    bool HasChoiceID() const { return m_ChoiceID != -1; }

private:
    ControllerInfo m_Info;
    Slots m_Params;
    int32_t m_InMin;
    int32_t m_InMax;
    int32_t m_TransposedNote;
    int32_t m_ChoiceID;
    double m_OutMin;
    double m_OutMax;
    bool m_Momentary;
};

} // namespace qrQuarviV12_6_0_140
