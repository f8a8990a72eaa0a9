#pragma once
// The interface by which a wrapped plug-in module's processor and controller recognise each
// other when the engine connects them.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

class IInternalKMX3Wrapper : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x6DE6CCB4, 0xAD454B42, 0xB090D631, 0xDA52CA9A};

    /** The wrapped plug-in object (no reference added), whose connection point the other side
        connects to; null without one. */
    virtual Brimvale::FUnknown* pluginPeerInterface() = 0;
    /** The processor answers -1; the controller pulls the plug-in's values (0). */
    virtual int32_t pluginQuery() = 0;
    /** The plug-in object's state reader; -1 without one. */
    virtual Brimvale::tresult loadPluginState(Brimvale::IBStream* stream) = 0;

protected:
    ~IInternalKMX3Wrapper() = default;
};

} // namespace Sonvar
