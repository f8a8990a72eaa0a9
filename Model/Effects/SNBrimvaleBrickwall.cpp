/*
 * Limits the signal through a small-effect algorithm and collects its peak readings for meters
 * that other threads may read. Settings are clamped before they go to the base class as algorithm
 * parameters. Before a block, a pending clear and a pending meter reset are carried out; after it,
 * three atomic meters are lifted to the algorithm's readings. Reading a meter empties it, so each
 * reading covers the time since the previous one.
 */
#include "Model/Effects/SNBrimvaleBrickwall.h"

#include <algorithm>

namespace tonaro {

namespace {

constexpr int32_t kLimiterAlgorithm = 0;
constexpr uint32_t kThreshold = 0, kRelease = 1;
constexpr uint32_t kLevelIn = 2, kLevelOut = 3, kGainReduction = 4, kResetGainReduction = 7;
constexpr uint32_t kParamCount = 2;
constexpr float kInitialThreshold = -12.0f;
constexpr float kInitialRelease = 150.0f;

// Keeps the larger of meter and value. A failed exchange reloads seen, so if a reader zeroes the
// meter meanwhile, value is compared with 0 and counts for the next reading.
void raise(std::atomic<float>& meter, float value) {
    float seen = meter.load(std::memory_order_relaxed);
    while (value > seen && !meter.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {}
}

} // namespace

SNBrimvaleBrickwall::SNBrimvaleBrickwall() : SNBrimvaleSmallEffect(kLimiterAlgorithm, kParamCount) {
    setThreshold(kInitialThreshold);
    setRelease(kInitialRelease);
}

void SNBrimvaleBrickwall::setThreshold(float db) {
    setAlgorithmParam(kThreshold, std::clamp(db, kMinThreshold, kMaxThreshold));
}

float SNBrimvaleBrickwall::getThreshold() const {
    return param(kThreshold);
}

void SNBrimvaleBrickwall::setRelease(float ms) {
    setAlgorithmParam(kRelease, std::clamp(ms, kMinRelease, kMaxRelease));
}

float SNBrimvaleBrickwall::getRelease() const {
    return param(kRelease);
}

float SNBrimvaleBrickwall::getLevelIn() {
    return levelIn_.exchange(0.0f);
}

float SNBrimvaleBrickwall::getLevelOut() {
    return levelOut_.exchange(0.0f);
}

float SNBrimvaleBrickwall::getGainReduction() {
    // Asks the next beforeProcess to reset the algorithm's own gain reduction as well; emptying
    // only the meter here would leave the algorithm's value untouched.
    gainReductionRead_.store(true, std::memory_order_release);
    return gainReduction_.exchange(0.0f);
}

void SNBrimvaleBrickwall::beforeProcess() {
    if (requireClear()) SNEffectTemplate::clear();
    if (gainReductionRead_.exchange(false, std::memory_order_acquire)) setAlgorithmParamNow(kResetGainReduction, 1.0f);
}

void SNBrimvaleBrickwall::afterProcess() {
    // Reading the algorithm's peaks clears them; the meters here hold them until read.
    raise(levelIn_, algorithmParamNow(kLevelIn));
    raise(levelOut_, algorithmParamNow(kLevelOut));
    raise(gainReduction_, algorithmParamNow(kGainReduction));
}

void SNBrimvaleBrickwall::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    writeFloat(out, getThreshold());
    writeFloat(out, getRelease());
}

void SNBrimvaleBrickwall::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v = 0.0f;
    if (readFloat(in, v)) setThreshold(v);
    if (readFloat(in, v)) setRelease(v);
}

} // namespace tonaro
