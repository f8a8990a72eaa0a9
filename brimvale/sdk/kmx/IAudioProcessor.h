#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx {

/** The processing operations of a component. */
class IAudioProcessor : public FUnknown {
public:
    static constexpr FUID iid{0x66F0BB07, 0x0316AEA5, 0x7ED0F016, 0x14BC59FA};

    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                       int32_t numOuts) = 0;
    virtual tresult getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) = 0;
    virtual tresult canProcessSampleSize(int32_t symbolicSampleSize) = 0;
    virtual uint32_t getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(bool state) = 0;
    /** Audio thread. */
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32_t getTailSamples() = 0;

protected:
    ~IAudioProcessor() = default;
};

} // namespace Brimvale::Kmx
