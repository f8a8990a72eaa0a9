#pragma once
// Helpers of the effect controllers: texts into the host's buffers, cut-off values and remote
// function names.

#include <cstdint>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Binding {
class IValue2;
}

namespace Brimvale::PluginSet::inline BRIMVALE_SIDE {

/** A remote function name and its parameter id. */
struct FunctionName {
    const char* name;
    uint32_t id;
};

/** 8-bit text into a host's 128-unit UTF-16 buffer, cut at 127 units and terminated. */
void copyToHostText(const char* text, char16_t* out);
/** Gives a float value the logarithmic-looking curve through normalized 0.5 -> `midPlain`. */
void attachLogTransformer(Binding::IValue2* value, float minimum, float maximum, float midPlain);
/** A reduction in dB (0 or below) with its fraction snapped to 0, -0.5 or -1: toward the deeper
    half decibel. */
double halfDecibelGrid(double dB);
/** 0 and the id of `name` in the `count` entries; 1 and -1 (as unsigned) for other names. */
tresult findFunctionName(const FunctionName* entries, int32_t count, const char* name, uint32_t& id);

} // namespace Brimvale::PluginSet::inline BRIMVALE_SIDE
