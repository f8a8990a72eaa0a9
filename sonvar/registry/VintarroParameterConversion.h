#pragma once
// The conversion of the synth parameters that do not map one to one onto an engine parameter.

#include <cstdint>

namespace Sonvar {

class VintarroParamHandler;

/** Computes the engine values of synth parameter `id` at normalised `value` and writes them
    through `writer`; true when the id is converted here, false (nothing written) for any other.
    Any thread; on the audio thread it allocates nothing and takes no lock once the synth table
    is built (buildStartupTables). */
bool applyVintarroParameter(VintarroParamHandler& writer, int32_t id, double value);

/** The zone's relative attack time (0 at 1 ms and below, 100 at 30 s) of a time in ms. */
double vintarroAttackCurve(double milliseconds);
/** The zone's relative decay or release time (-100 at 3 ms and below, 0 at 300 ms, 100 at 30 s). */
double vintarroDecayCurve(double milliseconds);

} // namespace Sonvar
