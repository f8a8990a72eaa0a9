#pragma once
// The world of the track mediator tests: a headless engine, a song on a real automation
// store, the trigger, an audio controller with send buses, a MIDI output that records,
// settings and a keyboard, a transport whose flags the test sets, and the mediator itself
// installed as the shared one.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Trigger.h"
#include "Model/Instr/Instrument.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "tests/Model/Audio/TransportTestSupport.h"

namespace tonaro::testing {

/** A synth that records what it is played. */
class RecordingSynth final : public Synthelle {
public:
    struct Key {
        uint8_t key;
        bool down;
    };
    void setKey(uint8_t key, bool down, float /*velocity*/) override {
        std::lock_guard<std::mutex> lock(mutex_);
        keys_.push_back({key, down});
    }
    void setMidiCC(uint8_t controller, float value) override {
        std::lock_guard<std::mutex> lock(mutex_);
        controllers_.push_back({controller, value});
    }
    std::vector<Key> keys() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return keys_;
    }
    std::vector<std::pair<uint8_t, float>> controllers() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return controllers_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Key> keys_;
    std::vector<std::pair<uint8_t, float>> controllers_;
};

/** A hosted unit that records its MIDI, also into a shared log when given one. */
class RecordingUnitNode final : public SNAudioUnitExtNode, public CallLog {
public:
    explicit RecordingUnitNode(std::string name = "unit", CallLog* shared = nullptr)
        : name_(std::move(name)), shared_(shared) {}
    void setKey(uint8_t key, bool down, float, uint8_t) override {
        note(name_ + (down ? " on " : " off ") + std::to_string(key));
    }
    void setPitchbend(uint16_t value, uint8_t) override { note(name_ + " bend " + std::to_string(value)); }
    void setCC(uint8_t controller, uint8_t value, uint8_t) override {
        note(name_ + " cc " + std::to_string(controller) + " " + std::to_string(value));
    }
    void releaseAllKeys() override { note(name_ + " release"); }

private:
    void note(const std::string& call) {
        add(call);
        if (shared_) shared_->add(call);
    }
    std::string name_;
    CallLog* shared_;
};

/** Copies of the events of the take being recorded. */
inline MidiTake::EventList recordedEvents(MidiTrack& track) {
    platform::MonitorGuard lock(track.recEvents().lock());
    return track.recEvents().events();
}

/** An Audio Unit host whose connection the test sets. */
class SwitchableUnitHost final : public SNAudioUnitExt {
public:
    std::atomic<bool> connected{false};
    bool isConnected() override { return connected.load(); }
};

/** The engine, song and services the mediator drives; the mediator is the shared one
    while this lives. */
struct MediatorWorld {
    TempHome home;
    SteppedClock clock;
    CallLog log;
    ManualScheduler scheduler;
    std::shared_ptr<FakeEngine> engineDevice = std::make_shared<FakeEngine>(log);
    std::shared_ptr<SwitchableUnitHost> unitHost = std::make_shared<SwitchableUnitHost>();
    std::unique_ptr<Sonnery> root = std::make_unique<Sonnery>(Sonnery::Components{
        engineDevice, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, unitHost, scheduler.function()});
    FakeAutomator automator;
    Song song{automator};
    Metronome metronome;
    Settings settings;
    Keyboard keyboard;
    PWThread clockThread{platform::Timebase{1, 1}};
    Trigger trigger{Trigger::Services{root.get(), &song, &metronome, &settings, &clockThread}};
    RecordingMidiIO midiIO;
    std::atomic<bool> playing{false};
    std::atomic<bool> recording{false};
    CallLog recordedTracks;
    /** Receives the source tracks the mediator unfreezes. */
    std::function<void(const std::shared_ptr<TrackTemplate>&)> onUnfreeze;
    AudioController audioController{
        {root.get(), &settings, &automator, &song, &metronome, [this] { return playing.load(); }}};
    TrackMediator mediator{TrackMediator::Services{
        &song, &automator, root.get(), &trigger, &midiIO, &settings, &keyboard, &audioController,
        [this] { return playing.load(); }, [this] { return recording.load(); },
        [this](TrackTemplate& t, bool record) {
            recordedTracks.add((record ? "start " : "stop ") + std::to_string(t.trackNumber()));
        },
        [this](const std::shared_ptr<TrackTemplate>& t) {
            if (onUnfreeze) onUnfreeze(t);
        }}};

    MediatorWorld() {
        root->router().setOutputBusCount(1);
        automator.setSong(&song);
        TrackMediator::setSharedInstanceForTesting(&mediator);
    }
    ~MediatorWorld() { TrackMediator::setSharedInstanceForTesting(nullptr); }

    /** A MIDI track with a bus and a recording synth instrument. */
    std::shared_ptr<MidiTrack> synthTrack() {
        auto instr = std::make_shared<Instrument>(Instrument::kSynth);
        instr->setSynth(std::make_shared<RecordingSynth>());
        auto track = appendTrack<MidiTrack>(song);
        track->setBus(std::make_shared<SNBus>());
        track->setInstr(instr, false);
        return track;
    }
    static RecordingSynth& synthOf(const MidiTrack& track) {
        return static_cast<RecordingSynth&>(*track.instr()->synth());
    }
};

inline std::shared_ptr<MidiEvent> midiEvent(int32_t type, uint8_t key, uint16_t value, uint8_t channel = 1) {
    auto e = std::make_shared<MidiEvent>();
    e->setType(type);
    e->setKey(key);
    e->setValue(value);
    e->setChannel(channel);
    return e;
}

} // namespace tonaro::testing
