#pragma once
// The song, engine and services the transport benchmarks run on: an engine without hardware,
// its trigger, audio controller and mixdown, and the services of a track mediator.

#include <functional>
#include <memory>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Trigger.h"
#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/IO/MidiIO.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "tests/support/TempHome.h"

namespace tonaro::bench {

/** An engine whose I/O never starts. */
class SilentEngine final : public SNEngine {
public:
    void start() override {}
    void stop() override {}
};

struct EngineRig {
    testing::TempHome home; // the mixdown's file manager and temporary folder
    Automator automator;
    Song song{automator};
    Metronome metronome;
    Settings settings;
    MidiIO midi;
    PWThread clock;
    std::unique_ptr<Sonnery> root = std::make_unique<Sonnery>(
        Sonnery::Components{std::make_shared<SilentEngine>(), nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, [](double, std::function<void()>) {}});
    Trigger trigger{Trigger::Services{root.get(), &song, &metronome, &settings, &clock}};
    FileManager files;
    AudioController controller{{root.get(), &settings, &automator, &song, &metronome, [] { return false; }}};
    AudioFileConverter converter;
    Mixdown mixdown{{root.get(), &song, nullptr, &controller, &converter, &files, &settings, {}, {}}};

    /** A mediator's services on this rig, playing while `playing` answers true, never recording. */
    TrackMediator::Services mediatorServices(std::function<bool()> playing) {
        TrackMediator::Services services;
        services.song = &song;
        services.automator = &automator;
        services.sonnery = root.get();
        services.trigger = &trigger;
        services.midiIO = &midi;
        services.settings = &settings;
        services.audioController = &controller;
        services.playing = std::move(playing);
        services.recording = [] { return false; };
        return services;
    }
};

} // namespace tonaro::bench
