#pragma once

#include "brimvale/base/FUID.h"
#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** The loop-mashing component as a class of a plug-in factory, "WhirlFX". Both builds define
    the id; the synth module's class factory lists it. */
class WhirlFxClass final {
public:
    static constexpr FUID kClassId{0xD5034887, 0x92F2EDE2, 0xD26FF9CE, 0xA6F7635F};
    static constexpr const char* kName = "WhirlFX";
    static constexpr const char* kCategory = "Audio Module Class";

    /** A new component holding one reference, answered as its processor facet. */
    static FUnknown* create(void* context);
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
