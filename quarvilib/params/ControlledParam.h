#pragma once
// The MIDI-side state of one parameter that MIDI drives.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** A parameter's value as MIDI moves it, inside its state range (minimum above maximum when
    reversed), and whether a button latches it. */
class ControlledParam {
public:
    ControlledParam() = default;
    explicit ControlledParam(int32_t index) : m_Index(index) {}

    /** Everything but the index back to its initial value. */
    void Reset();
    void SetIndex(int32_t index) { m_Index = index; }
    int32_t GetIndex() const { return m_Index; }

    void SetState(double state) { m_State = state; }
    /** state := minimum + (maximum - minimum) * x. */
    void SetStateFromNormalized(double x) { m_State = ScaleVal(x); }
    /** (state - minimum) / (maximum - minimum); 0 for an empty range. */
    double GetStateNormalized() const;
    double ScaleVal(double x) const { return m_MinState + (m_MaxState - m_MinState) * x; }
    double GetMiddleValue() const { return ScaleVal(0.5); }
    /** Up to the middle the state becomes x; above it, the minimum when x is above the middle
        and the maximum otherwise. */
    void SetStateLatching(double x);
    /** Latching: the latching rule with x, then the state; otherwise the state. */
    double GetState(double x);

    void SetLatching(bool latching) { m_Latching = latching; }
    bool GetIsLatching() const { return m_Latching; }
    void SetStateScale(int32_t min, int32_t max) { m_MinState = min, m_MaxState = max; }
    void SetMaxState(double max) { m_MaxState = max; }
    double GetMaxState() const { return m_MaxState; }
    void SetStateStep(double step) { m_StateStep = step; }
    double GetStateStep() const { return m_StateStep; }
    /** Exchanges minimum and maximum. */
    void SetReversed();

private:
    int32_t m_Index = 0;
    double m_State = 0.0;
    bool m_Latching = false;
    double m_MinState = 0.0;
    double m_MaxState = 1.0;
    double m_StateStep = 0.0;
};

} // namespace qrQuarviV12_6_0_140
