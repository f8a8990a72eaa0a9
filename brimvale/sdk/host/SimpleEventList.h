#pragma once

#include <array>
#include <atomic>

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/IEventList.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The host's ring of note events. The host writes events (producer), fixes the events of a
    block, and after the block lets them go; the processor reads the fixed ones. */
class SimpleEventList final : public FObject, public IEventList {
    BRIMVALE_CLASS(SimpleEventList, FObject)
public:
    static constexpr int32_t kCapacity = 2048;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    /** Events fixed for the current block. */
    int32_t eventCount() override;
    tresult eventAt(int32_t index, Event& event) override;
    /** Refused (1): only the host adds events. */
    tresult addEvent(Event&) override { return kResultFalse; }

    /** Producer. False when the ring is full. */
    bool queueEvent(const Event& event);
    /** Audio thread. The events written so far become the block's. */
    void fixBlockEvents();
    /** Audio thread. The block's events are consumed. */
    void releaseBlockEvents();

private:
    std::array<Event, kCapacity> events_;
    std::atomic<int32_t> read_{0};
    std::atomic<int32_t> write_{0};
    int32_t end_ = 0;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
