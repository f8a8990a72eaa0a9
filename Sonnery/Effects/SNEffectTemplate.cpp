/*
 * Applies the dry and wet gains to a block in place and holds the settings that effects share.
 * Setters store values and flags in relaxed atomics; renderBuffer picks them up and runs a flagged
 * update or clear before it touches samples. realDry_ and realWet_ are the gains last reached, and
 * a difference from the stored gains makes one block glide to the new ones.
 */
#include "Sonnery/Effects/SNEffectTemplate.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"

namespace tonaro {

SNEffectTemplate::SNEffectTemplate() : sampleRate_(Sonnery::currentEngineSampleRate()) {}

SNEffectTemplate::~SNEffectTemplate() = default;

std::shared_ptr<SNEffectTemplate> SNEffectTemplate::newInstance() const {
    return std::make_shared<SNEffectTemplate>();
}

// The values are stored directly, so no overridden setter runs. rendered_ stays false in the copy,
// whose first block therefore takes its mix without a glide.
std::shared_ptr<SNEffectTemplate> SNEffectTemplate::copy() const {
    std::shared_ptr<SNEffectTemplate> c = newInstance();
    c->enabled_.store(enabled());
    c->preFader_.store(preFader());
    c->channels_.store(channels());
    c->sampleRate_.store(sampleRate());
    c->dry_.store(dry());
    c->wet_.store(wet());
    c->dryWet_.store(dryWet());
    c->realDry_ = realDry_;
    c->realWet_ = realWet_;
    c->requireUpdate_.store(true);
    c->requireClear_.store(true);
    return c;
}

uint32_t SNEffectTemplate::getId() const {
    return 0;
}

bool SNEffectTemplate::isSilent() {
    return true;
}

// An override has to clear the flag too, or the base renderBuffer calls update for every block.
void SNEffectTemplate::update() {
    setRequireUpdate(false);
}

void SNEffectTemplate::clear() {
    setRequireClear(false);
}

void SNEffectTemplate::setTempo(float) {}

void SNEffectTemplate::setBeat(double) {}

void SNEffectTemplate::renderBuffer(float** buffer, uint32_t length) {
    if (requireUpdate()) update();
    if (requireClear()) clear();
    holdMixSetBeforeFirstBlock();
    const float dry = this->dry();
    const float wet = this->wet();
    // A mix of 0 means dry 1 and wet 0, which leaves the samples as they are, but only once a
    // glide has finished.
    if (realDry_ == dry && realWet_ == wet && dryWet() == 0.0f) return;
    if (!buffer || length == 0) return;

    const bool ramp = realDry_ != dry || realWet_ != wet;
    const uint8_t count = channels();
    for (uint8_t c = 0; c < count; ++c) {
        float* samples = buffer[c];
        if (!samples) continue;
        if (ramp) {
            const float dryStep = (dry - realDry_) / float(length);
            const float wetStep = (wet - realWet_) / float(length);
            // Each channel starts from the same gains. A glide from 0 to 1 over 4 frames uses 0,
            // 0.25, 0.5 and 0.75; the target itself applies from the next block.
            float gDry = realDry_;
            float gWet = realWet_;
            for (uint32_t i = 0; i < length; ++i) {
                const float x = samples[i];
                samples[i] = x * gDry + x * gWet;
                gDry += dryStep;
                gWet += wetStep;
            }
        } else {
            for (uint32_t i = 0; i < length; ++i) {
                const float x = samples[i];
                samples[i] = x * realDry_ + x * realWet_;
            }
        }
    }
    if (ramp) {
        // Stored after the channel loop and as the exact targets, so that rounding in the steps
        // cannot start another glide.
        realDry_ = dry;
        realWet_ = wet;
    }
}

void SNEffectTemplate::setEnabled(bool enabled) {
    if (enabled == this->enabled()) return;
    setRequireClear(true);
    enabled_.store(enabled, std::memory_order_relaxed);
}

void SNEffectTemplate::setChannels(uint8_t channels) {
    channels_.store(channels == 0 ? 1 : (channels > 2 ? 2 : channels), std::memory_order_relaxed);
}

void SNEffectTemplate::setSampleRate(float sampleRate) {
    if (sampleRate == this->sampleRate()) return;
    sampleRate_.store(sampleRate, std::memory_order_relaxed);
    setRequireUpdate(true);
    setRequireClear(true);
}

void SNEffectTemplate::setDry(float dry) {
    dry = clampf(dry, 0.0f, 1.0f);
    dry_.store(dry, std::memory_order_relaxed);
    // Keeps the combined mix in step: dry 1 with wet 0.5 gives 0.25. Different pairs can share a
    // mix: both at 0.5 give 0.5, as do both at 1.
    dryWet_.store(0.5f - dry / 2.0f + wet() / 2.0f, std::memory_order_relaxed);
}

void SNEffectTemplate::setWet(float wet) {
    wet = clampf(wet, 0.0f, 1.0f);
    wet_.store(wet, std::memory_order_relaxed);
    dryWet_.store(0.5f - dry() / 2.0f + wet / 2.0f, std::memory_order_relaxed);
}

void SNEffectTemplate::setDryWet(float dryWet) {
    const float m = clampf(dryWet, 0.0f, 1.0f);
    dryWet_.store(m, std::memory_order_relaxed);
    // One gain stays at 1 while the other falls: 0.25 gives dry 1 and wet 0.5, 0.75 gives dry 0.5
    // and wet 1.
    dry_.store(m <= 0.5f ? 1.0f : 2.0f * (1.0f - m), std::memory_order_relaxed);
    wet_.store(m >= 0.5f ? 1.0f : 2.0f * m, std::memory_order_relaxed);
}

std::string SNEffectTemplate::presetName() const {
    std::lock_guard<std::mutex> guard(presetLock_);
    return presetName_;
}

void SNEffectTemplate::setPresetName(std::string name) {
    std::lock_guard<std::mutex> guard(presetLock_);
    presetName_ = std::move(name);
}

void SNEffectTemplate::getParams(std::ostream& out) const {
    writeFloat(out, dryWet());
}

void SNEffectTemplate::setParams(std::istream& in) {
    float value;
    if (readFloat(in, value)) setDryWet(value);
}

void SNEffectTemplate::writeFloat(std::ostream& out, float value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

bool SNEffectTemplate::readFloat(std::istream& in, float& value) {
    float v;
    // A non-finite value has used up its 4 bytes without putting the stream in a failed state, so
    // a later read goes on behind it.
    if (!in.read(reinterpret_cast<char*>(&v), sizeof v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

uint32_t SNEffectTemplate::getStreamLength(std::istream& stream) {
    stream.clear();
    stream.seekg(0, std::ios::beg);
    uint32_t count = 0;
    char chunk[256];
    // The last, partial read fails but still has a count: 600 bytes are taken as 256, 256 and 88,
    // and the next read gives 0.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0)
        count += uint32_t(stream.gcount());
    // Reading to the end set the fail bit, with which seekg would do nothing.
    stream.clear();
    stream.seekg(0, std::ios::beg);
    return count;
}

} // namespace tonaro
