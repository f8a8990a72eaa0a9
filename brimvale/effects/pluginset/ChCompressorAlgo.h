#pragma once
// The channel compressor's algorithm.

#include "brimvale/effects/pluginset/CompressorAlgo.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** The compressor of the channel strip: no look-ahead (no latency), and an automatic make-up
    that shrinks with longer attack times. "Live" and the make-up mode play no part. */
class ChCompressorAlgo final : public CompressorAlgo {
public:
    static constexpr float kDefaultAttackMs = 1.0f;
    /** The attack range the make-up's attack factor 1 - 0.0375 x ms is taken over. */
    static constexpr float kShortestAttackMs = 0.01f;
    static constexpr float kLongestAttackMs = 10.0f;
    static constexpr float kAttackFactorSlope = 0.0375f;

    ChCompressorAlgo(int32_t maxBlockSize, double sampleRate);

    void setParameter(int32_t id, double value) override;
    /** -0.5 x threshold dB x (1 - 1/ratio) x the attack factor, when automatic. */
    void updateMakeup() override;

    float attackTime() const { return attackMs; }

private:
    float attackMs = kDefaultAttackMs;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
