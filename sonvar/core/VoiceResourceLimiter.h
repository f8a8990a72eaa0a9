#pragma once
// Stops voices beyond the pool's capacity, and in real-time mode enough to bring the load under
// the CPU ceiling.

#include <cstdint>

#include "brimvale/base/FObject.h"

namespace Sonvar {

class VoiceDataPool;

class VoiceResourceLimiter final : public Brimvale::FObject {
    BRIMVALE_CLASS(VoiceResourceLimiter, FObject)
public:
    static constexpr float kMaxEscalation = 64.0f;
    static constexpr float kEscalationGrowth = 1.3f;

    /** Holds `pool`. */
    explicit VoiceResourceLimiter(VoiceDataPool& pool);

    /** maxLoad = `load` (fraction of real time), floorLoad = load^0.7. */
    void setMaxLoad(double load);
    double maxLoad() const { return maxLoad_; }
    float floorLoad() const { return floorLoad_; }
    float escalation() const { return escalation_; }

    /** Audio thread, once per block. Hard-stops voices above the pool's capacity and, when `mode`
        is real time (0) and `load` exceeds maxLoad below 1.0, some more; answers how many of them
        were audible. */
    int32_t limitVoices(int32_t mode, double load);

    /** Fade time of a hard stop, ms. */
    double hardStealMs = 10.0;

protected:
    ~VoiceResourceLimiter() override;

private:
    /** The voice count the load allows; `inUse` without overload. */
    int32_t loadTarget(int32_t mode, double load, int32_t inUse);

    VoiceDataPool& pool_;
    float escalation_ = 1.0f;
    float floorLoad_;
    double maxLoad_ = 0.9;
};

} // namespace Sonvar
