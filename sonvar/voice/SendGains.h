#pragma once
// The zone's four send levels and their slot-gain switches.

#include <cstdint>

#include "sonvar/core/Component.h"

namespace Sonvar {

class ParameterType;

/** The zone side of the send gains. */
class ISendGainsComponentUser {
public:
    virtual void setGain(int32_t send, float gain) = 0;
    virtual void setUseSlotGain(int32_t send, bool on) = 0;

protected:
    ~ISendGainsComponentUser() = default;
};

/** Forwards the four send levels (ids 1..4, dB through `dbType`) and their slot-gain switches
    (101..104) to its user; nothing without one. */
class SendGains : public Component<SendGains> {
public:
    static constexpr double kSilentDb = -96.0;

    explicit SendGains(const ParameterType* dbType = nullptr) : dbType_(dbType) {}
    void setParameter(int32_t id, double normalized) override;
    void setUser(ISendGainsComponentUser* user) { user_ = user; }

private:
    const ParameterType* dbType_;
    ISendGainsComponentUser* user_ = nullptr;
};

} // namespace Sonvar
