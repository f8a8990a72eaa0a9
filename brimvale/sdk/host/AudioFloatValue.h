/*
 * Adds a stored display precision to AudioValue and exposes it through IFloatValue; the number is
 * kept as given and does not affect the value itself.
 */
#pragma once

#include "brimvale/base/Binding/IFloatValue.h"
#include "brimvale/sdk/host/AudioValue.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** An AudioValue with a display precision. */
class AudioFloatValue : public AudioValue, public Binding::IFloatValue {
    BRIMVALE_CLASS(AudioFloatValue, AudioValue)
public:
    static constexpr FUID kClassId{0x7B3BA755, 0x5D2CEE18, 0x7F777D25, 0x37A12FD2};

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(AudioValue)

    void setPrecision(int32_t precision) override { precision_ = precision; }
    int32_t getPrecision() override { return precision_; }

private:
    // Zero until setPrecision is called; no range is enforced.
    int32_t precision_ = 0;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
