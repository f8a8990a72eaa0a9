#pragma once

#include <cstdint>

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** The module's process-wide start-up state. The app build refuses to process until the module
    is initialised (the first effect creation does it); the factory build never waits. */
class BeatloomModule final {
public:
    /** Stores an optional bundle handle (unused by the app, which passes none) and clears the
        not-ready flag; answers 1. */
    static int32_t initModule(void* bundle);
    static bool ready();
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
