#include "Model/Project/TrackMediator.h"

#include <mutex>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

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

void TrackMediator::selectTrack(const std::shared_ptr<TrackTemplate>& track) {
    Project::sharedInstance().song().setSelectedTrack(track);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post("scrollToSelectedTrack");
    center.post("scrollToSelectedChannel");
}

void TrackMediator::setEventHandlerForTesting(EventHandler handler) {
    std::lock_guard<std::mutex> lock(gHandlerLock);
    gHandler = std::move(handler);
}

} // namespace tonaro
