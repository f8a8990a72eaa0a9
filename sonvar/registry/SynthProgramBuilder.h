#pragma once
// The synth's fixed sound architecture in the engine's documents.

#include <span>

#include "sonvar/voice/EnvelopePoints.h"

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

class InstanceDoc;

/** Builds the synth's document tree: one instance whose slot 0 (with its "Slot-Bus") plays bank
    program 0 "Vintarro", a layer holding one synth zone "Zone" over all keys, the MIDI modules
    "Arpello", "MonoLFO 1" and "MonoLFO 2", and the inserts "Mod", "Vintage Ensemble", "Phaser",
    "Resonator", "Delay", "Reverb" and "EQ" on the program's bus 0. The values in which the
    synth's defaults differ from the modules' own are set. Needs the synth's engine module
    classes registered; the tree has no object context. Answers one reference for the caller.
    Control side. */
InstanceDoc* buildSynthProgramTree();

/** Writes `points` in the envelope-points format (four header bytes: version 2, byte order 0,
    two zero bytes; then 16 bytes per point). False when the stream took fewer bytes. */
bool writeEnvelopeData(std::span<const EnvelopePoint> points, Brimvale::IBStream& stream);

} // namespace Sonvar
