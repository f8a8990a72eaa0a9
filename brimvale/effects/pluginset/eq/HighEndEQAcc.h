#pragma once
// The EQ's accessor: its algorithm, output meters and the spectrum switch.

#include "brimvale/effects/dsp/AlgoAccessorVu.h"

namespace Brimvale::PluginSet::HighendEQPlugin::Algo32::inline BRIMVALE_SIDE {

class HighendEQAlgo;

/** Owns the EQ algorithm (with its measuring copy), answers the output meters (each read clears
    its channel's peak) and keeps the Show Spectrum switch. No spectrum analyser is attached, so
    the spectrum query writes nothing. */
class HighEndEQAcc final : public BRIMVALE_DSP_NAMESPACE::AlgoAccessorVu {
public:
    static constexpr double kTailSeconds = 10.0;

    HighEndEQAcc(int32_t maxBlockSize, double sampleRate);

    /** Audio thread. Id 63 also sets the spectrum switch. */
    void setParameter(int32_t id, double value) override;
    /** Ids 42..53 answer and clear a channel's output peak, 57 the output maximum, 63 the switch. */
    double getParameter(int32_t id) override;
    /** Writes nothing and answers 0: no analyser delivers spectra, and no key reaches the algorithm. */
    int32_t getData(int32_t key, void* out, int32_t extra) override;
    /** Ignores a state with more records than the table has rows. */
    void readState(Brimvale::IBStream* stream, int32_t byteLength) override;

    bool isSpectrumShown() const { return spectrumShown != 0; }
    HighendEQAlgo& equalizer() const { return *eq; }

private:
    uint8_t spectrumShown = 0;
    HighendEQAlgo* eq; // owned through algo
};

} // namespace Brimvale::PluginSet::HighendEQPlugin::Algo32::inline BRIMVALE_SIDE
