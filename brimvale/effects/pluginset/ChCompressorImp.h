#pragma once
// The channel compressor's accessor.

#include "brimvale/effects/pluginset/CompressorImp.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Owns a ChCompressorAlgo (automatic make-up on, soft knee off and 1 ms hold until the table's
    values arrive); measures only the output levels, and not while bypassed. */
class ChCompressorImp final : public CompressorImp {
public:
    static constexpr int32_t kBypassId = 15;

    ChCompressorImp(int32_t maxBlockSize, double sampleRate);

    /** Audio thread. The bypass id also sets the accessor's own flag. */
    void setParameter(int32_t id, double value) override;

    bool isBypassed() const { return bypassed; }

private:
    /** No input meter. */
    void measureInput(float**, int32_t) override {}
    /** The output levels unless bypassed, and the silence. */
    void measureOutput(float** outputs, int32_t frames) override;

    bool bypassed = false;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
