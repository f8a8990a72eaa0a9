#include "Model/Project/TrackMediator.h"

#include <mutex>

#include "Model/Project/MidiEvent.h"
#include "platform/Dispatch.h"

namespace tonaro {

namespace {

std::mutex gHandlerLock;
TrackMediator::EventHandler gHandler; // guarded by gHandlerLock

} // namespace

void TrackMediator::triggerMidiTrack(MidiTrack* track, const std::shared_ptr<MidiEvent>& event, int32_t source) {
    if (!track || !event) return;
    EventHandler handler;
    {
        std::lock_guard<std::mutex> lock(gHandlerLock);
        handler = gHandler;
    }
    if (handler) handler(*track, event, source);
}

void TrackMediator::triggerMidiTrack(MidiTrack* track, uint8_t key, int32_t source, double after) {
    if (!track) return;
    auto keyUp = std::make_shared<MidiEvent>();
    keyUp->setType(MidiEvent::kNoteOff);
    keyUp->setKey(key);
    if (after <= 0) {
        triggerMidiTrack(track, keyUp, source);
        return;
    }
    platform::DispatchQueue::global().after(platform::Seconds(after),
                                            [track, keyUp, source] { triggerMidiTrack(track, keyUp, source); });
}

void TrackMediator::updateAutomationTargetIdOfTrack(MidiTrack* /*track*/) {}

void TrackMediator::selectTrack(uint16_t /*trackNumber*/) {}

void TrackMediator::setEventHandlerForTesting(EventHandler handler) {
    std::lock_guard<std::mutex> lock(gHandlerLock);
    gHandler = std::move(handler);
}

} // namespace tonaro
