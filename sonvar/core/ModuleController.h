#pragma once
// The edit-side half of an engine module.
//
// Smallest form so far: the receiving end of the values processors report, and a connection
// point that processors connect to (it keeps no peers yet); parameter values, states, peers and
// the edit-controller interfaces come with the controllers.

#include <cstdint>

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/host/IConnectionPoint.h"

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

class ModuleProcessor;

class ModuleController : public Brimvale::FObject, public Brimvale::Kmx::IConnectionPoint {
    BRIMVALE_CLASS(ModuleController, FObject)
public:
    static constexpr Brimvale::FUID iid{0x6B1D3E52, 0x90A74C18, 0xB3E2577D, 0x0C49A6F1};

    /** Answers the controller's own id and the connection point besides FObject's. */
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override {
        if (asked == iid) return answerInterface(this, obj);
        if (asked == Brimvale::Kmx::IConnectionPoint::iid)
            return answerInterface(static_cast<Brimvale::Kmx::IConnectionPoint*>(this), obj);
        return FObject::findInterface(asked, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)

    Brimvale::tresult connect(Brimvale::Kmx::IConnectionPoint* other) override {
        return other != nullptr ? Brimvale::kResultOk : Brimvale::kInvalidArgument;
    }
    Brimvale::tresult disconnect(Brimvale::Kmx::IConnectionPoint* /*other*/) override { return Brimvale::kResultOk; }
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* /*message*/) override { return Brimvale::kResultFalse; }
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
