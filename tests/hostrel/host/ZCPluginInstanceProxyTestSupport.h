#pragma once
// The real equaliser bundle the shell's tests drive: its description, and its library loaded once.
#include <gtest/gtest.h>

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
    info.pluginFilePath = qr::FM::ZCStPath(TONARO_EQWELL_FRAMEWORK);
    return info;
}

/** The equaliser's bundle, loaded once for the test program. */
inline qrQuarviV12_6_0_140::ZCPluginLoader& EqwellLoader() {
    static qrQuarviV12_6_0_140::ZCPluginLoader loader;
    if (!loader.IsLoaded()) loader.LoadPlugin(qrQuarviV12_6_0_140::FM::ZCStPath(TONARO_EQWELL_FRAMEWORK));
    return loader;
}

/** Skips the calling test while the loader refuses the equaliser, naming the function it lacks. */
#define TONARO_REQUIRE_EQWELL()                                                                         \
    do {                                                                                                \
        if (!::tonaro::testing::EqwellLoader().IsLoaded())                                              \
            GTEST_SKIP() << "the equaliser library is refused: status "                                 \
                         << ::tonaro::testing::EqwellLoader().GetLoadStatus() << ", lacking "          \
                         << ::tonaro::testing::EqwellLoader().GetMissingFunction().c_str();            \
    } while (false)

} // namespace tonaro::testing
