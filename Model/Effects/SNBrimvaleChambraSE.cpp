/*
 * Runs a stereo reverb module and keeps its six parameter values in an atomic cache, so that
 * setters never touch the module's parameters directly. A setter stores the value and raises one
 * bit in a shared mask; the next rendered block takes the mask and sends the flagged values by
 * title before it processes audio in place. The dry and wet setters feed the mix parameter through
 * the same path. After processing, the block's output peak drives a frame counter from which
 * isSilent judges whether the tail has died away.
 */
#include "Model/Effects/SNBrimvaleChambraSE.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace tonaro {

namespace {

constexpr std::array<const char*, SNBrimvaleChambraSE::kParamCount> kTitles = {
    "PreDelay", "Time", "Diffusion", "Low Amount", "High Amount", "Mix"};
// The constructor sends none of these, so they must equal what a newly created effect starts with.
constexpr std::array<float, SNBrimvaleChambraSE::kParamCount> kDefaults = {0.316228f, 0.434588f, 0.5f,
                                                                           0.624196f, 0.0f,      0.4f};
constexpr float kInitialDryWet = 0.4f;
constexpr float kSilentPeakSquared = 1e-10f;

bool valid(int index) {
    return index >= 0 && uint32_t(index) < SNBrimvaleChambraSE::kParamCount;
}

} // namespace

SNBrimvaleChambraSE::SNBrimvaleChambraSE() {
    setChannels(2);
    // Created while the cache still matches the defaults: nothing is flagged to send.
    fx_.create(sampleRate(), kInitialMaxSamplesPerBlock);
    for (uint32_t i = 0; i < kParamCount; ++i) params_[i].store(kDefaults[i], std::memory_order_relaxed);
    // The base version is called by name because the override would go through setParam and flag
    // the mix.
    SNEffectTemplate::setDryWet(kInitialDryWet);
    paramsChanged_.store(0, std::memory_order_relaxed);
}

SNBrimvaleChambraSE::~SNBrimvaleChambraSE() {
    SNEffectTemplate::setEnabled(false);
}

void SNBrimvaleChambraSE::setParam(int index, float value) {
    if (!valid(index) || params_[size_t(index)].load(std::memory_order_relaxed) == value) return;
    // The value is stored before its bit is raised with release order; the renderer's acquire
    // exchange then sees the new value whenever it sees the bit.
    params_[size_t(index)].store(value, std::memory_order_relaxed);
    paramsChanged_.fetch_or(1u << uint32_t(index), std::memory_order_release);
}

float SNBrimvaleChambraSE::getParam(int index) const {
    return valid(index) ? params_[size_t(index)].load(std::memory_order_relaxed) : 0.0f;
}

float SNBrimvaleChambraSE::getParamDefault(int index) {
    return valid(index) ? kDefaults[size_t(index)] : 0.0f;
}

const char* SNBrimvaleChambraSE::getParamIdString(int index) {
    return valid(index) ? kTitles[size_t(index)] : nullptr;
}

std::string SNBrimvaleChambraSE::getStringForParam(int index, float value, bool /*withUnit*/) {
    const char* title = getParamIdString(index);
    return title ? fx_.valueText(title, value) : std::string();
}

void SNBrimvaleChambraSE::setDry(float dry) {
    SNEffectTemplate::setDry(dry);
    setParam(int(kMix), dryWet());
}

void SNBrimvaleChambraSE::setWet(float wet) {
    SNEffectTemplate::setWet(wet);
    setParam(int(kMix), dryWet());
}

void SNBrimvaleChambraSE::setDryWet(float dryWet) {
    SNEffectTemplate::setDryWet(dryWet);
    setParam(int(kMix), dryWet);
}

void SNBrimvaleChambraSE::setEnabled(bool enabled) {
    if (enabled != this->enabled()) SNEffectTemplate::setEnabled(enabled);
    setRequireClear(false);
}

bool SNBrimvaleChambraSE::isSilent() {
    if (!enabled() || wet() == 0.0f) return true;
    // At 44100 Hz with blocks of 512, 86 silent blocks give 44032 frames and are not enough; the
    // 87th gives 44544 and the effect counts as silent.
    return float(silentFrameCount_.load(std::memory_order_relaxed)) > sampleRate();
}

void SNBrimvaleChambraSE::setSampleRate(float sampleRate) {
    if (sampleRate == this->sampleRate()) return;
    SNEffectTemplate::setSampleRate(sampleRate);
    fx_.setSampleRate(sampleRate);
}

void SNBrimvaleChambraSE::setMaxSamplesPerBlock(uint32_t frames) {
    if (frames == 0 || frames == maxSamplesPerBlock_.load(std::memory_order_relaxed)) return;
    maxSamplesPerBlock_.store(frames, std::memory_order_relaxed);
    fx_.setMaxSamplesPerBlock(frames);
}

uint32_t SNBrimvaleChambraSE::getLatency() {
    return fx_.latency();
}

void SNBrimvaleChambraSE::restartEffect() {
    fx_.destroy();
    if (!fx_.create(sampleRate(), maxSamplesPerBlock_.load(std::memory_order_relaxed))) return;
    silentFrameCount_.store(0, std::memory_order_relaxed);
    // Sets bits 0 to 5 (63). This follows the creation because a block rendered while no effect
    // exists lowers all flags, and the new effect would then miss the cached values.
    paramsChanged_.fetch_or((1u << kParamCount) - 1, std::memory_order_release); // as a load sends them
}

void SNBrimvaleChambraSE::sendChangedParams(SNBrimvaleModule::RenderScope& scope) {
    // Flags are taken before the values are read: a value set meanwhile is sent next block.
    uint32_t changed = paramsChanged_.exchange(0, std::memory_order_acquire);
    // The mask shifts right as i counts up, so the loop ends after the highest flagged parameter:
    // a mask of 33 sends only entries 0 and 5, "PreDelay" and "Mix".
    for (uint32_t i = 0; changed != 0; ++i, changed >>= 1)
        if (changed & 1u) scope.setByTitle(kTitles[i], params_[i].load(std::memory_order_relaxed));
}

void SNBrimvaleChambraSE::renderBuffer(float** buffer, uint32_t length) {
    if (!buffer || !buffer[0]) return;
    SNBrimvaleModule::RenderScope scope(fx_);
    if (scope.active()) {
        sendChangedParams(scope);
        const int32_t count = channels() > 1 && buffer[1] ? 2 : 1;
        const uint32_t slice = std::max<uint32_t>(maxSamplesPerBlock_.load(std::memory_order_relaxed), 1);
        // With 1024 prepared frames, a block of 2500 goes through as 1024, 1024 and 452. The lower
        // bound of 1 on slice keeps this loop advancing.
        for (uint32_t done = 0; done < length; done += slice) {
            float* at[2] = {buffer[0] + done, count > 1 ? buffer[1] + done : nullptr};
            scope.process(at, count, std::min(slice, length - done));
        }
    } else if (!scope.busy()) {
        // While the scope is busy the flags stay raised instead, so the values go out in a later
        // block.
        paramsChanged_.store(0, std::memory_order_relaxed); // no effect: values stay in the cache
    }
    // Silence: the absolute peak of the first channel.
    float peak = 0.0f;
    for (uint32_t i = 0; i < length; ++i) peak = std::max(peak, std::fabs(buffer[0][i]));
    // Comparing squares puts the limit at an amplitude of 0.00001. One louder block restarts the
    // count from zero.
    if (peak * peak < kSilentPeakSquared) silentFrameCount_.fetch_add(length, std::memory_order_relaxed);
    else silentFrameCount_.store(0, std::memory_order_relaxed);
}

void SNBrimvaleChambraSE::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (uint32_t i = 0; i < kParamCount; ++i) writeFloat(out, params_[i].load(std::memory_order_relaxed));
}

void SNBrimvaleChambraSE::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in); // the mix, through setDryWet: parameter 5 first
    float v = 0.0f;
    // A value that cannot be read leaves its parameter as it was. Values read are flagged even
    // when unchanged, unlike in setParam.
    for (uint32_t i = 0; i < kParamCount; ++i)
        if (readFloat(in, v)) {
            params_[i].store(v, std::memory_order_relaxed);
            paramsChanged_.fetch_or(1u << i, std::memory_order_release);
        }
}

} // namespace tonaro
