#pragma once
// The curve through which a transformed float value maps its normalized position.

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Binding {

/** Implemented by the users of FloatTransformValue (logarithmic and other curves). */
class IValueTransformer : public FUnknown {
public:
    static constexpr FUID iid{0x6A1C03E5, 0x2B7D4F90, 0x8E61A4C2, 0x57D0B913};

    virtual float toNormalized(float plain) = 0;
    virtual float toPlain(float normalized) = 0;

protected:
    ~IValueTransformer() = default;
};

} // namespace Brimvale::Binding
