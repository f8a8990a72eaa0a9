#pragma once
// The two-axis tempo LFO: each axis picks one of 13 note lengths, each step with its own
// waveform, and the per-voice processor with one accumulator per axis.

#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/Component.h"
#include "sonvar/voice/TriggeredVoice.h"

namespace Sonvar {

struct XLFOParameter {
    enum Id : int32_t {
        kTempoSync = 1, kTempo = 2, kRetriggerMode = 3, kWaveformX1 = 4, kWaveformX13 = 16, kWaveformY1 = 17,
        kWaveformY13 = 29, kRateX = 30, kRateY = 31, kFreeRateX = 32, kFreeRateY = 33, kPhaseX = 34,
        kPhaseY = 35, kRandomPhaseX = 36, kRandomPhaseY = 37,
    };
};

/** Note length of each rate step in whole notes ("2/1" .. "1/64"). */
extern const float kXlfoRateTable[13];

/** Shared by the zone's voices. Audio thread. */
class XLFO : public Component<XLFO>, public XLFOParameter {
public:
    enum Axis : int32_t { kX = 0, kY = 1 };
    enum Waveform : int32_t {
        kSine = 0, kCosine, kTriangle, kSquare, kSawUp, kSawDown, kLogUp, kLogDown, kExpUp, kExpDown, kConst0,
        kConst25, kConst50, kConst75, kConst100, kHold,
    };
    /** The "Retrigger Mode" entry that follows the host's position. */
    static constexpr int32_t kSyncToHost = 3;
    static constexpr int32_t kRateSteps = 13;

    XLFO();

    void setSampleRate(double rate) override { sampleRate = float(rate); }
    /** Other ids are ignored. */
    void setParameter(int32_t id, double normalized) override;

    TriggerState<2> trigger;
    int32_t waveform[2][kRateSteps] = {};
    bool tempoSync = true;
    /** The X-LFO's own tempo, quarter notes per minute. */
    float tempo = 120.0f;
    bool freeRate[2] = {false, false};
    /** Normalised 0..1 over the 13 steps. */
    float rate[2] = {1.0f / 3.0f, 1.0f / 3.0f};
    bool randomPhase[2] = {false, false};
    float sampleRate = 44100.0f;
};

/** One voice's two axes. Audio thread. */
class VoiceXLFO final : public TriggeredVoice<2> {
public:
    VoiceXLFO(XLFO& component, const HeldNotes& heldNotes);

    void setRateModulation(int32_t axis, float value) { rateModulation[axis] = value; }
    /** Rates and holds, then one control block of both axes (X first). */
    void tick() override;
    /** A random start phase unless kKeepPhase or the axis has none. */
    void restart(int32_t flags, int32_t axis, float phase) override;
    /** Once per block: the host's transport, or the X-LFO's own tempo while tempo sync is off. */
    void updateTransport(const Brimvale::Kmx::ProcessData& data, bool jump);
    /** -1..1. */
    float value(int32_t axis) const;
    /** Rate step, waveform, hold and note length of both axes. */
    void updateRate();

    XLFO* component;
    int32_t currentWaveform[2] = {XLFO::kSine, XLFO::kSine};
    float rateModulation[2] = {0.0f, 0.0f};

private:
    void updateAxisRate(int32_t axis);
};

} // namespace Sonvar
