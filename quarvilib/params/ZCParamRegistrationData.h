#pragma once
// A control's registration of one parameter.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

/** Binds one control to one parameter of the algorithm by its index (-1: none). A placeholder
    names a parameter array instead and is bound to one of its parameters later. */
class ZCParamRegistrationData {
public:
    ZCParamRegistrationData() = default;
    explicit ZCParamRegistrationData(int32_t paramIndex) : fParamIndex(paramIndex) {}
    virtual ~ZCParamRegistrationData() = default;

    int32_t GetParamIndex() const { return fParamIndex; }
    void SetParamIndex(int32_t paramIndex) { fParamIndex = paramIndex; }

    // Parameter arrays and the images a registration shows.

    /** A placeholder for the array of that name, bound later. */
    static ZCParamRegistrationData ForParamArray(const char* arrayName) {
        ZCParamRegistrationData registration;
        registration.fParamArrayName = arrayName;
        registration.fIsParamArrayRegData = true;
        return registration;
    }
    const ZCFixedString<127>& GetParamArrayName() const { return fParamArrayName; }
    bool IsParamArrayRegData() const { return fIsParamArrayRegData; }
    /** Turns a bound placeholder into an ordinary registration (it keeps its array name). */
    void RemoveParamArrayRegData() { fIsParamArrayRegData = false; }
    /** The step between the images' resource IDs of neighbouring array instances (0: none). */
    int32_t GetImageIDStep() const { return fImageIDStep; }
    void SetImageIDStep(int32_t step) { fImageIDStep = step; }
    std::vector<int16_t>& ImageResIDs() { return fImageResIDs; }
    const std::vector<int16_t>& ImageResIDs() const { return fImageResIDs; }

private:
    int32_t fParamIndex = -1;
    ZCFixedString<127> fParamArrayName;
    bool fIsParamArrayRegData = false;
    int32_t fImageIDStep = 0;
    std::vector<int16_t> fImageResIDs;
};

} // namespace qrQuarviV12_6_0_140
