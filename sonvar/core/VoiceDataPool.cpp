#include "sonvar/core/VoiceDataPool.h"

#include <cmath>

namespace Sonvar {

void VoiceResourceLimiter::setMaxCpu(double fraction) {
    maxLoad_ = fraction;
    floorLoad_ = std::pow(fraction, 0.7);
}

int32_t VoiceResourceLimiter::limitVoices(int32_t /*processMode*/, double /*load*/) {
    return pool_.activeVoices() > pool_.maxVoices() ? pool_.activeVoices() - pool_.maxVoices() : 0;
}

} // namespace Sonvar
