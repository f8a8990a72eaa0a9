#pragma once
// An integer Binding value with a default.

#include "brimvale/base/Binding/IntValue.h"

namespace Brimvale::Binding {

class IntDefValue : public IntValue {
    BRIMVALE_BINDING_CLASS(IntDefValue, IntValue)
public:
    /** The nameless record: range 0..1, value 0, default 0 and flag 15. */
    static MetaClass classIdRecord;

    IntDefValue() : IntDefValue(0, 1, 0) {}
    IntDefValue(int32_t start, int32_t max, int32_t defaultValue) : IntValue(start, max), default_(defaultValue) {}
    IntDefValue(const IntDefValue&) = default;
    CmObject* clone() const override { return new IntDefValue(*this); }

    bool getIntDefault(int32_t* out) override;
    bool setIntDefault(int32_t value) override;

private:
    int32_t default_;
};

} // namespace Brimvale::Binding
