#pragma once
// The interface of a value that takes a text converter.

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Binding {

class IValueStringRepresentation;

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

} // namespace Brimvale::Binding
