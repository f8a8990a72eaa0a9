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

void advanceCoefficients(FilterKernelState& s) {
    s.gain.advance();
    s.pole.advance();
    s.resonance.advance();
    s.inputComp.advance();
    s.tap0.advance();
    s.tap1.advance();
    s.tap2.advance();
}

/** One ladder sample of channel `c`; answers the output of the last stage (0 below 4 stages). */
template <int32_t Stages, bool Clip> float ladderSample(FilterKernelState& s, int32_t c, float x, float excitation) {
    const float taps = s.tap0.current * s.s0[c] + s.tap1.current * s.s1[c] + s.tap2.current * s.s2[c];
    float u;
    if constexpr (Clip) {
        const float fb = (s.resonance.current - kEnergyCompensation * s.energy[c]) * taps;
        const float clipped = excitation + (std::fabs(fb + kFeedbackClip) - std::fabs(fb - kFeedbackClip));
        s.energy[c] = kEnergyKeep * s.energy[c] + kEnergyTake * (s.energyFloor + clipped * clipped);
        u = s.inputComp.current * (s.inputGain * x) + clipped;
    } else {
        u = s.inputComp.current * (s.inputGain * x) + kPlainFeedback * taps;
    }
    const float g = s.gain.current;
    const float p = s.pole.current;
    const float n1 = p * s.s1[c] + g * (s.s0[c] + u);
    s.s0[c] = u;
    const float n2 = p * s.s2[c] + g * (s.s1[c] + n1);
    s.s1[c] = n1;
    float out = 0.0f;
    if constexpr (Stages >= 3) {
        const float n3 = p * s.s3[c] + g * (s.s2[c] + n2);
        if constexpr (Stages >= 4) {
            const float n4 = p * s.s4[c] + g * (s.s3[c] + n3);
            s.s4[c] = n4;
            out = n4;
        }
        s.s3[c] = n3;
    }
    s.s2[c] = n2;
    return out;
}

template <int32_t Stages, bool Clip, int32_t Channels> void runLadder(FilterKernelState& s, float* x, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        advanceCoefficients(s);
        const float e = i == 0 ? s.excitation : 0.0f;
        for (int32_t c = 0; c < Channels; ++c) x[i * Channels + c] = ladderSample<Stages, Clip>(s, c, x[i * Channels + c], e);
    }
    if (Clip && frames > 0) s.excitation = 0.0f;
}

void advanceDrive(FilterKernelState& s) {
    if (s.drive == s.driveTarget) return;
    const float old = s.drive;
    s.drive += s.driveStep;
    if ((s.driveTarget - old) * (s.driveTarget - s.drive) <= 0.0f) s.drive = s.driveTarget;
}

template <bool Hard> float driveSample(FilterKernelState& s, int32_t c, float y) {
    const float v = y + s.dcIn;
    const float blocked = (v - s.inPrev[c]) * s.blockA + s.blocked[c] * s.blockP;
    s.inPrev[c] = v;
    s.blocked[c] = blocked;
    const float lowPassed = (blocked + s.blockedPrev[c]) * s.lowA + s.lowPassed[c] * s.lowP;
    s.blockedPrev[c] = blocked;
    s.lowPassed[c] = lowPassed;
    const float level = s.clipLevel;
    float w;
    if constexpr (Hard) {
        w = std::fmin(std::fmax(lowPassed * s.drive, -level), level);
    } else {
        w = lowPassed * s.drive + s.bias;
        w = std::fabs(w + level) - std::fabs(w - level);
        w = w * (s.linear + w * w * s.cubic) - s.shapeOffset;
    }
    const float highPassed = (w - s.shapedPrev[c]) * s.highA + s.highPassed[c] * s.highP;
    s.shapedPrev[c] = w;
    s.highPassed[c] = highPassed;
    return blocked * s.mixBlocked + lowPassed * s.mixLowPassed + highPassed * s.mixShaped;
}

float bitReduced(const FilterKernelState& s, float y) {
    return y > 0.0f ? s.step * std::ceil((y - kReductionEpsilon) * s.levels)
                    : s.step * std::floor((y + kReductionEpsilon) * s.levels);
}

template <int32_t Post, int32_t Channels> void runPost(FilterKernelState& s, float* x, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        float* frame = x + i * Channels;
        if constexpr (Post == kDrive || Post == kHardDrive) {
            advanceDrive(s);
            for (int32_t c = 0; c < Channels; ++c) frame[c] = driveSample<Post == kHardDrive>(s, c, frame[c]);
        } else if constexpr (Post == kBitReduction) {
            if (s.bits < 32)
                for (int32_t c = 0; c < Channels; ++c) frame[c] = bitReduced(s, frame[c]);
        } else if constexpr (Post == kRateReduction) {
            if (s.ratio > 1.0f) {
                const bool take = s.ratio <= s.counter;
                if (take) s.counter -= s.ratio;
                for (int32_t c = 0; c < Channels; ++c) {
                    if (take)
                        s.held[c] = frame[c];
                    else
                        frame[c] = s.held[c];
                }
                s.counter += 1.0f;
            } else {
                s.counter = 0.0f;
                for (int32_t c = 0; c < Channels; ++c) s.held[c] = frame[c];
            }
        }
    }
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
        runLadder<Stages, Clip, 1>(s, x, frames);
        runPost<Post, 1>(s, x, frames);
    } else if (channels == 2) {
        runLadder<Stages, Clip, 2>(s, x, frames);
        runPost<Post, 2>(s, x, frames);
    } else {
        return;
    }
    const int32_t count = frames * channels;
    for (int32_t i = 0; i < count; ++i) x[i] *= s.outputGain;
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
