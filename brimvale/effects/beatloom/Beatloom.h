#pragma once
// The loop-mashing effect exists once per build (brimvale/sdk/Kmx.h): its classes live in
// Brimvale::Beatloom inside the build's inline namespace, so each build keeps its own
// process-wide tables.

#include <cstddef>
#include <cstdint>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

using Brimvale::Kmx::kAppSide;

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
