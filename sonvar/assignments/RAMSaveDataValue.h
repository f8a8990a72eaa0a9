#pragma once
// The observable value of the "RAM save data" parameter.

#include "brimvale/base/Binding/Value.h"
#include "sonvar/assignments/RAMSaveData.h"

namespace Sonvar {

/** The binding value carries the reference count; a successful stream read sends a change. */
class RAMSaveDataValue final : public RAMSaveData, public Brimvale::Binding::Value {
public:
    RAMSaveDataValue() = default;
    RAMSaveDataValue(const RAMSaveDataValue&) = default;
    Brimvale::CmObject* clone() const override { return new RAMSaveDataValue(*this); }

    Brimvale::tresult findInterface(const Brimvale::FUID& id, void** obj) override;
    uint32_t retain() override { return Value::retain(); }
    uint32_t release() override { return Value::release(); }

    bool readFromStream(Brimvale::IBStream* stream) override;
    UDataValueBase* createEmpty() override { return new RAMSaveDataValue(); }
};

} // namespace Sonvar
