/*
 * Stores a zone's filter settings in the units that the voices read, and maps a filter type and
 * shape to a ladder kernel and its output weights. `setParameter` converts each normalised value
 * through the parameter table and raises one of three change counters for the type and shape, clip
 * position or drive settings, so a reader can compare counts instead of values. The other settings
 * change without a count. The selection functions are static and work from their arguments, so
 * `filterType` and `shape` must be passed to them.
 */
#include "sonvar/voice/Filter.h"

#include <algorithm>

#include <cmath>

#include "sonvar/registry/AmpFilterEnvelopeTables.h"

namespace Sonvar {

// Set the rate before the frequency parameters: they are converted with `sampleTime` as they
// arrive, and only the converted value is kept.
void Filter::setSampleRate(double rate) {
    sampleRate = rate;
    sampleTime = 1.0 / rate;
}

void Filter::setParameter(int32_t id, double n) {
    const double plain = filterParameterTable().toPlain(id, n);
    // Computed for every id but used only by the three frequency settings: 1200 Hz at 48000 Hz
    // gives 0.05.
    const double normalisedFrequency = 2.0 * sampleTime * plain;
    switch (id) {
    case kType:
        filterType = int32_t(plain);
        ++kernelChangeCount;
        return;
    case kShapeA:
        shape = int32_t(plain);
        ++kernelChangeCount;
        return;
    // Kept normalised, unlike its neighbours; `cutoffHz` does the conversion to Hz.
    case kCutoff: cutoff = n; return;
    case kResonance: resonance = plain / 100.0; return;
    case kEnvAmount: envAmount = plain / 100.0; return;
    case kKeyFollow: keyFollow = float(plain / 100.0); return;
    case kCenterKey: centerKey = int32_t(plain); return;
    // Maps 0..1 to -1..1, so 0.5 means no velocity effect.
    case kVelocity: velocityAmount = 2.0 * n - 1.0; return;
    case kMorphX: morphX = plain / 100.0; return;
    case kMorphY: morphY = plain / 100.0; return;
    case kCutoffOffset: cutoffOffset = 2.0 * n - 1.0; return;
    case kResoOffset: resonanceOffset = plain / 100.0; return;
    case kDistortion: distortion = plain / 100.0; return;
    case kY3Compatibility: y3Compatibility = n >= 0.5; return;
    // Decibels to a linear factor: 20 gives 10, and 0 gives 1.
    case kInputGain: inputGain = std::pow(10.0, plain / 20.0); return;
    case kOutputGain: outputGain = std::pow(10.0, plain / 20.0); return;
    case kNormalizedVelocity: normalizedVelocity = n >= 0.5; return;
    case kClipPosition:
        clipPre = n >= 0.5;
        ++clipPositionChangeCount;
        return;
    // From here on the cases break instead of returning, which takes them to the drive counter
    // after the switch. A new drive setting must do the same to be counted.
    case kResoScale: resoScale = plain; break;
    case kResoStop: resoStop = normalisedFrequency; break;
    case kClipLowPass: clipLowPass = normalisedFrequency; break;
    case kClipHighPass: clipHighPass = normalisedFrequency; break;
    case kClipDrive: clipDrive = plain; break;
    case kClipDC: clipDC = plain; break;
    case kClipMix1: clipMix1 = plain; break;
    case kClipMix2: clipMix2 = plain; break;
    case kClipMix3: clipMix3 = plain; break;
    case kBassBoost: bassBoost = plain; break;
    default: return;
    }
    ++driveChangeCount;
}

bool Filter::isKernelType(int32_t filterType) {
    switch (filterType) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 9: case 10: return true;
    default: return false;
    }
}

FilterKernel Filter::selectKernel(int32_t driveKind, bool clipFeedback, int32_t stageRow) {
    return filterKernel(driveKind, clipFeedback, stageRow);
}

FilterKernel Filter::selectKernelFor(int32_t filterType, int32_t shapeIndex) {
    constexpr int32_t kFirstPostStageType = 1;
    constexpr int32_t kLastPostStageType = kRateRedKeyFollowType;
    constexpr int32_t kRateReduction = 4;
    constexpr int32_t kLowPass24 = 0;
    if (filterType < kFirstPostStageType || filterType > kLastPostStageType) return selectDefaultKernel();
    // Types 1 to 5 become drive kinds 0 to 4. Type 6 would give 5 and is capped at 4, so both rate
    // reductions share a kernel.
    const int32_t driveKind = std::min(filterType - kFirstPostStageType, kRateReduction);
    // Shape 0 is the plain fourth stage, so it and out-of-range shapes take the four-stage kernel,
    // which does no mixing. The shape kernel chosen otherwise reads its weights from the state, so
    // `shapeWeights` must have filled them.
    if (shapeIndex == kLowPass24 || shapeIndex < 0 || shapeIndex >= kShapes) return selectKernel(driveKind, true, 4);
    return filterShapeKernel(driveKind);
}

void Filter::shapeWeights(int32_t shapeIndex, FilterKernelState& state) {
    // Per shape: the ladder input u and the stage outputs s1..s4, where stage k is L^k u for the
    // one-pole low-pass L; a high-pass stage is 1 - L, a band-pass 2 L (1 - L), a notch 1 - 2L + 2L^2
    // and the all-pass 1 - 2L.
    static constexpr float kWeights[kShapes][5] = {
        {0, 0, 0, 0, 1},   {0, 0, 0, 1, 0},   {0, 0, 1, 0, 0},    {0, 1, 0, 0, 0},   // LP24 LP18 LP12 LP6
        {0, 2, -2, 0, 0},  {0, 0, 4, -8, 4},  {0, 0, 0, 1, -1},   {0, 0, 1, -1, 0},  // BP12 BP24 HP6+LP18 HP6+LP12
        {0, 1, -2, 1, 0},  {0, 1, -3, 3, -1}, {1, -4, 6, -4, 1},  {1, -3, 3, -1, 0}, // HP12+LP6 HP18+LP6 HP24 HP18
        {1, -2, 1, 0, 0},  {1, -1, 0, 0, 0},  {1, -2, 2, 0, 0},   {1, -4, 8, -8, 4}, // HP12 HP6 BR12 BR24
        {0, 1, -2, 2, 0},  {0, 0, 1, -2, 2},  {0, 2, -6, 8, -4},  {1, -3, 4, -2, 0}, // BR12+LP6 BR12+LP12 BP12+BR12 HP6+BR12
        {1, -4, 7, -6, 2}, {1, -2, 0, 0, 0},  {0, 1, -2, 0, 0},   {1, -3, 2, 0, 0},  // HP12+BR12 AP AP+LP6 HP6+AP
    };
    // A row is its response multiplied out in powers of L: HP12 is (1 - L)^2 = 1 - 2L + L^2, hence
    // 1, -2, 1. As L passes DC at gain 1, the sum of a row is its DC gain before feedback: 1 for
    // the low-passes and 0 for the high-passes, a quick check for a new row.
    const float* w = kWeights[shapeIndex >= 0 && shapeIndex < kShapes ? shapeIndex : 0];
    state.mixInput = w[0];
    state.mixStage1 = w[1];
    state.mixStage2 = w[2];
    state.mixStage3 = w[3];
    state.mixStage4 = w[4];
}

// With v in 0..1, the normal form never raises the cutoff. For v = 0.25, an amount of 0.5 gives
// -0.375 and fades to 0 at full velocity, while -0.5 gives -0.125 and grows to -0.5. Compatibility
// mode turns the first case into +0.375.
double Filter::velocityTerm(double v) const {
    const double a = velocityAmount;
    if (y3Compatibility) return (1.0 - v) * a;
    return a >= 0.0 ? (v - 1.0) * a : v * a;
}

double Filter::cutoffHz(double normalized) {
    return filterParameterTable().toPlain(kCutoff, normalized);
}

} // namespace Sonvar
