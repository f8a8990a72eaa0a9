#pragma once

#include <utility>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/AudioLockFreeRingBuffer.h"
#include "brimvale/sdk/pluginset/PluginFx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The input filter of the effect set: its two slope parameters go to the processor like any
    other and also straight to the controller, which draws the filter curve from them. A slope
    set off the main thread reaches the controller in the idle pass, so that only the main
    thread calls the controller. */
class InputFilterPluginFx final : public PluginFx {
public:
    static constexpr ParamId kLowCutSlope = 9;
    static constexpr ParamId kHighCutSlope = 10;
    /** Slope changes that may wait for the idle pass (one slot stays free). */
    static constexpr uint64_t kSlopeRing = 64;

    explicit InputFilterPluginFx(const char* className);
    InputFilterPluginFx(const char* className, IPluginFactory* factory);

    /** Audio thread. Queues the change for the processor; slopes are also set on the controller
        at once on the main thread (0 when it refuses), else queued for idle (0 when full). */
    int32_t queueParameterChange(uint32_t id, int32_t sampleOffset, double normalized) override;
    /** Delivers the waiting output changes and slopes. */
    void onIdle() override;

private:
    AudioLockFreeRingBuffer<std::pair<ParamId, double>, kSlopeRing> slopes_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
