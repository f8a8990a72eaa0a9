#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/Kmx.h"

namespace Brimvale {
class IUpdateHandler;
}

namespace Brimvale::Kmx {
class IHostClasses;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The ids by which the module context fetches the host's services through its class creation. */
struct HostServiceIds {
    static constexpr FUID kService1{0x18D79D30, 0xDA3DF353, 0xE2A9179A, 0xC58BF2B7};
    static constexpr FUID kService2{0xDA7300AD, 0x8D46257E, 0xC1067DB7, 0x7191CF4E};
    /** The millisecond clock of the level meters. */
    static constexpr FUID kService3{0x3262DE59, 0x1088AF0B, 0x9FBA81BB, 0x07C4B637};
    static constexpr FUID kService4{0x03AAE911, 0x96D5F831, 0x2DE9F1B9, 0x06BB1624};
    static constexpr FUID kService6{0xE78558B9, 0x0BB11673, 0xD84753BF, 0x971A6771};
    /** Asked of the class-creation interface itself. */
    static constexpr FUID kSettings{0xF1EACAEF, 0x9DA7C164, 0xB5E4C6EB, 0x8E3F5825};
};

/** Starts the module (counted): the first successful call keeps the context's IHostClasses and
    fetches the host services (absent ones stay null); later calls only count. False when
    `context` answers no IHostClasses (the module then counts as not started). Without a context
    it succeeds only when the class creation is already kept. One thread, before all use. */
bool initModuleContext(FUnknown* context);
/** Ends one start; the last one releases the services. The host's update handler stops being
    the process-wide handler when this module installed it. Extra calls do nothing. */
void exitModuleContext();

/** Starts not yet matched by an exit. */
int32_t moduleUseCount();
/** The host's class creation, or null (no reference added). */
IHostClasses* moduleHostClasses();
/** Host service 3 (the meters' millisecond clock), or null. */
FUnknown* moduleClockService();
/** The host's update handler, or null. */
IUpdateHandler* moduleUpdateHandler();

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
