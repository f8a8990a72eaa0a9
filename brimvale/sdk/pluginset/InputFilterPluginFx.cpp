/*
 * Sends every parameter change to the processor and passes the two slopes to the controller as
 * well, directly on the main thread or through a ring that onIdle empties.
 */
#include "brimvale/sdk/pluginset/InputFilterPluginFx.h"

#include "brimvale/sdk/kmx/IEditController.h"
#include "platform/Dispatch.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

InputFilterPluginFx::InputFilterPluginFx(const char* className) : PluginFx(className) {}

InputFilterPluginFx::InputFilterPluginFx(const char* className, IPluginFactory* factory)
    : PluginFx(className, factory) {}

int32_t InputFilterPluginFx::queueParameterChange(uint32_t id, int32_t sampleOffset, double normalized) {
    const bool slope = id == kLowCutSlope || id == kHighCutSlope;
    const int32_t queued = AudioFx::queueParameterChange(id, sampleOffset, normalized);
    if (!slope || controller() == nullptr) return queued;
    // The processor filters with the slope the controller draws.
    if (platform::isMainThread())
        return controller()->setNormalizedValue(id, normalized) == kResultOk ? queued : 0;
    // A full ring answers 0 although the processor's change has already been queued above.
    return slopes_.push({id, normalized}) ? queued : 0;
}

void InputFilterPluginFx::onIdle() {
    AudioFx::onIdle();
    // Without a controller the waiting slopes stay in the ring for a later pass.
    if (controller() == nullptr) return;
    std::pair<ParamId, double> slope;
    // Slopes are delivered in the order they were queued, so the newest one for an id wins.
    while (slopes_.pop(slope))
        controller()->setNormalizedValue(slope.first, slope.second);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
