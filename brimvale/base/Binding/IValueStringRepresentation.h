#pragma once
// The converter of a value to and from text.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

class IStringResult;

namespace Binding {

class IValue2;

/** Implemented by controllers that show values in their own text form. */
class IValueStringRepresentation : public FUnknown {
public:
    /** 0 when the text was produced into `out`. */
    virtual tresult valueToString(IValue2* value, IStringResult* out) = 0;
    /** 0 when the value was set from the text. */
    virtual tresult valueFromString(IValue2* value, const char16_t* text) = 0;

protected:
    ~IValueStringRepresentation() = default;
};

} // namespace Binding
} // namespace Brimvale
