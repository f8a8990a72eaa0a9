#pragma once
// A zone's filter settings, read by the voice filters, and the selection of their kernel.

#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/voice/FilterKernel.h"

namespace Sonvar {

/** Empty bases of the filter. */
struct FatnessBase {};
struct FilterParameter {};

/** Holds values only; counts changes of the drive-stage settings. Audio thread. */
class Filter : public Component<Filter>, public FatnessBase, public FilterParameter {
public:
    enum Parameter : int32_t {
        kType = 1, kCutoff = 2, kResonance = 3, kEnvAmount = 4, kKeyFollow = 5, kCenterKey = 6, kFatness = 7,
        kVelocity = 8, kResoScale = 12, kResoStop = 13, kClipLowPass = 14, kClipHighPass = 15, kClipDrive = 16,
        kClipDC = 17, kClipMix1 = 18, kClipMix2 = 19, kClipMix3 = 20, kBassBoost = 21, kClipPosition = 22,
        kInputGain = 40, kOutputGain = 41, kNormalizedVelocity = 42, kMode = 49, kShapeA = 50, kShapeB = 51,
        kShapeC = 52, kShapeD = 53, kMorphX = 54, kMorphY = 55, kCutoffOffset = 60, kResoOffset = 61,
        kDistortion = 63, kY3Compatibility = 64,
    };

    void setSampleRate(double rate) override;
    /** Ids the component does not store are ignored. */
    void setParameter(int32_t id, double normalized) override;

    /** True for the types that run a kernel (1-6, 9, 10). */
    static bool isKernelType(int32_t filterType);
    /** driveKind 0..4 and stageRow 1..4 with clipped feedback; stageRow alone without. */
    static FilterKernel selectKernel(int32_t driveKind, bool clipFeedback, int32_t stageRow);
    /** The tube-drive 4-stage low-pass with clipped feedback. */
    static FilterKernel selectDefaultKernel() { return selectKernel(1, true, 4); }
    /** The kernel of a "Type" and a shape: types 1-6 choose the post stage ("Classic" none,
        "Tube Drive", "Hard Clip", "Bit Red", "Rate Red" and "Rate Red KF"), their shapes the
        mix of the ladder's stages; other types play the default kernel. */
    static FilterKernel selectKernelFor(int32_t filterType, int32_t shape);
    /** Whether the type reduces the rate with the played key. */
    static bool isKeyFollowedRateReduction(int32_t filterType) { return filterType == kRateRedKeyFollowType; }
    /** The weights of the ladder input and its four stage outputs that make shape `shape`
        (0 "LP24" .. 23 "HP6+AP"; others as "LP24"). */
    static void shapeWeights(int32_t shape, FilterKernelState& state);
    /** The velocity term of the cutoff at note-on (velocity normalised, or raw). */
    double velocityTerm(double velocity) const;
    /** The cutoff in Hz of a normalised value on the "Cutoff" mapping. */
    static double cutoffHz(double normalized);

    static constexpr int32_t kRateRedKeyFollowType = 6;
    static constexpr int32_t kShapes = 24;

    double sampleRate = 44100.0;
    double sampleTime = 1.0 / 44100.0;
    double cutoff = 1.0;
    double resonance = 0.0;
    double resonanceOffset = 0.0;
    double cutoffOffset = 0.0;
    double distortion = 0.0;
    double envAmount = 0.0;
    float keyFollow = 0.0f;
    int32_t centerKey = 36;
    double velocityAmount = 0.0;
    double morphX = 0.0, morphY = 0.0;
    double resoScale = 0.0;
    /** Normalised frequencies: 2 Hz / sample rate. */
    double resoStop = 0.0, clipLowPass = 0.0, clipHighPass = 0.0;
    double clipDrive = 0.0;
    double clipDC = 0.0, clipMix1 = 0.0, clipMix2 = 0.0, clipMix3 = 0.0, bassBoost = 0.0;
    double inputGain = 1.0, outputGain = 1.0;
    /** "Type" and "Shape A"; kernelChangeCount counts their changes. */
    int32_t filterType = 0;
    int32_t shape = 0;
    int32_t kernelChangeCount = 0;
    int32_t driveChangeCount = 0;
    int32_t clipPositionChangeCount = 0;
    bool clipPre = false;
    bool normalizedVelocity = false;
    bool y3Compatibility = false;
};

} // namespace Sonvar
