#pragma once

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/BusList.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class AudioBus;
class EventBus;

/** The four bus lists of a component (audio and event, input and output) and the bus queries
    that components answer from them. Index and media-type refusals answer 2. */
class BusLists final {
public:
    BusLists() = default;
    BusLists(const BusLists&) = delete;
    BusLists& operator=(const BusLists&) = delete;

    /** Direction 0 is input, any other value output; null for a media type other than 0 or 1. */
    BusList* choose(int32_t mediaType, int32_t direction);

    int32_t busCount(int32_t mediaType, int32_t direction);
    tresult busInfo(int32_t mediaType, int32_t direction, int32_t index, BusInfo& info);
    /** 1 for a null entry. */
    tresult activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state);
    /** 1 for an entry that is no AudioBus. */
    tresult busArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement);
    /** Stores the arrangements of the first buses; 1 when there are fewer audio buses than
        arrangements. Negative counts answer 2, except on the app side, where they set nothing. */
    tresult setArrangements(const SpeakerArrangement* inputs, int32_t numIns, const SpeakerArrangement* outputs,
                            int32_t numOuts);

    AudioBus* addAudioInput(const char16_t* name, SpeakerArrangement arrangement, int32_t busType, int32_t flags);
    AudioBus* addAudioOutput(const char16_t* name, SpeakerArrangement arrangement, int32_t busType, int32_t flags);
    EventBus* addEventInput(const char16_t* name, int32_t channelCount, int32_t busType, int32_t flags);
    EventBus* addEventOutput(const char16_t* name, int32_t channelCount, int32_t busType, int32_t flags);

    /** Releases every bus of the four lists. */
    void removeAll();

    BusList audioInputs{kAudio, kInput};
    BusList audioOutputs{kAudio, kOutput};
    BusList eventInputs{kEvent, kInput};
    BusList eventOutputs{kEvent, kOutput};
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
