#pragma once
// The phase of a tempo-synchronised cycle at a musical position.

#include <cstdint>

#include "brimvale/effects/dsp/LinearMap.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Maps a position in beats onto [0, outMax) of a cycle of `rate` cycles per second at `tempo`
    beats per minute, plus an offset. */
class TempoPhase {
public:
    static constexpr double kMinutesPerSecond = 1.0 / 60.0;

    explicit TempoPhase(double outMax) : outMax(outMax) { configure(); }

    /** Ignored unless positive. */
    void setTempo(double bpm);
    /** Ignored unless positive. */
    void setRate(double cyclesPerSecond);
    void setOffset(double value) {
        offset = value;
        configure();
    }
    void setOutMax(double value) {
        outMax = value;
        configure();
    }
    /** The phase at `beats`, whole periods removed. */
    float phaseAt(double beats) const;

    double beatsPerPeriod() const { return periodBeats; }
    double outRange() const { return outMax; }

private:
    void configure();

    double tempo = 120.0;
    double rate = 1.0;
    double periodBeats = 2.0;
    double invPeriodBeats = 0.5;
    double offset = 0.0;
    double outMax;
    LinearMap mapping;
};

inline void TempoPhase::setTempo(double bpm) {
    if (!(bpm > 0.0)) return;
    tempo = bpm;
    periodBeats = tempo * kMinutesPerSecond / rate;
    configure();
}

inline void TempoPhase::setRate(double cyclesPerSecond) {
    if (!(cyclesPerSecond > 0.0)) return;
    rate = cyclesPerSecond;
    periodBeats = tempo * kMinutesPerSecond / rate;
    configure();
}

inline void TempoPhase::configure() {
    invPeriodBeats = 1.0 / periodBeats;
    mapping.configure(0.0, periodBeats, 0.0, outMax);
}

inline float TempoPhase::phaseAt(double beats) const {
    if (beats > periodBeats) beats -= periodBeats * double(int64_t(beats * invPeriodBeats));
    return float(mapping.map(beats) + offset);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
