#pragma once
// The multi-delay's accessor: the plug-in's rows onto the two lines.

#include "brimvale/effects/pluginset/delays/StereoDelayImp.h"

namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE {

class MultiDelaysAlgo;

/** Splits Delay Time and Feedback over the two lines by their L/R balances, installs the
    routing of the Delay Mode row and synchronises the delay time to the transport's tempo by the
    sync note's divisor. */
class MultiDelayImp final : public StereoDelayImp {
public:
    MultiDelayImp(int32_t maxBlockSize, double sampleRate);

    /** Audio thread. Records every row, then maps it onto the lines. */
    void setParameter(int32_t id, double value) override;
    /** Audio thread. A new valid tempo resynchronises the delay times. */
    void setProcessContext(Brimvale::Kmx::ProcessContext* context) override;

    MultiDelaysAlgo& delays() const { return *algorithm; }

private:
    double recorded(int32_t id);
    /** The base time (ms) of the lines before the balance. */
    double baseDelayMs();
    void applyDelaySplit(double baseMs);
    void applyFeedbackSplit();
    void applyRouting();

    float lastTempoFloat = 0.0f;
    MultiDelaysAlgo* algorithm; // owned through algo
};

} // namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE
