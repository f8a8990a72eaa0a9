#pragma once
// The per-sample inner loops of a voice filter: a resonant ladder of one-pole stages with a
// clipped, energy-compensated feedback, a post stage and the output gain.

#include <cstdint>

namespace Sonvar {

/** A coefficient the voice filter sets once per block and the kernel ramps per sample. */
struct RampedCoefficient {
    float target = 0.0f;
    float current = 0.0f;
    float increment = 0.0f;

    void advance() { current += increment; }
};

/** The state block of one voice filter; left/right pairs per channel. */
struct FilterKernelState {
    // Drive stage (drive kinds 1 and 2).
    float inPrev[2] = {};
    float blocked[2] = {};
    float blockedPrev[2] = {};
    float lowPassed[2] = {};
    float shapedPrev[2] = {};
    float highPassed[2] = {};
    float blockA = 0.0f, blockP = 0.0f;
    float lowA = 0.0f, lowP = 0.0f;
    float highA = 0.0f, highP = 0.0f;
    float drive = 0.0f;
    float bias = 0.0f;
    float mixBlocked = 0.0f, mixLowPassed = 0.0f, mixShaped = 0.0f;
    float driveTarget = 0.0f, driveStep = 0.0f;
    float clipLevel = 0.0f;
    float linear = 0.0f, cubic = 0.0f, shapeOffset = 0.0f;
    float dcIn = 0.0f;

    // Bit and rate reduction (drive kinds 3 and 4).
    int32_t bits = 32;
    float levels = 0.0f;
    float step = 0.0f;
    float held[2] = {};
    float counter = 0.0f;
    float ratio = 1.0f;

    // Ladder.
    int32_t randomState = 0;
    int32_t randomMultiplier = 1664525;
    int32_t randomIncrement = 32767;
    /** Added to the feedback at the first sample of the next call, then cleared. */
    float excitation = 1e-5f;
    float excitationScale = 4.656613e-15f;
    RampedCoefficient gain, pole, resonance, inputComp, tap0, tap1, tap2;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    /** The shaped kernel's output: these weights of the ladder input and the four stage
        outputs (the 24 dB low-pass by default). */
    float mixInput = 0.0f, mixStage1 = 0.0f, mixStage2 = 0.0f, mixStage3 = 0.0f, mixStage4 = 1.0f;
    float energyFloor = 0.001f;
    float energy[2] = {};
    float s0[2] = {};
    float s1[2] = {}, s2[2] = {}, s3[2] = {}, s4[2] = {};

    /** The state at construction and reset. */
    void reset() { *this = FilterKernelState{}; }
    /** The one-pole coefficient (cos t - sin t) / (cos t + sin t) of `frequency`. */
    static float onePole(double frequency, double sampleRate);
    /** The drive stage's filters as voice filters set them: the DC blocker at 40 Hz, the
        low-pass at 2000 Hz, the shaped path's high-pass at 300 Hz. */
    void setDriveStageFilters(double sampleRate);
};

/** (state, samples in place, frames, channels): 1 mono, 2 interleaved stereo, else nothing. */
using FilterKernel = void (*)(FilterKernelState& state, float* samples, int32_t frameCount, int32_t channelCount);

/** The kernel of a post stage (0 none, 1 drive, 2 hard drive, 3 bit reduction, 4 rate reduction)
    after `stages` ladder stages (1..4) with or without the clipped feedback. */
FilterKernel filterKernel(int32_t driveKind, bool clipFeedback, int32_t stages);
/** The kernel of a post stage after the four ladder stages with the clipped feedback, whose
    output is the state's mix of the ladder input and the stage outputs (the filter shapes). */
FilterKernel filterShapeKernel(int32_t driveKind);

/** Frames of four interleaved samples, one per lane, each lane filtered by its own mono state:
    (states, count 1..4, frames in place, frame count). Each lane gets exactly what the kernel
    gives that state alone; lanes from `count` on are filtered with the first state, which they
    leave as it is. */
using FilterSideBySideKernel = void (*)(FilterKernelState* const* states, int32_t count, float* frames,
                                        int32_t frameCount);
constexpr int32_t kFilterSideBySideLanes = 4;

/** `filterKernel`'s choice run on up to four filters side by side; null for bit and rate
    reduction. */
FilterSideBySideKernel filterSideBySideKernel(int32_t driveKind, bool clipFeedback, int32_t stages);

} // namespace Sonvar
