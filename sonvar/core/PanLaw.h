#pragma once
// Left and right gains of a pan position by one of six laws.

#include <cstdint>

namespace Sonvar {

/** A plain value; gains are recomputed only when the pan or the law changes. */
class PanLaw {
public:
    enum Law : int32_t {
        kBalance = 0,
        kConstantPower = 1,
        kLinear = 2,
        kConstantPowerPlus3dB = 3,
        kCosine = 4,
        kUnity = 5,
    };

    PanLaw() { recompute(); }

    /** A law outside 0..5 is stored and leaves the gains as they were. */
    void setLaw(int32_t law);
    /** -1 left .. 1 right. */
    void setPan(float pan);
    /** Channel 0 left, 1 right; 1 for every further channel. */
    float gain(int32_t channel) const {
        if (channel == 0) return gainLeft_;
        return channel == 1 ? gainRight_ : 1.0f;
    }
    int32_t law() const { return law_; }
    float pan() const { return pan_; }

private:
    void recompute();

    float gainLeft_ = 1.0f;
    float gainRight_ = 1.0f;
    float pan_ = 0.0f;
    int32_t law_ = kConstantPower;
};

} // namespace Sonvar
