/*
 * Connects the EQ algorithm to the parameter interface of AlgoAccessorVu. Writes go on to the base
 * class, while reads of meters, peak and spectrum switch are answered here before the algorithm is
 * asked.
 */
#include "brimvale/effects/pluginset/eq/HighEndEQAcc.h"

#include <memory>

#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"
#include "brimvale/effects/pluginset/eq/HighendEQAlgo.h"

namespace Brimvale::PluginSet::HighendEQPlugin::Algo32::inline BRIMVALE_SIDE {

HighEndEQAcc::HighEndEQAcc(int32_t maxBlock, double sampleRate)
    : AlgoAccessorVu(kEQRows, kEQTable) {
    auto owned = std::make_unique<HighendEQAlgo>(maxBlock, 1, sampleRate);
    // Taken before the move: algo owns the object afterwards and eq only points to it.
    eq = owned.get();
    algo = std::move(owned);
    setupParameters(kEQTable);
    tailSamples = int32_t(sampleRate * kTailSeconds);
}

void HighEndEQAcc::setParameter(int32_t id, double value) {
    if (id == kShowSpectrumId) spectrumShown = value >= 0.5 ? 1 : 0;
    AlgoAccessorVu::setParameter(id, value);
}

double HighEndEQAcc::getParameter(int32_t id) {
    if (hasBypass && id == bypassParameterId) return AlgoAccessorVu::getParameter(id);
    if (!algo) return 0.0;
    if (id >= kFirstOutputMeterId && id < kFirstOutputMeterId + kOutputMeterCount) {
        // Reading a meter resets it, so a second read gives 0 until a new level is stored. The
        // peak below is read without a reset.
        float& level = outputLevels[size_t(id - kFirstOutputMeterId)];
        const double value = level;
        level = 0.0f;
        return value;
    }
    if (id == kOutputMaxLevelId) return outputPeak;
    if (id == kShowSpectrumId) return spectrumShown != 0 ? 1.0 : 0.0;
    return algo->getParameter(id);
}

int32_t HighEndEQAcc::getData(int32_t, void*, int32_t) {
    return 0;
}

void HighEndEQAcc::readState(Brimvale::IBStream* stream, int32_t byteLength) {
    // A state with more entries than there are parameters is ignored as a whole, leaving the
    // current values.
    if (byteLength / kStateLengthUnit > parameterCount) return;
    AlgoAccessorVu::readState(stream, byteLength);
}

} // namespace Brimvale::PluginSet::HighendEQPlugin::Algo32::inline BRIMVALE_SIDE
