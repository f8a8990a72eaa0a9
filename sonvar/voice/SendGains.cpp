/*
 * Turns send parameters into linear gains and switches for the user.
 */
#include "sonvar/voice/SendGains.h"

#include <cmath>

#include "sonvar/core/ParameterType.h"

namespace Sonvar {

void SendGains::setParameter(int32_t id, double normalized) {
    if (user_ == nullptr || id <= 0) return;
    if (id > 100) {
        user_->setUseSlotGain(id - 101, normalized >= 0.5);
        return;
    }
    // Without a type, 0.5 gives -48 dB, a gain of about 0.004; -96 dB becomes exact silence.
    const double db = dbType_ != nullptr ? dbType_->toPlain(normalized) : kSilentDb + normalized * -kSilentDb;
    user_->setGain(id - 1, db <= kSilentDb ? 0.0f : float(std::pow(10.0, db / 20.0)));
}

} // namespace Sonvar
