#pragma once
// A low-frequency waveform generator.

#include <cstdint>

#include "brimvale/effects/dsp/TempoPhase.h"
#include "brimvale/effects/dsp/audio/Algo.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Ten waveforms at `rate` Hz: sine, triangle, slewed square, exponential triangle (0.0356 ..
    0.5699), smoothed random (two numbers), the Lorenz and the Roessler attractor, rising and
    falling saw. Any other waveform number is a sine. The start is set by phase x phaseScale
    (of pi for the angle-based forms). T is double. */
template <class T> class Modulator final : public Audio::Algo<T> {
public:
    enum Waveform : int32_t {
        kSine = 0,
        kTriangle = 1,
        kSlewedSquare = 2,
        kExponentialTriangle = 3,
        kRandom = 4,
        kLorenz = 5,
        kRoessler = 6,
        kRisingSaw = 7,
        kFallingSaw = 8,
        kRandomAlternate = 9,
    };
    static constexpr double kExpMin = 0.0356;
    static constexpr double kExpMax = 0.5699;

    Modulator(int32_t blockSize, int32_t phaseScale, T sampleRate, T phase);

    /** Places the sine's angle from the phase, sets 1 Hz and the sine. */
    int32_t initialize() override;
    int32_t terminate() override {
        terminated = true;
        return 0;
    }

    /** Restarts the waveform from the phase and recomputes its constants. */
    void restart();
    /** Ignored at or below 0, within 0.01 of the present rate, or at half the sample rate or more. */
    void setRate(T hz);
    void setWaveform(int32_t n);
    void setPhase(T p) {
        phase = p;
        restart();
    }
    void setTempo(T bpm) { tempoPhase.setTempo(bpm); }
    /** The angle from a musical position in beats (negative is 0; unchanged positions do nothing). */
    void setPosition(T beats);
    /** Audio thread. n values of the waveform. */
    void processBlock(T* out, int32_t n) { (this->*blockRoutine)(out, n); }
    /** Audio thread. The waveform advanced by one sample. */
    T processSample() { return (this->*sampleRoutine)(); }
    int32_t getWaveform() const { return waveform; }
    T getRate() const { return rate; }
    int32_t period() const { return periodSamples; }
    T currentAngle() const { return angle; }

private:
    using BlockRoutine = void (Modulator::*)(T*, int32_t);
    using SampleRoutine = T (Modulator::*)();

    struct Attractor {
        T x = 1, y = 1, z = 1;
        T timeStep;
    };

    void recompute();
    void selectRoutines();
    template <T (Modulator::*step)()> void blockOf(T* out, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            out[i] = (this->*step)();
    }
    T sineSample();
    T triangleSample();
    T slewedSquareSample();
    T exponentialTriangleSample();
    void randomBlock(T* out, int32_t n);
    T randomSample();
    T lorenzSample();
    T roesslerSample();
    T risingSawSample();
    void fallingSawBlock(T* out, int32_t n);
    T fallingSawSample();
    void roesslerStep();

    BlockRoutine blockRoutine = &Modulator::template blockOf<&Modulator::sineSample>;
    SampleRoutine sampleRoutine = &Modulator::sineSample;
    int32_t counter = 0;
    int32_t periodSamples = 0;
    int32_t phaseScale;
    T step = 1;
    T rate = 1;
    T value = 1;
    T factor = 1;
    T smoothed = 0;
    T smoothing = 0.999;
    T expMin = kExpMin;
    T expMax = kExpMax;
    T phase;
    T sawStart = 0;
    T position = 0;
    T holdFraction = 0.5;
    T slew = 0.003417;
    int32_t waveform = kSine;
    T angle = 0;
    Attractor lorenz;
    Attractor roessler;
    TempoPhase tempoPhase{4096.0};
    bool initialized = false;
    bool terminated = false;
};

extern template class Modulator<double>;

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
