/*
 * Runs up to two channels through a recursive filter with two state values each and mixes the
 * chosen output with the input. Parameter setters store atomics and may raise flags; renderBuffer
 * consumes the flags, calling update for the coefficients and clear for the history before it
 * touches a sample. The history carries over between blocks, and isSilent reads it to tell whether
 * the filter still rings.
 */
#include "Sonnery/Effects/SNFilter.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "Sonnery/SNBufferFunctions.h"

namespace tonaro {
namespace {

constexpr float kSilenceSquare = 1.0e-10f;
constexpr float kResonanceC3Factor = 0.3f;

float pow4(float x) {
    const float x2 = x * x;
    return x2 * x2;
}

} // namespace

SNFilter::SNFilter() = default;

// Copies the five parameters directly, since they already passed the setters; coefficients and
// history start at their defaults.
std::shared_ptr<SNEffectTemplate> SNFilter::newInstance() const {
    auto f = std::make_shared<SNFilter>();
    f->type_.store(type());
    f->frequency_.store(frequency());
    f->resonance_.store(resonance());
    f->frequencyHzMin_.store(frequencyHzMin());
    f->resonanceScale_.store(resonanceScale());
    return f;
}

void SNFilter::setType(int type) {
    // Returning early for an unchanged type keeps a repeated call, such as setParams with the same
    // type, from wiping a ringing filter.
    if (type < LowPass || type > BandPass || type == this->type()) return;
    type_.store(type, std::memory_order_relaxed);
    setRequireUpdate(true);
    setRequireClear(true);
}

void SNFilter::setFrequency(float frequency) {
    frequency_.store(clampf(frequency, 0.0f, 1.0f), std::memory_order_relaxed);
    setRequireUpdate(true);
}

void SNFilter::setResonance(float resonance) {
    resonance_.store(clampf(resonance, 0.0f, 1.0f), std::memory_order_relaxed);
    setRequireUpdate(true);
}

void SNFilter::setFrequencyHzMin(float hz) {
    frequencyHzMin_.store(hz, std::memory_order_relaxed);
}

void SNFilter::setResonanceScale(float scale) {
    resonanceScale_.store(clampf(scale, 0.0f, 1.0f), std::memory_order_relaxed);
    setRequireUpdate(true);
}

void SNFilter::resetFreqResToType() {
    static constexpr float kOpenFrequency[] = {1.0f, 0.0f, 0.5f};
    const int t = type();
    if (t < LowPass || t > BandPass) return;
    frequency_.store(kOpenFrequency[t], std::memory_order_relaxed);
    resonance_.store(0.0f, std::memory_order_relaxed);
}

void SNFilter::update() {
    const float sr = sampleRate();
    const float fmin = frequencyHzMin();
    // Interpolates in log10 between fmin and sr / 4: at 44100 Hz, fmin 150 and frequency 0.5, fc
    // is about 1286 Hz and c1_ about 0.117.
    const float fc = std::pow(10.0f, frequency() * std::log10(sr * 0.25f / fmin) + std::log10(fmin));
    c1_ = 4.0f * fc / sr;
    const float q = resonance() * resonanceScale();
    if (q == 0.0f) {
        c2_ = 1.0f;
        c3_ = 1.0f;
    } else {
        // Resonance 1 at scale 0.85 gives c2_ = 0.15^4, about 0.0005, so little damping, and c3_ =
        // 0.745^4, about 0.31, which lowers the input.
        c2_ = pow4(1.0f - q);
        c3_ = pow4(1.0f - kResonanceC3Factor * q);
    }
    setRequireUpdate(false);
}

void SNFilter::clear() {
    historyLow_ = {0.0f, 0.0f};
    historyBand_ = {0.0f, 0.0f};
    setRequireClear(false);
}

void SNFilter::renderBuffer(float** buffer, uint32_t length) {
    if (requireUpdate()) update();
    if (requireClear()) clear();
    const float dry = this->dry();
    const float wet = this->wet();
    if (realDry_ == dry && realWet_ == wet && dryWet() == 0.0f) return;
    const int t = type();
    if (!buffer || length == 0 || t < LowPass || t > BandPass) return;

    const uint8_t count = std::min<uint8_t>(channels(), 2);
    for (uint8_t c = 0; c < count; ++c) {
        float* samples = buffer[c];
        if (!samples) continue;
        float low = historyLow_[c];
        float band = historyBand_[c];
        for (uint32_t i = 0; i < length; ++i) {
            const float x = samples[i];
            // The order matters: high uses the new low, and band the new high. With c1_ 0.5, c2_
            // and c3_ 1 and zero history, x = 1 gives low 0, high 1, band 0.5.
            low = low + c1_ * band;
            const float high = c3_ * x - low - c2_ * band;
            band = band + c1_ * high;
            const float y = t == LowPass ? low : (t == HighPass ? high : band);
            samples[i] = dry * x + wet * y;
        }
        historyLow_[c] = low;
        historyBand_[c] = band;
    }
    realDry_ = dry; // new gains apply from the first sample, without a ramp
    realWet_ = wet;
}

bool SNFilter::isSilent() {
    for (int c = 0; c < 2; ++c)
        if (historyLow_[c] * historyLow_[c] > kSilenceSquare || historyBand_[c] * historyBand_[c] > kSilenceSquare)
            return false;
    return true;
}

void SNFilter::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    const auto t = uint8_t(type());
    out.write(reinterpret_cast<const char*>(&t), 1);
    writeFloat(out, frequency());
    writeFloat(out, resonance());
}

void SNFilter::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    uint8_t t = 0;
    // A stream that ends early keeps the current value of each field not read. The order must
    // match getParams.
    if (!in.read(reinterpret_cast<char*>(&t), 1)) return;
    setType(t);
    float value;
    if (!readFloat(in, value)) return;
    setFrequency(value);
    if (readFloat(in, value)) setResonance(value);
}

} // namespace tonaro
