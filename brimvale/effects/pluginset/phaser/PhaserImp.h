#pragma once
// The phaser's accessor: its algorithm and the tempo synchronisation of the sweep rate.

#include "brimvale/effects/dsp/AlgoAccessor.h"

namespace Brimvale::PluginSet::PhaserPlugin::Algo32::inline BRIMVALE_SIDE {

class PhaserAlgo;

/** Owns the phaser algorithm. With tempo sync on the sweep rate follows the transport's tempo
    (tempo / 60 x the sync note's cycles per beat) and the rate row is only recorded; switching
    sync off restores the recorded rate. One second of tail. */
class PhaserImp final : public BRIMVALE_DSP_NAMESPACE::AlgoAccessor {
public:
    PhaserImp(int32_t maxBlockSize, double sampleRate);

    /** Audio thread. */
    void setParameter(int32_t id, double value) override;
    /** Audio thread. A new valid tempo sets the synced rate. */
    void setProcessContext(Brimvale::Kmx::ProcessContext* context) override;
    /** Audio thread. Processes, then decides silence from the output. */
    void processAlgo(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. */
    void processAlgoWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) override;

    bool isTempoSynced() const { return tempoSync != 0; }
    PhaserAlgo& phaser() const { return *algorithm; }

private:
    /** The recorded value of a row. */
    double recorded(int32_t id);
    void record(int32_t id, double value);

    uint8_t tempoSync = 1;
    double lastTempo = 0.0;
    int32_t syncNote = 0;
    PhaserAlgo* algorithm; // owned through algo
};

} // namespace Brimvale::PluginSet::PhaserPlugin::Algo32::inline BRIMVALE_SIDE
