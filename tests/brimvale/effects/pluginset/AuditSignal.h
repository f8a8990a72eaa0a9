#pragma once
// The signal that the effect-set audits render.

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <vector>

namespace effecttest {

/** A second of notes at levels from -40 dB to -1 dB over a low tone, drum-like noise bursts,
    then half a second of silence for tails: every dynamics threshold is crossed, every band
    has energy. Left and right differ. */
inline std::vector<std::vector<float>> makeAuditSignal(double rate) {
    const size_t frames = size_t(rate * 1.5), loud = size_t(rate);
    std::vector<std::vector<float>> s(2, std::vector<float>(frames, 0.0f));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const size_t note = loud / 8;
    for (size_t i = 0; i < loud; ++i) {
        const double t = double(i) / rate;
        const size_t n = i / note;
        const double level = std::pow(10.0, (-40.0 + 39.0 * double(n) / 7.0) / 20.0);
        const double inNote = double(i % note) / rate;
        const double envelope = level * std::exp(-inNote * 6.0);
        const double tone = std::sin(2.0 * std::numbers::pi * 110.0 * t) + 0.5 * std::sin(2.0 * std::numbers::pi * 1760.0 * t);
        const float burst = float(envelope * std::exp(-inNote * 40.0)) * noise(random);
        s[0][i] = float(0.6 * envelope * tone) + 0.4f * burst;
        s[1][i] = float(0.5 * envelope * tone) + 0.5f * burst;
    }
    return s;
}

/** The audit signal at `rate`, made once per rate (test thread only). */
inline const std::vector<std::vector<float>>& auditSignal(double rate) {
    static std::map<double, std::vector<std::vector<float>>> made;
    auto [known, added] = made.try_emplace(rate);
    if (added) known->second = makeAuditSignal(rate);
    return known->second;
}

} // namespace effecttest
