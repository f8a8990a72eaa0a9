#pragma once
// The running instance of a filter component: smoothed copies of its settings, the owner's
// modulation inputs, the ladder coefficients ramped per sample, and the default kernel's state.

#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/voice/Filter.h"
#include "sonvar/voice/FilterKernel.h"

namespace Sonvar {

/** A control that moves toward its target by at most `step` per control tick. */
struct SmoothedControl {
    double step = 0.01;
    double current = 0.0;
    double target = 0.0;

    void move();
    void jump() { current = target; }
};

/** Up to `MaxChannels` interleaved channels. The owner copies the component's settings into the
    targets when it likes (`takeSettings`), calls `startNote` once per note, `tick` every 32
    samples and `process` for each stretch. Audio thread; allocates nothing. */
template <int32_t MaxChannels> class VoiceFilter final : public VoiceComponentBase {
public:
    /** Semitone in normalised cutoff units: 1 / (12 x log2(2200)). */
    static constexpr double kSemitone = 0.007505284;
    static constexpr double kOctaves = 11.103288;
    static constexpr double kInputGain = 0.25;
    static constexpr double kOutputGain = 3.408;

    VoiceFilter(Filter& filter, int32_t channels);

    /** Follows another component from now on (its values become the targets). */
    void rebind(Filter& filter);
    /** The component's settings become the targets of the smoothed controls; a changed type
        or shape chooses the kernel. */
    void takeSettings();
    /** Key follow from note + pitchOffset (semitones) + 12 x octaveOffset. */
    void setKeyFollowInputs(int32_t note, double pitchOffset, double octaveOffset);
    /** The velocity term of the cutoff (0..1 velocity). */
    void setVelocity(double velocity);
    /** Offsets, coefficients at once on the first note, ramping from then on. */
    void startNote(double velocity);
    /** Smoothing and coefficient update of one control tick. */
    void tick();
    void updateCoefficients();
    void updateDrive();
    /** In place; `frames` frames of the constructor's channel count. */
    void process(float* interleaved, int32_t frames);
    /** Coefficients and kernel state as after construction, ramping off. */
    void reset();

    Filter* filter;
    // Modulation inputs, set by the owner (normalised cutoff units; resonance and distortion 0..1).
    double cutoffMod = 0.0;
    double keyFollowOffset = 0.0;
    double velocityOffset = 0.0;
    double resonanceMod = 0.0;
    double distortionMod = 0.0;
    int32_t note = 60;
    double pitchOffset = 0.0;
    double octaveOffset = 0.0;
    /** The last normalised cutoff (a share of the Nyquist frequency). */
    double cutoff = 0.0;
    double inputGain = 1.0;
    double outputGain = 1.0;
    int32_t channels;
    SmoothedControl cutoffControl, cutoffOffsetControl, resonanceControl, resonanceOffsetControl,
        distortionControl, modulationOffsetControl, morphXControl, morphYControl;
    FilterKernelState state;

private:
    void initCoefficients(bool afterConstruction);
    void setCoefficient(RampedCoefficient& c, float value) const;
    /** The kernel and output mix of the component's type and shape, when they changed. */
    void followKernel();
    /** The bit and rate reduction and the hard clip's level of distortion amount `s` (0..1). */
    void updateReduction(double s);

    FilterKernel kernel_ = nullptr;
    double cutoffLimit_ = 0.99;
    double cutoffSlope_ = 0.0;
    double lowCorner_ = 0.0;
    double lowCornerScale_ = 0.0;
    double ramp_ = 0.0;
    double lastDistortion_ = -1.0;
    int32_t seenKernelChanges_ = -1;
    float dither_ = 1e-10f;
};

extern template class VoiceFilter<2>;

} // namespace Sonvar
