/*
 * Declares the AppServices implementation that ViewController can drive without knowing the
 * concrete audio, MIDI or project classes. Its calls follow the controller's phases: load, wake,
 * sleep, shut down. The one state it declares itself is the launch screen.
 */
#pragma once

#include <memory>

#include "View/Controllers/AppServices.h"

namespace tonaro {

class LaunchScreen;

/** The app's own services: the shared audio controller, engine, MIDI, scene graph, layout
    constants, files, instruments and project. */
class SharedAppServices final : public AppServices {
public:
    SharedAppServices();
    // Must be defined where LaunchScreen is complete, since launchScreen_ deletes it.
    ~SharedAppServices() override;

    void loadAudio() override;
    void enableMidiConnection(int type) override;
    void attachSceneView() override;
    void showLaunchScreen() override;
    void hideLaunchScreen() override;

    platform::CGSize screenSize() override;
    void loadConstantsForScreen(int32_t screenType) override;
    // On false, ViewController::loadApp calls autoSortDocuments.
    bool updateFactoryFiles() override;
    void autoSortDocuments() override;
    void createInstruments() override;
    void createProject() override;
    std::unique_ptr<GuiController> createGuiController() override;
    void installGuiController(GuiController* controller) override;
    bool loadDefaultTemplate() override;
    bool loadLastProject() override;
    // An empty answer means no problem; other text is shown to the user as the folder's path.
    std::string unwritableHome() override;
    void monitorDocuments() override;
    void activateMidiIO() override;
    void autoAddAudiobusTracks() override;

    // Constantly false, so ViewController::wakeup goes on to start audio and rendering once
    // loaded.
    bool isInBackground() override { return false; }
    void wakeAudio() override;
    void removeAllTouches() override;
    void setRendering(bool running) override;
    bool backgroundAudio() override;
    void stopPlayback() override;
    void saveProjectInBackground() override;
    void saveProject() override;
    void sleepAudio() override;
    void sleepMidi() override;
    void releaseMemory() override;
    void emptyEngine() override;
    void stopAudioEngine() override;
    void saveSamplerInstrument() override;
    void stopSynthIdleTimer() override;
    void exitSynthLibrary() override;

private:
    std::unique_ptr<LaunchScreen> launchScreen_;
};

} // namespace tonaro
