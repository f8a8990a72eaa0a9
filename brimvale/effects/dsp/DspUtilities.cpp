/*
 * Free helpers that measure, weigh, fill or search sample buffers. They keep no state of their own
 * between calls: the filters in fillPinkNoise and bandWeight start from zero each time, so
 * consecutive blocks do not join smoothly.
 */
#include "brimvale/effects/dsp/DspUtilities.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

struct PinkPole {
    float pole, gain;
};
constexpr PinkPole kPinkPoles[] = {{0.25f, 0.255784f}, {0.62f, 0.10899f},   {0.85f, 0.090579f},
                                   {0.95f, 0.048056f}, {0.985f, 0.032534f}, {0.997f, 0.029591f}};
constexpr float kWhiteScale = 0.55f * 2.0f;
constexpr float kRandScale = 4.656612873077393e-10f; // 2^-31
constexpr float kWeightLowMs = 0.017906722f;
constexpr float kWeightSmoothMs = 0.21080124f;
constexpr float kNoNearest = 10000000.0f;

} // namespace

float peakOfBuffer(const float* samples, int32_t count) {
    float peak = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        peak = std::fmax(peak, std::fabs(samples[i]));
    return peak;
}

void dryWetGains(float& dry, float& wet, float mix) {
    // One gain stays at 1 while the other moves: a mix of 0.25 gives dry 1 and wet 0.5, and 0.75
    // gives dry 0.5 and wet 1.
    if (mix <= 0.5f) {
        dry = 1.0f;
        wet = 2.0f * mix;
    } else {
        dry = 1.0f - 2.0f * (mix - 0.5f);
        wet = 1.0f;
    }
}

void fillPinkNoise(float** channels, int32_t channelCount, int32_t count) {
    if (channelCount < 1 || count <= 0) return;
    float state[std::size(kPinkPoles)] = {};
    float* out = channels[0];
    for (int32_t i = 0; i < count; ++i) {
        const float white = (float(std::rand()) * kRandScale - 0.5f) * kWhiteScale;
        float sum = 0.0f;
        for (size_t k = 0; k < std::size(kPinkPoles); ++k) {
            // Six one-pole low-passes share one white sample, and their sum is the output.
            state[k] = kPinkPoles[k].pole * state[k] + kPinkPoles[k].gain * white;
            sum += state[k];
        }
        out[i] = sum;
    }
    // The channels get identical noise, not independent noise.
    for (int32_t c = 1; c < channelCount; ++c)
        std::memcpy(channels[c], out, sizeof(float) * size_t(count));
}

float bandWeight(const float* input, float* output, int32_t count, float sampleRate) {
    // Turns a time constant in ms into a one-pole coefficient; the smoothing one at 48 kHz is
    // about 0.906.
    const float a = std::exp(-1000.0f / (sampleRate * kWeightLowMs));
    const float r = std::exp(-1000.0f / (sampleRate * kWeightSmoothMs));
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        s1 = a * s1 + (1.0f - a) * input[i];
        s2 = r * s2 + (1.0f - r) * s1;
        s3 = r * s3 + (1.0f - r) * s2;
        // Subtracting the twice-smoothed signal removes slow content: a constant input settles to
        // 0.
        output[i] = s1 - s3;
    }
    return r;
}

bool findNearest(const float* values, int32_t count, float& value, int32_t& index, float target) {
    index = -1;
    float best = kNoNearest;
    for (int32_t i = 0; i < count; ++i) {
        const float distance = std::fabs(values[i] - target);
        // Strictly less, so the first of equal distances wins: for 1 and 3 with target 2 the index
        // is 0. Without a distance below kNoNearest the index is -1 and value stays untouched.
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    if (index < 0) return false;
    value = values[index];
    return true;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
