#pragma once
// The phaser's processor.

#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace Brimvale::PluginSet::PhaserPlugin::inline BRIMVALE_SIDE {

/** The phaser on the processor frame: stereo buses and a stereo side chain whose envelope can
    drive the sweep. Only 32-bit samples (the phaser has no 64-bit path). */
class PhaserKmx final : public Kmx::PluginKmx {
public:
    /** The factory's create function: the processor interface of a new instance. */
    static FUnknown* create(void* context);

    PhaserKmx();

    tresult initialize(FUnknown* context) override;
    void createAlgorithm() override;
};

} // namespace Brimvale::PluginSet::PhaserPlugin::inline BRIMVALE_SIDE
