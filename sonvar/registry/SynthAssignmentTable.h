#pragma once
// The synth parameters that drive one engine parameter each, and the paths of those targets.

#include <cstdint>
#include <string>
#include <vector>

namespace Sonvar {

class ParameterAssignmentsSetDoc;

/** One assignment: a synth parameter and the object path of the engine parameter it drives. */
struct SynthAssignment {
    int32_t synthId;
    std::string path;
};

/** Every assignment of the synth, 290 of them, in table order: the parameters converted by the
    layer module go to the layer module itself ("@plug/@id:<id>"), the others to program 0, its
    bus, zone, MIDI modules or bus inserts. Built once; any thread afterwards. */
const std::vector<SynthAssignment>& synthAssignments();

/** Gives "DelayTimeLR" the multi delay's type of its time and the four EQ frequencies the EQ's
    types and defaults, so that a normalised value passes unchanged; then adds every assignment
    to `set` with the set's default mapping. Control side. */
void addSynthAssignments(ParameterAssignmentsSetDoc& set);

} // namespace Sonvar
