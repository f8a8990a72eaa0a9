/*
 * Routes each bus query to one of four lists and creates the buses that fill them. The queries by
 * media type go through choose, while the arrangement calls go straight to the two audio lists.
 * Lists and buses keep their order of adding, so the host's index is the position at which a bus
 * was added. The pointers handed out by the add methods stay tied to the lists, which own the
 * buses until removeAll.
 */
#include "brimvale/sdk/kmx/BusLists.h"

#include "brimvale/sdk/kmx/AudioBus.h"
#include "brimvale/sdk/kmx/EventBus.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

// The loop ends at the shorter of count and list, and a negative count never enters it, so the
// array is not read then. Entries that are no AudioBus are skipped but still use up their index.
void storeArrangements(BusList& list, const SpeakerArrangement* arrangements, int32_t count) {
    for (int32_t i = 0; i < count && i < list.count(); ++i)
        if (auto* bus = dynamic_cast<AudioBus*>(list.at(i))) bus->setArrangement(arrangements[i]);
}

} // namespace

BusList* BusLists::choose(int32_t mediaType, int32_t direction) {
    if (mediaType == kAudio) return direction == kInput ? &audioInputs : &audioOutputs;
    if (mediaType == kEvent) return direction == kInput ? &eventInputs : &eventOutputs;
    return nullptr;
}

int32_t BusLists::busCount(int32_t mediaType, int32_t direction) {
    BusList* list = choose(mediaType, direction);
    return list == nullptr ? 0 : list->count();
}

tresult BusLists::busInfo(int32_t mediaType, int32_t direction, int32_t index, BusInfo& info) {
    BusList* list = choose(mediaType, direction);
    if (list == nullptr || index < 0 || index >= list->count()) return kInvalidArgument;
    info.mediaType = mediaType;
    info.direction = direction;
    // A null entry still answers kResultOk, with just the media type and direction written.
    if (Bus* bus = list->at(index)) bus->describe(info);
    return kResultOk;
}

tresult BusLists::activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) {
    BusList* list = choose(mediaType, direction);
    // The range is tested here although at() does so too, because at() answers null both for a bad
    // index and for a null entry, and the two get different results.
    if (list == nullptr || index < 0 || index >= list->count()) return kInvalidArgument;
    Bus* bus = list->at(index);
    if (bus == nullptr) return kResultFalse;
    bus->setActive(state);
    return kResultOk;
}

tresult BusLists::busArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) {
    BusList& list = direction == kInput ? audioInputs : audioOutputs;
    if (index < 0 || index >= list.count()) return kInvalidArgument;
    auto* bus = dynamic_cast<AudioBus*>(list.at(index));
    if (bus == nullptr) return kResultFalse;
    arrangement = bus->arrangement();
    return kResultOk;
}

tresult BusLists::setArrangements(const SpeakerArrangement* inputs, int32_t numIns,
                                  const SpeakerArrangement* outputs, int32_t numOuts) {
    if constexpr (!kAppSide) {
        if (numIns < 0 || numOuts < 0) return kInvalidArgument;
    }
    // Both counts are checked before either list changes, so a refusal leaves all arrangements
    // alone: with one input and one output bus, counts of 1 and 2 store nothing. Smaller counts
    // pass, and buses beyond them keep their arrangement.
    if (audioInputs.count() < numIns || audioOutputs.count() < numOuts) return kResultFalse;
    storeArrangements(audioInputs, inputs, numIns);
    storeArrangements(audioOutputs, outputs, numOuts);
    return kResultOk;
}

AudioBus* BusLists::addAudioInput(const char16_t* name, SpeakerArrangement arrangement, int32_t busType,
                                  int32_t flags) {
    auto* bus = new AudioBus(name, busType, flags, arrangement);
    // append takes over the reference from new, so the pointer returned below is borrowed; a
    // caller that needs it beyond removeAll must retain it.
    audioInputs.append(bus);
    return bus;
}

AudioBus* BusLists::addAudioOutput(const char16_t* name, SpeakerArrangement arrangement, int32_t busType,
                                   int32_t flags) {
    auto* bus = new AudioBus(name, busType, flags, arrangement);
    audioOutputs.append(bus);
    return bus;
}

EventBus* BusLists::addEventInput(const char16_t* name, int32_t channelCount, int32_t busType, int32_t flags) {
    auto* bus = new EventBus(name, busType, flags, channelCount);
    eventInputs.append(bus);
    return bus;
}

EventBus* BusLists::addEventOutput(const char16_t* name, int32_t channelCount, int32_t busType, int32_t flags) {
    auto* bus = new EventBus(name, busType, flags, channelCount);
    eventOutputs.append(bus);
    return bus;
}

void BusLists::removeAll() {
    audioInputs.removeAll();
    audioOutputs.removeAll();
    eventInputs.removeAll();
    eventOutputs.removeAll();
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
