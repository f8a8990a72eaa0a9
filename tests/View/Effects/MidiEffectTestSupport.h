#pragma once
// The MIDI-effect rack on the effect scene with recorded services (selected track, undo
// steps, play state, idle permission), an input panel double and a recording overlay host.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "View/Effects/MidiEffectServices.h"
#include "View/Effects/MidiEffectView.h"
#include "View/Popup/PopupView.h"
#include "platform/OverlayHost.h"
#include "tests/View/Effects/EffectTestSupport.h"

namespace tonaro::test {

using Calls = std::vector<std::string>;

/** The selected MIDI track, undo steps, play state and idle permission, recorded. */
class RecordingMidiEffectServices final : public MidiEffectServices {
public:
    RecordingMidiEffectServices() { MidiEffectServices::install(this); }
    ~RecordingMidiEffectServices() override { MidiEffectServices::install(nullptr); }

    std::shared_ptr<MidiTrack> selectedMidiTrack() override { return track; }
    void saveInBackground(int32_t undoType, uint16_t trackNumber) override {
        record("undo " + std::to_string(undoType) + " " + std::to_string(trackNumber));
    }
    bool projectLoading() override { return loading; }
    bool undoRedoActive() override { return undoRedo; }
    void showPopup(std::shared_ptr<PopupView> popup) override { record("popup " + popup->title()); }
    bool sequencerPlaying() override { return playing; }
    void setEngineIdleAllowed(bool allowed) override {
        record(allowed ? "idle on" : "idle off");
        if (whileIdling) std::exchange(whileIdling, {})();
    }
    bool audioUnitExtAvailable() override { return true; }
    Calls take() {
        std::lock_guard guard(lock);
        return std::exchange(calls, {});
    }
    void record(std::string call) {
        std::lock_guard guard(lock);
        calls.push_back(std::move(call));
    }

    std::shared_ptr<MidiTrack> track;
    bool playing = false;
    std::atomic<bool> loading{false}, undoRedo{false}; // what the project's questions answer
    std::mutex lock;
    Calls calls; // guarded by lock
    /** Runs once inside the next idle change (another thread arriving meanwhile). */
    std::function<void()> whileIdling;
};

/** A plain view standing for the input panel. */
class InputPanelDouble final : public ViewTemplate {
public:
    explicit InputPanelDouble(Pixwell& pixwell, double height) : ViewTemplate(pixwell) {
        createRootGroupAtZ(9);
        rootGroup()->setSize({1024, height});
    }
};

struct MidiEffectRig {
    MidiEffectRig() {
        services.track = std::make_shared<MidiTrack>();
        services.track->setTrackNumber(3);
        view = std::make_unique<MidiEffectView>(scene.root(), &overlays);
        view->setInputView(&input);
    }
    void addEffects(int count) {
        for (int k = 0; k < count; ++k)
            services.track->setAuxMidiEffect(std::make_shared<SNAudioUnitExtNode>(), k);
    }
    void toggle(int64_t slot) { view->toggle({"toggleMidiEffectView", nullptr, {{"slot", slot}}}); }

    EffectScene scene;
    RecordingMidiEffectServices services;
    platform::OverlayHost overlays;
    InputPanelDouble input{scene.root(), 200};
    std::unique_ptr<MidiEffectView> view;
};

} // namespace tonaro::test
