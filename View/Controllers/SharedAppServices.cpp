/*
 * Carries out the application's launch, background and shutdown steps by passing each one to the
 * process-wide shared object that does the work: audio, MIDI, files, project, scene graph or
 * engine. The results of loads and queries go back to the caller unchanged, except in
 * unwritableHome(), which turns a permission check into a path. The launch screen is the one thing
 * kept here between calls, from showLaunchScreen() to hideLaunchScreen(). Calls run on the
 * caller's thread, apart from sleepMidi(), which queues its work. Nothing here enforces an order
 * between the steps, so the caller has to keep it.
 */
#include "View/Controllers/SharedAppServices.h"

#include <unistd.h>

#include "Libraries/Synthelle/IAudioFxLib.h"
#include "Model/Audio/AudioController.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/FileManager.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/Project.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/GuiController.h"
#include "View/Launch/LaunchScreen.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"

namespace tonaro {

// Constructor and destructor are defined here, where LaunchScreen is a complete type, as
// destroying launchScreen_ needs its full definition.
SharedAppServices::SharedAppServices() = default;
SharedAppServices::~SharedAppServices() = default;

void SharedAppServices::loadAudio() {
    AudioController::sharedInstance().loadAudio();
}

void SharedAppServices::enableMidiConnection(int type) {
    MidiIO::sharedInstance().enableConnection(type);
}

void SharedAppServices::attachSceneView() {
    PWView& view = PWView::sharedInstance();
    // The delegate goes in before the layout is requested and run, so that this first pass already
    // finds it.
    view.setDelegate(&Pixwell::sharedInstance());
    view.setNeedsLayout();
    view.layoutIfNeeded();
}

void SharedAppServices::showLaunchScreen() {
    // A second call without a hide in between builds the new screen first and then destroys the
    // one held before.
    launchScreen_ = std::make_unique<LaunchScreen>(Pixwell::sharedInstance());
    launchScreen_->showUILaunchImage();
}

void SharedAppServices::hideLaunchScreen() {
    // Hiding twice, or with nothing shown, does nothing.
    if (!launchScreen_) return;
    launchScreen_->hideUILaunchImage();
    launchScreen_.reset();
}

platform::CGSize SharedAppServices::screenSize() {
    return Pixwell::sharedInstance().screenSize();
}

void SharedAppServices::loadConstantsForScreen(int32_t screenType) {
    GuiConstants::sharedInstance().loadConstantsForScreen(screenType, &Pixwell::sharedInstance().textureManager());
}

bool SharedAppServices::updateFactoryFiles() {
    return FileManager::sharedInstance().updateFactoryFiles();
}

void SharedAppServices::autoSortDocuments() {
    FileManager::sharedInstance().autoSortFilesInDocumentsDir();
}

void SharedAppServices::createInstruments() {
    // The instruments of the bundle and the user's own, so that a project finds the ones it uses.
    InstrLibrary& library = InstrLibrary::sharedInstance();
    library.createAllInstruments();
    library.metronome();
}

void SharedAppServices::createProject() {
    // The returned reference is dropped: the call is made only so that the shared project exists
    // from here on.
    Project::sharedInstance();
}

// The caller owns the result. Its constructor already creates the views and lays them out, so the
// screen's constants should be loaded before; becoming the scene graph's delegate is a separate
// step, installGuiController().
std::unique_ptr<GuiController> SharedAppServices::createGuiController() {
    return std::make_unique<GuiController>();
}

// Passes on a plain pointer without taking ownership: the controller must outlive its time as
// delegate.
void SharedAppServices::installGuiController(GuiController* controller) {
    Pixwell::sharedInstance().setDelegate(controller);
}

bool SharedAppServices::loadDefaultTemplate() {
    return Project::sharedInstance().loadDefaultTemplate();
}

// An empty result means the documents directory is writable. Otherwise the app's home path comes
// back, not the directory that was tested. access() returns 0 on success and -1 on any failure, so
// a directory that does not exist counts as unwritable too.
std::string SharedAppServices::unwritableHome() {
    const bool writable = ::access(FileManager::sharedInstance().documentsDir().c_str(), W_OK) == 0;
    return writable ? std::string() : platform::appHome().string();
}

bool SharedAppServices::loadLastProject() {
    return Project::sharedInstance().loadLastProject();
}

void SharedAppServices::monitorDocuments() {
    FileManager& files = FileManager::sharedInstance();
    files.monitorPath(files.documentsDir());
}

void SharedAppServices::activateMidiIO() {
    TrackMediator::sharedInstance().activateMidiIO();
}

void SharedAppServices::autoAddAudiobusTracks() {
    Project::sharedInstance().autoAddAudiobusTracks();
}

void SharedAppServices::wakeAudio() {
    AudioController::sharedInstance().wakeup();
}

void SharedAppServices::removeAllTouches() {
    Pixwell::sharedInstance().touchHandler().removeAllTouches();
}

void SharedAppServices::setRendering(bool running) {
    Pixwell::sharedInstance().setRunning(running);
}

bool SharedAppServices::backgroundAudio() {
    return AudioController::sharedInstance().backgroundAudio();
}

void SharedAppServices::stopPlayback() {
    Sequencer::sharedInstance().setPlaying(false);
}

void SharedAppServices::saveProjectInBackground() {
    Project::sharedInstance().saveInBackground();
}

void SharedAppServices::saveProject() {
    Project::sharedInstance().save();
}

void SharedAppServices::sleepAudio() {
    AudioController::sharedInstance().sleep();
}

void SharedAppServices::sleepMidi() {
    // Returns before MIDI sleeps, as the call waits its turn on the main queue. The lambda
    // captures nothing, so it may run after this object is gone.
    platform::DispatchQueue::main().async([] { MidiIO::sharedInstance().sleep(); });
}

void SharedAppServices::releaseMemory() {
    Project::sharedInstance().didReceiveMemoryWarning();
    Sonnery::sharedInstance().memoryPanic();
}

void SharedAppServices::emptyEngine() {
    Sonnery& sonnery = Sonnery::sharedInstance();
    sonnery.inputMonitor().removeAllInputs();
    sonnery.player().removeAllSources(false);
    sonnery.router().removeAllBuses();
    // Set before the idle check, so an engine forced idle below already has the zero interval; one
    // that is idle by now is not forced again.
    sonnery.setTeardownIntervalAfterIdle(0);
    if (!sonnery.idle()) sonnery.forceIdle();
}

void SharedAppServices::stopAudioEngine() {
    Sonnery::sharedInstance().stopAudioEngine();
}

void SharedAppServices::saveSamplerInstrument() {
    Sampler::sharedInstance().saveInstrument();
}

void SharedAppServices::stopSynthIdleTimer() {
    IAudioFxLib::sharedInstance().stopIdleTimer();
}

void SharedAppServices::exitSynthLibrary() {
    IAudioFxLib::sharedInstance().globalExit();
}

} // namespace tonaro
