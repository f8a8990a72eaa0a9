#pragma once

#include <memory>
#include <string>

#include "platform/Geometry.h"

namespace tonaro {

class GuiController;

/** What the root view controller asks of the rest of the app while it starts, wakes,
    sleeps and quits: one call per step, so that the order is the controller's alone. */
class AppServices {
public:
    virtual ~AppServices() = default;

    // Loading the view (main thread)

    /** Audio session and engine. */
    virtual void loadAudio() = 0;
    /** MIDI ports of the given connection type. */
    virtual void enableMidiConnection(int type) = 0;
    /** The scene-graph view with the root as its delegate. */
    virtual void attachSceneView() = 0;
    virtual void showLaunchScreen() = 0;
    virtual void hideLaunchScreen() = 0;

    // Building the app (global queue)

    /** The scene graph's screen in pixels, longer side as width. */
    virtual platform::CGSize screenSize() = 0;
    /** Texture loading for the chosen screen class, then its layout constants. */
    virtual void loadConstantsForScreen(int32_t screenType) = 0;
    /** Refreshes the factory content; true when it sorted the Documents folder. */
    virtual bool updateFactoryFiles() = 0;
    virtual void autoSortDocuments() = 0;
    /** Instruments and the metronome on the first output bus. */
    virtual void createInstruments() = 0;
    virtual void createProject() = 0;
    virtual std::unique_ptr<GuiController> createGuiController() = 0;
    /** Makes the controller the scene-graph root's delegate. */
    virtual void installGuiController(GuiController* controller) = 0;
    virtual bool loadDefaultTemplate() = 0;
    virtual bool loadLastProject() = 0;
    /** The app's home folder when nothing can be written there; empty when it can. */
    virtual std::string unwritableHome() { return {}; }
    virtual void monitorDocuments() = 0;
    virtual void activateMidiIO() = 0;
    virtual void autoAddAudiobusTracks() = 0;

    // Waking, sleeping, quitting

    virtual bool isInBackground() = 0;
    virtual void wakeAudio() = 0;
    virtual void removeAllTouches() = 0;
    virtual void setRendering(bool running) = 0;
    virtual bool backgroundAudio() = 0;
    virtual void stopPlayback() = 0;
    virtual void saveProjectInBackground() = 0;
    virtual void saveProject() = 0;
    virtual void sleepAudio() = 0;
    virtual void sleepMidi() = 0;
    /** The project and the engine release what they can rebuild. */
    virtual void releaseMemory() = 0;
    /** Removes inputs, sources and buses and idles the engine. */
    virtual void emptyEngine() = 0;
    virtual void stopAudioEngine() = 0;
    /** The sampler saves its instrument in the background. */
    virtual void saveSamplerInstrument() {}
    /** The synth library's idle timer stops; then, at the end, the library. */
    virtual void stopSynthIdleTimer() {}
    virtual void exitSynthLibrary() {}
};

} // namespace tonaro
