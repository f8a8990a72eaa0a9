#pragma once
// A noise gate on the dynamics engine.

#include "brimvale/effects/dsp/Dynamics.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Opens (gain 1) while the detector is at or above the threshold and closes to the range gain
    below it, attack toward opening, hold and release toward closing; optionally with automatic
    release. The decision runs every sample. The engine's threshold is an amplitude here. */
class Gate : public BRIMVALE_DSP_NAMESPACE::Dynamics {
public:
    /** Range gains below this (about -99 dB) close the gate completely. */
    static constexpr float kClosedBelow = 1.1e-5f;
    /** Gains and follower values below this are flushed to 0. */
    static constexpr float kFlushBelow = 1e-9f;

    /** Soft knee off, range gain 0. */
    Gate(int32_t maxBlockSize, double sampleRate);

    /** Parameters are the owner's. */
    void setParameter(int32_t, double) override {}

    /** The gain while closed, in dB. */
    void setRange(float dB);
    /** From channel 0's gain: 0 closed (below 0.01), 0.5 moving, 1 open (0.99 and above). */
    float getGateState() const;

    float range() const { return rangeGain; }

protected:
    float computeGain(int32_t channel, float detector) override;
    float computeGainAutoRelease(int32_t channel, float detector) override;

    /** Audio thread. The open (1) or closed (range) target for a detector value. */
    float decide(float detector) const { return detector < threshold ? rangeGain : 1.0f; }

    float rangeGain = 0.0f;
    float targetGain = 1.0f;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
