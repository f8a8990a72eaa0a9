/*
 * Creates a component and reaches its FUnknown through the IAudioProcessor base; the context
 * argument is ignored.
 */
#include "brimvale/effects/beatloom/WhirlFxClass.h"

#include "brimvale/effects/beatloom/BLFXSingleComponent.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

FUnknown* WhirlFxClass::create(void*) {
    return static_cast<Kmx::IAudioProcessor*>(new BLFXSingleComponent());
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
