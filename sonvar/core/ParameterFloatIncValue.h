#pragma once
// A float parameter value that steps by equal amounts of its plain value.

#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

/** Decrement and increment move the plain value (the type's toPlain) by the binding value's step
    size, so an exponential or sinh parameter moves by equal amounts of Hz, ms ... */
template <class Base> class ParameterFloatIncValue : public ParameterValue<Base> {
public:
    using ParameterValue<Base>::ParameterValue;
    ParameterFloatIncValue(const ParameterFloatIncValue&) = default;
    Brimvale::CmObject* clone() const override { return new ParameterFloatIncValue(*this); }

    void decrement() override { stepPlain(-1); }
    void increment() override { stepPlain(1); }

private:
    void stepPlain(int32_t direction) {
        ParameterType* type = this->parameterType();
        if (type == nullptr) return;
        const double step = double(this->getStepSize());
        const double plain = type->toPlain(double(this->getNormalized()));
        this->setNormalized(float(type->toNormalized(plain + direction * step)));
        this->notifyChanged();
    }
};

} // namespace Sonvar
