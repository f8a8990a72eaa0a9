#pragma once

#include <atomic>
#include <memory>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx {
class IParameterChanges;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Carries a block's output changes from the audio thread (producer) to the idle call
    (consumer): a ring of twice the asked size, of which one slot stays free. */
class ParameterChangeTransfer final {
public:
    explicit ParameterChangeTransfer(int32_t size);
    ParameterChangeTransfer(const ParameterChangeTransfer&) = delete;
    ParameterChangeTransfer& operator=(const ParameterChangeTransfer&) = delete;

    /** Audio thread. Every point of every queue, in order; changes that find the ring full are
        dropped. */
    void addChanges(IParameterChanges& changes);
    /** The oldest waiting change; false when there is none. */
    bool nextChange(ParamId& id, ParamValue& value, int32_t& sampleOffset);

private:
    struct Slot {
        ParamId id;
        ParamValue value;
        int32_t sampleOffset;
    };

    int32_t size_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<int32_t> readIndex_{0};
    std::atomic<int32_t> writeIndex_{0};
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
