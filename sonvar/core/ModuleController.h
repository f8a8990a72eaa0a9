#pragma once
// The edit-side half of an engine module.
//
// Smallest form so far: the receiving end of the values processors report; parameter values,
// states and the edit-controller interfaces come with the controllers.

#include <cstdint>

#include "brimvale/base/FObject.h"

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

class ModuleProcessor;

class ModuleController : public Brimvale::FObject {
    BRIMVALE_CLASS(ModuleController, FObject)
public:
    static constexpr Brimvale::FUID iid{0x6B1D3E52, 0x90A74C18, 0xB3E2577D, 0x0C49A6F1};

    /** Answers the controller's own id besides FObject's. */
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override {
        if (asked == iid) return answerInterface(this, obj);
        return FObject::findInterface(asked, obj);
    }
    /** Control side. A value the processor reported (`stream`: a data parameter's bytes, may be
        null). The base takes nothing: 2. */
    virtual Brimvale::tresult takeProcessorValue(ModuleProcessor* /*processor*/, int32_t /*parameterId*/,
                                                 Brimvale::IBStream* /*stream*/, double /*value*/) {
        return Brimvale::kInvalidArgument;
    }
    /** Control side. A parameter's normalised value; the base holds none: 0. */
    virtual double getNormalizedValue(int32_t /*parameterId*/) { return 0.0; }
    /** Control side. The base holds no values: 3 (not implemented). */
    virtual Brimvale::tresult setNormalizedValue(int32_t /*parameterId*/, double /*value*/) {
        return Brimvale::kNotImplemented;
    }
};

} // namespace Sonvar
