/*
 * Turns smoothed settings into the coefficients of a ladder filter and hands the samples to a
 * kernel function chosen for the component's type and shape. Settings arrive as targets in
 * takeSettings, tick moves the controls toward them, and updateCoefficients adds the modulation
 * inputs and writes the results into `state`, which process passes to the kernel. A ramp_ of zero
 * marks an instance with no note since construction or reset: coefficients are then written at
 * once, and startNote switches to ramps for everything after.
 */
#include "sonvar/effects/VoiceFilter.h"

#include <algorithm>
#include <cmath>

namespace Sonvar {

namespace {

constexpr double kDriveOffset = 0.33;
constexpr float kLinear = 0.75f;
constexpr float kCubic = -0.0625f;
constexpr double kInputScale = 1.0 / 0.7;
constexpr double kOutputScale = 0.7;
constexpr double kResonanceNoiseAbove = 0.84;
// Bit reduction from 12 bits at no distortion to 2 at full; rate reduction from half the rate.
constexpr double kMostReducedBits = 12.0;
constexpr double kReducedBitsRange = 10.0;
constexpr double kLeastRateRatio = 2.0;
constexpr double kRateRatioRange = 30.0;
constexpr int32_t kRateCentreKey = 60;
// The hard clip's level falls with the distortion amount.
constexpr int32_t kHardClipType = 3;
constexpr double kClipLevelRange = 0.5;
constexpr double kLowestClipLevel = 0.05;

/** The one-pole corner k of a normalised frequency (2 Hz / sample rate). */
double corner(double f) {
    // With t = pi x Hz / sample rate the result equals (1 - tan t) / (1 + tan t): near 1 at low
    // frequencies, 0 at a quarter of the sample rate, near -1 at Nyquist. The limits on f keep t
    // off both ends.
    const double t = f > 0.999 ? 1.5692255 : 1.5707963267948966 * std::max(f, 0.0002);
    return (std::cos(t) - std::sin(t)) / (std::cos(t) + std::sin(t));
}

} // namespace

// The min and max stop the last step exactly on the target, so the control cannot overshoot and
// oscillate around it.
void SmoothedControl::move() {
    if (current < target) current = std::min(current + step, target);
    else if (current > target) current = std::max(current - step, target);
}

template <int32_t M>
VoiceFilter<M>::VoiceFilter(Filter& f, int32_t channelCount) : filter(&f), channels(std::clamp(channelCount, 1, M)) {
    const double sr = f.sampleRate;
    // At one tick per 32 samples a full 0..1 sweep takes a third of a second at any sample rate:
    // at 48 kHz the step is 0.002, so 500 ticks or 16000 samples. The modulation offset below
    // moves a hundred times faster.
    for (SmoothedControl* c : {&cutoffControl, &cutoffOffsetControl, &resonanceControl, &resonanceOffsetControl,
                               &distortionControl, &morphXControl, &morphYControl})
        c->step = 96.0 / sr;
    modulationOffsetControl.step = 9600.0 / sr;
    takeSettings();
    for (SmoothedControl* c : {&cutoffControl, &cutoffOffsetControl, &resonanceControl, &resonanceOffsetControl,
                               &distortionControl, &morphXControl, &morphYControl})
        c->jump();
    // Above 43.6 kHz, cutoffs from 21582 Hz up are stretched so that 22 kHz lands on 0.99. At 48
    // kHz the limit is about 0.899 and the slope about 5.2. At lower rates the defaults remain, a
    // plain cap at 0.99.
    const double i = 1.0 / sr;
    if (i < 1.0 / 43600.0) {
        cutoffLimit_ = 43164.0 * i;
        cutoffSlope_ = cutoffLimit_ < 0.99 ? (0.99 - cutoffLimit_) / (44000.0 * i - cutoffLimit_) : 0.0;
    }
    lowCorner_ = std::clamp(2.0 * 20.0 / sr, 0.0004, 0.99);
    lowCornerScale_ = 2.0 / lowCorner_;
    initCoefficients(true);
    inputGain = kInputGain;
    outputGain = kOutputGain;
}

// Smoothed controls, modulation inputs and the inputGain and outputGain members are left alone
// here. The 1/0.7 and 0.7 pair in `state` is set only on construction; reset puts 1 in both.
template <int32_t M> void VoiceFilter<M>::initCoefficients(bool afterConstruction) {
    const double sr = filter->sampleRate;
    state.reset();
    state.resonance = {0.084f, 0.084f, 0.0f};
    state.energyFloor = 0.001f;
    state.inputGain = afterConstruction ? float(kInputScale) : 1.0f;
    state.outputGain = afterConstruction ? float(kOutputScale) : 1.0f;
    state.setDriveStageFilters(sr);
    state.highP = float(corner(2.0 * 32.0 / sr));
    state.highA = (1.0f + state.highP) / 2.0f;
    state.bias = float(kDriveOffset);
    state.clipLevel = 1.0f;
    state.linear = kLinear;
    state.cubic = kCubic;
    const float a = 2.0f * float(std::clamp(kDriveOffset, -1.0, 1.0));
    // The shaping cubic evaluated at twice the bias: a = 0.66 gives about 0.477.
    state.shapeOffset = a * (kLinear + kCubic * a * a);
    state.mixBlocked = 1.0f;
    state.mixLowPassed = 0.0f;
    state.mixShaped = 0.5f;
    kernel_ = Filter::selectDefaultKernel();
    ramp_ = 0.0;
    // -1 lies outside the 0..1 distortion range, so the next updateDrive cannot take its early
    // return. The -1 below likewise makes followKernel choose again.
    lastDistortion_ = -1.0;
    seenKernelChanges_ = -1;
    followKernel();
}

template <int32_t M> void VoiceFilter<M>::followKernel() {
    if (filter->kernelChangeCount == seenKernelChanges_) return;
    seenKernelChanges_ = filter->kernelChangeCount;
    kernel_ = Filter::selectKernelFor(filter->filterType, filter->shape);
    Filter::shapeWeights(filter->shape, state);
    // The clip level and the rate ratio depend on the filter type, so a new type must recompute
    // them even when the distortion amount has not moved.
    lastDistortion_ = -1.0;
}

// For s = 0.5 this gives 7 bits, 64 levels and a ratio of 2 + 30 x 0.25 = 9.5. With a key-followed
// type, key 72 halves that ratio to 4.75, and high keys stop at 1. The caller clamps s to 0..1,
// which keeps the shift count between 1 and 11.
template <int32_t M> void VoiceFilter<M>::updateReduction(double s) {
    const auto bits = int32_t(std::lround(kMostReducedBits - kReducedBitsRange * s));
    state.bits = bits;
    state.levels = float(1 << (bits - 1));
    state.step = 1.0f / state.levels;
    double ratio = kLeastRateRatio + kRateRatioRange * s * s;
    if (Filter::isKeyFollowedRateReduction(filter->filterType))
        ratio *= std::exp2(double(kRateCentreKey - note) / 12.0);
    state.ratio = float(std::max(ratio, 1.0));
    state.clipLevel = filter->filterType == kHardClipType ? float(kClipLevelRange * (1.0 - s) + kLowestClipLevel) : 1.0f;
}

template <int32_t M> void VoiceFilter<M>::reset() {
    initCoefficients(false);
}

// The change count is cleared because the new component's count may happen to equal the old one's.
// The kernel switches at once, while the controls glide from their current values to the new
// targets.
template <int32_t M> void VoiceFilter<M>::rebind(Filter& f) {
    filter = &f;
    seenKernelChanges_ = -1;
    takeSettings();
}

template <int32_t M> void VoiceFilter<M>::takeSettings() {
    const Filter& f = *filter;
    cutoffControl.target = f.cutoff;
    cutoffOffsetControl.target = f.cutoffOffset;
    resonanceControl.target = f.resonance;
    resonanceOffsetControl.target = f.resonanceOffset;
    distortionControl.target = f.distortion;
    morphXControl.target = f.morphX;
    morphYControl.target = f.morphY;
    followKernel();
}

template <int32_t M> void VoiceFilter<M>::setKeyFollowInputs(int32_t key, double pitch, double octave) {
    note = key;
    pitchOffset = pitch;
    octaveOffset = octave;
    const double k = double(filter->keyFollow);
    // Key 72 with centre 60 and a key follow of 1 gives 12 x 0.007505 = 0.09, which kOctaves later
    // turns into one octave, doubling the cutoff.
    keyFollowOffset = k == 0.0 ? 0.0 : kSemitone * k * (double(note) + pitchOffset - filter->centerKey + 12.0 * octaveOffset);
}

template <int32_t M> void VoiceFilter<M>::setVelocity(double velocity) {
    velocityOffset = filter->velocityTerm(velocity);
}

template <int32_t M> void VoiceFilter<M>::startNote(double velocity) {
    // Recomputed from the stored inputs, so a key follow or centre key changed in the component
    // since the last call takes effect with this note.
    setKeyFollowInputs(note, pitchOffset, octaveOffset);
    setVelocity(velocity);
    if (Filter::isKeyFollowedRateReduction(filter->filterType)) lastDistortion_ = -1.0; // the ratio follows the key
    // The new note begins at its own modulation offset instead of gliding from the previous
    // note's.
    modulationOffsetControl.jump();
    // The first note sets the coefficients at once; later ones only when an offset moved them.
    if (ramp_ == 0.0 || keyFollowOffset != 0.0 || velocityOffset != 0.0) updateCoefficients();
    // Without this the first note would start with the drive still on its way to the target.
    if (ramp_ == 0.0) state.drive = state.driveTarget;
    // Set only after the update above, because that update must still see zero to write the first
    // note's coefficients directly.
    ramp_ = 1.0 / 32.0;
}

template <int32_t M> void VoiceFilter<M>::tick() {
    for (SmoothedControl* c : {&cutoffControl, &cutoffOffsetControl, &resonanceControl, &resonanceOffsetControl,
                               &distortionControl, &modulationOffsetControl, &morphXControl, &morphYControl})
        c->move();
    updateCoefficients();
}

template <int32_t M> void VoiceFilter<M>::setCoefficient(RampedCoefficient& c, float value) const {
    c.target = value;
    if (ramp_ == 0.0) {
        c.current = value;
        c.increment = 0.0f;
    } else {
        c.increment = float(ramp_ * double(value - c.current));
    }
}

template <int32_t M> void VoiceFilter<M>::updateDrive() {
    const double s = std::clamp(distortionControl.current + distortionMod, 0.0, 1.0);
    if (s == lastDistortion_) return;
    lastDistortion_ = s;
    updateReduction(s);
    // The drive grows with the square of the amount: 0.5 at s = 0, about 5.4 at 0.5 and 20 at 1.
    // Meanwhile the low-pass corner below falls from 3600 Hz through 1350 Hz to 600 Hz.
    state.driveTarget = float(std::clamp(19.5 * s * s + 0.5, 0.01, 100.0));
    state.driveStep = (state.driveTarget - state.drive) / 32.0f;
    const double hz = (1.0 - s) * (1.0 - s) * 3000.0 + 600.0;
    const double k = corner(2.0 * hz / filter->sampleRate);
    state.lowP = float(k);
    state.lowA = float((1.0 - k) / 2.0);
}

template <int32_t M> void VoiceFilter<M>::updateCoefficients() {
    updateDrive();
    const double sr = filter->sampleRate;
    const double setting = std::clamp(cutoffControl.current + cutoffOffsetControl.current, 0.0, 1.0);
    const double hz = Filter::cutoffHz(setting);
    // All four modulation terms share one unit, in which 1 / kOctaves is an octave, so they add in
    // the exponent. This member keeps the unlimited value; the limits apply to the local c.
    cutoff = 2.0 * hz / sr *
             std::exp2(kOctaves * (cutoffMod + keyFollowOffset + velocityOffset + modulationOffsetControl.current));
    // The tiny offset changes sign at each update, so it cancels over two updates.
    dither_ = -dither_;
    state.dcIn = dither_;
    double c = std::max(cutoff, 0.0004);
    if (c > cutoffLimit_) c = std::min(cutoffLimit_ + (c - cutoffLimit_) * cutoffSlope_, 0.99);
    // Damping stays at 0.001 in the normal range. It rises linearly below 20 Hz, reaching 1 near
    // 10 Hz where the floor on c allows, and again above 0.95, reaching 1 near 0.975.
    double damping = 0.001;
    if (c < lowCorner_) damping = std::min((lowCorner_ - c) * lowCornerScale_ + 0.001, 1.0);
    else if (c > 0.95) damping = std::min((c - 0.95) * 40.0 + 0.001, 1.0);
    state.energyFloor = float(damping);
    // An odd polynomial close to the tangent formula of corner(): h is about 1 at c = 0, 0 at c =
    // 0.5 and -1 at c = 1.
    const double y = c - 0.5;
    double h = y * (-1.576857 + y * y * (-1.1424173 + y * y * (-2.200619)));
    // Smooths pole jumps between ticks, using the previous target: a step of 1 arrives as 0.729,
    // then about 0.927, then 0.980. The first note skips it, having no previous target to follow.
    if (ramp_ != 0.0) h = 0.729 * h + 0.271 * double(state.pole.target);
    const double o = (1.0 - h) / 2.0;
    const double q = std::clamp(resonanceControl.current + resonanceOffsetControl.current + resonanceMod, 0.0, 1.0);
    if (q > kResonanceNoiseAbove) {
        // The generator steps in unsigned arithmetic because it relies on wrapping, which would be
        // undefined for signed integers.
        state.randomState = int32_t(uint32_t(state.randomState) * uint32_t(state.randomMultiplier) +
                                    uint32_t(state.randomIncrement));
        state.excitation = state.excitationScale * float(state.randomState);
    }
    // Rises fastest at low settings: 0.042 at q = 0, 1.542 at 0.5 and 2.042 at 1.
    const double r = 2.0 * q * (2.0 - q) + 0.042;
    const double t = o * (1.0 - o);
    const double g = r * t;
    // The gain compensation u grows with resonance and also scales the three taps. At h = 0 and q
    // = 0.5, t is 0.25, g about 0.386 and u about 1.38, so the taps become about 0.17, -0.35 and
    // 0.
    const double v = g * (2.8 * g + 0.6) + 1.0;
    const double u = g * (g * v + 2.0 - v) + 1.0;
    const double w = u / 2.0;
    setCoefficient(state.gain, float(o));
    setCoefficient(state.pole, float(h));
    setCoefficient(state.resonance, float(r));
    setCoefficient(state.inputComp, float(u));
    setCoefficient(state.tap0, float(t * w));
    setCoefficient(state.tap1, float((h - h * o - o) * w));
    setCoefficient(state.tap2, float(-h * w));
}

template <int32_t M> void VoiceFilter<M>::process(float* x, int32_t frames) {
    // Without a kernel the samples pass through unchanged, gains included.
    if (kernel_ == nullptr || frames <= 0) return;
    const int32_t count = frames * channels;
    const bool scaled = !filter->y3Compatibility;
    if (scaled && inputGain != 1.0)
        for (int32_t i = 0; i < count; ++i) x[i] *= float(inputGain);
    kernel_(state, x, frames, channels);
    if (scaled && outputGain != 1.0)
        for (int32_t i = 0; i < count; ++i) x[i] *= float(outputGain);
}

// The member definitions live in this source file, so another channel limit needs its own
// instantiation here.
template class VoiceFilter<2>;

} // namespace Sonvar
