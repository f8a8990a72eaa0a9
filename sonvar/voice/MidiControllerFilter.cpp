/*
 * Keeps a second MIDI monitor that mirrors a source monitor, with the controllers of the
 * switched-on groups held at neutral values. setParameter changes the group mask, ensureMonitor
 * then creates the monitor, and filterMonitor brings it up to date and hands it out in place of
 * the source. A source seen for the first time is copied whole; after that only changed
 * controllers are carried over.
 */
#include "sonvar/voice/MidiControllerFilter.h"

#include "sonvar/core/MIDIMonitor.h"

namespace Sonvar {

// Rows must stay in id order, because refreshGroup reads row id - 1. Unused controller slots are
// 0, which is itself a controller number, so controllerCount must bound every scan.
const MidiControllerFilter::Group MidiControllerFilter::kGroupTable[kGroups] = {
    {1, u"Filter Pitch Bend", "PitchBend", {129}, 1, 0.0f},
    {2, u"Filter Modulation Wheel", "ModWheel", {1}, 1, 0.0f},
    {3, u"Filter Aftertouch", "Aftertouch", {128}, 1, 0.0f},
    {4, u"Filter Foot Switches", "FootSwitches", {65, 66, 67, 68, 69}, 5, 0.0f},
    {5, u"Filter Volume", "Volume", {7}, 1, 1.0f},
    {6, u"Filter Expression", "Expression", {11}, 1, 1.0f},
    {7, u"Filter Pan", "Pan", {10}, 1, 0.5f},
    {8, u"Filter Foot Controller", "Foot", {4}, 1, 0.0f},
    {9, u"Filter Sustain Pedal", "SusPedal", {64}, 1, 0.0f},
    {10, u"Filter Program Change", "PrgChange", {}, 0, 0.0f},
};

MidiControllerFilter::~MidiControllerFilter() {
    delete own_.load();
}

float MidiControllerFilter::filtered(int32_t number, float value) const {
    for (const Group& group : kGroupTable) {
        // The group id is the bit number, so bit 0 stays unused. With Pan filtered, bit 7 is set
        // and controller 10 reads 0.5 whatever its value.
        if (((mask_ >> group.id) & 1) == 0) continue;
        for (int32_t i = 0; i < group.controllerCount; ++i)
            if (group.controllers[i] == number) return group.neutral;
    }
    return value;
}

void MidiControllerFilter::refreshGroup(int32_t id) {
    MIDIMonitor* own = ownMonitor();
    // Program Change has no controllers, so only its mask bit changes.
    if (own == nullptr || id < 1 || id >= kProgramChange) return;
    const Group& group = kGroupTable[id - 1];
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        for (int32_t i = 0; i < group.controllerCount; ++i) {
            const int32_t number = group.controllers[i];
            const float source = source_ != nullptr ? source_->controllerValue(channel, number) : 0.0f;
            const float value = filtered(number, source);
            if (value != own->controllerValue(channel, number)) own->storeValue(channel, number, value);
        }
    }
}

void MidiControllerFilter::setParameter(int32_t id, double normalized) {
    if (id < 1 || id > kGroups) return;
    const int32_t before = mask_;
    if (normalized >= 0.5)
        mask_ |= 1 << id;
    else
        mask_ &= ~(1 << id);
    // Needed because updateChannel looks only at controllers that changed in the source; a held
    // controller would otherwise keep its old filtered or unfiltered value.
    if (mask_ != before) refreshGroup(id);
}

void MidiControllerFilter::ensureMonitor() {
    if (mask_ == 0 || own_.load(std::memory_order_acquire) != nullptr) return;
    // The release store pairs with the acquire load in ownMonitor, so a thread that sees the
    // pointer also sees the finished monitor.
    own_.store(new MIDIMonitor, std::memory_order_release);
}

bool MidiControllerFilter::filterMonitor(MIDIMonitor** monitor, int32_t channel) {
    if (mask_ == 0) {
        const bool wasSet = inUse_ != nullptr;
        inUse_ = nullptr;
        return wasSet;
    }
    MIDIMonitor* const previous = inUse_;
    inUse_ = ownMonitor();
    // Until ensureMonitor has run, the own monitor is null and the caller keeps its unfiltered
    // one. This check also lets the copy methods use the own monitor without testing it.
    if (inUse_ != nullptr && monitor != nullptr && *monitor != nullptr) {
        sync(**monitor, channel);
        *monitor = inUse_;
    }
    return inUse_ != previous;
}

void MidiControllerFilter::sync(MIDIMonitor& source, int32_t channel) {
    if (&source == source_) {
        // Channel -1 covers 0 to 15; channel 3 covers just 3.
        for (int32_t c = channel < 0 ? 0 : channel; c < (channel < 0 ? kChannels : channel + 1); ++c) updateChannel(source, c);
        return;
    }
    source_ = &source;
    for (int32_t c = channel < 0 ? 0 : channel; c < (channel < 0 ? kChannels : channel + 1); ++c) copyChannel(source, c);
}

void MidiControllerFilter::copyChannel(MIDIMonitor& source, int32_t channel) {
    MIDIMonitor* own = ownMonitor();
    for (int32_t number = 0; number < MIDIMonitor::kControllers; ++number)
        own->storeValue(channel, number, filtered(number, source.controllerValue(channel, number)));
    seenSerial_[channel] = source.channelChangeCount(channel);
}

void MidiControllerFilter::updateChannel(MIDIMonitor& source, int32_t channel) {
    const int32_t serial = source.channelChangeCount(channel);
    // An unchanged count means nothing new on this channel, which saves scanning its controllers.
    if (serial == seenSerial_[channel]) return;
    seenSerial_[channel] = serial;
    MIDIMonitor* own = ownMonitor();
    for (int32_t number = 0; number < MIDIMonitor::kControllers; ++number) {
        if (!source.hasChanged(channel, number)) continue;
        const float value = filtered(number, source.controllerValue(channel, number));
        if (value != own->controllerValue(channel, number)) own->storeValue(channel, number, value);
    }
}

} // namespace Sonvar
