#pragma once
// A MIDI channel on one or more ports ("1".."16", "A1".."D16"), optionally "omni".

#include "sonvar/core/ParameterTypeInt.h"

namespace Sonvar {

/** 0..16 ports - 1 (channel c of port p at 16 p + c - 1); with `omni` one more position at the
    top, shown "omni". */
class ParameterTypeMidiChannel final : public ParameterTypeInt {
    BRIMVALE_CLASS(ParameterTypeMidiChannel, ParameterTypeInt)
public:
    ParameterTypeMidiChannel(int32_t ports, bool omni);

    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** "omni" (any case, with omni), "3", or with more than one port "B3"; false for a port or
        channel outside the range. */
    bool fromString(const char16_t* text, double& normalized) const override;
    /** An integer-with-default value min..max. */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeMidiChannel(*this); }

private:
    bool hasOmni() const { return stepCount() % 16 == 0; }
};

} // namespace Sonvar
