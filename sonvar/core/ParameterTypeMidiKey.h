#pragma once
// A MIDI key or "Off": -1..127, shown as note names.

#include "sonvar/core/ParameterTypeInt.h"

namespace Sonvar {

class ParameterTypeMidiKey final : public ParameterTypeInt {
    BRIMVALE_CLASS(ParameterTypeMidiKey, ParameterTypeInt)
public:
    ParameterTypeMidiKey();

    /** "Off" below 0, else the note name and the octave in two places ("C  3", "C#-2"). */
    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** "Off" or "-1" in any case is -1; else a note text; false outside -1..127. */
    bool fromString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypeMidiKey(*this); }
};

} // namespace Sonvar
