#pragma once
// The "Voice Group Table" parameter's type.

#include "sonvar/core/ParameterTypeData.h"
#include "sonvar/core/VoiceGroupsDataValue.h"

namespace Sonvar {

/** No text either way; its values are new VoiceGroupsDataValues. */
class ParameterTypeVoiceGroupsData final : public ParameterTypeData<VoiceGroupsDataValue> {
public:
    const char* className() const override { return "ParameterTypeVoiceGroupsData"; }
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return isSameName(name, "ParameterTypeVoiceGroupsData") ||
               (askBase && ParameterTypeData<VoiceGroupsDataValue>::isTypeOf(name, true));
    }
    ParameterType* clone() const override { return new ParameterTypeVoiceGroupsData(*this); }
};

} // namespace Sonvar
