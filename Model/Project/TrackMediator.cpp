#include "Model/Project/TrackMediator.h"

#include <mutex>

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

void TrackMediator::updateAutomationTargetIdOfTrack(MidiTrack* /*track*/) {}

void TrackMediator::setEventHandlerForTesting(EventHandler handler) {
    std::lock_guard<std::mutex> lock(gHandlerLock);
    gHandler = std::move(handler);
}

} // namespace tonaro
