#pragma once
// Opaque tokens by which a processor and its controller name each other in messages.

#include <cstdint>

#include "brimvale/base/FUID.h"
#include "brimvale/base/FUnknown.h"

namespace Sonvar {

/** Process-wide, any control-side thread. A component registers itself with its class id while
    it lives; a message carries the token, never an address, and the receiver looks it up with
    the class it expects. */
class ComponentTokenRegistry {
public:
    /** A fresh random token, never 0, for the live `component` (not counted). */
    static uint64_t add(Brimvale::FUnknown* component, const Brimvale::FUID& classId);
    /** At the component's destruction; unknown tokens are ignored. */
    static void remove(uint64_t token);
    /** The component with a reference added, or null for a token not registered or registered
        under another class. */
    static Brimvale::FUnknown* find(uint64_t token, const Brimvale::FUID& classId);
};

} // namespace Sonvar
