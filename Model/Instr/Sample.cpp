/*
 * Holds one sample's sound, start offset, gain and id, and repairs the sustain loop stored in the
 * sound. The sound sits in an atomic shared pointer; code that works on it loads it once into a
 * local, which keeps it alive while another thread swaps the held one. Loop points are in frames
 * but the fade is in seconds, so it is multiplied by the sample rate before the two are compared.
 */
#include "Model/Instr/Sample.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "Model/Project/FormatText.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Uuid.h"

namespace tonaro {

namespace {

constexpr float kOffsetShareOfLength = 0.99f;
constexpr float kFallBackLoopTrigger = 0.6666667f;

// Fallback when the kernel gives no randomness: a process-wide counter keeps ids apart.
std::string counterID() {
    static std::atomic<uint64_t> next{1};
    return formatText("sample-%llu", (unsigned long long)next.fetch_add(1));
}

} // namespace

Sample::Sample() : sampleID_(createID()) {}

Sample::~Sample() = default;

std::string Sample::createID() {
    uint8_t bytes[16];
    if (!platform::generateUuid(bytes)) return counterID();
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 group the digits as 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", unsigned(bytes[i]));
        text += hex;
    }
    return text;
}

void Sample::setSound(std::shared_ptr<SNSound> sound) {
    if (sound == sound_.load()) return;
    // Switched off before the store, so that a thread loading the pointer finds the sound already
    // configured.
    if (sound) sound->setAutoReadWriteTempo(false);
    sound_.store(std::move(sound));
}

void Sample::createSound() {
    auto sound = std::make_shared<SNSound>();
    sound->setSaveWaveformCacheToFile(true);
    sound->setAutoReadWriteTempo(false);
    sound_.store(std::move(sound));
}

void Sample::setOffset(float seconds) {
    offset_ = std::max(seconds, 0.0f);
    const std::shared_ptr<SNSound> sound = sound_.load();
    // Without frames there is no end to test against. With a 2 s sound, a request of 3 s becomes
    // 1.98 s.
    if (sound && sound->bufferLength() != 0) {
        const float length = sound->getLengthSec();
        if (offset_ > length) offset_ = kOffsetShareOfLength * length;
    }
}

void Sample::setGain(float gain) {
    gain_ = std::max(gain, 0.0f);
}

void Sample::createFallBackLoop() {
    const std::shared_ptr<SNSound> sound = sound_.load();
    if (!sound) return;
    SNSound& s = *sound;
    const uint64_t frames = s.bufferLength();
    // The stored loop is kept when its closing fade, which starts at the in trigger, ends within
    // the sound.
    if (double(s.sustainInTrigger()) + double(s.sustainFadeDuration()) * s.sampleRate() <= double(frames))
        return;
    // With 90,000 frames the loop starts at 30,000, the triggers lie at about 60,000 and the fade
    // takes 15,000, so it ends near 75,000.
    s.setSustainInPoint(frames / 3);
    s.setSustainFadeDuration(s.getLengthSec() / 6);
    const auto trigger = uint64_t(float(frames) * kFallBackLoopTrigger);
    s.setSustainOutTrigger(trigger);
    s.setSustainInTrigger(trigger);
}

void Sample::checkLoop() {
    const std::shared_ptr<SNSound> sound = sound_.load();
    if (!sound) return;
    SNSound& s = *sound;
    const double rate = s.sampleRate();
    const double inPoint = double(s.sustainInPoint());
    const double inTrigger = double(s.sustainInTrigger());
    const double fade = s.sustainFadeDuration();
    if (rate <= 0 || inPoint + fade * rate < inTrigger) return;
    // At rate 1000, in point 1000, trigger 1500 and fade 0.75 s, the fade becomes 0.5 s and the
    // triggers move by 250 to 1750. The fade still ends at frame 2250.
    const double newFade = std::max(inTrigger - inPoint, 0.0) / rate;
    const auto shift = int64_t(std::trunc((fade - newFade) * rate));
    s.setSustainFadeDuration(float(newFade));
    s.setSustainInTrigger(uint64_t(int64_t(s.sustainInTrigger()) + shift));
    s.setSustainOutTrigger(uint64_t(int64_t(s.sustainOutTrigger()) + shift));
}

int Sample::compare(const Sample& other) const {
    if (baseKey_ < other.baseKey_) return -1;
    return baseKey_ > other.baseKey_ ? 1 : 0;
}

std::string Sample::description() const {
    const std::shared_ptr<SNSound> sound = sound_.load();
    const std::string wavName = sound ? sound->wavName() : std::string("(null)");
    return formatText("<Sample | sound.wavName=%s | name=%s | baseKey=%u | keyRange=%lu-%lu", wavName.c_str(),
                      name_.c_str(), unsigned(baseKey_), (unsigned long)keyRange_.location,
                      (unsigned long)(keyRange_.location + keyRange_.length - 1));
}

} // namespace tonaro
