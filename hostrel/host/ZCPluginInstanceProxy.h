#pragma once
// The host's handle of one plug-in instance. Smallest form: the plug-in information calls the
// process memory makes and the plug-in's short name; the instance's life cycle comes with the
// full proxy.
#include <cstdint>

#include "hostrel/host/HostrelExport.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

class HOSTREL_API ZCPluginInstanceProxy {
public:
    ZCPluginInstanceProxy() = default;
    virtual ~ZCPluginInstanceProxy() = default;
    ZCPluginInstanceProxy(const ZCPluginInstanceProxy&) = delete;
    ZCPluginInstanceProxy& operator=(const ZCPluginInstanceProxy&) = delete;

    /** The plug-in's `ZP_GetPluginInfo_struct` / `ZP_SetPluginInfo_struct` for a selector. */
    virtual int32_t GetPluginInfo_struct(uint32_t /*selector*/, void* /*value*/) { return eGenericErr; }
    virtual int32_t SetPluginInfo_struct(uint32_t /*selector*/, const void* /*value*/) { return eGenericErr; }
    virtual const ZCFixedString<63>& GetShortName() const { return fShortName; }

protected:
    ZCFixedString<63> fShortName;
};

} // namespace qrQuarviV12_6_0_140
