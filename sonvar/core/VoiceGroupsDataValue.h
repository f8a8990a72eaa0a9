#pragma once
// The observable value of the "Voice Group Table" parameter.

#include "sonvar/core/UDataValue.h"
#include "sonvar/core/VoiceGroupsData.h"

namespace Sonvar {

/** Starts with one default entry per voice group; a successful read sends a change unless quiet. */
class VoiceGroupsDataValue final : public UDataValue<VoiceGroupsData> {
public:
    VoiceGroupsDataValue() { content().entries().resize(VoiceGroupsData::kMaxEntries); }
    VoiceGroupsDataValue(const VoiceGroupsDataValue&) = default;
    Brimvale::CmObject* clone() const override { return new VoiceGroupsDataValue(*this); }
    UDataValueBase* createEmpty() override { return new VoiceGroupsDataValue(); }
};

} // namespace Sonvar
