#pragma once
// The synth's "Arp User Data" type: a user-arpeggio value that starts with 32 default steps.

#include "sonvar/core/ParameterTypeData.h"
#include "sonvar/voice/PhraseDataValues.h"

namespace Sonvar {

/** No text form, kind data; unlike the phrase player's own type its values start with
    UsrArpData::kDefaultSteps default steps (on, velocity 127, length 1). */
class ParameterTypeUsrArpDataVintarro final : public ParameterTypeData<UsrArpDataValue> {
public:
    const char* className() const override { return "ParameterTypeUsrArpDataVintarro"; }
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return isSameName(name, "ParameterTypeUsrArpDataVintarro") ||
               (askBase && ParameterTypeData<UsrArpDataValue>::isTypeOf(name, true));
    }

    /** A new value holding the default pattern (one reference, the caller's). */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeUsrArpDataVintarro; }
};

} // namespace Sonvar
