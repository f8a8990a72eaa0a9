#pragma once
// The synth zone's ring modulator settings, its send gains and its SNA bypass.

#include <cstdint>

#include "sonvar/core/Component.h"

namespace Sonvar {

class ParameterType;

/** Which oscillators the voice multiplies, and how much of the product it mixes in. */
class RingModulator final : public Component<RingModulator> {
public:
    void setParameter(int32_t id, double normalized) override;

    float level = 0.0f;
    int32_t sourceCount = 2;
    bool useOsc1 = true;
    bool useOsc2 = true;
    bool useOsc3 = false;
    bool useSub = false;
    bool on = false;
};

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
class SendGains final : public Component<SendGains> {
public:
    static constexpr double kSilentDb = -96.0;

    explicit SendGains(const ParameterType* dbType = nullptr) : dbType_(dbType) {}
    void setParameter(int32_t id, double normalized) override;
    void setUser(ISendGainsComponentUser* user) { user_ = user; }

private:
    const ParameterType* dbType_;
    ISendGainsComponentUser* user_ = nullptr;
};

/** The "Bypass SNA" switch (id 9); the name texts stay with the parameter system. */
class SNAControlComponent final : public Component<SNAControlComponent> {
public:
    static constexpr int32_t kBypassId = 9;
    void setParameter(int32_t id, double normalized) override {
        if (id == kBypassId) bypass = normalized >= 0.5;
    }

    bool bypass = false;
};

} // namespace Sonvar
