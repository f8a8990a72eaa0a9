#pragma once

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** A view of the module without state or drawing. */
class TavoNSView final {};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
