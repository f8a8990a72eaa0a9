#include "Model/Project/TrackMediator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <utility>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/AutomationTypeTable.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Audio/Trigger.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/Instrument.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Project/HostedEditRefusal.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiEventRouter.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/Keyboard.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"

namespace tonaro {

using platform::postLater;
using platform::NotificationCenter;
using platform::QueuePriority;

namespace {

std::atomic<TrackMediator*> gTestInstance{nullptr};

std::mutex gHandlerLock;
TrackMediator::EventHandler gHandler; // guarded by gHandlerLock
uint64_t gHandlerGeneration = 0;     // guarded by gHandlerLock; counts handler changes

/** Synth parameter of the automation types 100..129. */
constexpr std::array<int, 30> kSynthParams = {12,  17,  18,  24,  33,  34,  40,  52,  66,  67,
                                              68,  69,  80,  96,  97,  98,  99,  100, 101, 102,
                                              103, 114, 161, 171, 165, 258, 257, 262, 516, 518};
constexpr int32_t kSendTargetBase = -10000;
constexpr int32_t kTargetStep = 100;
/** A hosted unit's change is placed at its own time only when that is this close. */
constexpr float kMaxParamOffsetTicks = 48.0f;
constexpr int32_t kContinuousCurve = 2;
constexpr int32_t kSwitchCurve = 0;

int32_t sendTarget(uint32_t sendNumber) {
    return kSendTargetBase - kTargetStep * int32_t(sendNumber);
}
uint32_t sendType(uint32_t sendNumber) {
    return sendNumber + AutomationTypeTable::kMute;
}

Synthelle* synthOf(const TrackTemplate* track) {
    const auto* midi = dynamic_cast<const MidiTrack*>(track);
    const auto instr = midi ? midi->instr() : nullptr;
    return instr ? dynamic_cast<Synthelle*>(instr->synth().get()) : nullptr;
}

/** The service given, else the shared one. */
template <typename Service> Service& orShared(Service* given) {
    return given ? *given : Service::sharedInstance();
}

} // namespace

TrackMediator::TrackMediator() : TrackMediator(Services{}) {}

TrackMediator::TrackMediator(Services services)
    : services_(std::move(services)), router_(std::make_unique<MidiEventRouter>(*this)) {
    auto& center = NotificationCenter::defaultCenter();
    engineStartedObserver_ = center.observe(
        "SNEngineStarted", nullptr, [this](const platform::Notification&) { sonneryEngineStarted(); });
    projectLoadedObserver_ = center.observe(
        "projectLoaded", nullptr, [this](const platform::Notification&) { midiConnectionChanged(); });
}

TrackMediator::~TrackMediator() {
    engineStartedObserver_.reset();
    projectLoadedObserver_.reset();
    if (services_.midiIO && services_.midiIO->delegate() == this) services_.midiIO->setDelegate(nullptr);
}

TrackMediator& TrackMediator::sharedInstance() {
    if (TrackMediator* replaced = gTestInstance.load(std::memory_order_acquire)) return *replaced;
    static TrackMediator* instance = new TrackMediator(); // lives for the process
    return *instance;
}

void TrackMediator::setSharedInstanceForTesting(TrackMediator* instance) {
    gTestInstance.store(instance, std::memory_order_release);
}

// Services

Song& TrackMediator::song() const {
    return services_.song ? *services_.song : Project::sharedInstance().song();
}
Automator& TrackMediator::automator() const {
    return services_.automator ? *services_.automator : song().automator();
}
Sonnery& TrackMediator::sonnery() const {
    return orShared(services_.sonnery);
}
Trigger& TrackMediator::trigger() const {
    return orShared(services_.trigger);
}
MidiIO& TrackMediator::midiIO() const {
    return orShared(services_.midiIO);
}
Mixdown& TrackMediator::mixdown() const {
    return orShared(services_.mixdown);
}
Settings& TrackMediator::settings() const {
    return orShared(services_.settings);
}
Keyboard& TrackMediator::keyboard() const {
    return orShared(services_.keyboard);
}
AudioController& TrackMediator::audioController() const {
    return orShared(services_.audioController);
}
bool TrackMediator::playing() const {
    return services_.playing ? services_.playing() : Sequencer::sharedInstance().playing();
}
bool TrackMediator::recording() const {
    return services_.recording ? services_.recording() : Sequencer::sharedInstance().recording();
}

void TrackMediator::recordTrack(TrackTemplate& track, bool record) const {
    if (services_.recordTrack) {
        services_.recordTrack(track, record);
        return;
    }
    Sequencer& sequencer = Sequencer::sharedInstance();
    if (auto* midi = dynamic_cast<MidiTrack*>(&track)) {
        if (record)
            sequencer.startRecordingMidiTrack(*midi);
        else
            sequencer.stopRecordingMidiTrack(midi);
    } else if (auto* lane = dynamic_cast<SoundLane*>(&track)) {
        if (record) {
            sequencer.startRecordingSoundLane(*lane);
        } else if (auto shared = std::dynamic_pointer_cast<SoundLane>(song().getTrackWithId(lane->trackId()))) {
            sequencer.stopRecordingSoundLanes({shared}); // counts the take into the recording's completion
        }
    }
}

std::shared_ptr<TrackTemplate> TrackMediator::track(uint16_t trackNumber) const {
    return song().getTrackNumber(trackNumber);
}

// Automation addressing

int TrackMediator::getSynthelleParamForAutomationType(uint32_t type) {
    if (type < AutomationTypeTable::kFirstSynth || type > AutomationTypeTable::kLastSynth)
        return kDefaultSynthParam;
    return kSynthParams[type - AutomationTypeTable::kFirstSynth];
}

uint32_t TrackMediator::getAutomationTypeForSynthelleParam(int param) {
    const auto found = std::find(kSynthParams.begin(), kSynthParams.end(), param);
    if (found == kSynthParams.end()) return 0;
    return AutomationTypeTable::kFirstSynth + uint32_t(found - kSynthParams.begin());
}

bool TrackMediator::writesAutomation(int32_t target) const {
    return playing() && automator().getModeForTarget(target) == Automator::kModeWrite;
}

void TrackMediator::writeAtCursor(float value, int32_t curve, uint32_t type, int32_t target,
                                  bool changeMode) const {
    const auto cursor = uint32_t(std::max(song().cursor(), 0));
    automator().writeValue(value, cursor, curve, type, target, changeMode, false);
}

void TrackMediator::writePreviousValueIfLaneEmpty(float previous, uint32_t type, int32_t target) const {
    const int32_t cursor = song().cursor();
    if (cursor <= 0 || automator().getValueCountForType(type, target) != 0) return;
    automator().writeValue(previous, uint32_t(cursor - 1), kSwitchCurve, type, target, false, false);
}

SNBusFeed* TrackMediator::sendFeed(uint16_t trackNumber, uint32_t sendNumber) const {
    const auto track = this->track(trackNumber);
    const auto send = sendNumber ? audioController().getSendBus(sendNumber - 1) : nullptr;
    return track && track->bus() && send ? track->bus()->getBusFeedOfOutput(send.get()) : nullptr;
}

// Queries

float TrackMediator::getCurrentValueOfTrackNumber(uint16_t trackNumber, int synthelleParam) {
    Synthelle* synth = synthOf(sharedInstance().track(trackNumber).get());
    return synth ? synth->getParameter(synthelleParam) : kNoSynthValue;
}

bool TrackMediator::isTrack(uint16_t trackNumber, uint32_t sendNumber) {
    const SNBusFeed* feed = sharedInstance().sendFeed(trackNumber, sendNumber);
    return feed && feed->enabled.load();
}

double TrackMediator::convertMidiEffectEventDelay(uint64_t sampleTime, uint32_t trackId, int8_t slot) {
    TrackMediator& self = sharedInstance();
    const auto midi = std::dynamic_pointer_cast<MidiTrack>(self.song().getTrackWithId(trackId));
    if (midi && slot < 0) { // the hosted instrument's own output
        const auto instr = midi->instr();
        const auto& node = instr ? instr->auNode() : nullptr;
        return node ? node->getSecondsBetweenLastRenderCallAndSampleTime(sampleTime) : 0.0;
    }
    if (midi) return midi->getSecondsBetweenLastRenderCallAndSampleTime(sampleTime, uint8_t(slot));
    return double(sampleTime) / self.sonnery().engine().sampleRate();
}

// Track changes

void TrackMediator::setTrack(const std::shared_ptr<TrackTemplate>& track, bool armed, bool draw) {
    if (track) sharedInstance().setArmed(*track, armed, draw);
}

void TrackMediator::setArmed(TrackTemplate& track, bool armed, bool draw) {
    if (track.armed() == armed || (armed && track.frozenByTrack())) return;
    if (!armed && settings().midiInOnlyForArmedTracks()) midiIO().releaseMidiInKeys();
    track.setArmed(armed);
    if (recording()) recordTrack(track, armed && !track.mute());
    if (draw) postLater("trackArmedChanged", QueuePriority::Low);
}

void TrackMediator::setTrackNumberAutomationModeEffects(uint16_t trackNumber, int32_t automationMode,
                                                        bool effects) {
    TrackMediator& self = sharedInstance();
    Automator& automator = self.automator();
    const int32_t target = trackTarget(trackNumber);
    bool changed = automator.setMode(automationMode, target);
    if (effects) {
        const auto track = self.track(trackNumber);
        const uint16_t inserts = track && track->bus() ? track->bus()->getEffectCount() : 0;
        for (int32_t i = 1; i <= inserts; ++i)
            changed |= automator.setMode(automationMode, target + i);
        const uint16_t sends = self.audioController().getSendBusCount();
        for (uint32_t n = 1; n <= sends; ++n)
            changed |= automator.setMode(automationMode, sendTarget(n));
    }
    if (changed) NotificationCenter::defaultCenter().post("automationChanged");
}

bool TrackMediator::setTrackNumberVolumeWriteOnlyIfChanged(uint16_t trackNumber, float volume, bool write,
                                                           bool onlyIfChanged) {
    return sharedInstance().setFader(trackNumber, AutomationTypeTable::kVolume, volume, write, onlyIfChanged);
}

bool TrackMediator::setTrackNumberPanWriteOnlyIfChanged(uint16_t trackNumber, float pan, bool write,
                                                        bool onlyIfChanged) {
    return sharedInstance().setFader(trackNumber, AutomationTypeTable::kPan, pan, write, onlyIfChanged);
}

bool TrackMediator::setFader(uint16_t trackNumber, uint32_t type, float value, bool write,
                             bool onlyIfChanged) {
    const auto track = this->track(trackNumber);
    if (!track) return false;
    const bool volume = type == AutomationTypeTable::kVolume;
    if (onlyIfChanged && track->bus() && (volume ? track->bus()->gain() : track->bus()->pan()) == value)
        return false;
    if (volume)
        track->setVolume(value);
    else
        track->setPan(value);
    if (write && writesAutomation(trackTarget(trackNumber)))
        writeAtCursor(value, kContinuousCurve, type, trackTarget(trackNumber), true);
    return true;
}

bool TrackMediator::setTrackNumberMuteWrite(uint16_t trackNumber, bool mute, bool write) {
    TrackMediator& self = sharedInstance();
    const auto track = self.track(trackNumber);
    if (!track || track->mute() == mute) return false;
    const uint32_t freezing = self.song().freezingTrack();
    if (freezing != 0 && freezing != track->trackId()) return false;
    self.song().setTrackMute(track, mute);
    const int32_t target = trackTarget(trackNumber);
    if (write && self.writesAutomation(target)) {
        self.writePreviousValueIfLaneEmpty(mute ? 0.0f : 1.0f, AutomationTypeTable::kMute, target);
        self.writeAtCursor(mute ? 1.0f : 0.0f, kSwitchCurve, AutomationTypeTable::kMute, target, false);
    }
    return true;
}

void TrackMediator::setTrackNumberSendBusEnabled(uint16_t trackNumber, uint32_t sendNumber, bool enabled) {
    TrackMediator& self = sharedInstance();
    SNBusFeed* feed = self.sendFeed(trackNumber, sendNumber);
    if (!feed) return;
    feed->enabled.store(enabled);
    const int32_t target = trackTarget(trackNumber);
    const int32_t mode = self.automator().getModeForTarget(target);
    self.automator().setRead(enabled && mode >= Automator::kModeRead,
                             enabled && mode == Automator::kModeWrite, sendType(sendNumber), target);
}

bool TrackMediator::setTrackNumberSendNumberLevelWriteOnlyIfChanged(uint16_t trackNumber, uint32_t sendNumber,
                                                                    float level, bool write,
                                                                    bool onlyIfChanged) {
    TrackMediator& self = sharedInstance();
    SNBusFeed* feed = self.sendFeed(trackNumber, sendNumber);
    if (!feed || (onlyIfChanged && feed->level.load() == level)) return false;
    feed->level.store(level);
    feed->enabled.store(true);
    const int32_t target = trackTarget(trackNumber);
    if (write && self.writesAutomation(target))
        self.writeAtCursor(level, kContinuousCurve, sendType(sendNumber), target, true);
    self.sendLevelNotices_.changed();
    return true;
}

bool TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(uint16_t trackNumber,
                                                                        int synthelleParam, float value,
                                                                        bool write, bool onlyIfChanged) {
    TrackMediator& self = sharedInstance();
    Synthelle* synth = synthOf(self.track(trackNumber).get());
    if (!synth) return false;
    // The playback's automation waits for no synth, but a mixdown's blocks take each change.
    if (!write && onlyIfChanged && !self.mixdown().running()) {
        synth->setParameterIfDifferent(synthelleParam, value, [trackNumber, synthelleParam] {
            sharedInstance().synthParamNotices_.changed(trackNumber, synthelleParam);
        });
        return true;
    }
    if (onlyIfChanged && synth->getParameter(synthelleParam) == value) return false;
    const float previous = synth->getParameter(synthelleParam);
    synth->setParameter(synthelleParam, value);
    const int32_t target = trackTarget(trackNumber);
    const uint32_t type = getAutomationTypeForSynthelleParam(synthelleParam);
    if (write && type != 0 && self.writesAutomation(target)) {
        const int32_t curve = Automator::getDefaultCurveForType(type);
        if (curve == kSwitchCurve) self.writePreviousValueIfLaneEmpty(previous, type, target);
        self.writeAtCursor(value, curve, type, target, curve != kSwitchCurve);
    }
    self.synthParamNotices_.changed(trackNumber, synthelleParam);
    return true;
}

void TrackMediator::writeCurrentValueOfTrackNumber(uint16_t trackNumber, int synthelleParam) {
    const float value = getCurrentValueOfTrackNumber(trackNumber, synthelleParam);
    if (value != kNoSynthValue)
        setTrackNumberSynthelleParamValueWriteOnlyIfChanged(trackNumber, synthelleParam, value, true, false);
}

void TrackMediator::touchEndedForAutomationType(uint32_t type, uint16_t trackNumber) {
    TrackMediator& self = sharedInstance();
    Automator& automator = self.automator();
    const int32_t target = trackTarget(trackNumber);
    if (type == 0 || !self.playing() || !automator.getWriteForType(type, target)) return;
    automator.setOverwrite(false, type, target);
    automator.setRead(true, true, type, target);
}

void TrackMediator::updateAutomationTargetIdOfTrack(MidiTrack* track) {
    const auto instr = track ? track->instr() : nullptr;
    const std::shared_ptr<SNAudioUnitExtNode> node = instr ? instr->auNode() : nullptr;
    if (!node || instr->type() != Instrument::kAudioUnit || track->trackNumber() == 0) return;
    const int32_t target = trackTarget(track->trackNumber());
    auto refusal = std::make_shared<HostedEditRefusal>();
    node->setParamChangedBlock([target, refusal, weak = std::weak_ptr<SNAudioUnitExtNode>(node)](
                                   uint32_t type, float value, double offsetSeconds) {
        if (const auto unit = weak.lock(); unit && refusal->refused(*unit)) return;
        TrackMediator& self = sharedInstance();
        if (!self.writesAutomation(target)) return;
        const int32_t cursor = self.song().cursor();
        const float offset = self.song().convertSecondsToTicks(float(offsetSeconds));
        const int32_t atOffset = cursor + int32_t(std::lround(offset));
        const int32_t pos = std::fabs(offset) < kMaxParamOffsetTicks && atOffset >= 0 ? atOffset : cursor;
        self.automator().writeValue(value, uint32_t(std::max(pos, 0)), kSwitchCurve, type, target, true,
                                    false);
    });
}

// Track list

void TrackMediator::selectTrack(const std::shared_ptr<TrackTemplate>& track) {
    sharedInstance().select(track);
}

void TrackMediator::selectTrack(uint16_t trackNumber) {
    TrackMediator& self = sharedInstance();
    self.select(self.track(trackNumber));
}

void TrackMediator::select(const std::shared_ptr<TrackTemplate>& track) {
    std::lock_guard<std::mutex> selection(selectionLock_);
    const bool autoArm = settings().autoArmSelectedTrack();
    const auto previous = song().selectedTrack();
    if (track && track == previous) {
        if (autoArm && !track->armed() && !recording()) setArmed(*track, true, true);
        return;
    }
    if (dynamic_cast<MidiTrack*>(previous.get())) midiIO().releaseMidiInKeys();
    if (autoArm) {
        if (previous && !(recording() && previous->armed())) setArmed(*previous, rememberedArmState_, false);
        if (track) {
            rememberedArmState_ = track->armed();
            setArmed(*track, true, false);
        }
    }
    song().setSelectedTrack(track);
    NotificationCenter::defaultCenter().post("scrollToSelectedTrack");
    NotificationCenter::defaultCenter().post("scrollToSelectedChannel");
}

bool TrackMediator::deleteTrack(const std::shared_ptr<TrackTemplate>& track) {
    if (!track) return false;
    TrackMediator& self = sharedInstance();
    if (auto* freezeTrack = dynamic_cast<SoundLane*>(track->frozenByTrack().get())) {
        freezeTrack->setFreezesTrack(nullptr);
    } else if (auto* lane = dynamic_cast<SoundLane*>(track.get()); lane && lane->freezesTrack()) {
        const auto source = lane->freezesTrack();
        if (self.services_.unfreezeTrack)
            self.services_.unfreezeTrack(source);
        else
            Project::sharedInstance().unfreezeTrack(source);
        if (self.settings().unfreezeDelTrack()) return false;
    }
    self.deleteAutomationOfTrack(*track);

    Song& song = self.song();
    const bool wasArmedSelection = track->armed() && song.selectedTrack() == track;
    SongTrackList(song).deleteTrack(track);
    const auto selected = song.selectedTrack();
    if (wasArmedSelection && selected && !selected->armed()) self.setArmed(*selected, true, true);

    platform::DispatchQueue::global().async([] {
        auto& center = NotificationCenter::defaultCenter();
        center.post("trackListChanged");
        center.post("regionsDeleted");
        center.post("hideEffectRackIfEffectInexistent");
    });
    return true;
}

void TrackMediator::deleteAutomationOfTrack(const TrackTemplate& track) {
    Automator& automator = this->automator();
    const int32_t target = trackTarget(track.trackNumber());
    const uint16_t inserts = track.bus() ? track.bus()->getEffectCount() : 0;
    for (int32_t i = 0; i <= inserts; ++i) {
        automator.deleteAutomationWithType(Automator::kAnyType, target + i);
        automator.setMode(Automator::kModeOff, target + i);
    }
    automator.shiftTargetIds(trackTarget(uint16_t(track.trackNumber() + 1)), -kTargetStep);
}

// MIDI events

void TrackMediator::triggerMidiTrack(MidiTrack* track, const std::shared_ptr<MidiEvent>& event,
                                     int32_t source, uint32_t sourceId) {
    if (!track || !event) return;
    EventHandler handler;
    {
        std::lock_guard<std::mutex> lock(gHandlerLock);
        handler = gHandler;
    }
    if (handler) {
        handler(*track, event, source);
        return;
    }
    sharedInstance().router_->route(*track, event, source, sourceId);
}

void TrackMediator::triggerMidiTrackId(uint32_t trackId, const std::shared_ptr<MidiEvent>& event,
                                       int32_t source, uint32_t sourceId) {
    const auto midi = std::dynamic_pointer_cast<MidiTrack>(sharedInstance().song().getTrackWithId(trackId));
    triggerMidiTrack(midi.get(), event, source, sourceId);
}

void TrackMediator::triggerMidiTrack(MidiTrack* track, uint8_t key, int32_t source, double seconds) {
    if (!track) return;
    bool toHandler;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(gHandlerLock);
        toHandler = bool(gHandler);
        generation = gHandlerGeneration;
    }
    if (!toHandler) {
        sharedInstance().router_->scheduleKeyUp(track->trackId(), key, source, seconds);
        return;
    }
    // Tests that take the routed events hold their tracks outside any song: the key-up goes
    // only to the handler it was meant for, whose test may have ended with its track.
    auto keyUp = std::make_shared<MidiEvent>();
    keyUp->setType(MidiEvent::kNoteOff);
    keyUp->setKey(key);
    platform::DispatchQueue::global().after(
        platform::Seconds(std::max(seconds, 0.0)), [track, keyUp, source, generation] {
            EventHandler handler;
            {
                std::lock_guard<std::mutex> lock(gHandlerLock);
                if (gHandlerGeneration != generation) return;
                handler = gHandler;
            }
            handler(*track, keyUp, source);
        });
}

void TrackMediator::midiPanic() {
    sharedInstance().router_->panic();
}

void TrackMediator::midiInput(const std::shared_ptr<MidiEvent>& event, uint32_t port) {
    router_->routeInput(event, port);
}

void TrackMediator::midiConnectionChanged() {
    router_->rebindPorts();
}

void TrackMediator::activateMidiIO() {
    MidiIO& io = midiIO();
    io.setDelegate(this);
    io.enableConnection(MidiIO::kCoreMidi);
    io.setMidiInEnabled(true);
    io.setMidiOutEnabled(true);
}

// The wake-up waits for the main queue; a mediator gone by then (with the MIDI service it was
// given) wakes nothing.
void TrackMediator::sonneryEngineStarted() {
    MidiIO* io = &midiIO();
    platform::DispatchQueue::main().async([io, alive = std::weak_ptr<char>(alive_)] {
        if (alive.lock()) io->wakeup();
    });
}

void TrackMediator::setEventHandlerForTesting(EventHandler handler) {
    std::lock_guard<std::mutex> lock(gHandlerLock);
    gHandler = std::move(handler);
    ++gHandlerGeneration;
}

} // namespace tonaro
