/*
 * Sets up the compressor algorithm behind its parameter table and screens incoming states before
 * the base reads them.
 */
#include "brimvale/effects/pluginset/CompressorImp.h"

#include <memory>

#include "brimvale/effects/pluginset/CompressorAlgo.h"
#include "brimvale/effects/pluginset/CompressorTable.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

CompressorImp::CompressorImp(int32_t maxBlockSize, double sampleRate)
    : DynamicsMeterAccessor(kCompressorPluginRows, kCompressorPluginTable,
                            {kCompressorFirstInputMeter, kCompressorFirstOutputMeter, kCompressorInputMax,
                             kCompressorOutputMax}) {
    auto owned = std::make_unique<CompressorAlgo>(maxBlockSize, sampleRate);
    // Comes before setupParameters, since the table's own default for this parameter is on.
    owned->setParameter(CompressorAlgo::kAutoMakeup, 0.0);
    algo = std::move(owned);
    setupParameters(kCompressorPluginTable);
    tailSamples = 0;
}

// The table must hold kCompressorRows (14) entries, whichever build this is. Unlike the public
// constructor, this one does not call setupParameters.
CompressorImp::CompressorImp(std::unique_ptr<CompressorAlgo> algorithm, const Descriptor* table)
    : DynamicsMeterAccessor(kCompressorRows, table,
                            {kCompressorFirstInputMeter, kCompressorFirstOutputMeter, kCompressorInputMax,
                             kCompressorOutputMax}) {
    algo = std::move(algorithm);
    tailSamples = 0;
}

void CompressorImp::readState(Brimvale::IBStream* stream, int32_t byteLength) {
    // The integer division drops a partial unit: with 16 parameters, 17 whole units are refused
    // and the stream stays unread.
    if (byteLength / kStateLengthUnit > parameterCount) return;
    if constexpr (kCompressorHasHighRatioAndDryMix) {
        if (!entries) return;
        // Older states hold neither: both read as off.
        for (int32_t i = 0; i < parameterCount; ++i)
            if (entries[i].id == kHighRatioId || entries[i].id == kDryMixId) entries[i].value = 0.0;
    }
    DynamicsMeterAccessor::readState(stream, byteLength);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
