#pragma once
// Fixed-seed test signals for the limiters: a loud drum loop, a square wave, inter-sample peaks.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace limitertest {

/** Two bars of a 120 bpm drum loop: a decaying low kick on every beat, noise hits on the
    off-beats, scaled so that its largest sample is `peak`. */
inline std::vector<float> drumLoop(int64_t frames, double rate, float peak, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(static_cast<size_t>(frames));
    const double beat = rate * 0.5;
    float largest = 0.0f;
    for (int64_t i = 0; i < frames; ++i) {
        const double inBeat = std::fmod(double(i), beat);
        const double inHalf = std::fmod(double(i), beat * 0.5);
        const double kick =
            std::exp(-inBeat / (rate * 0.08)) * std::sin(2.0 * std::numbers::pi * 55.0 * inBeat / rate);
        const double hat = inHalf < inBeat ? 0.6 * std::exp(-inHalf / (rate * 0.02)) * noise(generator) : 0.0;
        samples[size_t(i)] = float(kick + hat + 0.01 * noise(generator));
        largest = std::max(largest, std::fabs(samples[size_t(i)]));
    }
    for (float& s : samples)
        s *= peak / largest;
    return samples;
}

/** A square wave of `period` frames between +amplitude and -amplitude, starting high. */
inline std::vector<float> squareWave(int64_t frames, int64_t period, float amplitude) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        samples[size_t(i)] = (i % period) < period / 2 ? amplitude : -amplitude;
    return samples;
}

/** A sine at a quarter of the rate, 45 degrees off the sample grid: every sample is at
    amplitude / sqrt(2) while the wave between the samples reaches the amplitude. */
inline std::vector<float> interSamplePeaks(int64_t frames, float amplitude) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        samples[size_t(i)] =
            amplitude * float(std::sin(std::numbers::pi * 0.5 * double(i) + std::numbers::pi * 0.25));
    return samples;
}

/** The largest absolute sample of all channels. */
inline float largestMagnitude(const std::vector<std::vector<float>>& signal) {
    float m = 0.0f;
    for (const auto& channel : signal)
        for (float s : channel)
            m = std::max(m, std::fabs(s));
    return m;
}

} // namespace limitertest
