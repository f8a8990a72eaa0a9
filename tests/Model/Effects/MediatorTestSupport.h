#pragma once
// A song with sound lanes, a real automation store, an audio controller with its master
// and send buses on a headless engine, and the effect mediator driving them.

#include <atomic>
#include <memory>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Buses/SNBus.h"
#include "tests/Model/Audio/TransportTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

struct MediatorRig {
    TempHome home;
    HeadlessEngine engine;
    Mixdown mixdown;
    Automator automator{nullptr, &mixdown};
    Song song{automator};
    Metronome metronome;
    Settings settings;
    std::atomic<bool> playing{false};
    AudioController controller{{engine.root.get(), &settings, &automator, &song, &metronome, [this] { return playing.load(); }}};

    MediatorRig() {
        automator.setSong(&song);
        Automator::setSharedInstanceForTesting(&automator);
        EffectMediator::setServicesForTesting({&song, &automator, &controller, [this] { return playing.load(); }});
    }
    ~MediatorRig() {
        EffectMediator::setServicesForTesting({});
        Automator::setSharedInstanceForTesting(nullptr);
    }

    /** A sound lane with the number and an empty bus, appended to the song. */
    std::shared_ptr<SoundLane> addTrack(uint16_t number) {
        auto track = std::make_shared<SoundLane>();
        track->setTrackNumber(number);
        track->setBus(std::make_shared<SNBus>());
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().push_back(track);
        return track;
    }
    /** A lane of one point for the target. */
    void addLane(uint32_t type, int32_t target, float value = 0.5f) {
        automator.writeValue(value, 0, 2, type, target, false, false);
    }
    bool hasLane(uint32_t type, int32_t target) const { return automator.getAutomationCountForType(type, target) > 0; }
};

} // namespace tonaro::testing
