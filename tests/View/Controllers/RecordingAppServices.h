/*
 * Stands in for the app's services in tests: a call that asks for work adds a text to one list
 * instead of doing that work. The queries for the screen size and the two background states answer
 * from public fields and leave no entry. A test sets those fields first, lets a controller run on
 * the object and then reads the list back to check which steps came and in what order. A mutex
 * guards the list, as steps may be recorded from several threads; the public fields have no such
 * guard.
 */
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "View/Controllers/AppServices.h"
#include "View/Controllers/GuiController.h"

namespace tonaro::testing {

/** App services that only record the steps asked of them, in order. */
class RecordingAppServices final : public AppServices {
public:
    // Hands out a copy made under the lock, so the caller can iterate over it while other threads
    // go on recording.
    std::vector<std::string> steps() const {
        std::lock_guard guard(lock_);
        return steps_;
    }
    // Compares whole texts, argument included: after enableMidiConnection(2) the step to look for
    // is "enableMidiConnection 2".
    bool has(const std::string& step) const {
        const auto s = steps();
        return std::find(s.begin(), s.end(), step) != s.end();
    }

    platform::CGSize screen{2048, 1536};
    // Keeps -1 until loadConstantsForScreen runs; the recorded step does not carry the type.
    int32_t loadedScreenType = -1;
    bool lastProjectLoads = true;
    bool inBackground = false;
    bool audioInBackground = false;
    /** Makes the GUI controller the view controller gets; none when empty. */
    std::function<std::unique_ptr<GuiController>()> guiControllerFactory;

    void loadAudio() override { record("loadAudio"); }
    void enableMidiConnection(int type) override { record("enableMidiConnection " + std::to_string(type)); }
    void attachSceneView() override { record("attachSceneView"); }
    void showLaunchScreen() override { record("showLaunchScreen"); }
    void hideLaunchScreen() override { record("hideLaunchScreen"); }
    platform::CGSize screenSize() override { return screen; }
    void loadConstantsForScreen(int32_t type) override {
        loadedScreenType = type;
        record("loadConstantsForScreen");
    }
    // The comma operator records first and then yields the value after it, here false.
    bool updateFactoryFiles() override { return record("updateFactoryFiles"), false; }
    void autoSortDocuments() override { record("autoSortDocuments"); }
    void createInstruments() override { record("createInstruments"); }
    void createProject() override { record("createProject"); }
    std::unique_ptr<GuiController> createGuiController() override {
        // Recorded before the factory runs, so the step is listed even when no controller comes of
        // it.
        record("createGuiController");
        return guiControllerFactory ? guiControllerFactory() : nullptr;
    }
    void installGuiController(GuiController*) override { record("installGuiController"); }
    bool loadDefaultTemplate() override { return record("loadDefaultTemplate"), true; }
    bool loadLastProject() override { return record("loadLastProject"), lastProjectLoads; }
    void monitorDocuments() override { record("monitorDocuments"); }
    void activateMidiIO() override { record("activateMidiIO"); }
    void autoAddAudiobusTracks() override { record("autoAddAudiobusTracks"); }
    bool isInBackground() override { return inBackground; }
    void wakeAudio() override { record("wakeAudio"); }
    void removeAllTouches() override { record("removeAllTouches"); }
    void setRendering(bool running) override { record(running ? "startRendering" : "stopRendering"); }
    bool backgroundAudio() override { return audioInBackground; }
    void stopPlayback() override { record("stopPlayback"); }
    void saveProjectInBackground() override { record("saveProjectInBackground"); }
    void saveProject() override { record("saveProject"); }
    void sleepAudio() override { record("sleepAudio"); }
    void sleepMidi() override { record("sleepMidi"); }
    void releaseMemory() override { record("releaseMemory"); }
    void emptyEngine() override { record("emptyEngine"); }
    void stopAudioEngine() override { record("stopAudioEngine"); }
    void saveSamplerInstrument() override { record("saveSamplerInstrument"); }
    void stopSynthIdleTimer() override { record("stopSynthIdleTimer"); }
    void exitSynthLibrary() override { record("exitSynthLibrary"); }

private:
    void record(std::string step) {
        // The mutex is not recursive, so nothing called while it is held may go through steps() or
        // has().
        std::lock_guard guard(lock_);
        steps_.push_back(std::move(step));
    }

    mutable std::mutex lock_;
    std::vector<std::string> steps_;
};

} // namespace tonaro::testing
