#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx {

/** The class factory of a plug-in module. */
class IPluginFactory : public FUnknown {
public:
    static constexpr FUID iid{0xEDEDC0EB, 0xA2308461, 0x19B1B682, 0x8EC06E7B};

    virtual tresult describeFactory(FactoryInfo* info) = 0;
    virtual int32_t classCount() = 0;
    /** 2 for a bad index or null `info`. */
    virtual tresult describeClass(int32_t index, ClassInfo* info) = 0;
    /** 0 and the interface in `obj`, else -1 and null. */
    virtual tresult createInstance(const FUID& classId, const FUID& interfaceId, void** obj) = 0;

protected:
    ~IPluginFactory() = default;
};

} // namespace Brimvale::Kmx
