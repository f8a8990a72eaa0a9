#pragma once
// "Mod-Matrix Live Data": the destination sums of the newest voice and the number of voices,
// as a data parameter the controller side shows.

#include <cstdint>

#include "sonvar/core/ParameterTypeData.h"
#include "sonvar/core/UDataValue.h"
#include "sonvar/voice/ModulationLists.h"

namespace Sonvar {

/** Byte format: byte order (0 written; nonzero: the count is byte-swapped), version 2, two zero
    bytes, the count 131, 131 floats, the voice count: 536 bytes. */
struct ModulationMatrixLiveData {
    static constexpr int32_t kSize = 536;
    static constexpr uint8_t kVersion = 2;

    float sums[kModulationDestinationCount] = {};
    int32_t voiceCount = 0;

    int32_t getDataSize() const { return kSize; }
    bool getData(uint8_t* out) const;
    /** Exactly 536 bytes of version 2 with the count 131; else false and nothing changes. */
    bool setData(const uint8_t* bytes, int32_t size);
};

class ModulationMatrixLiveDataValue final : public UDataValue<ModulationMatrixLiveData> {
public:
    Brimvale::CmObject* clone() const override { return new ModulationMatrixLiveDataValue(*this); }
    UDataValueBase* createEmpty() override { return new ModulationMatrixLiveDataValue; }
};

class ParameterTypeModulationMatrixLiveData final : public ParameterTypeData<ModulationMatrixLiveDataValue> {
public:
    const char* className() const override { return "ParameterTypeModulationMatrixLiveData"; }
    ParameterType* clone() const override { return new ParameterTypeModulationMatrixLiveData(*this); }
};

} // namespace Sonvar
