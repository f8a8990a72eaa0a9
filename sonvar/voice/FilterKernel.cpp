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
/** The stage count of the shaped kernel: four stages, the output mixed by the state's weights. */
constexpr int32_t kShapedStages = 0;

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
    [[gnu::always_inline]] void advance() {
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
    [[gnu::always_inline]] void advance() {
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

/** The shaped kernel's output weights for a call. */
template <class C> struct ShapeWeights {
    C input, stage1, stage2, stage3, stage4;

    template <class States>
    explicit ShapeWeights(const States& s)
        : input(s.scalar(&FilterKernelState::mixInput)), stage1(s.scalar(&FilterKernelState::mixStage1)),
          stage2(s.scalar(&FilterKernelState::mixStage2)), stage3(s.scalar(&FilterKernelState::mixStage3)),
          stage4(s.scalar(&FilterKernelState::mixStage4)) {}
};

/** One ladder sample of every channel from its input times the input gain; answers the
    output of the last stage (0 below 4 stages).
    Only the first sample of a call is `Excited`: adding a zero excitation would change no bit,
    since the clip term is never -0, so the others leave the add off the feedback's path. */
template <int32_t Stages, bool Clip, bool Excited, class States, class T = typename States::T,
          class C = typename States::C>
[[gnu::always_inline]] inline T ladderSample(const LadderCoefficients<C>& r, C energyFloor, LadderLanes<States>& ch,
                                             T gainedInput, C excitation, const ShapeWeights<C>& shape) {
    const T taps = r.tap0 * ch.s0 + r.tap1 * ch.s1 + r.tap2 * ch.s2;
    T u;
    if constexpr (Clip) {
        const T fb = (r.resonance - kEnergyCompensation * ch.energy) * taps;
        T clipped = absOf(fb + kFeedbackClip) - absOf(fb - kFeedbackClip);
        if constexpr (Excited) clipped = excitation + clipped;
        ch.energy = kEnergyKeep * ch.energy + kEnergyTake * (energyFloor + clipped * clipped);
        u = r.inputComp * gainedInput + clipped;
    } else {
        u = r.inputComp * gainedInput + kPlainFeedback * taps;
    }
    const C g = r.gain;
    const C p = r.pole;
    const T n1 = p * ch.s1 + g * (ch.s0 + u);
    ch.s0 = u;
    const T n2 = p * ch.s2 + g * (ch.s1 + n1);
    ch.s1 = n1;
    T out{}; // below 4 stages the kernel answers silence
    if constexpr (Stages >= 3 || Stages == kShapedStages) {
        const T n3 = p * ch.s3 + g * (ch.s2 + n2);
        if constexpr (Stages >= 4 || Stages == kShapedStages) {
            const T n4 = p * ch.s4 + g * (ch.s3 + n3);
            ch.s4 = n4;
            if constexpr (Stages == kShapedStages)
                out = shape.input * u + shape.stage1 * n1 + shape.stage2 * n2 + shape.stage3 * n3 + shape.stage4 * n4;
            else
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
[[gnu::always_inline]] inline FloatLanes hardClipped(FloatLanes v, FloatLanes level) {
    return FloatLanes{hardClipped(v[0], level[0]), hardClipped(v[1], level[1]), hardClipped(v[2], level[2]),
                      hardClipped(v[3], level[3])};
}
[[gnu::always_inline]] inline FloatLanes hardClipped(FloatLanes v, float level) {
    return hardClipped(v, FloatLanes{level, level, level, level});
}

/** The drive stage's DC blocker and low-pass, one sample of every channel. */
template <class States, class T = typename States::T, class C = typename States::C>
[[gnu::always_inline]] inline void driveFilters(const DriveSettings<C>& d, DriveLanes<States>& ch, T y) {
    const T v = y + d.dcIn;
    const T blocked = (v - ch.inPrev) * d.blockA + ch.blocked * d.blockP;
    ch.inPrev = v;
    ch.blocked = blocked;
    ch.lowPassed = (blocked + ch.blockedPrev) * d.lowA + ch.lowPassed * d.lowP;
    ch.blockedPrev = blocked;
}

[[gnu::always_inline]] inline FloatLanes broadcast(float v) {
    return FloatLanes{v, v, v, v};
}
[[gnu::always_inline]] inline FloatLanes broadcast(FloatLanes v) {
    return v;
}

/** The drive stage behind the ladder, over packs of four floats: four mono frames, or one frame
    of the other layouts. Per pack, the DC blocker and the low-pass run frame by frame; the shaper
    and the mixes run on the whole pack, the high-pass again frame by frame. Each value is computed
    by the same operations, in the same order, as frame after frame. */
template <bool Hard, class States> struct DriveStage {
    using T = typename States::T;
    using C = typename States::C;
    static constexpr int32_t kFramesPerPack = int32_t(sizeof(FloatLanes) / sizeof(T));
    /** A pack between the filters and the shaper. */
    struct Filtered {
        FloatLanes blocked, lowPassed;
    };
    DriveSettings<C> settings;
    DriveRamp<C> drive;
    DriveLanes<States> lanes;
    C outputGain;

    explicit DriveStage(const States& s)
        : settings(s), drive(s), lanes(s), outputGain(s.scalar(&FilterKernelState::outputGain)) {}

    [[gnu::always_inline]] static T frameOf(FloatLanes pack, int32_t j) {
        if constexpr (kFramesPerPack == 1) return pack;
        else return pack[j];
    }
    [[gnu::always_inline]] static void setFrame(FloatLanes& pack, int32_t j, T v) {
        if constexpr (kFramesPerPack == 1) pack = v;
        else pack[j] = v;
    }
    /** Each frame's previous value: the one before the pack, then the pack's own. */
    [[gnu::always_inline]] static FloatLanes shiftedIn(FloatLanes pack, T before) {
        if constexpr (kFramesPerPack == 1) return before;
        else return FloatLanes{before, pack[0], pack[1], pack[2]};
    }
    /** The recurrence v = input + v x pole over the first `Count` frames of a pack. */
    template <int32_t Count> [[gnu::always_inline]] static FloatLanes recurrence(FloatLanes input, C pole, T& v) {
        FloatLanes out{};
#pragma GCC unroll 4
        for (int32_t j = 0; j < Count; ++j) {
            v = frameOf(input, j) + v * pole;
            setFrame(out, j, v);
        }
        return out;
    }
    /** The DC blocker and low-pass of the first `Count` frames of a pack of ladder outputs. Only
        their recurrences go frame by frame. */
    template <int32_t Count = kFramesPerPack> [[gnu::always_inline]] Filtered filter(FloatLanes y) {
        const DriveSettings<C>& d = settings;
        const FloatLanes v = y + d.dcIn;
        const FloatLanes toBlocked = (v - shiftedIn(v, lanes.inPrev)) * d.blockA;
        lanes.inPrev = frameOf(v, Count - 1);
        const FloatLanes blocked = recurrence<Count>(toBlocked, d.blockP, lanes.blocked);
        const FloatLanes toLowPassed = (blocked + shiftedIn(blocked, lanes.blockedPrev)) * d.lowA;
        lanes.blockedPrev = lanes.blocked;
        return {blocked, recurrence<Count>(toLowPassed, d.lowP, lanes.lowPassed)};
    }
    /** The rest of the first `Count` frames of a filtered pack, with the output gain, into `x`. */
    template <int32_t Count = kFramesPerPack> [[gnu::always_inline]] void finish(const Filtered& f, float* x) {
        const DriveSettings<C>& d = settings;
        FloatLanes drives; // each frame's drive
        if constexpr (kFramesPerPack == 1) {
            drive.advance();
            drives = broadcast(drive.value);
        } else {
            drives = broadcast(drive.value);
            if (drive.value != drive.target)
#pragma GCC unroll 4
                for (int32_t j = 0; j < Count; ++j) {
                    drive.advance();
                    drives[j] = drive.value;
                }
        }
        const FloatLanes level = broadcast(d.clipLevel);
        FloatLanes w;
        if constexpr (Hard) {
            w = hardClipped(f.lowPassed * drives, level);
        } else {
            w = f.lowPassed * drives + d.bias;
            w = absOf(w + level) - absOf(w - level);
            w = w * (d.linear + w * w * d.cubic) - d.shapeOffset;
        }
        const FloatLanes toHighPass = (w - shiftedIn(w, lanes.shapedPrev)) * d.highA;
        lanes.shapedPrev = frameOf(w, Count - 1);
        const FloatLanes highPassed = recurrence<Count>(toHighPass, d.highP, lanes.highPassed);
        const FloatLanes mixed = f.blocked * d.mixBlocked + f.lowPassed * d.mixLowPassed;
        storePack<Count>(x, (mixed + highPassed * d.mixShaped) * outputGain);
    }
    /** The first `count` frames of a pack, from or into frames. */
    [[gnu::always_inline]] static FloatLanes loadPack(const float* x, int32_t count) {
        if constexpr (kFramesPerPack == 1) {
            return States::load(x);
        } else {
            FloatLanes v{};
            std::memcpy(&v, x, sizeof(float) * size_t(count));
            return v;
        }
    }
    template <int32_t Count> [[gnu::always_inline]] static void storePack(float* x, FloatLanes v) {
        if constexpr (kFramesPerPack == 1) States::store(x, v);
        else std::memcpy(x, &v, sizeof(float) * Count);
    }
    /** Both for the last pack, which may hold fewer frames. */
    void filterAndFinish(FloatLanes y, int32_t count, float* x) {
        if constexpr (kFramesPerPack == 1) {
            finish(filter(y), x);
        } else {
            switch (count) {
            case 1: finish<1>(filter<1>(y), x); break;
            case 2: finish<2>(filter<2>(y), x); break;
            case 3: finish<3>(filter<3>(y), x); break;
            default: finish(filter(y), x); break;
            }
        }
    }
    void storeTo(const States& s) const {
        s.setScalar(&FilterKernelState::drive, drive.value);
        lanes.storeTo(s);
    }
};

/** The ladder over a block, then the drive stage (when it is the post stage) and the output gain
    (unless a reduction follows, which applies it after itself).
    Each ladder frame waits on the last. The drive stage trails by packs (see DriveStage): while
    the ladder filters pack k, the drive stage's filters take pack k - 1 and the rest of it pack
    k - 2, whose inputs are ready by then; run on the frames just filtered, its long chain would
    hold up the next frames in the processor's window. */
template <int32_t Stages, bool Clip, int32_t Post, class States> void runLadder(const States& s, float* x, int32_t frames) {
    using T = typename States::T;
    using C = typename States::C;
    constexpr int32_t kStride = States::kFrameFloats;
    if (frames <= 0) return;
    LadderRamps<States> ramps(s);
    LadderLanes<States> ladder(s);
    const C inputGain = s.scalar(&FilterKernelState::inputGain);
    const C energyFloor = s.scalar(&FilterKernelState::energyFloor);
    const C outputGain = s.scalar(&FilterKernelState::outputGain);
    const C excitation = s.scalar(&FilterKernelState::excitation);
    const ShapeWeights<C> shape(s);
    auto ladderAt = [&]<bool Excited>(T gainedInput) __attribute__((always_inline)) {
        ramps.advance();
        return ladderSample<Stages, Clip, Excited, States>(ramps.current, energyFloor, ladder, gainedInput, excitation,
                                                           shape);
    };
    if constexpr (Post == kDrive || Post == kHardDrive) {
        using Drive = DriveStage<Post == kHardDrive, States>;
        constexpr int32_t kPack = Drive::kFramesPerPack;
        Drive drive(s);
        auto ladderPack = [&]<bool First>(int32_t k, int32_t count) __attribute__((always_inline)) {
            const FloatLanes gained = Drive::loadPack(x + k * kPack * kStride, count) * inputGain;
            FloatLanes y{};
            Drive::setFrame(y, 0, ladderAt.template operator()<First>(Drive::frameOf(gained, 0)));
#pragma GCC unroll 4
            for (int32_t j = 1; j < count; ++j)
                Drive::setFrame(y, j, ladderAt.template operator()<false>(Drive::frameOf(gained, j)));
            return y;
        };
        auto frameAt = [&](int32_t k) { return x + k * kPack * kStride; };
        const int32_t full = frames / kPack;
        const int32_t rest = frames % kPack;
        if (full == 0) {
            drive.filterAndFinish(ladderPack.template operator()<true>(0, rest), rest, x);
        } else {
            FloatLanes laddered = ladderPack.template operator()<true>(0, kPack);
            typename Drive::Filtered filtered{};
            for (int32_t k = 1; k < full; ++k) {
                const FloatLanes next = ladderPack.template operator()<false>(k, kPack);
                const typename Drive::Filtered taken = drive.filter(laddered);
                if (k >= 2) drive.finish(filtered, frameAt(k - 2));
                filtered = taken;
                laddered = next;
            }
            const FloatLanes partial = rest > 0 ? ladderPack.template operator()<false>(full, rest) : FloatLanes{};
            const typename Drive::Filtered taken = drive.filter(laddered);
            if (full >= 2) drive.finish(filtered, frameAt(full - 2));
            drive.finish(taken, frameAt(full - 1));
            if (rest > 0) drive.filterAndFinish(partial, rest, frameAt(full));
        }
        drive.storeTo(s);
    } else {
        auto gained = [&](T y) __attribute__((always_inline)) {
            if constexpr (Post == kNoPost) y *= outputGain;
            return y;
        };
        States::store(x, gained(ladderAt.template operator()<true>(inputGain * States::load(x))));
        for (int32_t i = 1; i < frames; ++i) {
            float* frame = x + i * kStride;
            States::store(frame, gained(ladderAt.template operator()<false>(inputGain * States::load(frame))));
        }
    }
    ramps.storeTo(s);
    ladder.storeTo(s);
    if (Clip) s.setScalar(&FilterKernelState::excitation, C{});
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

template <int32_t Stages, bool Clip, int32_t Post> void kernel(FilterKernelState& s, float* x, int32_t frames, int32_t channels) {
    if (channels == 1) {
        runLadder<Stages, Clip, Post>(MonoStates{{s}}, x, frames);
        if constexpr (Post == kBitReduction || Post == kRateReduction) runReduction<Post, 1>(s, x, frames);
    } else if (channels == 2) {
        runLadder<Stages, Clip, Post>(StereoStates{{s}}, x, frames);
        if constexpr (Post == kBitReduction || Post == kRateReduction) runReduction<Post, 2>(s, x, frames);
    } else {
        return;
    }
    if (frames > 0) flushDecayedStates(s, channels);
}

template <int32_t Stages, bool Clip, int32_t Post>
void sideBySideKernel(FilterKernelState* const* states, int32_t count, float* x, int32_t frames) {
    if (count < 1 || count > kSideBySide) return;
    runLadder<Stages, Clip, Post>(SideBySideStates(states, count), x, frames);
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

FilterKernel filterShapeKernel(int32_t driveKind) {
    return clippedKernel<kShapedStages>(driveKind);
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
