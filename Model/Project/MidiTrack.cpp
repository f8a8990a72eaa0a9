/*
 * Runs a MIDI track between the song's regions and the audio engine. Setting an instrument
 * detaches the old sound source and attaches the new one to the track's bus, either as a player
 * source or as a monitored input. Region content is built into an event list under eventsLock and
 * then regionsLock; region edits therefore release regionsLock before they ask for a rebuild. Live
 * input goes into the take, which is written into a region and followed by a rebuild. MIDI effects
 * sit in two parallel lists under their own monitor, and their output returns to the track by its
 * id.
 */
#include "Model/Project/MidiTrack.h"

#include <algorithm>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Project/FormatText.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Player/SNSource.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::post;
using platform::postLater;

namespace {

using platform::MonitorGuard;
using platform::QueuePriority;
using platform::SemaphoreGuard;

constexpr float kMaxAttackSeconds = 3.0f;
constexpr float kMinReleaseSeconds = 0.01f;
constexpr float kMaxReleaseSeconds = 3.0f;
constexpr float kMaxSamplerReleaseSeconds = 10.0f;
constexpr float kWidePitchbendRange = 12.0f;
constexpr float kDefaultPitchbendRange = 2.0f;
constexpr uint8_t kMaxMidiValue = 127;
// Automation targets are numbered in blocks per track: track 3 owns the block that starts at 3 *
// 100 = 300.
constexpr int32_t kAutomationTargetsPerTrack = 100;
/** Automation types from here on are parameters of hosted units. */
constexpr uint32_t kFirstHostedParamType = 100000;
// Both ends belong to the range, so removing a synth's automation covers 30 types.
constexpr uint32_t kFirstSynthParamType = 100;
constexpr uint32_t kLastSynthParamType = 129;
/** MIDI event source of previews and of the events sent when the cursor moves. */
constexpr int32_t kChaseSource = 7;
/** Key of the drum pads beyond the 16 defaults, before the search for a free key. */
constexpr uint8_t kFirstExtraDrumKey = 24;
constexpr size_t kDefaultPadsPerOctave = 16;
constexpr uint8_t kOctave = 12;

/** Root and type of the default chord pads, per pad index modulo 16. */
constexpr std::array<std::pair<uint8_t, int32_t>, kDefaultPadsPerOctave> kDefaultChordPads = {{
    {55, Chord::kMajor},
    {55, Chord::kSus4},
    {57, Chord::kMinor},
    {53, Chord::kMajorSeventh},
    {52, Chord::kMinorSeventh},
    {48, Chord::kMajor},
    {51, Chord::kDominantSeventh},
    {50, Chord::kMajor},
    {55, Chord::kMinorSeventh},
    {57, Chord::kMinorSeventh},
    {62, Chord::kMinorSeventh},
    {60, Chord::kMajor},
    {52, Chord::kMinorSeventh},
    {53, Chord::kMajorSeventh},
    {54, Chord::kMinorSeventh},
    {55, Chord::kMajorSeventh},
}};

const MidiTrack::ChordButtons kDefaultChordButtons = {
    {48, 62, 64, 67}, {45, 55, 60, 64},     {41, 57, 62, 65}, {50, 60, 62, 65},     {43, 55, 59, 62},
    {40, 52, 55, 62}, {42, 54, 57, 61, 64}, {47, 54, 57, 62}, {40, 54, 56, 59, 64}, {45, 55, 57, 60, 64},
};

// Keys by pad index: the first four pads hold 48 to 51, and each following group of four lies four
// keys lower, down to 36 to 39.
constexpr std::array<uint8_t, 16> kDrumMachinePads = {48, 49, 50, 51, 44, 45, 46, 47, 40, 41, 42, 43, 36, 37, 38, 39};

bool isDrumMachine(uint32_t id) {
    return (id >= 160 && id <= 175) || (id >= 1432663097u && id <= 1432663607u);
}

bool isDrumKit(uint32_t id) {
    return id >= 211 && id <= 234;
}

SNPlayer& player() {
    return Sonnery::sharedInstance().player();
}

std::shared_ptr<MidiEvent> newEvent(int32_t type, uint8_t key, uint16_t value, uint32_t pos) {
    auto e = std::make_shared<MidiEvent>();
    e->setType(type);
    e->setKey(key);
    e->setValue(value);
    e->setPos(pos);
    return e;
}

/** Limits release, then attack, to the length (never below 0). */
void clampReleaseAttack(RegionTemplate& r) {
    // The guard against used > length is needed because ticks are unsigned and the difference
    // would wrap. With length 100, attack 80 and release 50, release becomes 20 and attack stays
    // 80. With length 60, release becomes 0 and attack 60.
    const auto rest = [&](uint32_t used) { return r.length() > used ? r.length() - used : 0; };
    r.setReleaseTicks(std::min(r.releaseTicks(), rest(r.attackTicks())));
    r.setAttackTicks(std::min(r.attackTicks(), rest(r.releaseTicks())));
}

} // namespace

namespace {

// Asks for the existing engine root without creating one, so tearing down a track does not start
// the engine. Callers must handle nullptr.
SNAudioUnitExt* unitHost() {
    Sonnery* root = Sonnery::instanceIfCreated();
    return root ? root->audioUnitExt() : nullptr;
}

SNInterAppAudio* interAppHost() {
    Sonnery* root = Sonnery::instanceIfCreated();
    return root ? root->interAppAudio() : nullptr;
}

/** Serialises connecting and disconnecting the inter-app instruments of all tracks. */
platform::DispatchQueue& interAppConnectionQueue() {
    static platform::DispatchQueue queue("iaaConnectionQueue");
    return queue;
}

/** The live engine root, which owns the hosts and the input monitor. */
Sonnery& engineRoot() {
    Sonnery* root = Sonnery::instanceIfCreated();
    return root ? *root : Sonnery::sharedInstance();
}

/** Ends the monitoring of an inter-app instrument's input and disconnects its node. */
void disconnectInterAppInstr(uint32_t instrId, const std::shared_ptr<SNInterAppNode>& node, SNBus* bus) {
    // Monitoring and metering end before the node is disconnected. They are switched off even when
    // there is no host or no node.
    SNInputMonitor& monitor = engineRoot().inputMonitor();
    monitor.setMonitoring(false, SNInputTypeInterApp, instrId, true, bus);
    monitor.setMetering(false, SNInputTypeInterApp, instrId, true);
    if (SNInterAppAudio* host = interAppHost(); host && node) host->disconnectNode(node);
}

} // namespace

// The observer holds a raw pointer to the track, so the token must not outlive it; the destructor
// drops it first.
MidiTrack::MidiTrack() {
    connectedToken_ = platform::NotificationCenter::defaultCenter().observe(
        "SNAudioUnitExtConnected", nullptr,
        [this](const platform::Notification& n) { SNAudioUnitExtConnected(uint32_t(n.userInfo.intValue("uniqueId"))); });
}

// An inter-app instrument is disconnected directly here and not through the connection queue as in
// detachInstr(). The track id, bus and synth source are still usable at this point, which
// disconnectInstrType() relies on.
MidiTrack::~MidiTrack() {
    connectedToken_.reset();
    if (auto instr = this->instr()) disconnectInstrType(instr->type(), instr->instrId(), instr->interAppNode(), instr->auNode());
    deleteAllMidiEffects();
}

std::string MidiTrack::description() const {
    size_t regionCount;
    {
        // The lock covers just the region count; getNumNotes() below takes it again by itself.
        MonitorGuard lock(regionsLock());
        regionCount = regions().size();
    }
    const auto instr = this->instr();
    return formatText(
        "<MidiTrack #%u | ID = %u | Name = %s | %lu regions | %u notes | %lu events | eventCursor=%u | instrId=%u>",
        unsigned(trackNumber()), trackId(), name() ? name()->c_str() : "(null)", (unsigned long)regionCount,
        getNumNotes(), (unsigned long)events().size(), eventCursor(), instr ? instr->instrId() : 0u);
}

// The base stores the new number before the automation update runs, because target ids are derived
// from the track number and the update receives nothing but the track.
void MidiTrack::setTrackNumber(uint16_t number) {
    if (number == trackNumber()) return;
    TrackTemplate::setTrackNumber(number);
    const auto instr = this->instr();
    if (instr && instr->type() == Instrument::kAudioUnit) TrackMediator::updateAutomationTargetIdOfTrack(this);
}

// Instrument

void MidiTrack::setInstr(std::shared_ptr<Instrument> instr, bool autoSetParams) {
    // The order matters. The old instrument is detached before the new one is attached, because
    // both use the single synthSource_ field: the other way round, the detach would remove the new
    // source and leave the old one playing. Naming comes first, as it compares the present names
    // with the old instrument's.
    const std::shared_ptr<Instrument> old = this->instr();
    if (instr == old) return;
    if (autoSetParams) autoSetNameForInstr(instr.get(), old.get());
    const uint16_t oldCategory = old ? old->category() : 0;
    const uint16_t newCategory = instr ? instr->category() : 0;
    // The bend range changes just when the track enters or leaves the wide category: entering sets
    // 12, leaving sets 2. A change between two other categories keeps the range the user has. This
    // happens without autoSetParams too.
    if (oldCategory != newCategory) {
        if (newCategory == kWidePitchbendCategory)
            setPitchbendRange(kWidePitchbendRange);
        else if (oldCategory == kWidePitchbendCategory)
            setPitchbendRange(kDefaultPitchbendRange);
    }
    if (old) detachInstr(*old);
    // On a frozen track the instrument is stored further down but gets no connection to the engine
    // here.
    if (instr && !frozenByTrack()) attachInstr(*instr);
    if (autoSetParams && old) removeAutomationOfInstr(*old);
    instr_.store(instr);
    if (autoSetParams) applyInstrDefaults(instr.get());
    // This block follows the store because the mediator is handed the track and not the
    // instrument. Slot -1 marks output that comes from the instrument and not from an effect slot.
    if (instr && instr->type() == Instrument::kAudioUnit) {
        TrackMediator::updateAutomationTargetIdOfTrack(this);
        const auto& node = instr->auNode();
        if (node && node->isInitialized() && node->supportsMidiOutput()) setMidiOutputEventBlockFor(node, true, -1);
    }
    presetOriginal_.reset();
    presetEdited_.reset();
    postLater("instrChanged", QueuePriority::Low);
}

// Hosted units and inter-app instruments are monitored inputs, and synths become a player source.
// Other types, such as samplers, need no standing connection and fall through without effect.
void MidiTrack::attachInstr(const Instrument& instr) {
    if (instr.type() == Instrument::kAudioUnit) {
        if (!instr.auNode()) return;
        // The unit's sound is a monitored stereo input into the track's bus.
        SNInputMonitor& monitor = engineRoot().inputMonitor();
        monitor.setMonitoring(true, SNInputTypeAudioUnit, instr.auNode()->uniqueId(), true, bus().get());
        monitor.setMetering(true, SNInputTypeAudioUnit, instr.auNode()->uniqueId(), true);
        return;
    }
    if (instr.type() == Instrument::kInterApp) {
        attachInterAppInstr(instr);
        return;
    }
    // The source is kept in synthSource_ so that setBus() can move it to another bus and
    // disconnectInstrType() can take it out of the player.
    if (instr.type() != Instrument::kSynth || !instr.synth()) return;
    auto source = std::make_shared<SNSource>();
    source->setSynth(instr.synth());
    source->setBus(bus());
    source->setTrackId(trackId());
    synthSource_ = source;
    player().addSource(std::move(source));
}

void MidiTrack::attachInterAppInstr(const Instrument& instr) {
    const std::shared_ptr<SNInterAppNode> node = instr.interAppNode();
    // The id and the shared bus are captured by value, not the track, so a queued job can still
    // run after the track is gone.
    auto monitorNode = [id = instr.instrId(), bus = bus()] {
        SNInputMonitor& monitor = engineRoot().inputMonitor();
        monitor.setMonitoring(true, SNInputTypeInterApp, id, true, bus.get());
        monitor.setMetering(true, SNInputTypeInterApp, id, true);
    };
    // A node that already has its audio unit is monitored at once on the calling thread. Otherwise
    // the connection is made on the queue, and monitoring starts after it in the same job.
    if (node && node->audioUnit()) {
        monitorNode();
        return;
    }
    interAppConnectionQueue().async([node, monitorNode] {
        if (SNInterAppAudio* host = interAppHost()) host->connectNode(node);
        monitorNode();
    });
}

void MidiTrack::waitForInterAppConnections() {
    // The empty job waits behind the connects and disconnects queued before it, so the call
    // returns once those are done.
    interAppConnectionQueue().sync([] {});
}

void MidiTrack::detachInstr(const Instrument& instr) {
    if (instr.type() != Instrument::kInterApp) {
        disconnectInstrType(instr.type(), instr.instrId(), instr.interAppNode(), instr.auNode());
        return;
    }
    // The disconnect uses the same queue as the connect, so it cannot overtake a connection of the
    // same instrument that is still waiting. Like there, the job holds what it needs by value.
    interAppConnectionQueue().async([id = instr.instrId(), node = instr.interAppNode(), bus = bus()] {
        disconnectInterAppInstr(id, node, bus.get());
    });
}

// Works from the passed type, id and nodes, not from the track's current instrument, because
// setInstr() still has the old one stored while it switches. Unlike detachInstr(), it does its
// work before it returns.
void MidiTrack::disconnectInstrType(int32_t type, uint32_t instrId, const std::shared_ptr<SNInterAppNode>& iaaNode,
                                    const std::shared_ptr<SNAudioUnitExtNode>& auNode) {
    if (type == Instrument::kInterApp) {
        disconnectInterAppInstr(instrId, iaaNode, bus().get());
        return;
    }
    if (type == Instrument::kAudioUnit) {
        if (!auNode) return;
        SNInputMonitor& monitor = engineRoot().inputMonitor();
        monitor.setMonitoring(false, SNInputTypeAudioUnit, auNode->uniqueId(), true, bus().get());
        monitor.setMetering(false, SNInputTypeAudioUnit, auNode->uniqueId(), true);
        if (SNAudioUnitExt* host = unitHost()) host->disconnectNode(auNode);
        return;
    }
    // Without a source there is nothing to undo, for example when the track was frozen as the
    // synth was set.
    if (type != Instrument::kSynth || !synthSource_) return;
    player().removeSource(synthSource_);
    synthSource_.reset();
}

void MidiTrack::removeAutomationOfInstr(const Instrument& instr) {
    Automator& automator = Automator::sharedInstance();
    // The first target of the track's block, so track 3 gives 300.
    const int32_t target = int32_t(trackNumber()) * kAutomationTargetsPerTrack;
    if (instr.type() == Instrument::kAudioUnit) {
        // For a hosted unit the types are looked up and just those from 100000 on are deleted,
        // which leaves the track's own automation below that in place. A Synthelle instrument has
        // its fixed range deleted instead. For other instruments nothing changes and no notice is
        // posted.
        automator.setMode(0, target);
        for (uint32_t type : automator.getAutomationTypesForTarget(target))
            if (type >= kFirstHostedParamType) automator.deleteAutomationWithType(type, target);
    } else if (instr.type() == Instrument::kSynth && dynamic_cast<Synthelle*>(instr.synth().get())) {
        for (uint32_t type = kFirstSynthParamType; type <= kLastSynthParamType; ++type)
            automator.deleteAutomationWithType(type, target);
    } else {
        return;
    }
    post("automationChanged");
}

void MidiTrack::applyInstrDefaults(const Instrument* instr) {
    // Without an instrument the track keeps its attack and release times, while the icon and the
    // input type are still reset.
    if (instr) {
        // Stored as they are: the instrument's own values need no clamping or notice.
        attackDuration_.store(instr->defaultAttack(), std::memory_order_relaxed);
        releaseDuration_.store(instr->defaultRelease(), std::memory_order_relaxed);
    }
    setIcon(InstrLibrary::sharedInstance().getIconOfInstr(instr));
    setInputType(instr && instr->type() == Instrument::kDrumSampler ? 1 : 0);
}

std::string MidiTrack::getInstrName(const Instrument* instr) const {
    FileManager& files = FileManager::sharedInstance();
    if (instr) {
        // The preset name wins over the instrument name, and a numbered default such as "MIDI
        // Track 3" comes last. An instrument without a synth is fine here, since a dynamic_cast of
        // a null pointer gives null.
        const auto* synth = dynamic_cast<const Synthelle*>(instr->synth().get());
        if (synth && synth->presetName() && !synth->presetName()->empty())
            return *files.getValidFileName(synth->presetName());
        if (instr->name() && !instr->name()->empty()) return *files.getValidFileName(instr->name());
    }
    return formatText("%s %i", platform::L("MIDI Track").c_str(), int(trackNumber()));
}

void MidiTrack::autoSetNameForInstr(const Instrument* instr, const Instrument* oldInstr) {
    const std::string oldName = getInstrName(oldInstr);
    const std::string newName = getInstrName(instr);
    const bool external = instr && (instr->type() == Instrument::kAudioUnit || instr->type() == Instrument::kInterApp);
    // For a hosted or inter-app instrument that follows a default name, the track and its regions
    // keep their names; the return skips both renames.
    if (external && oldName.starts_with(platform::L("MIDI Track"))) return;
    // The name is replaced if the track had no instrument, has no name, or still bears the name
    // the old instrument gave it. Going from "Piano" to "Strings" renames a track called "Piano"
    // but leaves one called "Verse" alone.
    if (!oldInstr || !name() || *name() == oldName) setName(newName);
    if (!instr) return;
    MonitorGuard lock(regionsLock());
    // Regions follow the same rule one by one, so a region the user has named keeps its name even
    // when the track is renamed.
    for (const auto& r : regions())
        if (!r->name() || *r->name() == oldName) r->setName(newName, true);
}

// Synths and hosted instruments release their own keys. Everything else sounds through player
// sources, which are found by track and instrument id.
void MidiTrack::releaseAllKeys() {
    const auto instr = this->instr();
    if (!instr) return;
    switch (instr->type()) {
    case Instrument::kSynth:
        if (instr->synth()) instr->synth()->releaseAllKeys();
        break;
    case Instrument::kAudioUnit:
        if (instr->auNode()) instr->auNode()->releaseAllKeys();
        break;
    case Instrument::kInterApp:
        if (instr->interAppNode()) instr->interAppNode()->releaseAllKeys();
        break;
    default:
        // Note id 0: the voices played live, not those the sequencer started.
        player().stopSourcesWithTrackId(int32_t(trackId()), int32_t(instr->instrId()), 0, -1, SNPlayer::kUrgencyRelease);
        break;
    }
}

// Mixer channel and state

void MidiTrack::setBus(std::shared_ptr<SNBus> bus) {
    if (bus == this->bus()) return;
    TrackTemplate::setBus(bus);
    // The synth source has to follow the track to the new bus. A null bus is stored in the base,
    // but the source stays on its previous one.
    if (bus && synthSource_) synthSource_->setBus(std::move(bus));
}

void MidiTrack::setMute(bool mute) {
    TrackTemplate::setMute(mute);
    // Keys are released just when muting a track with MIDI thru on; unmuting never touches them.
    if (!mute || !midiThru()) return;
    releaseAllKeys();
    MidiIO::sharedInstance().releaseMidiOutKeys();
}

// Performance settings

void MidiTrack::setAttackDuration(float seconds) {
    seconds = seconds > 0.0f ? std::min(seconds, kMaxAttackSeconds) : 0.0f; // NaN: 0
    if (seconds == attackDuration()) return;
    attackDuration_.store(seconds, std::memory_order_relaxed);
    post("trackInstrParamChanged");
}

void MidiTrack::setReleaseDuration(float seconds) {
    const auto instr = this->instr();
    // The upper limit depends on the instrument: 5 seconds stay 5 for a sampler but become 3 for
    // the others.
    const float longest = instr && instr->isSamplerInstr() ? kMaxSamplerReleaseSeconds : kMaxReleaseSeconds;
    seconds = seconds >= kMinReleaseSeconds ? std::min(seconds, longest) : kMinReleaseSeconds; // NaN: shortest
    if (seconds == releaseDuration()) return;
    releaseDuration_.store(seconds, std::memory_order_relaxed);
    post("trackInstrParamChanged");
}

void MidiTrack::setInputType(int32_t type) {
    // Values above 1 are ignored and the present type stays.
    if (type <= 1) inputType_.store(type, std::memory_order_relaxed);
}

void MidiTrack::setPressedKeys(EventList keys) {
    MonitorGuard lock(pressedKeysLock_);
    pressedKeys_ = std::move(keys);
}

void MidiTrack::addArpeggiator() {
    if (arpeggiator_.load()) return;
    std::shared_ptr<Arpeggiator> none;
    // Two threads may both get past the check above. The exchange succeeds just while the field is
    // still null, so the first arpeggiator stays and the other one is dropped.
    arpeggiator_.compare_exchange_strong(none, std::make_shared<Arpeggiator>(*this));
}

// MIDI ports and channels

void MidiTrack::portChanged(bool releaseMidiIn, bool releaseMidiOut) {
    // The callers store the new port or channel first, and the release here then stops keys that
    // are still held. The flags choose which MIDI side is released as well.
    releaseAllKeys();
    if (releaseMidiIn) MidiIO::sharedInstance().releaseMidiInKeys();
    if (releaseMidiOut) MidiIO::sharedInstance().releaseMidiOutKeys();
    postLater("trackIOChanged", QueuePriority::Low);
}

void MidiTrack::setMidiInPort(uint32_t port) {
    // Keys held through the old port are released before the port changes, and portChanged()
    // releases once more after it. Setting the same port again is not skipped, unlike setting the
    // same channel.
    if (midiInPort() != kNoPort) releaseAllKeys();
    midiInPort_.store(port, std::memory_order_relaxed);
    portChanged(true, false);
}

void MidiTrack::setMidiInChannel(uint8_t channel) {
    if (channel == midiInChannel()) return;
    midiInChannel_.store(channel, std::memory_order_relaxed);
    portChanged(true, false);
}

void MidiTrack::setMidiOutPort(uint8_t port) {
    midiOutPort_.store(port, std::memory_order_relaxed);
    portChanged(false, true);
}

void MidiTrack::setMidiOutChannel(uint8_t channel) {
    if (channel == midiOutChannel()) return;
    midiOutChannel_.store(channel, std::memory_order_relaxed);
    portChanged(false, true);
}

void MidiTrack::setMidiThru(bool thru) {
    if (thru == midiThru()) return;
    midiThru_.store(thru, std::memory_order_relaxed);
    // The flag is already off when the held keys are released, both in the instrument and at the
    // MIDI output.
    if (!thru) {
        releaseAllKeys();
        MidiIO::sharedInstance().releaseMidiOutKeys();
    }
    postLater("trackIOChanged", QueuePriority::Low);
}

// Notes

uint32_t MidiTrack::getNumNotes() const {
    // The notes' own locks are not taken: a count may be a moment old.
    return sumOverMidiRegions([](MidiRegion& r) { return uint32_t(r.notes().size()); });
}

uint32_t MidiTrack::getNumSelectedNotes() const {
    // Here each region's notesLock is taken inside regionsLock, so code that holds a notesLock
    // must not ask for regionsLock.
    return sumOverMidiRegions([](MidiRegion& r) { return r.getNumSelectedNotes(); });
}

// Regions that are not MIDI regions are skipped by the cast. The function runs with regionsLock
// held, so it must not take locks that come before it, such as eventsLock.
template <typename Count> uint32_t MidiTrack::sumOverMidiRegions(Count&& count) const {
    MonitorGuard lock(regionsLock());
    uint32_t sum = 0;
    for (const auto& r : regions())
        if (auto* midi = dynamic_cast<MidiRegion*>(r.get())) sum += count(*midi);
    return sum;
}

// Sequencer event list

void MidiTrack::calculateEventsAndNotify(bool notify) {
    // The key range is built into a local and published after the locks are released; the two
    // atomics are stored separately. The base step, which handles the notice, also runs without
    // the locks.
    MidiTrackEventList::KeyRange keys;
    {
        SemaphoreGuard lock(eventsLock());
        MonitorGuard regionsGuard(regionsLock());
        MidiTrackEventList::build(regions(), events(), presence_, keys);
    }
    lowestKey_.store(keys.lowest, std::memory_order_relaxed);
    highestKey_.store(keys.highest, std::memory_order_relaxed);
    TrackTemplate::calculateEventsAndNotify(notify);
}

// Refreshes velocities in the existing list and does not rebuild it, so the key range and the
// presence flags stay as they are. The lock order is the same as for a rebuild.
void MidiTrack::updateEventVelocity() {
    SemaphoreGuard lock(eventsLock());
    MonitorGuard regionsGuard(regionsLock());
    MidiTrackEventList::updateVelocities(regions(), events());
}

void MidiTrack::setEventCursorToPos(uint32_t tick) {
    // The base moves the cursor first, because the chase starts from the new cursor.
    TrackTemplate::setEventCursorToPos(tick);
    EventList chased;
    {
        SemaphoreGuard lock(eventsLock());
        chased = MidiTrackEventList::chase(events(), eventCursor(), presence_, pitchbend() != 0.0f);
    }
    // The events are sent after eventsLock is released, so whatever the trigger leads to does not
    // run under that lock.
    for (const auto& e : chased)
        TrackMediator::triggerMidiTrack(this, e, kChaseSource);
}

MidiTrack::EventList MidiTrack::getPlayingKeys() const {
    SemaphoreGuard lock(eventsLock());
    EventList keys;
    // The pointers belong to the live list and are valid just under the lock, so the caller
    // receives copies.
    for (const MidiEvent* e : MidiTrackEventList::playingNoteOns(events(), eventCursor()))
        keys.push_back(e->copy());
    return keys;
}

std::vector<uint32_t> MidiTrack::getPlayingNoteIds() const {
    SemaphoreGuard lock(eventsLock());
    std::vector<uint32_t> ids;
    for (const MidiEvent* e : MidiTrackEventList::playingNoteOns(events(), eventCursor()))
        ids.push_back(e->idNumber());
    return ids;
}

bool MidiTrack::hasEventTypePitchbend() const {
    // presence_ is rewritten by each rebuild under eventsLock, which is why even this short read
    // takes the lock. The same holds for the queries below.
    SemaphoreGuard lock(eventsLock());
    return presence_.pitchbend;
}

bool MidiTrack::hasEventTypeProgramChange() const {
    SemaphoreGuard lock(eventsLock());
    return presence_.programChange;
}

bool MidiTrack::hasEventTypeCcAny() const {
    SemaphoreGuard lock(eventsLock());
    return presence_.ccAny;
}

bool MidiTrack::hasEventTypeCc(uint8_t controller) const {
    SemaphoreGuard lock(eventsLock());
    // The range check comes first, so a controller number past the table answers false and is not
    // used as an index.
    return controller < MidiTrackEventList::kControllerCount && presence_.cc[controller];
}

// Region edits

uint16_t MidiTrack::rebuildAfter(uint16_t changedRegions) {
    // Call it without regionsLock: the rebuild takes eventsLock first, and holding regionsLock
    // here would reverse that order and could deadlock with another rebuild. Zero changed regions
    // cost no rebuild.
    if (changedRegions != 0) calculateEventsAndNotify(true);
    return changedRegions;
}

uint16_t MidiTrack::changeSelectedRegionOffsetBy(int32_t ticks) {
    if (ticks == 0) return 0;
    uint16_t count = 0;
    {
        MonitorGuard lock(regionsLock());
        // Moves the left edge while the end stays. With ticks -300, a region at 100 of length 480
        // stops at 0, so d becomes -100 and its length 580. The next selected region, at 1000,
        // then also moves by just -100, to 900.
        int64_t d = ticks; // a clamped move carries over to the following regions
        for (const auto& r : regions()) {
            if (!r->selected()) continue;
            const int64_t pos = r->pos();
            const int64_t length = r->length();
            int64_t p = pos + d;
            if (p < 0) {
                d = -pos;
                p = 0;
            }
            // The start never passes the region's last tick. At 1000 with length 480 and d = 600,
            // the start becomes 1479 and the length 1, so the end stays at 1480. The max() keeps a
            // region of length 0 from getting a last tick before its own start.
            const int64_t lastTick = pos + std::max<int64_t>(length, 1) - 1;
            r->setPos(uint32_t(std::min(p, lastTick)));
            r->setLength(length > d ? uint32_t(length - d) : 1);
            r->clampAttackRelease();
            ++count;
        }
    }
    return rebuildAfter(count);
}

uint16_t MidiTrack::changeSelectedRegionLengthBy(int32_t ticks) {
    if (ticks == 0) return 0;
    uint16_t count = 0;
    {
        MonitorGuard lock(regionsLock());
        for (const auto& r : regions()) {
            if (!r->selected()) continue;
            // The sum is formed in 64 bits, so shortening by more than the length gives a negative
            // number, which is then raised to 1, and not a wrapped one.
            const int64_t length = int64_t(r->length()) + ticks;
            r->setLength(length >= 1 ? uint32_t(length) : 1);
            clampReleaseAttack(*r);
            ++count;
        }
    }
    return rebuildAfter(count);
}

uint16_t MidiTrack::changeSelectedRegionGainBy(float d) {
    // The base changes the regions and counts them; this override adds the rebuild of the event
    // list when the count is not zero. Attack and release below work the same way.
    return rebuildAfter(TrackTemplate::changeSelectedRegionGainBy(d));
}

uint16_t MidiTrack::changeSelectedRegionAttackBy(int32_t d) {
    return rebuildAfter(TrackTemplate::changeSelectedRegionAttackBy(d));
}

uint16_t MidiTrack::changeSelectedRegionReleaseBy(int32_t d) {
    return rebuildAfter(TrackTemplate::changeSelectedRegionReleaseBy(d));
}

// Recording

bool MidiTrack::recordNoteOn(uint8_t key, uint32_t pos, uint8_t velocity) {
    // Key and velocity are limited to the MIDI range, so a key of 200 is recorded as 127. The
    // note-off limits its key in the same way, so the pair still matches.
    recEvents_.recordNoteEvent(MidiEvent::kNoteOn, std::min(key, kMaxMidiValue), std::min(velocity, kMaxMidiValue), pos);
    return true;
}

bool MidiTrack::recordNoteOff(uint8_t key, uint32_t pos) {
    recEvents_.recordNoteEvent(MidiEvent::kNoteOff, std::min(key, kMaxMidiValue), 0, pos);
    return true;
}

bool MidiTrack::recordEventType(int32_t type, uint8_t key, uint16_t value, uint32_t pos) {
    // This event is allocated singly and not from the take's blocks, because the object itself may
    // move into the region's event list.
    return recordEvent(newEvent(type, key, value, pos));
}

bool MidiTrack::recordEvent(std::shared_ptr<MidiEvent> event) {
    return recEvents_.recordEvent(std::move(event));
}

void MidiTrack::writeRecordedEventsToRegion(MidiRegion* region) {
    // The take's monitor is released again when writeToRegion() returns, so the rebuild runs
    // without it. An empty take causes no rebuild.
    if (region && recEvents_.writeToRegion(*region)) calculateEventsAndNotify(true);
}

// Drum pads

std::array<uint8_t, 16> MidiTrack::getDrumPadDefaultMappingForInstrId(uint32_t instrId) {
    if (isDrumMachine(instrId)) return kDrumMachinePads;
    const bool kit = isDrumKit(instrId);
    // The kits differ from the general mapping in two pads: pad index 6 gets 43 in place of 48,
    // and index 13 gets 57 in place of 40.
    return {39, 37, 42, 46, 41, 45, uint8_t(kit ? 43 : 48), 50, 36, 38, 44, 56, 35, uint8_t(kit ? 57 : 40), 51, 49};
}

bool MidiTrack::hasDefaultDrumPadMappingForInstrId(uint32_t instrId) const {
    const auto defaults = getDrumPadDefaultMappingForInstrId(instrId);
    return drumPads_.read([&](const std::vector<uint8_t>& pads) {
        // The form with both end iterators compares the lengths as well, so a track with more or
        // fewer than 16 pads never counts as default.
        return std::equal(pads.begin(), pads.end(), defaults.begin(), defaults.end());
    });
}

int16_t MidiTrack::getDrumPadIndexForKey(uint8_t key) const {
    return drumPads_.read([key](const std::vector<uint8_t>& pads) {
        // If several pads share a key, the first one is answered.
        const auto it = std::find(pads.begin(), pads.end(), key);
        return it == pads.end() ? int16_t(-1) : int16_t(it - pads.begin());
    });
}

int16_t MidiTrack::getKeyOfDrumPadAtIndex(uint16_t index) const {
    const auto key = drumPads_.at(index);
    return key ? int16_t(*key) : int16_t(-1);
}

void MidiTrack::addDrumPadsUpToCount(uint16_t count) {
    const auto instr = this->instr();
    const auto defaults = getDrumPadDefaultMappingForInstrId(instr ? instr->instrId() : 0);
    drumPads_.addUpToCount(count, [&](size_t index, const std::vector<uint8_t>& pads) {
        // Looks for a key no pad in the list uses, counting up and wrapping from 255 to 0. With
        // the 16 general defaults present, pad index 16 gets 24. Once 24 to 34 are taken too, the
        // search passes the used keys 35 to 42 and gives 43.
        uint8_t key = index < defaults.size() ? defaults[index] : kFirstExtraDrumKey;
        // Bounded: with every key taken the pad shares its first candidate.
        for (int tried = 0; tried < 256 && std::find(pads.begin(), pads.end(), key) != pads.end(); ++tried)
            ++key;
        return key;
    });
}

// Chord pads

Chord MidiTrack::getChordOfPad(uint16_t pad) const {
    return chordPads_.read([pad](const std::vector<ChordKeys>& pads) {
        // A pad past the end is treated as an empty key set, so Chord decides what that means.
        return Chord::getChordOfKeys(pad < pads.size() ? pads[pad] : ChordKeys());
    });
}

uint8_t MidiTrack::getNumKeysOfChordPad(uint16_t pad) const {
    return chordPads_.read(
        [pad](const std::vector<ChordKeys>& pads) { return pad < pads.size() ? uint8_t(pads[pad].size()) : 0; });
}

bool MidiTrack::chordPad(uint16_t pad, uint8_t key) const {
    return chordPads_.read(
        [&](const std::vector<ChordKeys>& pads) { return pad < pads.size() && pads[pad].count(key) != 0; });
}

void MidiTrack::setKeys(const ChordKeys& keys, uint16_t pad) {
    // An empty set is ignored and the pad keeps its chord; setChord() has no such check.
    if (!keys.empty()) chordPads_.set(pad, keys);
}

void MidiTrack::setChord(Chord chord, uint16_t pad) {
    chordPads_.set(pad, Chord::getKeysOfChord(chord));
}

void MidiTrack::addChordPadsUpToCount(uint16_t count) {
    std::optional<size_t> octave; // fixed by the count the call starts with
    chordPads_.addUpToCount(count, [&](size_t index, const std::vector<ChordKeys>&) {
        // Pads are laid out in groups of 16, each an octave above the last. Starting from no pads,
        // indices 0 to 15 use octave 0, and index 16 has root 12 + 55 = 67. Starting with 16 pads,
        // (16 - 1) / 16 + 1 = 1 gives that same root.
        if (!octave) octave = index == 0 ? 0 : (index - 1) / kDefaultPadsPerOctave + 1;
        const auto [root, type] = kDefaultChordPads[index % kDefaultPadsPerOctave];
        const Chord chord{uint8_t(kOctave * *octave + root), type, 0};
        if (index % kDefaultPadsPerOctave == kDefaultPadsPerOctave - 1) ++*octave;
        return Chord::getKeysOfChord(chord);
    });
}

// Chord buttons

MidiTrack::ChordButtons& MidiTrack::chordButtons() {
    MonitorGuard lock(chordButtonsLock_);
    // The defaults are copied in at the first request after a reset. The flag tells a list waiting
    // for its defaults from one that is empty on purpose.
    if (defaultChordButtonsPending_) {
        chordButtons_ = kDefaultChordButtons;
        defaultChordButtonsPending_ = false;
    }
    return chordButtons_;
}

void MidiTrack::resetChordButtons() {
    MonitorGuard lock(chordButtonsLock_);
    chordButtons_.clear();
    defaultChordButtonsPending_ = true;
}

void MidiTrack::copyChordButtonsFromTrack(const MidiTrack& track) {
    ChordButtons copies;
    bool defaultsPending;
    {
        // The two locks are held one after the other and never together, so two tracks copying
        // from each other cannot deadlock, and copying from itself works as well. The pending flag
        // goes along, so a source still waiting for its defaults yields a copy that fills them in
        // later.
        MonitorGuard lock(track.chordButtonsLock_);
        copies = track.chordButtons_;
        defaultsPending = track.defaultChordButtonsPending_;
    }
    MonitorGuard lock(chordButtonsLock_);
    chordButtons_ = std::move(copies);
    defaultChordButtonsPending_ = defaultsPending;
}

// MIDI-effect slots

void MidiTrack::setAuxMidiEffectFromBlueprint(const std::shared_ptr<SNAudioUnitExtNode>& node, uint8_t slot) {
    if (!node) return;
    std::shared_ptr<SNAudioUnitExtNode> instance = node;
    // An initialised node is used as it is; otherwise the host supplies an instance whose unit is
    // created asynchronously. If there is no host or it gives no instance, a null node goes on to
    // setAuxMidiEffect(), which deletes the effect in that slot.
    if (!node->isInitialized()) {
        SNAudioUnitExt* host = unitHost();
        instance = host ? host->connectNode(node) : nullptr;
        if (instance) instance->createAudioUnitAsync();
    }
    setAuxMidiEffect(instance, slot);
    // The blueprint's icon texture is registered by the views that show it.
}

void MidiTrack::setAuxMidiEffect(std::shared_ptr<SNAudioUnitExtNode> node, uint8_t slot) {
    // deleteMidiEffect() takes the same monitor again, so this relies on the lock being
    // re-entrant. The two lists must always change together, as a slot indexes both.
    MonitorGuard lock(midiEffectsLock_);
    if (!node) {
        deleteMidiEffect(slot);
        return;
    }
    // A replaced effect leaves its enabled flag to its successor, while an appended one starts
    // enabled. Setting the node that is already in the slot does not disconnect it.
    if (slot < midiEffects_.size()) {
        if (midiEffects_[slot] != node) {
            if (SNAudioUnitExt* host = unitHost()) host->disconnectNode(midiEffects_[slot]);
            midiEffects_[slot] = node;
        }
    } else {
        midiEffects_.push_back(node);
        midiEffectsEnabled_.push_back(true);
    }
    // A slot past the end means append, so the real index has to be worked out: slot 5 with two
    // effects present stores the node at index 2, and its flag and output block use 2.
    const uint8_t effective = slot < midiEffectsEnabled_.size() ? slot : uint8_t(midiEffectsEnabled_.size() - 1);
    node->setType(SNAudioUnitExtNode::kMidiProcessor);
    node->setEnabled(midiEffectsEnabled_[effective]);
    setMidiOutputEventBlockFor(node, false, int8_t(effective));
}

void MidiTrack::enableMidiEffect(bool enabled, uint8_t slot) {
    MonitorGuard lock(midiEffectsLock_);
    if (slot >= midiEffectsEnabled_.size()) return;
    midiEffectsEnabled_[slot] = enabled;
    if (midiEffects_[slot]) midiEffects_[slot]->setEnabled(enabled);
}

void MidiTrack::deleteMidiEffect(uint8_t slot) {
    MonitorGuard lock(midiEffectsLock_);
    if (slot >= midiEffects_.size()) return;
    // The host is told before the erase, while the slot still holds the node. Effects behind it
    // move down by one slot.
    if (SNAudioUnitExt* host = unitHost()) host->disconnectNode(midiEffects_[slot]);
    midiEffects_.erase(midiEffects_.begin() + slot);
    midiEffectsEnabled_.erase(midiEffectsEnabled_.begin() + slot);
}

void MidiTrack::deleteAllMidiEffects() {
    MonitorGuard lock(midiEffectsLock_);
    // Deleting slot 0 shifts the rest down, so the loop ends when the list is empty. The monitor
    // is held throughout, so no other thread sees a half-emptied chain.
    while (!midiEffects_.empty())
        deleteMidiEffect(0);
}

std::shared_ptr<SNAudioUnitExtNode> MidiTrack::connectMidiEffect(uint8_t slot) {
    // getMidiEffect() hands out a shared pointer and releases the monitor, so the node stays alive
    // during the host call without the lock being held. The small accessors below work the same
    // way.
    const auto node = getMidiEffect(slot);
    SNAudioUnitExt* host = unitHost();
    return node && host ? host->connectNode(node) : nullptr;
}

void MidiTrack::setMidiEffectParamChangeFlag(uint8_t slot, bool enabled) {
    if (const auto node = getMidiEffect(slot)) node->setParamChangeFlag(enabled);
}

bool MidiTrack::isMidiEffectParamChangeFlag(uint8_t slot) const {
    const auto node = getMidiEffect(slot);
    return node && node->paramChangeFlag();
}

void MidiTrack::clearMidiEffectPreviousState(uint8_t slot) {
    if (const auto node = getMidiEffect(slot)) node->clearPreviousState();
}

std::string MidiTrack::getMidiEffectName(uint8_t slot, bool shortName) const {
    const auto node = getMidiEffect(slot);
    if (!node) return {};
    return shortName ? node->shortName() : node->name();
}

uint32_t MidiTrack::getMidiEffectBlueprintId(uint8_t slot) const {
    const auto node = getMidiEffect(slot);
    return node ? node->blueprintId() : 0;
}

uint32_t MidiTrack::getMidiEffectUniqueId(uint8_t slot) const {
    const auto node = getMidiEffect(slot);
    return node ? node->uniqueId() : 0;
}

uint8_t MidiTrack::getMidiEffectCount() const {
    MonitorGuard lock(midiEffectsLock_);
    return uint8_t(midiEffects_.size());
}

bool MidiTrack::isMidiEffectEnabled(uint8_t slot) const {
    MonitorGuard lock(midiEffectsLock_);
    return slot < midiEffectsEnabled_.size() && midiEffectsEnabled_[slot];
}

bool MidiTrack::isAnyMidiEffectEnabled() const {
    MonitorGuard lock(midiEffectsLock_);
    return std::find(midiEffectsEnabled_.begin(), midiEffectsEnabled_.end(), true) != midiEffectsEnabled_.end();
}

std::shared_ptr<SNAudioUnitExtNode> MidiTrack::getMidiEffect(uint8_t slot) const {
    MonitorGuard lock(midiEffectsLock_);
    return slot < midiEffects_.size() ? midiEffects_[slot] : nullptr;
}

std::shared_ptr<SNAudioUnitExtNode> MidiTrack::getFirstEnabledMidiEffect() const {
    MonitorGuard lock(midiEffectsLock_);
    // The start of a walk through the active chain; getNextEnabledMidiEffectAfter() gives the
    // following steps.
    for (size_t i = 0; i < midiEffects_.size(); ++i)
        if (midiEffectsEnabled_[i]) return midiEffects_[i];
    return nullptr;
}

MidiTrack::HostedMidiDelivery MidiTrack::hostedMidiDelivery(double delaySeconds, uint32_t bufferFrames,
                                                            float sampleRate, bool mixdownRunning) {
    constexpr double kLongestTimerDelay = 1.0;
    if (mixdownRunning) return HostedMidiDelivery::Now;
    // A timer is used just for delays longer than one buffer and shorter than a second. With 512
    // frames at 48000 Hz a buffer lasts about 0.0107 s: a delay of 0.005 goes to the queue, 0.05
    // to a timer and 2.0 to the queue again. During a mixdown events are delivered at once. A
    // sample rate of 0 counts as an empty buffer.
    const double buffer = sampleRate > 0 ? double(bufferFrames) / double(sampleRate) : 0.0;
    return delaySeconds < kLongestTimerDelay && delaySeconds > buffer ? HostedMidiDelivery::Timer
                                                                      : HostedMidiDelivery::Queue;
}

void MidiTrack::setMidiOutputEventBlockFor(const std::shared_ptr<SNAudioUnitExtNode>& node, bool isInstr, int8_t slot) {
    constexpr int32_t kInstrumentOutput = 8, kMidiEffectOutput = 4;
    if (!node) return;
    // One queue serves all tracks. It is allocated and never destroyed, so output that arrives
    // while the process shuts down still finds it.
    static platform::DispatchQueue& triggerQueue = *new platform::DispatchQueue("auxMidiTriggerQueue");
    const uint32_t id = trackId();
    // The block captures the track's id and not the track, so it may outlive the track; events are
    // then addressed by id. The slot is fixed when the block is set.
    node->setMidiOutputEventBlock([id, isInstr, slot](int64_t sampleTime, uint8_t, int64_t length, const uint8_t* bytes) {
        Sonnery* root = Sonnery::instanceIfCreated();
        if (!root || !bytes || length <= 0) return platform::kNoErr;
        // A negative sample time is raised to 0 first, as the conversion to unsigned would turn it
        // into a huge time.
        const double delay = TrackMediator::convertMidiEffectEventDelay(uint64_t(std::max<int64_t>(sampleTime, 0)), id, slot);
        const HostedMidiDelivery delivery = hostedMidiDelivery(delay, root->engine().getBufferLength(),
                                                               root->engine().sampleRate(), Mixdown::sharedInstance().running());
        const int32_t source = isInstr ? kInstrumentOutput : kMidiEffectOutput;
        // The instrument's slot -1 becomes 4294967295 here, which cannot collide with an effect
        // slot.
        const uint32_t sourceId = uint32_t(int32_t(slot));
        for (auto& event : MidiIO::convertPacketToEvents(std::span<const uint8_t>(bytes, std::size_t(length)))) {
            // Id 0 marks the note as played live, the group that releaseAllKeys() stops for player
            // sources.
            event->setIdNumber(0);
            auto deliver = [id, event, source, sourceId] { TrackMediator::triggerMidiTrackId(id, event, source, sourceId); };
            switch (delivery) {
            case HostedMidiDelivery::Now:
                deliver();
                break;
            case HostedMidiDelivery::Queue:
                triggerQueue.async(deliver);
                break;
            case HostedMidiDelivery::Timer:
                // The timer fires on the main run loop but merely passes the event on, so delayed
                // events are delivered on the same queue as immediate ones.
                platform::RunLoop::main().addTimer(platform::Seconds(delay), platform::Seconds(0),
                                                   [deliver] { triggerQueue.async(deliver); });
                break;
            }
        }
        return platform::kNoErr;
    });
}

void MidiTrack::SNAudioUnitExtConnected(uint32_t uniqueId) {
    bool removed = false;
    {
        MonitorGuard lock(midiEffectsLock_);
        for (std::size_t i = 0; i < midiEffects_.size(); ++i) {
            const auto& node = midiEffects_[i];
            // Drops an effect that, once connected, turns out not to give MIDI output. Other
            // nodes, including those that do support it, are left alone.
            if (!node || node->uniqueId() != uniqueId || node->supportsMidiOutput()) continue;
            midiEffects_.erase(midiEffects_.begin() + std::ptrdiff_t(i));
            midiEffectsEnabled_.erase(midiEffectsEnabled_.begin() + std::ptrdiff_t(i));
            removed = true;
            // The erase invalidates the node reference and shifts the indices, so the loop must
            // end here.
            break;
        }
    }
    if (removed) postLater("midiEffectChanged", QueuePriority::Low);
}

std::shared_ptr<SNAudioUnitExtNode> MidiTrack::getNextEnabledMidiEffectAfter(uint8_t slot) const {
    MonitorGuard lock(midiEffectsLock_);
    // The search starts behind the given slot, so passing the last slot gives nullptr and ends the
    // walk through the chain.
    for (size_t i = size_t(slot) + 1; i < midiEffects_.size(); ++i)
        if (midiEffectsEnabled_[i]) return midiEffects_[i];
    return nullptr;
}

double MidiTrack::getSecondsBetweenLastRenderCallAndSampleTime(uint64_t sampleTime, uint8_t slot) const {
    const auto node = getMidiEffect(slot);
    return node ? node->getSecondsBetweenLastRenderCallAndSampleTime(sampleTime) : 0.0;
}

} // namespace tonaro
