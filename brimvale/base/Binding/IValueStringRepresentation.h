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

/** Takes the converter a value's text goes through. */
class IStringRepresentationTarget : public FUnknown {
public:
    static constexpr FUID iid{0x12DEC1ED, 0x2E634D77, 0x976DD55B, 0x472A38FF};

    /** Retains the new converter, releases the old one; sends a value change. */
    virtual void setStringRepresentation(IValueStringRepresentation* representation) = 0;
    virtual IValueStringRepresentation* getStringRepresentation() = 0;

protected:
    ~IStringRepresentationTarget() = default;
};

} // namespace Binding
} // namespace Brimvale
