#pragma once
// A running transport for blocks whose host gives none.
//
// Smallest form so far: the host copy and a simulated context at 120 beats per minute in 4/4
// that stands still; starting the simulated transport comes with the modules that play by it.

#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

class ProjectTimeSimulator {
public:
    virtual ~ProjectTimeSimulator() = default;

    /** Before the block's processors run: copies the host's context (when there is one) and
        refreshes the simulated one; without a host context the simulated one runs at 120 beats
        per minute in 4/4 at `sampleRate`. */
    void beginBlock(const Brimvale::Kmx::ProcessData& data, double sampleRate);
    /** After the block. */
    void endBlock(const Brimvale::Kmx::ProcessData& data);
    /** The host copy when `preferHost` and the host plays, else the simulated context. */
    Brimvale::Kmx::ProcessContext* getProcessContext(bool preferHost);

private:
    Brimvale::Kmx::ProcessContext simulated_;
    Brimvale::Kmx::ProcessContext host_;
    int32_t blockSize_ = 0;
};

} // namespace Sonvar
