#pragma once
// Parameters found by a remote control's function name, shared by both builds of the SDK.

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** Answers the parameter id that plays a named function ("Comp:Threshold", "IF:Gain"). */
class IParameterFunctionName : public FUnknown {
public:
    static constexpr FUID iid{0x6D21E1DC, 0x91199D4B, 0xA2A02FEF, 0x6C1AE55C};

    /** 0 and the id; 1 and -1 (as an unsigned id) for a name the effect does not know. */
    virtual tresult getParameterIdFromFunctionName(const char* functionName, uint32_t& id) = 0;

protected:
    ~IParameterFunctionName() = default;
};

} // namespace Brimvale::Kmx
