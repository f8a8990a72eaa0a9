#include "sonvar/voice/FilterKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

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

/** Four floats in one SSE register. A stereo frame holds left, right, and the pair again in the
    spare lanes (so they carry nothing a real channel would not); side by side, each lane is its
    own filter. Each lane computes exactly what the scalar code computes for its channel. */
using FloatLanes = float __attribute__((vector_size(16)));
using FloatLaneBits = int32_t __attribute__((vector_size(16)));
constexpr int32_t kSideBySide = kFilterSideBySideLanes;

[[gnu::always_inline]] inline float absOf(float v) {
    return std::fabs(v);
}
[[gnu::always_inline]] inline FloatLanes absOf(FloatLanes v) {
    return __builtin_bit_cast(FloatLanes, __builtin_bit_cast(FloatLaneBits, v) & 0x7FFFFFFF);
}

/** Where a kernel's values live. `T` holds one sample of every channel, `C` one setting of
    every channel; `scalar`, `coefficient` and `channels` read the state, the `set` forms write
    it back, `load` and `store` move a frame. */

/** One state whose settings every channel shares. */
struct SharedSettings {
    using C = float;
    FilterKernelState& s;

    C scalar(float FilterKernelState::*m) const { return s.*m; }
    void setScalar(float FilterKernelState::*m, C v) const { s.*m = v; }
    C coefficient(RampedCoefficient FilterKernelState::*c, float RampedCoefficient::*part) const { return s.*c.*part; }
    void setCoefficient(RampedCoefficient FilterKernelState::*c, float RampedCoefficient::*part, C v) const {
        s.*c.*part = v;
    }
};

/** One state, one channel. */
struct MonoStates : SharedSettings {
    using T = float;
    static constexpr int32_t kFrameFloats = 1;

    T channels(float (FilterKernelState::*m)[2]) const { return (s.*m)[0]; }
    void setChannels(float (FilterKernelState::*m)[2], T v) const { (s.*m)[0] = v; }
    static T load(const float* frame) { return frame[0]; }
    static void store(float* frame, T v) { frame[0] = v; }
};

/** One state, two interleaved channels. */
struct StereoStates : SharedSettings {
    using T = FloatLanes;
    static constexpr int32_t kFrameFloats = 2;

    T channels(float (FilterKernelState::*m)[2]) const { return load(s.*m); }
    void setChannels(float (FilterKernelState::*m)[2], T v) const { store(s.*m, v); }
    static T load(const float* frame) { return T{frame[0], frame[1], frame[0], frame[1]}; }
    static void store(float* frame, T v) {
        frame[0] = v[0];
        frame[1] = v[1];
    }
};

/** Up to four mono states, one per lane, over frames of four interleaved samples. Lanes past
    `count` run the first state and write nothing back. */
struct SideBySideStates {
    using T = FloatLanes;
    using C = FloatLanes;
    static constexpr int32_t kFrameFloats = kSideBySide;
    FilterKernelState* lane[kSideBySide];
    int32_t count;

    SideBySideStates(FilterKernelState* const* states, int32_t used) : count(used) {
        for (int32_t j = 0; j < kSideBySide; ++j) lane[j] = states[j < used ? j : 0];
    }
    template <class Read> C gather(Read read) const { return C{read(*lane[0]), read(*lane[1]), read(*lane[2]), read(*lane[3])}; }
    template <class Write> void scatter(Write write, C v) const {
        for (int32_t j = 0; j < count; ++j) write(*lane[j], v[j]);
    }
    C scalar(float FilterKernelState::*m) const {
        return gather([m](const FilterKernelState& s) { return s.*m; });
    }
    void setScalar(float FilterKernelState::*m, C v) const {
        scatter([m](FilterKernelState& s, float x) { s.*m = x; }, v);
    }
    C coefficient(RampedCoefficient FilterKernelState::*c, float RampedCoefficient::*part) const {
        return gather([c, part](const FilterKernelState& s) { return s.*c.*part; });
    }
    void setCoefficient(RampedCoefficient FilterKernelState::*c, float RampedCoefficient::*part, C v) const {
        scatter([c, part](FilterKernelState& s, float x) { s.*c.*part = x; }, v);
    }
    T channels(float (FilterKernelState::*m)[2]) const {
        return gather([m](const FilterKernelState& s) { return (s.*m)[0]; });
    }
    void setChannels(float (FilterKernelState::*m)[2], T v) const {
        scatter([m](FilterKernelState& s, float x) { (s.*m)[0] = x; }, v);
    }
    static T load(const float* frame) {
        T v;
        std::memcpy(&v, frame, sizeof v);
        return v;
    }
    static void store(float* frame, T v) { std::memcpy(frame, &v, sizeof v); }
};

/** The ladder coefficients at one sample. */
template <class C> struct LadderCoefficients {
    C gain, pole, resonance, inputComp, tap0, tap1, tap2;
};

/** The ladder's ramped coefficients, held in registers for a call. */
template <class States> struct LadderRamps {
    using C = typename States::C;
    static constexpr RampedCoefficient FilterKernelState::*kRamped[7] = {
        &FilterKernelState::gain, &FilterKernelState::pole, &FilterKernelState::resonance, &FilterKernelState::inputComp,
        &FilterKernelState::tap0, &FilterKernelState::tap1, &FilterKernelState::tap2};
    LadderCoefficients<C> current;
    LadderCoefficients<C> increment;

    static LadderCoefficients<C> read(const States& s, float RampedCoefficient::*part) {
        return {s.coefficient(kRamped[0], part), s.coefficient(kRamped[1], part), s.coefficient(kRamped[2], part),
                s.coefficient(kRamped[3], part), s.coefficient(kRamped[4], part), s.coefficient(kRamped[5], part),
                s.coefficient(kRamped[6], part)};
    }
    explicit LadderRamps(const States& s)
        : current(read(s, &RampedCoefficient::current)), increment(read(s, &RampedCoefficient::increment)) {}
    void advance() {
        current.gain += increment.gain;
        current.pole += increment.pole;
        current.resonance += increment.resonance;
        current.inputComp += increment.inputComp;
        current.tap0 += increment.tap0;
        current.tap1 += increment.tap1;
        current.tap2 += increment.tap2;
    }
    void storeTo(const States& s) const {
        const C values[7] = {current.gain, current.pole, current.resonance, current.inputComp,
                             current.tap0, current.tap1, current.tap2};
        for (int32_t i = 0; i < 7; ++i) s.setCoefficient(kRamped[i], &RampedCoefficient::current, values[i]);
    }
};

/** Per-lane choice: `yes` where `mask` is set, else `no`. */
[[gnu::always_inline]] inline FloatLanes select(FloatLaneBits mask, FloatLanes yes, FloatLanes no) {
    return __builtin_bit_cast(FloatLanes, (mask & __builtin_bit_cast(FloatLaneBits, yes)) |
                                              (~mask & __builtin_bit_cast(FloatLaneBits, no)));
}

/** The drive, moving one step a sample towards its target and stopping on it. */
template <class C> struct DriveRamp {
    C value, target, step;

    template <class States>
    explicit DriveRamp(const States& s)
        : value(s.scalar(&FilterKernelState::drive)), target(s.scalar(&FilterKernelState::driveTarget)),
          step(s.scalar(&FilterKernelState::driveStep)) {}
    void advance() {
        if constexpr (std::is_same_v<C, float>) {
            if (value == target) return;
            const float old = value;
            value += step;
            if ((target - old) * (target - value) <= 0.0f) value = target;
        } else {
            const C moved = value + step;
            const FloatLaneBits stops = (target - value) * (target - moved) <= 0.0f;
            value = select(value == target, value, select(stops, target, moved));
        }
    }
};

/** The ladder state of the channels, copied out of the state block for a call: kept in
    registers, it cannot alias the samples written in place. */
template <class States> struct LadderLanes {
    using T = typename States::T;
    T s0, s1, s2, s3, s4, energy;

    explicit LadderLanes(const States& s)
        : s0(s.channels(&FilterKernelState::s0)), s1(s.channels(&FilterKernelState::s1)),
          s2(s.channels(&FilterKernelState::s2)), s3(s.channels(&FilterKernelState::s3)),
          s4(s.channels(&FilterKernelState::s4)), energy(s.channels(&FilterKernelState::energy)) {}
    void storeTo(const States& s) const {
        s.setChannels(&FilterKernelState::s0, s0);
        s.setChannels(&FilterKernelState::s1, s1);
        s.setChannels(&FilterKernelState::s2, s2);
        s.setChannels(&FilterKernelState::s3, s3);
        s.setChannels(&FilterKernelState::s4, s4);
        s.setChannels(&FilterKernelState::energy, energy);
    }
};

/** One ladder sample of every channel; answers the output of the last stage (0 below 4 stages). */
template <int32_t Stages, bool Clip, class States, class T = typename States::T, class C = typename States::C>
[[gnu::always_inline]] inline T ladderSample(const LadderCoefficients<C>& r, C inputGain, C energyFloor,
                                             LadderLanes<States>& ch, T x, C excitation) {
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
    const C g = r.gain;
    const C p = r.pole;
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
template <class C> struct DriveSettings {
    C blockA, blockP, lowA, lowP, highA, highP;
    C bias, clipLevel, linear, cubic, shapeOffset, dcIn;
    C mixBlocked, mixLowPassed, mixShaped;

    template <class States>
    explicit DriveSettings(const States& s)
        : blockA(s.scalar(&FilterKernelState::blockA)), blockP(s.scalar(&FilterKernelState::blockP)),
          lowA(s.scalar(&FilterKernelState::lowA)), lowP(s.scalar(&FilterKernelState::lowP)),
          highA(s.scalar(&FilterKernelState::highA)), highP(s.scalar(&FilterKernelState::highP)),
          bias(s.scalar(&FilterKernelState::bias)), clipLevel(s.scalar(&FilterKernelState::clipLevel)),
          linear(s.scalar(&FilterKernelState::linear)), cubic(s.scalar(&FilterKernelState::cubic)),
          shapeOffset(s.scalar(&FilterKernelState::shapeOffset)), dcIn(s.scalar(&FilterKernelState::dcIn)),
          mixBlocked(s.scalar(&FilterKernelState::mixBlocked)), mixLowPassed(s.scalar(&FilterKernelState::mixLowPassed)),
          mixShaped(s.scalar(&FilterKernelState::mixShaped)) {}
};

/** The drive stage's filter state of the channels, copied out of the state block for a call. */
template <class States> struct DriveLanes {
    using T = typename States::T;
    T inPrev, blocked, blockedPrev, lowPassed, shapedPrev, highPassed;

    explicit DriveLanes(const States& s)
        : inPrev(s.channels(&FilterKernelState::inPrev)), blocked(s.channels(&FilterKernelState::blocked)),
          blockedPrev(s.channels(&FilterKernelState::blockedPrev)), lowPassed(s.channels(&FilterKernelState::lowPassed)),
          shapedPrev(s.channels(&FilterKernelState::shapedPrev)), highPassed(s.channels(&FilterKernelState::highPassed)) {}
    void storeTo(const States& s) const {
        s.setChannels(&FilterKernelState::inPrev, inPrev);
        s.setChannels(&FilterKernelState::blocked, blocked);
        s.setChannels(&FilterKernelState::blockedPrev, blockedPrev);
        s.setChannels(&FilterKernelState::lowPassed, lowPassed);
        s.setChannels(&FilterKernelState::shapedPrev, shapedPrev);
        s.setChannels(&FilterKernelState::highPassed, highPassed);
    }
};

[[gnu::always_inline]] inline float hardClipped(float v, float level) {
    return std::fmin(std::fmax(v, -level), level);
}
[[gnu::always_inline]] inline FloatLanes hardClipped(FloatLanes v, float level) {
    const float left = hardClipped(v[0], level);
    const float right = hardClipped(v[1], level);
    return FloatLanes{left, right, left, right};
}
[[gnu::always_inline]] inline FloatLanes hardClipped(FloatLanes v, FloatLanes level) {
    return FloatLanes{hardClipped(v[0], level[0]), hardClipped(v[1], level[1]), hardClipped(v[2], level[2]),
                      hardClipped(v[3], level[3])};
}

/** One drive-stage sample of every channel: the DC blocker, the low-pass, the shaper (a clipped
    cubic, or a hard clip) with its high-pass, mixed. */
template <bool Hard, class States, class T = typename States::T, class C = typename States::C>
[[gnu::always_inline]] inline T driveSample(const DriveSettings<C>& d, C drive, DriveLanes<States>& ch, T y) {
    const T v = y + d.dcIn;
    const T blocked = (v - ch.inPrev) * d.blockA + ch.blocked * d.blockP;
    ch.inPrev = v;
    ch.blocked = blocked;
    const T lowPassed = (blocked + ch.blockedPrev) * d.lowA + ch.lowPassed * d.lowP;
    ch.blockedPrev = blocked;
    ch.lowPassed = lowPassed;
    const C level = d.clipLevel;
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
template <int32_t Stages, bool Clip, int32_t Post, class States> void runLadder(const States& s, float* x, int32_t frames) {
    using C = typename States::C;
    LadderRamps<States> ramps(s);
    LadderLanes<States> ladder(s);
    const C inputGain = s.scalar(&FilterKernelState::inputGain);
    const C energyFloor = s.scalar(&FilterKernelState::energyFloor);
    const C outputGain = s.scalar(&FilterKernelState::outputGain);
    C excitation = s.scalar(&FilterKernelState::excitation);
    float* frame = x;
    for (int32_t i = 0; i < frames; ++i, frame += States::kFrameFloats) {
        ramps.advance();
        auto y = ladderSample<Stages, Clip, States>(ramps.current, inputGain, energyFloor, ladder, States::load(frame),
                                                    excitation);
        excitation = C{};
        if constexpr (Post == kNoPost) y *= outputGain;
        States::store(frame, y);
    }
    ramps.storeTo(s);
    ladder.storeTo(s);
    if (Clip && frames > 0) s.setScalar(&FilterKernelState::excitation, C{});
}

/** The drive stage over a block, then the output gain. */
template <bool Hard, class States> void runDrive(const States& s, float* x, int32_t frames) {
    using C = typename States::C;
    const DriveSettings<C> d(s);
    DriveRamp<C> drive(s);
    DriveLanes<States> driven(s);
    const C outputGain = s.scalar(&FilterKernelState::outputGain);
    float* frame = x;
    for (int32_t i = 0; i < frames; ++i, frame += States::kFrameFloats) {
        drive.advance();
        States::store(frame, driveSample<Hard, States>(d, drive.value, driven, States::load(frame)) * outputGain);
    }
    s.setScalar(&FilterKernelState::drive, drive.value);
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

template <int32_t Stages, bool Clip, int32_t Post, class States> void runChannels(const States& s, float* x, int32_t frames) {
    runLadder<Stages, Clip, Post>(s, x, frames);
    if constexpr (Post == kDrive || Post == kHardDrive) runDrive<Post == kHardDrive>(s, x, frames);
}

template <int32_t Stages, bool Clip, int32_t Post> void kernel(FilterKernelState& s, float* x, int32_t frames, int32_t channels) {
    if (channels == 1) {
        runChannels<Stages, Clip, Post>(MonoStates{{s}}, x, frames);
        if constexpr (Post == kBitReduction || Post == kRateReduction) runReduction<Post, 1>(s, x, frames);
    } else if (channels == 2) {
        runChannels<Stages, Clip, Post>(StereoStates{{s}}, x, frames);
        if constexpr (Post == kBitReduction || Post == kRateReduction) runReduction<Post, 2>(s, x, frames);
    } else {
        return;
    }
    if (frames > 0) flushDecayedStates(s, channels);
}

template <int32_t Stages, bool Clip, int32_t Post>
void sideBySideKernel(FilterKernelState* const* states, int32_t count, float* x, int32_t frames) {
    if (count < 1 || count > kSideBySide) return;
    runChannels<Stages, Clip, Post>(SideBySideStates(states, count), x, frames);
    if (frames > 0)
        for (int32_t j = 0; j < count; ++j) flushDecayedStates(*states[j], 1);
}

/** As `filterKernel` chooses; the reductions are not run side by side. */
template <int32_t Stages, bool Clip> FilterSideBySideKernel sideBySide(int32_t driveKind) {
    if constexpr (!Clip) return &sideBySideKernel<Stages, false, kNoPost>;
    switch (driveKind) {
    case kDrive: return &sideBySideKernel<Stages, true, kDrive>;
    case kHardDrive: return &sideBySideKernel<Stages, true, kHardDrive>;
    case kBitReduction:
    case kRateReduction: return nullptr;
    default: return &sideBySideKernel<Stages, true, kNoPost>;
    }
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

FilterSideBySideKernel filterSideBySideKernel(int32_t driveKind, bool clipFeedback, int32_t stages) {
    switch (stages) {
    case 1:
    case 2: return clipFeedback ? sideBySide<2, true>(driveKind) : sideBySide<2, false>(driveKind);
    case 3: return clipFeedback ? sideBySide<3, true>(driveKind) : sideBySide<3, false>(driveKind);
    default: return clipFeedback ? sideBySide<4, true>(driveKind) : sideBySide<4, false>(driveKind);
    }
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
