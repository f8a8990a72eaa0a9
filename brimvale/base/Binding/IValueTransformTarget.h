#pragma once
// The interface of a value that takes a transformer.

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Binding {

class IValueTransformer;

class IValueTransformTarget : public FUnknown {
public:
    static constexpr FUID iid{0xACA107D0, 0xC45E49F8, 0xA7D3B51B, 0xAB303194};

    virtual IValueTransformer* getTransformer() = 0;
    /** Retains the new transformer and takes its range. */
    virtual void setTransformer(IValueTransformer* transformer) = 0;

protected:
    ~IValueTransformTarget() = default;
};

} // namespace Brimvale::Binding
