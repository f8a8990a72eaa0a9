#pragma once

#include "brimvale/sdk/kmx/Bus.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** An event bus with its channel count. */
class EventBus final : public Bus {
    BRIMVALE_NAMED_CLASS("Kmx::EventBus", Bus)
public:
    EventBus(const char16_t* name, int32_t busType, int32_t flags, int32_t channelCount)
        : Bus(name, busType, flags), channelCount_(channelCount) {}

    bool describe(BusInfo& info) override {
        info.channelCount = channelCount_;
        return Bus::describe(info);
    }

private:
    int32_t channelCount_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
