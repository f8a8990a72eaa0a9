#pragma once
// The DSP classes exist once per build (brimvale/sdk/Kmx.h): the app-side build keeps them in
// Brimvale::DSP, the synth-side build in Brimvale::DSP::Algo32, each inside the build's inline
// namespace. Write `namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE { ... }`; callers of
// either build name the classes through BRIMVALE_DSP_NAMESPACE.

#include "brimvale/sdk/Kmx.h"

#if defined(BRIMVALE_SIDE_APP)
#define BRIMVALE_DSP_NAMESPACE Brimvale::DSP
#else
#define BRIMVALE_DSP_NAMESPACE Brimvale::DSP::Algo32
#endif

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

using Brimvale::Kmx::kAppSide;

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
