#pragma once
// The base of every engine processor.
//
// Smallest form so far: a reference-counted object that parameter assignments can target; the
// block protocol, components and parameter routing come with the processor tree.

#include "brimvale/base/FObject.h"

namespace Sonvar {

class ModuleProcessor : public Brimvale::FObject {
    BRIMVALE_CLASS(ModuleProcessor, FObject)
};

} // namespace Sonvar
