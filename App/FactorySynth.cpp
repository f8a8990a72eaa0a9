#include "App/FactorySynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tonaro {
namespace {

constexpr double kSynthTwoPi = 2 * std::numbers::pi;

/** A fixed-seed noise value in -1..1 for sample n of stream `seed`. */
float synthNoise(uint32_t n, uint32_t seed) {
    uint32_t x = (n + seed * 2654435761u) * 747796405u + 2891336453u;
    x = ((x >> ((x >> 28) + 4)) ^ x) * 277803737u;
    x = (x >> 22) ^ x;
    return float(x) / float(UINT32_MAX) * 2 - 1;
}

double attackRelease(double t, double attack, double length, double release) {
    const double in = std::min(1.0, t / attack);
    const double out = std::clamp((length - t) / release, 0.0, 1.0);
    return in * out;
}

/** Decaying partials with a little inharmonicity: brighter at the start. */
double pianoAt(double hz, double t) {
    double s = 0;
    for (int k = 1; k <= 6; ++k) {
        const double partial = hz * k * std::sqrt(1 + 0.0004 * k * k);
        s += std::sin(kSynthTwoPi * partial * t) * std::exp(-t * (1.2 + 1.1 * k)) / k;
    }
    return 0.55 * s;
}

/** A round sine with a plucked second and third harmonic. */
double bassAt(double hz, double t) {
    return 0.6 * std::exp(-t * 1.6) *
           (std::sin(kSynthTwoPi * hz * t) + 0.35 * std::exp(-t * 8) * std::sin(2 * kSynthTwoPi * hz * t) +
            0.15 * std::exp(-t * 12) * std::sin(3 * kSynthTwoPi * hz * t));
}

/** Three saw-like stacks 1 Hz apart with a slow swell. With a whole-numbered `hz` every
    partial repeats each second once the swell is over. */
double stringsAt(double hz, double t) {
    double s = 0;
    for (double detune : {-1.0, 0.0, 1.0})
        for (int k = 1; k <= 5; ++k)
            s += std::sin(kSynthTwoPi * (hz * k + detune) * t + k) / (k * 1.3);
    return 0.16 * std::min(1.0, t / 0.25) * s;
}

/** A soft square wave with a 5 Hz vibrato that sets in over the first third of a second;
    with a whole-numbered `hz` it repeats each second from then on. */
double leadAt(double hz, double t) {
    constexpr double kVibratoHz = 5, kDepth = 0.004;
    const double deviation = std::min(1.0, t * 3) * kDepth * (1 - std::cos(kSynthTwoPi * kVibratoHz * t)) /
                             (kSynthTwoPi * kVibratoHz);
    double s = 0;
    for (int k = 1; k <= 9; k += 2)
        s += std::sin(kSynthTwoPi * hz * k * (t + deviation)) / k;
    return 0.35 * s;
}

std::vector<float> render(double seconds, auto&& sample) {
    std::vector<float> out(size_t(seconds * FactorySynth::kSampleRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(sample(i, double(i) / FactorySynth::kSampleRate));
    return out;
}

struct DrumShape {
    FactoryDrum drum;
    uint8_t key;
    double seconds;
};

constexpr DrumShape kDrumShapes[] = {
    {FactoryDrum::kKick, 36, 0.45},     {FactoryDrum::kSnare, 38, 0.3},     {FactoryDrum::kClap, 39, 0.3},
    {FactoryDrum::kLowTom, 41, 0.5},    {FactoryDrum::kClosedHat, 42, 0.1}, {FactoryDrum::kPedalHat, 44, 0.12},
    {FactoryDrum::kHighTom, 45, 0.45},  {FactoryDrum::kOpenHat, 46, 0.45},  {FactoryDrum::kCrash, 49, 1.2},
    {FactoryDrum::kRide, 51, 0.8},
};

const DrumShape& shapeOf(FactoryDrum drum) {
    return *std::find_if(std::begin(kDrumShapes), std::end(kDrumShapes),
                         [drum](const DrumShape& s) { return s.drum == drum; });
}

/** High-passed noise: the difference of successive noise values. */
float hiss(size_t n, uint32_t seed) {
    return 0.5f * (synthNoise(uint32_t(n), seed) - synthNoise(uint32_t(n + 1), seed));
}

double drumAt(FactoryDrum drum, size_t n, double t) {
    switch (drum) {
    case FactoryDrum::kKick: {
        const double phase = kSynthTwoPi * (48 * t + 110 / 28.0 * (1 - std::exp(-t * 28)));
        return 0.9 * std::sin(phase) * std::exp(-t * 7);
    }
    case FactoryDrum::kSnare:
        return 0.35 * std::sin(kSynthTwoPi * 190 * t) * std::exp(-t * 25) + 0.45 * synthNoise(uint32_t(n), 2) * std::exp(-t * 16);
    case FactoryDrum::kClap: {
        const double bursts = t < 0.03 ? 0.6 + 0.4 * std::cos(kSynthTwoPi * t / 0.01) : 1.0;
        return 0.6 * bursts * hiss(n, 3) * std::exp(-t * 14);
    }
    case FactoryDrum::kClosedHat:
        return 0.5 * hiss(n, 4) * std::exp(-t * 60);
    case FactoryDrum::kPedalHat:
        return 0.4 * hiss(n, 5) * std::exp(-t * 45);
    case FactoryDrum::kOpenHat:
        return 0.45 * hiss(n, 6) * std::exp(-t * 7);
    case FactoryDrum::kLowTom:
        return 0.8 * std::sin(kSynthTwoPi * (95 * t + 60 / 15.0 * (1 - std::exp(-t * 15)))) * std::exp(-t * 7);
    case FactoryDrum::kHighTom:
        return 0.8 * std::sin(kSynthTwoPi * (150 * t + 80 / 15.0 * (1 - std::exp(-t * 15)))) * std::exp(-t * 8);
    case FactoryDrum::kCrash:
        return 0.4 * (hiss(n, 7) + 0.3 * synthNoise(uint32_t(n), 8)) * std::exp(-t * 3.5);
    case FactoryDrum::kRide:
        return 0.25 * (hiss(n, 9) * std::exp(-t * 6) + 0.5 * std::sin(kSynthTwoPi * 3100 * t) * std::exp(-t * 5));
    }
    return 0;
}

} // namespace

double FactorySynth::frequencyOfKey(uint8_t key) {
    return 440.0 * std::pow(2.0, (int(key) - 69) / 12.0);
}

std::vector<float> FactorySynth::note(FactoryVoice voice, uint8_t key, double seconds) {
    // The sustaining voices keep whole-numbered frequencies, so that they loop seamlessly.
    const bool steady = voice == FactoryVoice::kStrings || voice == FactoryVoice::kLead;
    const double hz = steady ? std::round(frequencyOfKey(key)) : frequencyOfKey(key);
    constexpr double kRelease = 0.05;
    return render(seconds, [&](size_t, double t) {
        const double envelope = attackRelease(t, 0.004, seconds, kRelease);
        switch (voice) {
        case FactoryVoice::kPiano:
            return envelope * pianoAt(hz, t);
        case FactoryVoice::kBass:
            return envelope * bassAt(hz, t);
        case FactoryVoice::kStrings:
            return envelope * stringsAt(hz, t);
        case FactoryVoice::kLead:
            return envelope * leadAt(hz, t);
        }
        return 0.0;
    });
}

std::vector<float> FactorySynth::drum(FactoryDrum drum) {
    const DrumShape& shape = shapeOf(drum);
    return render(shape.seconds, [&](size_t n, double t) {
        return attackRelease(t, 0.0005, shape.seconds, 0.02) * drumAt(drum, n, t);
    });
}

uint8_t FactorySynth::drumKey(FactoryDrum drum) {
    return shapeOf(drum).key;
}

const std::vector<FactoryDrum>& FactorySynth::allDrums() {
    static const std::vector<FactoryDrum> drums = [] {
        std::vector<FactoryDrum> all;
        for (const DrumShape& shape : kDrumShapes)
            all.push_back(shape.drum);
        return all;
    }();
    return drums;
}

} // namespace tonaro
