#pragma once

#include "brimvale/effects/pluginset/SaturatorAcc.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

class ChSaturatorTube;

/** The tube saturation's accessor: after sending all values the algorithm is reset. */
class ChSaturatorTubeAcc final : public SaturatorAcc {
public:
    ChSaturatorTubeAcc(int32_t blockSize, float sampleRate);

    void sendAllParameters() override;
    ChSaturatorTube* saturator() const;
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
