#pragma once
// What the synth's layer module asks of the synth plug controller.

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Sonvar {

class IInstanceDoc;
class IObjectContext;

/** The plug controller's side of the layer module; control side (the module's one thread). */
class IPlugParametersCallbacks : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x4D3BA442, 0x78D93444, 0x8A3C0746, 0x8DA3D9C9};

    /** The program tree's root, no reference added; null before the tree exists. */
    virtual IInstanceDoc* getInstanceDoc() = 0;
    /** No reference added; may be null. */
    virtual IObjectContext* getObjectContext() = 0;
    /** Queues a synth parameter change for the layer module's processor. */
    virtual void sendParameterToProcessor(int32_t id, double value) = 0;
    /** Sets a synth parameter as the host would, with its assignments. */
    virtual int32_t setPlugParameter(int32_t id, double value) = 0;
    /** Null in the synth plug controller; an implementation may answer its assignment set. */
    virtual Brimvale::FUnknown* reservedCallback() = 0;

protected:
    ~IPlugParametersCallbacks() = default;
};

} // namespace Sonvar
