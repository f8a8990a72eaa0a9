#pragma once
// A float parameter value that holds back its change signals while it is being edited.

#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

/** While the binding value's edit flag (0x400) is set the owner is not told of changes; the end
    of the edit tells it (the type sets the notify-on-end-edit flag). */
template <class Base> class ParameterHoldValue : public ParameterValue<Base> {
public:
    using ParameterValue<Base>::ParameterValue;
    ParameterHoldValue(const ParameterHoldValue&) = default;
    Brimvale::CmObject* clone() const override { return new ParameterHoldValue(*this); }

    void notifyChanged() override {
        if ((this->flags() & Brimvale::Binding::Value::kEditing) != 0) return;
        ParameterValue<Base>::notifyChanged();
    }
};

} // namespace Sonvar
