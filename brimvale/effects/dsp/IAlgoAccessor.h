#pragma once
// What a processor owns instead of its algorithm.

#include "brimvale/effects/dsp/IAlgo.h"

namespace Brimvale {
class IBStream;
}
namespace Brimvale::Kmx {
struct ProcessContext;
}

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** The current value of one parameter, as the accessor keeps it and as its state stores it. */
struct ParameterEntry {
    static constexpr int32_t kNameBytes = 128;

    char name[kNameBytes]; // zero-padded, not necessarily terminated
    int32_t id;
    double value; // plain
};

/** An algorithm's owner: its parameter table, state, configuration and processing. */
template <class T> class IAlgoAccessor : public IAlgo<T> {
public:
    /** Copies the values of `entries` (byteLength bytes of entries) into the entries with the same
        ids, then resends all values. */
    virtual void restoreParameters(const ParameterEntry* entries, int32_t byteLength) = 0;
    /** Reads byteLength / 144 state records, clamped to the parameter ranges. */
    virtual void readState(Brimvale::IBStream* stream, int32_t byteLength) = 0;
    virtual ParameterEntry* getParameterEntries() = 0;
    virtual void writeState(Brimvale::IBStream* stream) = 0;
    virtual int32_t getParameterCount() = 0;
    /** Audio thread. The transport of the next block. */
    virtual void setProcessContext(Brimvale::Kmx::ProcessContext* context) = 0;
    virtual void setMode(int32_t selector, float value) = 0;
    /** The presentation latency of the main output bus, in samples. */
    virtual void setPresentationLatency(int32_t samples) = 0;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
