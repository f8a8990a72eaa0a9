#pragma once

#include "brimvale/effects/beatloom/Beatloom.h"
#include "brimvale/sdk/kmx/Parameter.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** A parameter of the loop-mashing component. Reading a value text: the app build reads a
    number ("," taken as ".") from the first position one can be read at and answers whether it
    read one; the factory build reads the number at the start, 0 when there is none, and always
    succeeds. */
class BeatloomParameter : public Kmx::Parameter {
public:
    using Kmx::Parameter::Parameter;

    bool parseValue(const char16_t* text, Kmx::ParamValue& valueNormalized) override;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
