#pragma once
// The compressor plug-in's accessor.

#include <memory>

#include "brimvale/effects/pluginset/DynamicsMeterAccessor.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

class CompressorAlgo;

/** Owns a CompressorAlgo over the compressor's table (automatic make-up off until the table's
    values arrive); answers the level meters 16 .. 44. A state with more records than the table
    has parameters is ignored as a whole. No tail. */
class CompressorImp : public DynamicsMeterAccessor {
public:
    CompressorImp(int32_t maxBlockSize, double sampleRate);

    void readState(Brimvale::IBStream* stream, int32_t byteLength) override;

protected:
    /** For the channel compressor: its algorithm over its table. */
    CompressorImp(std::unique_ptr<CompressorAlgo> algorithm, const Descriptor* table);
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
