#pragma once
// The writer through which the synth parameter conversions set engine parameters.

#include <cstdint>

namespace Sonvar {

/** Targets are those of program 0 of the instance: its first zone, the program (layer) itself,
    the instance, its mono LFOs (MIDI modules 1 and 2) and the inserts of its first bus. Values
    are normalised (0..1) or plain as named; a missing target drops the write. */
class VintarroParamHandler {
public:
    /** The current normalised value of a synth parameter. */
    virtual double getPlugValue(int32_t id) = 0;
    /** Zone parameter (component << 16) | id. */
    virtual void setZonePlain(int32_t component, int32_t id, double plain) = 0;
    virtual void setZoneNormalized(int32_t component, int32_t id, double value) = 0;
    virtual void setInstanceNormalized(int32_t id, double value) = 0;
    /** Layer parameter (component << 16) | id. */
    virtual void setLayerPlain(int32_t component, int32_t id, double plain) = 0;
    /** The resonator insert. */
    virtual void setResonatorPlain(int32_t id, double plain) = 0;
    /** Mono LFO `index` 0 or 1. */
    virtual void setMonoLfoPlain(int32_t index, int32_t id, double plain) = 0;
    /** Switches the chorus/flanger and ensemble inserts for modulation-effect type `type`
        (0 "Flanger", 1 "Chorus", 2 "Ensemble"); -1 takes the type from the synth parameters. */
    virtual void applyModFxType(int32_t type) = 0;

protected:
    ~VintarroParamHandler() = default;
};

} // namespace Sonvar
