/*
 * Plays one synth instance through the library's entry functions and measures the sound it gives.
 * Parameter changes and notes are only queued; the next process call in renderBlock takes them
 * along and appends its output to `left` and `right`. The measuring functions further down are
 * free functions over such sample vectors: they take frame ranges that leave out `to` and cut `to`
 * back to the samples that exist.
 */
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace SynthTesting {

namespace Entry = Brimvale::Synthelle;

namespace {

constexpr int32_t kNextBlock = -1;
constexpr int32_t kPolyphony = 8;
constexpr double kSixVoices = 2.0 / 63.0;
constexpr double kWindowSeconds = 0.01;

} // namespace

const char* setTimeName(SetTime when) {
    return when == SetTime::BeforeFirstBlock ? "SetBeforeFirstBlock" : "SetAfterFirstBlock";
}

SynthRenderRig::SynthRenderRig(double rate) : rate_(rate) {
    EXPECT_TRUE(Entry::audioFxInit());
    fx_ = Entry::audioFxCreateEffect(Entry::kSynthClassName);
    EXPECT_EQ(fx_->activate(), 1);
    fx_->setSampleRate(rate);
    fx_->setMaxSamplesPerBlock(kBlock);
    fx_->queueParameterChange(kPolyphony, kNextBlock, kSixVoices);
}

SynthRenderRig::~SynthRenderRig() {
    // The constructor's steps in reverse: the effect is shut down and deleted while the module is
    // still up, and only then does the module exit.
    fx_->shutdown();
    Entry::audioFxDeleteEffect(fx_);
    Entry::audioFxExit();
}

void SynthRenderRig::set(int32_t id, double normalized) {
    fx_->queueParameterChange(uint32_t(id), kNextBlock, normalized);
}

// Spreads the items evenly over 0 to 1: index 3 of 5 items gives 3 / 4 = 0.75. A list of one item
// has no steps to divide by and gives 0.
void SynthRenderRig::setIndex(int32_t id, int32_t plainIndex, int32_t items) {
    set(id, items > 1 ? double(plainIndex) / double(items - 1) : 0.0);
}

void SynthRenderRig::noteOn(int32_t key, int32_t velocity) {
    fx_->queueNoteEvent(key, 1, velocity, 0);
}

void SynthRenderRig::noteOff(int32_t key) {
    fx_->queueNoteEvent(key, 0, 0, 0);
}

void SynthRenderRig::renderBlock() {
    std::vector<float> l(kBlock, 0.0f), r(kBlock, 0.0f);
    // The same two zeroed buffers are input and output, so the synth is fed silence and writes
    // over it.
    float* outs[] = {l.data(), r.data()};
    fx_->process(outs, 2, outs, 2, kBlock);
    left.insert(left.end(), l.begin(), l.end());
    right.insert(right.end(), r.begin(), r.end());
    Entry::audioFxIdle();
}

std::vector<uint8_t> SynthRenderRig::saveState() {
    std::vector<uint8_t> state(1 << 20);
    const int32_t size = fx_->saveState(state.data(), int32_t(state.size()), nullptr, -1);
    EXPECT_GT(size, 0);
    // A negative answer has to become 0 first; cast straight to size_t it would ask for an
    // enormous vector.
    state.resize(size_t(std::max(size, 0)));
    return state;
}

void SynthRenderRig::render(double seconds, const std::function<bool()>& goOn) {
    // Rounds up to whole blocks: 0.3 s at 48000 Hz is 14400 frames or 28.125 blocks, so 29 blocks
    // and 14848 frames are rendered.
    const auto blocks = int32_t(std::ceil(seconds * rate_ / kBlock));
    for (int32_t b = 0; b < blocks; ++b) {
        renderBlock();
        if (goOn && !goOn()) return;
    }
}

double measuredFrequency(const std::vector<float>& s, size_t from, size_t to, double rate) {
    to = std::min(to, s.size());
    double first = -1, last = -1;
    int32_t crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            // The crossing lies between the two samples in proportion to their heights: -0.25
            // followed by 0.75 crosses a quarter of a frame after i - 1.
            const double at = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            // The first crossing only marks the start, so `crossings` counts whole periods between
            // `first` and `last`.
            if (first < 0) first = at;
            else ++crossings;
            last = at;
        }
    }
    if (crossings < 1) return 0.0;
    return rate * crossings / (last - first);
}

// Key 81 lies 12 semitones above 69, so 880 Hz is expected there. An `hz` of 0, which
// measuredFrequency gives when it finds no full period, comes out as minus infinity.
double centsFromKey(double hz, int32_t key) {
    const double expected = 440.0 * std::pow(2.0, (key - 69) / 12.0);
    return 1200.0 * std::log2(hz / expected);
}

double rms(const std::vector<float>& s, size_t from, size_t to) {
    to = std::min(to, s.size());
    if (to <= from) return 0.0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

double peak(const std::vector<float>& s, size_t from, size_t to) {
    to = std::min(to, s.size());
    double p = 0;
    for (size_t i = from; i < to; ++i) p = std::max(p, double(std::abs(s[i])));
    return p;
}

double decayTimeTo60dB(const std::vector<float>& s, size_t from, double rate) {
    const auto window = size_t(kWindowSeconds * rate);
    if (from < window) return -1;
    const double reference = rms(s, from - window, from);
    // A factor of 0.001 in amplitude is 60 dB.
    const double floor = reference * 1e-3;
    // Windows overlap, moving on by a tenth of their length, which is 48 frames at 48000 Hz.
    for (size_t at = from; at + window <= s.size(); at += window / 10) {
        if (rms(s, at, at + window) <= floor) {
            bool stays = true;
            // One quiet window is not enough, since a beating tail can dip and return; the windows
            // after it, laid end to end, must be quiet too.
            for (size_t later = at; later + window <= s.size() && stays; later += window)
                stays = rms(s, later, later + window) <= floor;
            if (stays) return double(at + window - from) / rate;
        }
    }
    return -1;
}

double toneAmplitude(const std::vector<float>& s, size_t from, size_t to, double hz, double rate) {
    to = std::min(to, s.size());
    if (to <= from + 1) return 0.0;
    const double n = double(to - from);
    double re = 0, im = 0, windowSum = 0;
    for (size_t i = from; i < to; ++i) {
        const double t = double(i - from);
        // The Hann window falls to 0 at both ends, so a range that cuts a period short leaks
        // little into the result. Its n - 1 is why a single sample is turned away above.
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * t / (n - 1));
        const double phase = 2.0 * M_PI * hz * t / rate;
        re += w * s[i] * std::cos(phase);
        im -= w * s[i] * std::sin(phase);
        windowSum += w;
    }
    // Dividing by the window's sum undoes its damping, and the 2 makes up for the half of a real
    // tone that sits at the negative frequency.
    return 2.0 * std::hypot(re, im) / windowSum;
}

double relativeDifference(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to) {
    to = std::min({to, a.size(), b.size()});
    if (to <= from) return 0.0;
    double diff = 0, ref = 0;
    for (size_t i = from; i < to; ++i) {
        diff += double(a[i] - b[i]) * (a[i] - b[i]);
        ref += double(a[i]) * a[i];
    }
    // Against a silent reference there is no ratio: two silent renders differ by 0, a sounding one
    // by 1.
    return ref > 0 ? std::sqrt(diff / ref) : (diff > 0 ? 1.0 : 0.0);
}

} // namespace SynthTesting
