#pragma once
// An integer parameter value that steps by the type's increment.

#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

/** Decrement and increment move the integer value by `increment` (clamped and signalled by the
    binding value). */
template <class Base> class ParameterIncValue : public ParameterValue<Base> {
public:
    template <class... Args>
    ParameterIncValue(ParameterType* type, int32_t increment, Args&&... args)
        : ParameterValue<Base>(type, std::forward<Args>(args)...), increment_(increment) {}
    ParameterIncValue(const ParameterIncValue&) = default;
    Brimvale::CmObject* clone() const override { return new ParameterIncValue(*this); }

    int32_t increment() const { return increment_; }
    void setIncrement(int32_t increment) { increment_ = increment; }

    void decrement() override { this->setIntValueAndNotify(this->getIntValue() - increment_); }
    void increment() override { this->setIntValueAndNotify(this->getIntValue() + increment_); }

private:
    int32_t increment_;
};

} // namespace Sonvar
