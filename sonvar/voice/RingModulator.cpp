#include "sonvar/voice/RingModulator.h"

#include <cmath>

#include "sonvar/core/ParameterType.h"

namespace Sonvar {

void RingModulator::setParameter(int32_t id, double normalized) {
    switch (id) {
    case 1: on = normalized >= 0.5; return;
    case 2:
        useOsc1 = normalized < 0.5;
        useSub = normalized >= 0.5;
        break;
    case 3:
        useOsc2 = normalized < 0.5;
        useOsc3 = normalized >= 0.5;
        break;
    case 10: level = float(normalized); return;
    default: return;
    }
    sourceCount = int32_t(useOsc1) + int32_t(useOsc2) + int32_t(useOsc3) + int32_t(useSub);
}

void SendGains::setParameter(int32_t id, double normalized) {
    if (user_ == nullptr || id <= 0) return;
    if (id > 100) {
        user_->setUseSlotGain(id - 101, normalized >= 0.5);
        return;
    }
    const double db = dbType_ != nullptr ? dbType_->toPlain(normalized) : kSilentDb + normalized * -kSilentDb;
    user_->setGain(id - 1, db <= kSilentDb ? 0.0f : float(std::pow(10.0, db / 20.0)));
}

} // namespace Sonvar
