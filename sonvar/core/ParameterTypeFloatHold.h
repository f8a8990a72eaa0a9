#pragma once
// A float parameter whose value tells its owner only when an edit ends.

#include "sonvar/core/ParameterTypeFloat.h"

namespace Sonvar {

class ParameterTypeFloatHold final : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypeFloatHold, ParameterTypeFloat)
public:
    using ParameterTypeFloat::ParameterTypeFloat;

    /** A hold value (notify on end of edit, quiet while editing). */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeFloatHold(*this); }
};

} // namespace Sonvar
