#pragma once

#include <cstdint>

#include "brimvale/sdk/kmx/IPluginBase.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "brimvale/base/IBStream.h"

namespace Brimvale::Kmx {

/** The processor side as the host sees it: buses, activation and state. */
class IComponent : public IPluginBase {
public:
    static constexpr FUID iid{0xAD4D93F8, 0x4C9EA07E, 0xE73DB768, 0xFB2EB829};

    virtual tresult getControllerClassId(uint8_t classId[16]) = 0;
    virtual tresult setIoMode(int32_t mode) = 0;
    virtual int32_t getBusCount(int32_t mediaType, int32_t direction) = 0;
    virtual tresult getBusInfo(int32_t mediaType, int32_t direction, int32_t index, BusInfo& info) = 0;
    virtual tresult getRoutingInfo(void* inInfo, void* outInfo) = 0;
    virtual tresult activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) = 0;
    virtual tresult setActive(bool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;

protected:
    ~IComponent() = default;
};

} // namespace Brimvale::Kmx
