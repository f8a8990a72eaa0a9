/*
 * Sets up the audio engine and owns the mixer side of the app: the master bus, the send buses that
 * feed it and the changes made to output buses. loadAudio configures the session, routes
 * masterBus_ into the router's output bus 1 and starts the engine last. Gain, pan and mute changes
 * take one path: find the bus, set it, write automation if the master is being recorded, then post
 * "outputBusChanged". Collaborators come from services_ when given there, else from the shared
 * instances. sendBusesLock_ guards the list of send buses.
 */
#include "Model/Audio/AudioController.h"

#include <algorithm>
#include <cmath>

#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/FormatText.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNComb.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "hostrel/audiounit/AudioUnitViewController.h"
#include "hostrel/audiounit/Hostrel_AUv3_AUX.h"
#include "platform/Image.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

// In getOutputBusNumber this number means masterBus_, while the router's own bus 1 is the output
// that masterBus_ plays into.
constexpr uint8_t kMasterBusNumber = 1;
constexpr uint32_t kVolumeType = 1;
constexpr uint32_t kPanType = 2;
constexpr uint32_t kMuteType = 3;
// Gain and pan are written with this curve, mute with kStepCurve, as it has no values in between.
constexpr int32_t kRampCurve = 2;
constexpr int32_t kStepCurve = 0;
constexpr uint8_t kDelayChannels = 2;

} // namespace

AudioController::AudioController() : AudioController(Services{}) {}

AudioController::AudioController(Services services)
    : services_(std::move(services)), masterBus_(std::make_shared<SNBus>()) {
    outputsObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "SNAudioOutputsChanged", nullptr, [this](const platform::Notification&) { outputsChanged(); });
    sampleRateObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "SNSampleRateChanged", nullptr, [this](const platform::Notification&) { showSampleRateChangedPopup(); });
}

AudioController::~AudioController() = default;

AudioController& AudioController::sharedInstance() {
    // A local static is initialised once, even if several threads make the first call together.
    // The instance is not deleted, so its destructor doesn't run at exit.
    static AudioController* instance = new AudioController(); // lives for the process
    return *instance;
}

// Resolved on each call; the shared instance is asked for only when no service was passed in.
Sonnery& AudioController::sonnery() const {
    return services_.sonnery ? *services_.sonnery : Sonnery::sharedInstance();
}

Automator& AudioController::automator() const {
    return services_.automator ? *services_.automator : Automator::sharedInstance();
}

const Song& AudioController::song() const {
    return services_.song ? *services_.song : Project::sharedInstance().song();
}

// Engine life

/** Rewind, play and record in the routing app's panel. */
constexpr int kRoutingButtons = 2;

void AudioController::loadAudio() {
    Sonnery& root = sonnery();
    Settings& settings = services_.settings ? *services_.settings : Settings::sharedInstance();
    const float duration = settings.getFloatForKey("IOBufferDuration");
    // A duration above the limit is replaced by the fallback, not cut to the limit; anything else,
    // 0 included, is passed on as it is.
    root.engine().setPreferredBufferDuration(duration > kMaxBufferDuration ? kFallbackBufferDuration : duration);
    root.engine().initAudioSessionWithInput(true);
    root.player().setPolyphonyEnforcement(kPolyphonyEnforcement);
    root.player().setPrioritizeNewSources(false);
    // On a Mac neither the plug-in list nor the routing app is set up, so pluginList_ stays empty
    // there.
    if (!root.isiOSAppOnMac()) {
        pluginList_ = services_.pluginListFactory ? services_.pluginListFactory() : std::make_shared<Hostrel_AUv3_AUX>();
        addEmbeddedPluginNodes(root);
    }
    masterBus_->setRenderOrder(kMasterBusRenderOrder);
    masterBus_->setLevelMetering(true);
    // There may be no output yet; outputsChanged then makes the connection when the outputs are
    // announced.
    if (std::shared_ptr<SNBus> output = root.router().getOutputBusNumber(kMasterBusNumber))
        masterBus_->addOutputBus(output);
    root.router().addBus(masterBus_);
    if (SNAudioBus* routing = root.isiOSAppOnMac() ? nullptr : root.audiobus())
        routing->initAudio(settings.getStringForKey("audiobusRegistrationKey"), "tqro", kRoutingButtons, "Input", "Input",
                           "Output", "Output");
    root.startAudioEngine();
}

/** One embedded effect blueprint per plug-in type of the shell; the blocks keep the list alive. */
void AudioController::addEmbeddedPluginNodes(Sonnery& root) {
    SNAudioUnitExt* host = root.audioUnitExt();
    // Without a host there is nowhere to register the nodes, and without a list nothing to
    // register.
    if (!host || !pluginList_) return;
    const std::shared_ptr<Hostrel_AUv3_AUX> list = pluginList_;
    for (uint32_t type = 0; type < list->getPluginTypeCount(); ++type) {
        auto node = std::make_shared<SNAudioUnitExtNode>();
        node->setEmbedded(true);
        node->setEmbeddedViewControllerBlock([list](SNAudioUnitExtNode& n, std::shared_ptr<platform::AUViewController>& out) {
            // A negative id means that the node has no plug-in instance; `out` is then left as it
            // was.
            if (n.embeddedPluginId() >= 0) out = list->getViewControllerOfPluginId(uint32_t(n.embeddedPluginId()));
        });
        node->setEmbeddedViewControllerUnloadBlock([list](SNAudioUnitExtNode& n) {
            if (n.embeddedPluginId() >= 0) list->unloadViewControllerOfPluginId(uint32_t(n.embeddedPluginId()));
        });
        // `type` is captured by value, since the block runs long after the loop has moved on. The
        // id stored here is what the view, unload and release blocks later use to find the
        // instance.
        node->setEmbeddedInstantiationBlock([list, type](SNAudioUnitExtNode& n, std::shared_ptr<platform::AUAudioUnit>& out) {
            // The inner lambda uses `n` and `out` by reference, so it relies on this call
            // returning only after the lambda has run.
            platform::runOnMainWithoutDeadlocking([&] {
                const int32_t id = list->createPluginInstanceOfType(type);
                // When creation fails, the node keeps its old id and `out` stays unset.
                if (id < 0) return;
                n.setEmbeddedPluginId(id);
                out = list->getAUAudioUnitOfPluginId(uint32_t(id));
            });
        });
        node->setEmbeddedReleaseBlock([list](SNAudioUnitExtNode& n) {
            if (n.embeddedPluginId() >= 0) list->deletePluginId(uint32_t(n.embeddedPluginId()));
        });
        node->setCompDesc(list->getAudioComponentDescriptionOfPluginType(type));
        // An icon that can't be read leaves the node without an image; it is still registered.
        if (auto image = platform::Image::readFile(list->getIconFilePathOfPluginType(type)))
            node->setImage(std::make_shared<const platform::Image>(std::move(*image)));
        node->setName(list->getNameOfPluginType(type));
        node->setShortName(list->getNameOfPluginType(type));
        node->autoSetBlueprintId();
        node->setType(1);
        host->addEmbeddedNode(std::move(node));
    }
}

// Without background audio the engine stops at once and MIDI is put to sleep from the main queue.
// With it the engine keeps running: the teardown interval is set, and the timer is started here
// only if the engine is already idle.
void AudioController::sleep() {
    Sonnery& root = sonnery();
    if (!backgroundAudio_) {
        root.setTeardownIntervalAfterIdle(0);
        root.stopAudioEngine();
        platform::DispatchQueue::main().async([] { MidiIO::sharedInstance().sleep(); });
        return;
    }
    root.setTeardownIntervalAfterIdle(kBackgroundTeardownSeconds);
    if (root.idle()) root.startTeardownTimer();
}

void AudioController::wakeup() {
    allowAudiobusExit_ = false;
    // Takes back the interval that sleep may have set for the background.
    sonnery().setTeardownIntervalAfterIdle(0);
    sonnery().startAudioEngine();
}

void AudioController::setAudioSessionRecMode(bool recMode) {
    if (recMode == audioSessionRecMode_) return;
    Sonnery& root = sonnery();
    // The session category is changed while the engine stands, and the engine is started again
    // whatever the outcome.
    root.stopAudioEngine();
    bool granted = recMode;
    // `granted` goes in as the wish and comes back as the result. If recording is asked for and
    // refused, it returns false, audioSessionRecMode_ stays as it was and nothing is posted.
    root.engine().setAudioSessionCategoryForInput(&granted);
    root.startAudioEngine();
    if (granted == audioSessionRecMode_) return;
    audioSessionRecMode_ = granted;
    platform::NotificationCenter::defaultCenter().post("settingChanged");
}

void AudioController::setBackgroundAudio(bool backgroundAudio) {
    const bool connected = sonnery().audiobus() && sonnery().audiobus()->isConnected();
    // A connected routing app forces background audio on: a call with false then stores true.
    const bool value = backgroundAudio || connected;
    if (value == backgroundAudio_) return;
    backgroundAudio_ = value;
    platform::NotificationCenter::defaultCenter().post("settingChanged");
}

// The delay is an SNComb in first place on each output bus. The first positive value adds it,
// later ones change its duration, and 0 clears the bus's effects. Negative or unchanged values are
// ignored.
void AudioController::setOutputDelay(float seconds) {
    if (seconds < 0 || seconds == outputDelay_) return;
    outputDelay_ = seconds;
    SNRouter& router = sonnery().router();
    for (uint8_t number = 1; number <= router.outputBusCount(); ++number) {
        // Asks the router directly, because getOutputBusNumber of this class would return
        // masterBus_ for 1. The delay thus sits behind the master bus, on the output itself.
        const std::shared_ptr<SNBus> bus = router.getOutputBusNumber(number);
        if (!bus) continue;
        if (seconds == 0) {
            bus->removeAllEffects();
        } else if (bus->getEffectCount() > 0) {
            // If the first effect is of another type, the bus is left alone.
            if (auto* comb = dynamic_cast<SNComb*>(bus->getEffectAtIndex(0).get())) comb->setDuration(seconds);
        } else {
            auto delay = std::make_shared<SNComb>();
            delay->setEnabled(true);
            delay->setChannels(kDelayChannels);
            delay->setFrequency(0);
            // Without feedback the comb repeats nothing and acts as a plain delay.
            delay->setFeedback(0);
            delay->setDuration(seconds);
            delay->setFirstPoleReduced(false);
            delay->setDryWet(1.0f);
            bus->addEffect(std::move(delay));
        }
    }
}

// Buses

void AudioController::showSampleRateChangedPopup() const {
    const float kHz = Sonnery::currentEngineSampleRate() / 1000.0f;
    // 48000 Hz gives 48 and is shown without decimals; 44100 Hz gives 44.1 and is shown with one.
    const bool whole = std::fmod(kHz, 1.0f) == 0.0f;
    const std::string text = platform::L(whole ? "The project's sample rate was changed\nto %.0f kHz."
                                               : "The project's sample rate was changed\nto %.1f kHz.");
    platform::post("showTrovaryInfoOverlay", {{"text", formatText(text.c_str(), double(kHz))}});
}

void AudioController::clearBuses() {
    const auto reset = [](SNBus& bus) {
        bus.setGain(1.0f);
        bus.setPan(0.0f);
        bus.removeAllEffects();
    };
    reset(*masterBus_);
    SNRouter& router = sonnery().router();
    // These are the router's buses, so number 1 is the output behind masterBus_ and not the bus
    // already reset above.
    for (uint8_t number = 1; number <= router.outputBusCount(); ++number)
        if (const std::shared_ptr<SNBus> bus = router.getOutputBusNumber(number)) reset(*bus);
    removeAllSendBuses();
    platform::NotificationCenter::defaultCenter().post("outputBusChanged");
}

// Ensures that the master chain ends in a post-fader brickwall. One already in last place is
// reused and keeps its enabled state; a new one is added switched off.
void AudioController::addPostFaderBrickwall() {
    SNBus& master = *masterBus_;
    const uint16_t count = master.getEffectCount();
    // With no effects, count - 1 would wrap to 65535 as a uint16_t.
    if (count > 0) {
        const auto last = master.getEffectAtIndex(uint16_t(count - 1));
        // typeid matches the exact class only, so a limiter derived from it doesn't count.
        if (last && typeid(*last) == typeid(SNBrimvaleBrickwall)) {
            last->setPreFader(false);
            master.countPrePostFaderEffects();
            return;
        }
    }
    auto limiter = EffectMediator::getDefaultEffectOfType<SNBrimvaleBrickwall>();
    limiter->setEnabled(false);
    limiter->setPreFader(false);
    master.addEffect(limiter);
    // Recounted after the flag is set and the effect is in the chain, as both affect the split.
    master.countPrePostFaderEffects();
}

uint16_t AudioController::getSendBusCount() const {
    platform::MonitorGuard lock(sendBusesLock_);
    return uint16_t(sendBuses_.size());
}

bool AudioController::isSendBus(const SNBus* bus) const {
    return getIndexOfSendBus(bus) < getSendBusCount();
}

// A bus that isn't in the list yields the list's size: with three send buses, 3. isSendBus tests
// for that, and getSendBus returns null for such an index.
uint32_t AudioController::getIndexOfSendBus(const SNBus* bus) const {
    platform::MonitorGuard lock(sendBusesLock_);
    const auto found =
        std::find_if(sendBuses_.begin(), sendBuses_.end(), [bus](const auto& b) { return b.get() == bus; });
    return uint32_t(found - sendBuses_.begin());
}

std::shared_ptr<SNBus> AudioController::getSendBus(uint32_t index) const {
    platform::MonitorGuard lock(sendBusesLock_);
    // The returned pointer shares ownership, so the bus stays alive for the caller even if it is
    // removed from the list meanwhile.
    return index < sendBuses_.size() ? sendBuses_[index] : nullptr;
}

std::shared_ptr<SNEffectTemplate> AudioController::getSendEffect(uint32_t index) const {
    const std::shared_ptr<SNBus> bus = getSendBus(index);
    // A send bus's effect is the one in first place; a missing bus or an empty chain gives null.
    return bus && bus->getEffectCount() > 0 ? bus->getEffectAtIndex(0) : nullptr;
}

std::shared_ptr<SNBus> AudioController::addSendBus() {
    auto bus = std::make_shared<SNBus>();
    bus->setRenderOrder(kSendBusRenderOrder);
    // The bus is fully wired before it joins the list, so other threads don't find it half set up.
    // The lock covers only the list, not the router call.
    bus->addOutputBus(masterBus_);
    sonnery().router().addBus(bus);
    platform::MonitorGuard lock(sendBusesLock_);
    sendBuses_.push_back(bus);
    return bus;
}

void AudioController::removeSendBus(const std::shared_ptr<SNBus>& bus) {
    if (!bus) return;
    // Leaves the engine before the list; the caller's pointer keeps the bus alive throughout.
    sonnery().removeBus(bus.get());
    platform::MonitorGuard lock(sendBusesLock_);
    sendBuses_.erase(std::remove(sendBuses_.begin(), sendBuses_.end(), bus), sendBuses_.end());
}

void AudioController::removeAllSendBuses() {
    // Taken off the list under its lock and removed after it: a bus's effects may wait for the
    // main thread as they go, and the main thread reads the list.
    std::unique_lock lock(sendBusesLock_);
    std::vector<std::shared_ptr<SNBus>> gone; // freed before the lock goes, when that is still held
    gone.swap(sendBuses_);
    // The flag decides whether the rest runs with the lock held or released.
    if (!sendBusesRemovedUnderLock_.load()) lock.unlock();
    // The router drops them in one pass first (one by one, each would strip the list again).
    std::vector<const SNBus*> buses;
    // The bare pointers stay valid because `gone` still owns the buses.
    for (const std::shared_ptr<SNBus>& bus : gone)
        buses.push_back(bus.get());
    sonnery().router().removeBuses(buses);
    for (const std::shared_ptr<SNBus>& bus : gone)
        sonnery().removeBus(bus.get());
}

// Counterpart of getOutputBusNumber: masterBus_ answers 1 and null gives 0, the number for which
// no bus is returned.
uint8_t AudioController::getNumberOfOutputBus(const SNBus* bus) const {
    if (!bus) return 0;
    if (bus == masterBus_.get()) return kMasterBusNumber;
    return sonnery().router().getNumberOfOutputBus(bus);
}

std::shared_ptr<SNBus> AudioController::getOutputBusNumber(uint8_t number) const {
    if (number == 0) return nullptr;
    if (number == kMasterBusNumber) return masterBus_;
    return sonnery().router().getOutputBusNumber(number);
}

// Output-bus parameters

bool AudioController::writesAutomation(uint8_t number, bool write) const {
    // Only the master bus is automated here, and only while the song plays and its target is in
    // write mode. The cheap tests come first, so other buses don't touch the sequencer or the
    // automator.
    if (number != kMasterBusNumber || !write) return false;
    const bool playing =
        services_.transportPlaying ? services_.transportPlaying() : Sequencer::sharedInstance().playing();
    return playing && automator().getModeForTarget(kMasterTarget) == Automator::kModeWrite;
}

void AudioController::postOutputBusChanged() const {
    // Observers run from a global queue, so a fader move doesn't wait for them. The block captures
    // nothing and doesn't depend on this object.
    platform::DispatchQueue::global().async(
        [] { platform::NotificationCenter::defaultCenter().post("outputBusChanged"); });
}

bool AudioController::setOutputBusLevel(uint8_t number, float value, bool write, bool onlyIfChanged,
                                        uint32_t type) {
    const std::shared_ptr<SNBus> bus = getOutputBusNumber(number);
    // Any type other than kVolumeType is treated as pan.
    const bool isGain = type == kVolumeType;
    // False means that nothing was set, written or posted: there is no such bus, or the value is
    // already there and the caller asked for changes only.
    if (!bus || (onlyIfChanged && (isGain ? bus->gain() : bus->pan()) == value)) return false;
    if (isGain)
        bus->setGain(value);
    else
        bus->setPan(value);
    // The value is read back from the bus, so the automation gets what the bus really holds. A
    // cursor before the start counts as 0; cast directly, -10 would become 4294967286.
    if (writesAutomation(number, write))
        automator().writeValue(isGain ? bus->gain() : bus->pan(), uint32_t(std::max(song().cursor(), 0)), kRampCurve,
                               type, kMasterTarget, true, false);
    postOutputBusChanged();
    return true;
}

bool AudioController::setOutputBusGainWriteOnlyIfChanged(uint8_t number, float gain, bool write,
                                                         bool onlyIfChanged) {
    return setOutputBusLevel(number, gain, write, onlyIfChanged, kVolumeType);
}

bool AudioController::setOutputBusPanWriteOnlyIfChanged(uint8_t number, float pan, bool write, bool onlyIfChanged) {
    return setOutputBusLevel(number, pan, write, onlyIfChanged, kPanType);
}

bool AudioController::setOutputBus(uint8_t number, bool mute, bool write) {
    const std::shared_ptr<SNBus> bus = getOutputBusNumber(number);
    // Unlike gain and pan, an unchanged mute state always returns early.
    if (!bus || bus->mute() == mute) return false;
    bus->setMute(mute);
    if (writesAutomation(number, write)) {
        Automator& automator = this->automator();
        const int32_t cursor = song().cursor();
        // The first mute value also records the state before it, one tick earlier. Muting at
        // cursor 960 writes 0 at 959 and 1 at 960. At cursor 0 there is no earlier tick, so only
        // the new state is written.
        if (automator.getValueCountForType(kMuteType, kMasterTarget) == 0 && cursor > 0)
            automator.writeValue(mute ? 0.0f : 1.0f, uint32_t(cursor - 1), kStepCurve, kMuteType, kMasterTarget,
                                 false, false);
        automator.writeValue(mute ? 1.0f : 0.0f, uint32_t(std::max(cursor, 0)), kStepCurve, kMuteType, kMasterTarget,
                             false, false);
    }
    postOutputBusChanged();
    return true;
}

// Runs on "SNAudioOutputsChanged" and connects masterBus_ to the output bus that the router now
// has as number 1. Without one, nothing changes.
void AudioController::outputsChanged() {
    const std::shared_ptr<SNBus> output = sonnery().router().getOutputBusNumber(kMasterBusNumber);
    if (!output) return;
    masterBus_->addOutputBus(output);
    Metronome& metronome = services_.metronome ? *services_.metronome : InstrLibrary::sharedInstance().metronome();
    // The metronome gets the output directly, past the master bus, and only if it has no buses
    // yet.
    if (!metronome.getBuses()) metronome.addBus(output);
}

} // namespace tonaro
