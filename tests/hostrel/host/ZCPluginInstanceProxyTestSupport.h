#pragma once
// The description of the real equaliser bundle the instance proxy's tests drive.
#include "hostrel/host/ZCPluginLoader.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/scan/QuarviComponentInfo.h"

namespace tonaro::testing {

inline qrQuarviV12_6_0_140::QuarviComponentInfo EqwellInfo(const char* subType) {
    namespace qr = qrQuarviV12_6_0_140;
    qr::QuarviComponentInfo info;
    info.componentType = qr::ZCFourCC("aufx");
    info.componentSubType = qr::ZCFourCC(subType);
    info.shortName = "Eqwell";
    info.pluginFilePath = qr::FM::ZCStPath(TONARO_EQWELL_BUNDLE);
    return info;
}

/** False while the bundle lacks one of the functions the loader requires (the tests that drive
    it then skip); any other load result lets them run and report it. */
inline bool EqwellBundleComplete() {
    static const bool complete = [] {
        qrQuarviV12_6_0_140::ZCPluginLoader loader;
        return loader.LoadPlugin(qrQuarviV12_6_0_140::FM::ZCStPath(TONARO_EQWELL_BUNDLE)) !=
               qrQuarviV12_6_0_140::eFuncPointerNotFound;
    }();
    return complete;
}

} // namespace tonaro::testing
