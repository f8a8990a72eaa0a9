#pragma once
// The plug-in level document whose parameters are the synth's own: object paths name it "@plug".
//
// Smallest form so far: the interface id paths ask for; the layer-module document implements it.

#include "brimvale/base/FUID.h"
#include "sonvar/documents/DocumentInterfaces.h"

namespace Sonvar {

/** A parameter document without parent: the root of its own paths. */
class IPlugParametersDoc : public IParameterProxy {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A40, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
};

} // namespace Sonvar
