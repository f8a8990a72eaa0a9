#pragma once
// The curve through which a transformed float value maps its normalized position.

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Binding {

/** Implemented by the users of FloatTransformValue (logarithmic and other curves). */
class IValueTransformer : public FUnknown {
public:
    virtual float toNormalized(float plain) = 0;
    virtual float toPlain(float normalized) = 0;

protected:
    ~IValueTransformer() = default;
};

} // namespace Brimvale::Binding
