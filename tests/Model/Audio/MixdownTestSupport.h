#pragma once
// A mixdown on a transport world's engine, song and settings, with its own file manager
// (under the world's temporary home), audio controller and converter.

#include <cstdlib>
#include <functional>
#include <memory>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Audio/Trigger.h"
#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "platform/Dispatch.h"
#include "tests/Model/Audio/TransportTestSupport.h"

namespace tonaro::testing {

struct MixdownParts {
    explicit MixdownParts(TransportWorld& world)
        : controller({world.engine.root.get(), &world.settings, nullptr, &world.song, &world.metronome,
                      [] { return false; }}),
          mixdown({world.engine.root.get(), &world.song, nullptr, &controller, &converter, &files,
                   &world.settings, [this](std::function<void()> task) { runInBackground(std::move(task)); },
                   [this] { return freeMb; }, {}, [this] { return projectLoading(); }}) {}

    /** Free space the mixdown sees; negative = unknown. */
    float freeMb = -1.0f;
    /** Whether a project load rebuilds the song, asked as the mixdown starts; no project of the
        app loads. */
    std::function<bool()> projectLoading = [] { return false; };
    /** Where the mixdown's background steps go; the default-priority global queue. */
    std::function<void(std::function<void()>)> runInBackground = [](std::function<void()> task) {
        platform::DispatchQueue::global(platform::QueuePriority::Default).async(std::move(task));
    };
    FileManager files;
    AudioController controller;
    AudioFileConverter converter{[] { return -1.0; }};
    Mixdown mixdown;
};

/** A mixdown driving a transport of its own. The playback thread's pauses go through a
    stepped sleep that holds the thread once the allowed sleeps are used up (none at first). */
struct MixdownRig : TransportWorld {
    MixdownParts parts{*this};
    Mixdown& mixdown = parts.mixdown;
    RecordingMidiIO midi;
    Trigger trigger{triggerServices()};
    SteppedSleep sleeper{clock, [this] { return song.cursor(); }};
    std::unique_ptr<Sequencer> sequencer;

    MixdownRig() {
        setenv("TONARO_AUDIO", "null", 1); // real-time blocks ask the session: one without hardware
        sequencer = std::make_unique<Sequencer>(
            Sequencer::Services{engine.root.get(), &song, &metronome, &midi, &trigger, &mixdown, &settings,
                                &clockThread, sleeper.function(), [](int32_t, uint16_t) {}, false, nullptr, nullptr, {}, {}});
        mixdown.setSequencer(sequencer.get());
        sleeper.setRunning([this] { return sequencer->playing(); });
    }
    ~MixdownRig() {
        mixdown.cancel(); // later background steps of a run left going do nothing
        sequencer.reset();
    }
};

} // namespace tonaro::testing
