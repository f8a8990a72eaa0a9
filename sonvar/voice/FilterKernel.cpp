#include "sonvar/voice/FilterKernel.h"

#include <algorithm>
#include <cmath>

namespace Sonvar {

namespace {

constexpr float kEnergyCompensation = 0.084f;
constexpr float kFeedbackClip = 3.0f;
constexpr float kEnergyKeep = 0.998f;
constexpr float kEnergyTake = 0.002f;
constexpr float kPlainFeedback = 0.168f;
constexpr float kReductionEpsilon = 0.000001f;
constexpr double kDcBlockerFrequency = 40.0;
constexpr double kDriveLowPassFrequency = 2000.0;
constexpr double kShapedHighPassFrequency = 300.0;
/** States below this (-300 dB) become 0 at the end of a call, before a decay reaches the
    denormal range (at least hundreds of samples away), which would slow the filter down. */
constexpr float kFlushLevel = 1e-15f;

enum PostStage : int32_t { kNoPost = 0, kDrive = 1, kHardDrive = 2, kBitReduction = 3, kRateReduction = 4 };

/** A stereo frame in one SSE register: left, right, and the pair again in the spare lanes (so
    they carry nothing a real channel would not). Each lane computes exactly what the scalar
    code computes for its channel. */
using StereoLanes = float __attribute__((vector_size(16)));
using StereoLaneBits = int32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline float absOf(float v) {
    return std::fabs(v);
}
[[gnu::always_inline]] inline StereoLanes absOf(StereoLanes v) {
    return __builtin_bit_cast(StereoLanes, __builtin_bit_cast(StereoLaneBits, v) & 0x7FFFFFFF);
}

/** Channel values of a sample type: float for mono, StereoLanes for stereo. */
template <class T> struct Lanes;

template <> struct Lanes<float> {
    static constexpr int32_t kChannels = 1;
    static float load(const float* values) { return values[0]; }
    static void store(float* values, float v) { values[0] = v; }
};

template <> struct Lanes<StereoLanes> {
    static constexpr int32_t kChannels = 2;
    static StereoLanes load(const float* values) { return StereoLanes{values[0], values[1], values[0], values[1]}; }
    static void store(float* values, StereoLanes v) {
        values[0] = v[0];
        values[1] = v[1];
    }
};

/** The ladder coefficients at one sample. */
struct LadderCoefficients {
    float gain, pole, resonance, inputComp, tap0, tap1, tap2;
};

/** The ladder's ramped coefficients, held in registers for a call. */
struct LadderRamps {
    LadderCoefficients current;
    LadderCoefficients increment;

    explicit LadderRamps(const FilterKernelState& s)
        : current{s.gain.current, s.pole.current, s.resonance.current, s.inputComp.current,
                  s.tap0.current, s.tap1.current, s.tap2.current},
          increment{s.gain.increment, s.pole.increment, s.resonance.increment, s.inputComp.increment,
                    s.tap0.increment, s.tap1.increment, s.tap2.increment} {}
    void advance() {
        current.gain += increment.gain;
        current.pole += increment.pole;
        current.resonance += increment.resonance;
        current.inputComp += increment.inputComp;
        current.tap0 += increment.tap0;
        current.tap1 += increment.tap1;
        current.tap2 += increment.tap2;
    }
    void storeTo(FilterKernelState& s) const {
        s.gain.current = current.gain;
        s.pole.current = current.pole;
        s.resonance.current = current.resonance;
        s.inputComp.current = current.inputComp;
        s.tap0.current = current.tap0;
        s.tap1.current = current.tap1;
        s.tap2.current = current.tap2;
    }
};

/** The drive, moving one step a sample towards its target and stopping on it. */
struct DriveRamp {
    float value, target, step;

    explicit DriveRamp(const FilterKernelState& s) : value(s.drive), target(s.driveTarget), step(s.driveStep) {}
    void advance() {
        if (value == target) return;
        const float old = value;
        value += step;
        if ((target - old) * (target - value) <= 0.0f) value = target;
    }
};

/** The ladder state of the channels, copied out of the state block for a call: kept in
    registers, it cannot alias the samples written in place. */
template <class T> struct LadderLanes {
    using L = Lanes<T>;
    T s0, s1, s2, s3, s4, energy;

    explicit LadderLanes(const FilterKernelState& s)
        : s0(L::load(s.s0)), s1(L::load(s.s1)), s2(L::load(s.s2)), s3(L::load(s.s3)), s4(L::load(s.s4)),
          energy(L::load(s.energy)) {}
    void storeTo(FilterKernelState& s) const {
        L::store(s.s0, s0);
        L::store(s.s1, s1);
        L::store(s.s2, s2);
        L::store(s.s3, s3);
        L::store(s.s4, s4);
        L::store(s.energy, energy);
    }
};

/** One ladder sample of every channel; answers the output of the last stage (0 below 4 stages). */
template <int32_t Stages, bool Clip, class T>
[[gnu::always_inline]] inline T ladderSample(const LadderCoefficients& r, float inputGain, float energyFloor,
                                             LadderLanes<T>& ch, T x, float excitation) {
    const T taps = r.tap0 * ch.s0 + r.tap1 * ch.s1 + r.tap2 * ch.s2;
    T u;
    if constexpr (Clip) {
        const T fb = (r.resonance - kEnergyCompensation * ch.energy) * taps;
        const T clipped = excitation + (absOf(fb + kFeedbackClip) - absOf(fb - kFeedbackClip));
        ch.energy = kEnergyKeep * ch.energy + kEnergyTake * (energyFloor + clipped * clipped);
        u = r.inputComp * (inputGain * x) + clipped;
    } else {
        u = r.inputComp * (inputGain * x) + kPlainFeedback * taps;
    }
    const float g = r.gain;
    const float p = r.pole;
    const T n1 = p * ch.s1 + g * (ch.s0 + u);
    ch.s0 = u;
    const T n2 = p * ch.s2 + g * (ch.s1 + n1);
    ch.s1 = n1;
    T out{}; // below 4 stages the kernel answers silence
    if constexpr (Stages >= 3) {
        const T n3 = p * ch.s3 + g * (ch.s2 + n2);
        if constexpr (Stages >= 4) {
            const T n4 = p * ch.s4 + g * (ch.s3 + n3);
            ch.s4 = n4;
            out = n4;
        }
        ch.s3 = n3;
    }
    ch.s2 = n2;
    return out;
}

/** The drive stage's settings for a call. */
struct DriveSettings {
    float blockA, blockP, lowA, lowP, highA, highP;
    float bias, clipLevel, linear, cubic, shapeOffset, dcIn;
    float mixBlocked, mixLowPassed, mixShaped;

    explicit DriveSettings(const FilterKernelState& s)
        : blockA(s.blockA), blockP(s.blockP), lowA(s.lowA), lowP(s.lowP), highA(s.highA), highP(s.highP),
          bias(s.bias), clipLevel(s.clipLevel), linear(s.linear), cubic(s.cubic), shapeOffset(s.shapeOffset),
          dcIn(s.dcIn), mixBlocked(s.mixBlocked), mixLowPassed(s.mixLowPassed), mixShaped(s.mixShaped) {}
};

/** The drive stage's filter state of the channels, copied out of the state block for a call. */
template <class T> struct DriveLanes {
    using L = Lanes<T>;
    T inPrev, blocked, blockedPrev, lowPassed, shapedPrev, highPassed;

    explicit DriveLanes(const FilterKernelState& s)
        : inPrev(L::load(s.inPrev)), blocked(L::load(s.blocked)), blockedPrev(L::load(s.blockedPrev)),
          lowPassed(L::load(s.lowPassed)), shapedPrev(L::load(s.shapedPrev)), highPassed(L::load(s.highPassed)) {}
    void storeTo(FilterKernelState& s) const {
        L::store(s.inPrev, inPrev);
        L::store(s.blocked, blocked);
        L::store(s.blockedPrev, blockedPrev);
        L::store(s.lowPassed, lowPassed);
        L::store(s.shapedPrev, shapedPrev);
        L::store(s.highPassed, highPassed);
    }
};

[[gnu::always_inline]] inline float hardClipped(float v, float level) {
    return std::fmin(std::fmax(v, -level), level);
}
[[gnu::always_inline]] inline StereoLanes hardClipped(StereoLanes v, float level) {
    const float left = hardClipped(v[0], level);
    const float right = hardClipped(v[1], level);
    return StereoLanes{left, right, left, right};
}

/** One drive-stage sample of every channel: the DC blocker, the low-pass, the shaper (a clipped
    cubic, or a hard clip) with its high-pass, mixed. */
template <bool Hard, class T>
[[gnu::always_inline]] inline T driveSample(const DriveSettings& d, float drive, DriveLanes<T>& ch, T y) {
    const T v = y + d.dcIn;
    const T blocked = (v - ch.inPrev) * d.blockA + ch.blocked * d.blockP;
    ch.inPrev = v;
    ch.blocked = blocked;
    const T lowPassed = (blocked + ch.blockedPrev) * d.lowA + ch.lowPassed * d.lowP;
    ch.blockedPrev = blocked;
    ch.lowPassed = lowPassed;
    const float level = d.clipLevel;
    T w;
    if constexpr (Hard) {
        w = hardClipped(lowPassed * drive, level);
    } else {
        w = lowPassed * drive + d.bias;
        w = absOf(w + level) - absOf(w - level);
        w = w * (d.linear + w * w * d.cubic) - d.shapeOffset;
    }
    const T highPassed = (w - ch.shapedPrev) * d.highA + ch.highPassed * d.highP;
    ch.shapedPrev = w;
    ch.highPassed = highPassed;
    return blocked * d.mixBlocked + lowPassed * d.mixLowPassed + highPassed * d.mixShaped;
}

/** The ladder over a block, with the output gain when no post stage follows. */
template <int32_t Stages, bool Clip, int32_t Post, class T> void runLadder(FilterKernelState& s, float* x, int32_t frames) {
    constexpr int32_t kChannels = Lanes<T>::kChannels;
    LadderRamps ramps(s);
    LadderLanes<T> ladder(s);
    const float inputGain = s.inputGain;
    const float energyFloor = s.energyFloor;
    const float outputGain = s.outputGain;
    float excitation = s.excitation;
    float* frame = x;
    for (int32_t i = 0; i < frames; ++i, frame += kChannels) {
        ramps.advance();
        T y = ladderSample<Stages, Clip>(ramps.current, inputGain, energyFloor, ladder, Lanes<T>::load(frame),
                                         excitation);
        excitation = 0.0f;
        if constexpr (Post == kNoPost) y *= outputGain;
        Lanes<T>::store(frame, y);
    }
    ramps.storeTo(s);
    ladder.storeTo(s);
    if (Clip && frames > 0) s.excitation = 0.0f;
}

/** The drive stage over a block, then the output gain. */
template <bool Hard, class T> void runDrive(FilterKernelState& s, float* x, int32_t frames) {
    constexpr int32_t kChannels = Lanes<T>::kChannels;
    const DriveSettings d(s);
    DriveRamp drive(s);
    DriveLanes<T> driven(s);
    const float outputGain = s.outputGain;
    float* frame = x;
    for (int32_t i = 0; i < frames; ++i, frame += kChannels) {
        drive.advance();
        Lanes<T>::store(frame, driveSample<Hard>(d, drive.value, driven, Lanes<T>::load(frame)) * outputGain);
    }
    s.drive = drive.value;
    driven.storeTo(s);
}

float bitReduced(float step, float levels, float y) {
    return y > 0.0f ? step * std::ceil((y - kReductionEpsilon) * levels)
                    : step * std::floor((y + kReductionEpsilon) * levels);
}

void runBitReduction(FilterKernelState& s, float* x, int32_t count) {
    if (s.bits >= 32) return;
    const float step = s.step;
    const float levels = s.levels;
    for (int32_t i = 0; i < count; ++i) x[i] = bitReduced(step, levels, x[i]);
}

template <int32_t Channels> void runRateReduction(FilterKernelState& s, float* x, int32_t frames) {
    const float ratio = s.ratio;
    float counter = s.counter;
    for (int32_t i = 0; i < frames; ++i) {
        float* frame = x + i * Channels;
        if (ratio > 1.0f) {
            const bool take = ratio <= counter;
            if (take) counter -= ratio;
            for (int32_t c = 0; c < Channels; ++c) {
                if (take)
                    s.held[c] = frame[c];
                else
                    frame[c] = s.held[c];
            }
            counter += 1.0f;
        } else {
            counter = 0.0f;
            for (int32_t c = 0; c < Channels; ++c) s.held[c] = frame[c];
        }
    }
    s.counter = counter;
}

/** The reduction kinds after the ladder, then the output gain. */
template <int32_t Post, int32_t Channels> void runReduction(FilterKernelState& s, float* x, int32_t frames) {
    if constexpr (Post == kBitReduction) {
        runBitReduction(s, x, frames * Channels);
    } else if constexpr (Post == kRateReduction) {
        runRateReduction<Channels>(s, x, frames);
    }
    const int32_t count = frames * Channels;
    for (int32_t i = 0; i < count; ++i) x[i] *= s.outputGain;
}

void flushTiny(float& x) {
    if (std::fabs(x) < kFlushLevel) x = 0.0f;
}

void flushDecayedStates(FilterKernelState& s, int32_t channels) {
    for (int32_t c = 0; c < channels; ++c) {
        for (float* state : {&s.s0[c], &s.s1[c], &s.s2[c], &s.s3[c], &s.s4[c], &s.inPrev[c], &s.blocked[c],
                             &s.blockedPrev[c], &s.lowPassed[c], &s.shapedPrev[c], &s.highPassed[c]})
            flushTiny(*state);
    }
}

template <int32_t Stages, bool Clip, int32_t Post, class T> void runChannels(FilterKernelState& s, float* x, int32_t frames) {
    runLadder<Stages, Clip, Post, T>(s, x, frames);
    if constexpr (Post == kDrive || Post == kHardDrive) runDrive<Post == kHardDrive, T>(s, x, frames);
    if constexpr (Post == kBitReduction || Post == kRateReduction) runReduction<Post, Lanes<T>::kChannels>(s, x, frames);
}

template <int32_t Stages, bool Clip, int32_t Post> void kernel(FilterKernelState& s, float* x, int32_t frames, int32_t channels) {
    if (channels == 1) {
        runChannels<Stages, Clip, Post, float>(s, x, frames);
    } else if (channels == 2) {
        runChannels<Stages, Clip, Post, StereoLanes>(s, x, frames);
    } else {
        return;
    }
    if (frames > 0) flushDecayedStates(s, channels);
}

template <int32_t Stages> FilterKernel clippedKernel(int32_t driveKind) {
    switch (driveKind) {
    case kDrive: return &kernel<Stages, true, kDrive>;
    case kHardDrive: return &kernel<Stages, true, kHardDrive>;
    case kBitReduction: return &kernel<Stages, true, kBitReduction>;
    case kRateReduction: return &kernel<Stages, true, kRateReduction>;
    default: return &kernel<Stages, true, kNoPost>;
    }
}

} // namespace

float FilterKernelState::onePole(double frequency, double sampleRate) {
    const double share = 2.0 * frequency / sampleRate;
    const double t = share > 0.999 ? 1.5692255 : 1.5707963267948966 * std::max(share, 0.0002);
    return float((std::cos(t) - std::sin(t)) / (std::cos(t) + std::sin(t)));
}

void FilterKernelState::setDriveStageFilters(double sampleRate) {
    blockP = onePole(kDcBlockerFrequency, sampleRate);
    blockA = (1.0f + blockP) / 2.0f;
    lowP = onePole(kDriveLowPassFrequency, sampleRate);
    lowA = (1.0f - lowP) / 2.0f;
    highP = onePole(kShapedHighPassFrequency, sampleRate);
    highA = (1.0f + highP) / 2.0f;
}

FilterKernel filterKernel(int32_t driveKind, bool clipFeedback, int32_t stages) {
    if (clipFeedback) {
        switch (stages) {
        case 1:
        case 2: return clippedKernel<2>(driveKind);
        case 3: return clippedKernel<3>(driveKind);
        default: return clippedKernel<4>(driveKind);
        }
    }
    switch (stages) {
    case 1:
    case 2: return &kernel<2, false, kNoPost>;
    case 3: return &kernel<3, false, kNoPost>;
    default: return &kernel<4, false, kNoPost>;
    }
}

} // namespace Sonvar
