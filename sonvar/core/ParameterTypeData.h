#pragma once
// A data-block parameter whose value is a new, empty T.

#include "sonvar/core/ParameterTypeNoText.h"

namespace Sonvar {

/** T: a binding value with the data-value interface (UDataValue<...>, RAMSaveDataValue ...). */
template <class T> class ParameterTypeData : public ParameterTypeNoText {
public:
    ParameterTypeData() : ParameterTypeNoText(u"", u"", 1) {}

    const char* className() const override { return "ParameterTypeData"; }
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return isSameName(name, "ParameterTypeData") || (askBase && ParameterTypeNoText::isTypeOf(name, true));
    }

    Brimvale::Binding::Value* createValue() override { return new T(); }
    int32_t getValueKind() const override { return kKindData; }
    ParameterType* clone() const override { return new ParameterTypeData(*this); }
};

} // namespace Sonvar
