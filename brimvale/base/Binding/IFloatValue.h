#pragma once
// The precision interface of a float Binding value.

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Binding {

class IFloatValue : public FUnknown {
public:
    static constexpr FUID iid{0x5FAA79E6, 0x1AD74E60, 0x83C7F1E3, 0x8AEB62CA};

    /** Decimals of the text form; negative selects the automatic form. */
    virtual void setPrecision(int32_t precision) = 0;
    virtual int32_t getPrecision() = 0;

protected:
    ~IFloatValue() = default;
};

} // namespace Brimvale::Binding
