#pragma once
// The engine's additions to the edit-controller interface: data parameters and the state.

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

class UDataValueBase;

class IEditControllerEx : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x3A94C1E7, 0x5D2B4F08, 0x9E61A3C5, 0x17F0B2D9};

    virtual Brimvale::tresult writeComponentState(Brimvale::IBStream* stream) = 0;
    /** A new value object for a data parameter (one reference for the caller), or null. */
    virtual UDataValueBase* findParameterValue(int32_t id) = 0;
    virtual Brimvale::tresult setParamData(int32_t id, Brimvale::IBStream* stream) = 0;
    virtual Brimvale::tresult getParamData(int32_t id, Brimvale::IBStream* stream) = 0;
    /** As getParamData, a live parameter refreshed first from connected processor `peer`. */
    virtual Brimvale::tresult getParamDataAt(int32_t id, Brimvale::IBStream* stream, int32_t peer) = 0;

protected:
    ~IEditControllerEx() = default;
};

} // namespace Sonvar
