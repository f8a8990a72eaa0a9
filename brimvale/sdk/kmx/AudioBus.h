#pragma once

#include "brimvale/sdk/kmx/Bus.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** An audio bus: its channels are the set bits of its speaker arrangement. */
class AudioBus final : public Bus {
    BRIMVALE_NAMED_CLASS("Kmx::AudioBus", Bus)
public:
    AudioBus(const char16_t* name, int32_t busType, int32_t flags, SpeakerArrangement arrangement)
        : Bus(name, busType, flags), arrangement_(arrangement) {}

    bool describe(BusInfo& info) override;

    SpeakerArrangement arrangement() const { return arrangement_; }
    void setArrangement(SpeakerArrangement arrangement) { arrangement_ = arrangement; }

private:
    SpeakerArrangement arrangement_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
