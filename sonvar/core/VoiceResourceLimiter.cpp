/*
 * Stops voices when more are in use than the pool's capacity or the CPU load allows. limitVoices()
 * gets its count from loadTarget(), whose escalation_ carries over from block to block: a lasting
 * overload removes voices at a growing rate, and a block without overload starts it again from
 * zero.
 */
#include "sonvar/core/VoiceResourceLimiter.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/Voice.h"
#include "sonvar/core/VoiceDataPool.h"

namespace Sonvar {

namespace {

constexpr float kAudibleAmplitude = 0.0001f;
constexpr int32_t kLimiterRealtimeMode = 0;

} // namespace

// The literal repeats the default of maxLoad_, which is declared after floorLoad_ and so is not
// yet set at this point.
VoiceResourceLimiter::VoiceResourceLimiter(VoiceDataPool& pool) : pool_(pool), floorLoad_(float(std::pow(0.9, 0.7))) {
    pool_.retain();
}

VoiceResourceLimiter::~VoiceResourceLimiter() {
    pool_.release();
}

void VoiceResourceLimiter::setMaxLoad(double load) {
    maxLoad_ = load;
    floorLoad_ = float(std::pow(load, 0.7));
}

int32_t VoiceResourceLimiter::loadTarget(int32_t mode, double load, int32_t inUse) {
    if (inUse < 1 || load <= maxLoad_ || mode != kLimiterRealtimeMode || maxLoad_ >= 1.0) {
        escalation_ = 0.0f;
        return inUse;
    }
    // Voices to drop, from the mean load per voice: load 1.2, ceiling 0.9 and 60 voices give 0.3 /
    // 0.02 * 0.9 + 2 = 15.5, cut to 15.
    const int32_t excess = int32_t((load - maxLoad_) / (load / inUse) * 0.9 + 2.0);
    const int32_t floorVoices = int32_t(floorLoad_ * 8.0f);
    if (excess < 1 || inUse <= floorVoices) return inUse;
    // After a reset the first overloaded block drops nothing; later blocks are capped at 1, 1.3,
    // 1.69, 2.197 and so on, cut to whole voices.
    const int32_t target = std::max(floorVoices, inUse - std::min(excess, int32_t(escalation_)));
    escalation_ = escalation_ == 0.0f ? 1.0f : std::min(escalation_ * kEscalationGrowth, kMaxEscalation);
    return target;
}

int32_t VoiceResourceLimiter::limitVoices(int32_t mode, double load) {
    int32_t inUse = pool_.getVoicesInUse();
    const int32_t target = std::min(loadTarget(mode, load, inUse), pool_.getCapacity());
    // Fading voices are already on their way out: 70 in use, 4 fading and a target of 64 need two
    // stops, not six.
    if (inUse > target) inUse -= pool_.countFadingVoices();
    int32_t audible = 0;
    while (inUse > target) {
        Voice* voice = pool_.stealVoice();
        if (voice == nullptr) break;
        if (voice->getAmplitude() > kAudibleAmplitude) ++audible;
        voice->stop(Voice::kHardStopFlag);
        --inUse;
    }
    return audible;
}

} // namespace Sonvar
