/*
 * Ties RAMSaveDataValue to the generic data parameter type and gives it a class name, by which it
 * can be recognised and cloned.
 */
#pragma once
// The "RAM save data" parameter's type.

#include "sonvar/core/ParameterTypeData.h"
#include "sonvar/assignments/RAMSaveDataValue.h"

namespace Sonvar {

class ParameterTypeRAMSaveData final : public ParameterTypeData<RAMSaveDataValue> {
public:
    const char* className() const override { return "ParameterTypeRAMSaveData"; }
    // The literal must match className; with askBase false the base names are not tried.
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return isSameName(name, "ParameterTypeRAMSaveData") ||
               (askBase && ParameterTypeData<RAMSaveDataValue>::isTypeOf(name, true));
    }
    ParameterType* clone() const override { return new ParameterTypeRAMSaveData(*this); }
};

} // namespace Sonvar
