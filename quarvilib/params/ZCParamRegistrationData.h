#pragma once
// A control's registration of one parameter.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** Binds one control to one parameter of the algorithm by its index (-1: none). */
class ZCParamRegistrationData {
public:
    ZCParamRegistrationData() = default;
    explicit ZCParamRegistrationData(int32_t paramIndex) : fParamIndex(paramIndex) {}
    virtual ~ZCParamRegistrationData() = default;

    int32_t GetParamIndex() const { return fParamIndex; }
    void SetParamIndex(int32_t paramIndex) { fParamIndex = paramIndex; }

private:
    int32_t fParamIndex = -1;
};

} // namespace qrQuarviV12_6_0_140
