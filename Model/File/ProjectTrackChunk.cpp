/*
 * Creates the tracks of a project from their stored settings and writes those settings back.
 * read() adds a track to the song, collects the chunk in a Fields record and then applies it, so
 * that the file is read to the end of the fields even when the song can take no more tracks.
 * Things that cannot be finished here are left in the load state under the track's number:
 * freezing tracks in load.freezeTable and hosted units in load.pendingAudioUnitIds, which the KMXP
 * chunk picks up. Audio inputs and inter-app instruments are set on background queues and may
 * arrive after read() has returned. The write side must keep the field order of the readers and a
 * size that matches it.
 */
#include "Model/File/ProjectTrackChunk.h"

#include <algorithm>
#include <cmath>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Model/Instr/Instrument.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"

namespace tonaro {

namespace {

// The size of a version 30 chunk with empty strings, no sends and no outputs.
constexpr uint32_t kFixedSize = 67;
constexpr uint8_t kAudioTrack = 1;
constexpr uint8_t kMidiTrack = 0;
constexpr uint8_t kMaxSends = 3;
constexpr uint8_t kMasterBus = 1;
constexpr float kMaxVolume = 100.0f;
/** Volume factor of MIDI tracks in files before version 4: 10^0.6. */
constexpr double kLegacyMidiVolumeFactor = 3.9810717055349722;
constexpr float kMaxAttackOffset = 0.99f;
constexpr float kMaxPitchbendRange = 48.0f;
constexpr float kLegacyPitchbendRange = 24.0f;
constexpr float kAudioTrackRelease = 0.01f;
constexpr float kAudioTrackPitchbendRange = 2.0f;
constexpr uint8_t kModulationWheel = 1;
/** The synth parameter that holds the modulation wheel's position. */
constexpr int kSynthModulationParam = 16777217;
constexpr float kDefaultModulation = 0.0f;
constexpr float kMaxControllerValue = 127.0f;
constexpr uint8_t kInputKindInterApp = 4;
constexpr uint8_t kInputKindAudioUnit = 5;

uint32_t colorHex(const PWColor& c) {
    // Cuts off the fraction: 0.5 * 255 = 127.5 becomes 127, so the colour (1, 0.5, 0) gives
    // 0xFF7F00.
    const auto component = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f) & 0xFF; };
    return component(c.r()) << 16 | component(c.g()) << 8 | component(c.b());
}

/** The modulation wheel of a synth instrument; 0 for every other instrument. */
float modulationOf(const Instrument* instr) {
    const auto* synth = instr && instr->type() == Instrument::kSynth ? dynamic_cast<Synthelle*>(instr->synth().get())
                                                                      : nullptr;
    return synth ? synth->getParameter(kSynthModulationParam) : 0.0f;
}

// Track 3 has target 300. Reading and writing must use the same formula, or a track's automation
// mode would be looked up under another target.
int32_t automationTarget(uint16_t trackNumber) {
    return int32_t(trackNumber) * 100;
}

} // namespace

// Grows with the fields readRoutingFields() adds: 44 up to the send count, +2 freeze track, +5
// modulation and output count, +4 input ID, +1 automation mode, +4 bend range, +4 for two name
// lengths, +1 MIDI Thru and +2 for the text's length, which makes 67. A new field needs a step
// here and in kFixedSize.
uint32_t ProjectTrackChunk::minimumSize(uint16_t version) {
    if (version <= 5) return 44;
    if (version == 6) return 46;
    if (version == 7) return 51;
    if (version == 8) return 55;
    if (version == 9) return 56;
    if (version <= 13) return 60;
    if (version <= 28) return 64;
    if (version == 29) return 65;
    return kFixedSize;
}

// Holds the track list's monitor from the count to push_back(), so the number and colour derived
// from the count fit the place the track gets. Null means that the song is full.
std::shared_ptr<TrackTemplate> ProjectTrackChunk::addTrack(Song& song, bool audio) {
    platform::MonitorGuard lock(song.tracksLock());
    const size_t count = song.tracks().size();
    if (count >= Song::kMaxTracks) return nullptr;
    std::shared_ptr<TrackTemplate> track =
        audio ? std::shared_ptr<TrackTemplate>(std::make_shared<SoundLane>()) : std::make_shared<MidiTrack>();
    track->setTrackNumber(uint16_t(count + 1));
    track->setColor(SongTrackList::getTrackColor(uint16_t(count)));
    // As the song's own insert buses: the mixer strips and the dynamics panels read its levels.
    auto bus = std::make_shared<SNBus>();
    bus->setRenderOrder(0);
    bus->setLevelMetering(true);
    Sonnery::sharedInstance().router().addBus(bus);
    track->setBus(bus);
    song.tracks().push_back(track);
    return track;
}

ChunkExtent ProjectTrackChunk::read(ProjectLoad& load) {
    ChunkExtent extent;
    extent.size = load.needChunkSize(0, "TINF chunk size %u too short (track #%u)", unsigned(load.tracksRead));
    extent.accounted = minimumSize(load.version);
    if (extent.size < extent.accounted)
        load.fail("TINF chunk size %u too short (track #%u)", extent.size, unsigned(load.tracksRead));
    const uint16_t number = load.needForTrack<uint16_t>("Cannot read number of track %u/%u");
    const bool audio = load.needForTrack<uint8_t>("Cannot read type of track %u/%u") == kAudioTrack;
    // The first 0.2 is taken as done before the tracks. Track 3 of 5 gives 0.2 + 0.8 * 2 / 4 =
    // 0.6; a single track is handled apart because the divisor would be 0.
    load.io.setProgress(load.trackCount <= 1 ? 0.2f
                                             : 0.2f + 0.8f * float(number - 1) / float(load.trackCount - 1));
    auto track = addTrack(load.io.song(), audio);
    if (track) {
        // apply() adds the outputs the file asks for. Without this removal, a track whose stored
        // list lacks the master bus could still be routed to it.
        track->removeOutputBusNumber(kMasterBus);
        // Must come before apply(), which uses the track's number as the key for freezing,
        // automation, parked effects and pending units.
        track->setTrackNumber(number);
    }
    const Fields f = readFields(load);
    // A send takes 7 bytes (index 2, enabled 1, level 4) and an output 1. In version 30, a 4-unit
    // name with one send and one output gives 67 + 7 + 1 + 8 = 83.
    extent.accounted += uint32_t(7 * f.sends.size() + (f.outputs ? f.outputs->size() : 0));
    extent.accounted += uint32_t(2 * (ProjectLoad::unitsOf(f.name) + ProjectLoad::unitsOf(f.midiInPortName) +
                                      ProjectLoad::unitsOf(f.midiOutPortName) + ProjectLoad::unitsOf(f.textNotes)));
    if (track) apply(load, f, track);
    return extent;
}

ProjectTrackChunk::Fields ProjectTrackChunk::readFields(ProjectLoad& load) {
    Fields f;
    f.name = load.file.readString();
    // Counted up after the name, so error texts for the remaining fields name this track with a
    // number starting at 1.
    ++load.tracksRead;
    readMixerFields(load, f);
    readRoutingFields(load, f);
    return f;
}

void ProjectTrackChunk::readMixerFields(ProjectLoad& load, Fields& f) {
    f.instrId = load.needForTrack<uint32_t>("Cannot read instrument ID of track %u/%u");
    f.color = load.needForTrack<uint32_t>("Cannot read color of track %u/%u");
    f.mute = load.needForTrack<bool>("Cannot read mute of track %u/%u");
    f.solo = load.needForTrack<bool>("Cannot read solo of track %u/%u");
    f.armed = load.needForTrack<bool>("Cannot read armed of track %u/%u");
    f.monitoring = load.needForTrack<bool>("Cannot read monitoring of track %u/%u");
    f.volume = load.needForTrack<float>("Cannot read volume %f of track %u/%u", 0.0);
    // Written as a negated range test so that NaN is refused as well; `volume < 0 || volume > max`
    // would let it through.
    if (!(f.volume >= 0.0f && f.volume <= kMaxVolume))
        load.fail("Cannot read volume %f of track %u/%u", double(f.volume), unsigned(load.tracksRead),
                  unsigned(load.trackCount));
    f.pan = load.needForTrack<float>("Cannot read pan of track %u/%u");
    f.attack = load.needForTrack<float>("Cannot read attack duration of track %u/%u");
    f.release = load.needForTrack<float>("Cannot read release duration of track %u/%u");
    f.attackOffset = load.needForTrack<float>("Cannot read attack offset of track %u/%u");
    f.inputKind = load.needForTrack<uint8_t>("Cannot read audio input type of track %u/%u");
    f.legacyInputId = load.needForTrack<uint8_t>("Cannot read audio input ID of track %u/%u");
    f.midiInPort = load.needForTrack<uint8_t>("Cannot read midi input port of track %u/%u");
    f.midiInChannel = load.needForTrack<uint8_t>("Cannot read midi input channel of track %u/%u");
    f.midiOutPort = load.needForTrack<uint8_t>("Cannot read midi output port of track %u/%u");
    f.midiOutChannel = load.needForTrack<uint8_t>("Cannot read midi output channel of track %u/%u");
}

// The sends are in all versions; each later field is read from the version that introduced it.
// Fields that an older file lacks keep the defaults of the Fields record, and the order here is
// the order in the file.
void ProjectTrackChunk::readRoutingFields(ProjectLoad& load, Fields& f) {
    const uint8_t sendCount = load.needForTrack<uint8_t>("Cannot read send bus count of track %u/%u");
    for (int i = 1; i <= sendCount; ++i) {
        Send send;
        send.index = load.needForTrack<int16_t>("Cannot read send bus #%i of track %u/%u", i);
        send.enabled = load.needForTrack<bool>("Cannot read send bus enabled #%i of track %u/%u", i);
        send.level = load.needForTrack<float>("Cannot read send level #%i of track %u/%u", i);
        f.sends.push_back(send);
    }
    const uint16_t v = load.version;
    if (v >= 6) f.frozenBy = load.needForTrack<uint16_t>("Cannot read freeze track of track %u/%u");
    if (v >= 7) {
        f.modulation = load.needForTrack<float>("Cannot read modulation of track %u/%u");
        const uint8_t count = load.needForTrack<uint8_t>("Cannot read output count of track %u/%u");
        // Created even when the count is 0: an empty list means a track without outputs, while no
        // list at all means a file before version 7, for which apply() chooses the master bus.
        f.outputs.emplace();
        for (unsigned i = 1; i <= count; ++i)
            f.outputs->push_back(load.needForTrack<uint8_t>("Cannot read output bus #%u channel of track %u/%u", i));
    }
    if (v >= 8) f.audioInputId = load.needForTrack<uint32_t>("Cannot read audio input ID of track %u/%u");
    if (v >= 9) f.automationMode = load.needForTrack<uint8_t>("Cannot read automation mode of track %u/%u");
    if (v >= 10) f.pitchbendRange = load.needForTrack<float>("Cannot read pitch bend range of track %u/%u");
    if (v >= 14) {
        f.midiInPortName = load.file.readString();
        f.midiOutPortName = load.file.readString();
    }
    if (v >= 29) f.midiThru = load.needForTrack<bool>("Cannot read MIDI Thru of track %u/%u");
    if (v >= 30) f.textNotes = load.file.readString();
}

// Sets what both kinds of track share, then hands over to the audio or MIDI part. The conversions
// for older files that depend on the version are made here and in those parts, not while reading.
void ProjectTrackChunk::apply(ProjectLoad& load, const Fields& f, const std::shared_ptr<TrackTemplate>& track) {
    const uint16_t number = track->trackNumber();
    track->setColor(PWColor::colorWithHex(f.color));
    track->setMute(f.mute);
    track->setSolo(f.solo);
    track->setArmed(f.armed);
    const auto midi = std::dynamic_pointer_cast<MidiTrack>(track);
    double volume = f.volume;
    if (midi && load.version <= 3) volume *= kLegacyMidiVolumeFactor;
    track->setVolume(float(volume));
    track->setPan(f.pan);
    applySends(f.sends, *track);
    const bool frozen = f.frozenBy != 0;
    // Records the number alone, since the track that froze this one may come later in the file.
    if (frozen) load.freezeTable[number] = f.frozenBy;
    if (f.outputs) {
        // The file holds channel numbers, two for each bus: 1 and 2 give bus 1, 3 and 4 give bus
        // 2. write() stores the even one.
        for (uint8_t channel : *f.outputs)
            track->addOutputBusNumber(uint8_t((channel + 1) / 2));
    } else {
        track->addOutputBusNumber(kMasterBus);
    }
    if (f.automationMode == 1 || f.automationMode == 2)
        load.io.song().automator().setMode(f.automationMode, automationTarget(number));
    track->setTextNotes(f.textNotes.value_or(""));
    if (auto lane = std::dynamic_pointer_cast<SoundLane>(track)) applyAudioInput(load, f, lane, frozen);
    if (midi) applyMidi(load, f, midi, frozen);
    takeParkedEffects(load, *track);
    // Comes last so that the stored name stands, whatever setting the instrument did to it.
    track->setName(f.name);
}

// Effects that were parked under this track's number are copied to its new bus. Their automation
// target ids are updated after that, on the effects that are now on the track's bus.
void ProjectTrackChunk::takeParkedEffects(ProjectLoad& load, TrackTemplate& track) {
    const auto parked = load.parkedEffects.find(track.trackNumber());
    if (parked == load.parkedEffects.end() || !track.bus()) return;
    track.bus()->copyEffectsFromBus(parked->second.get());
    for (const auto& effect : track.bus()->copyEffectsToArray())
        EffectMediator::updateAutomationTargetIdOfEffect(effect.get());
}

void ProjectTrackChunk::applySends(const std::vector<Send>& sends, TrackTemplate& track) {
    AudioController& audio = AudioController::sharedInstance();
    const auto& bus = track.bus();
    if (!bus) return;
    for (const Send& send : sends) {
        // Entries with a negative index, or one beyond the present send buses, are passed over
        // without failing the load. The count is cast so that both sides of the comparison are
        // signed.
        if (send.index < 0 || send.index >= int32_t(audio.getSendBusCount())) continue;
        auto sendBus = audio.getSendBus(uint16_t(send.index));
        if (!sendBus) continue;
        SNBusFeed* feed = bus->getBusFeedOfOutput(sendBus.get());
        // An existing connection is reused, and a new one is added when there is none, so that
        // applying a send to a bus already connected changes its level instead of doubling the
        // feed.
        if (!feed) feed = bus->addOutputBus(sendBus);
        if (!feed) continue;
        feed->level.store(std::clamp(send.level, 0.0f, 1.0f));
        feed->enabled.store(send.enabled);
    }
}

void ProjectTrackChunk::applyAudioInput(ProjectLoad& load, const Fields& f, const std::shared_ptr<SoundLane>& lane,
                                        bool frozen) {
    lane->setMonitoring(f.monitoring, true);
    int32_t type = 0;
    bool stereo = false;
    // The reverse of inputKindOf() for audio tracks: kind 1 is type 0 in mono, 2 is type 0 in
    // stereo, 3 is type 1 and 4 is type 2, the last two in stereo.
    switch (f.inputKind) {
    case 2: stereo = true; break;
    case 3: type = 1, stereo = true; break;
    case 4: type = 2, stereo = true; break;
    default: break;
    }
    uint32_t inputId = f.audioInputId;
    // Up to version 7 the input was one byte counted from 1, with 0 for none: 3 becomes 2, and 0
    // stays 0. It applies to kinds up to 2; the others get input 0.
    if (load.version <= 7)
        inputId = f.inputKind <= 2 && f.legacyInputId > 0 ? uint32_t(f.legacyInputId - 1) : 0;
    // Runs later on another thread, so the values are captured by copy, and the shared pointer
    // keeps the lane alive. Neither `f` nor `load` may be captured by reference, as `f` ends with
    // read().
    load.io.trackInputs().async(platform::DispatchQueue::global(), [lane, type, inputId, stereo, frozen] {
        lane->setInputType(type, inputId, stereo, !frozen, false);
    });
}

// The instrument is set before the modulation is sent, because the wheel position goes out as a
// controller event and needs an instrument on the track to receive it.
void ProjectTrackChunk::applyMidi(ProjectLoad& load, const Fields& f, const std::shared_ptr<MidiTrack>& track,
                                  bool frozen) {
    track->setAttackOffset(std::clamp(f.attackOffset, 0.0f, kMaxAttackOffset));
    track->setMidiInPort(f.midiInPort);
    track->setMidiInChannel(f.midiInChannel);
    track->setMidiOutPort(f.midiOutPort);
    track->setMidiOutChannel(f.midiOutChannel);
    // Files before version 10 have no range and get 24; stored values are limited to 0 to 48.
    track->setPitchbendRange(f.pitchbendRange ? std::clamp(*f.pitchbendRange, 0.0f, kMaxPitchbendRange)
                                              : kLegacyPitchbendRange);
    if (load.version >= 14) {
        track->setMidiInPortName(f.midiInPortName);
        track->setMidiOutPortName(f.midiOutPortName);
    }
    if (load.version >= 29) track->setMidiThru(f.midiThru);
    applyInstrument(load, f, track, frozen);
    if (load.version >= 7) {
        auto event = std::make_shared<MidiEvent>();
        event->setType(MidiEvent::kControlChange);
        event->setKey(kModulationWheel);
        // NaN would pass through std::clamp, and converting it to an integer is undefined, so it
        // is caught first. A modulation of 0.5 is sent as 63, the whole part of 63.5.
        const float modulation = std::isfinite(f.modulation) ? std::clamp(f.modulation, 0.0f, 1.0f) : kDefaultModulation;
        event->setValue(uint16_t(modulation * kMaxControllerValue));
        TrackMediator::triggerMidiTrack(track.get(), event, 0);
    }
}

// Chooses the source of the instrument by input kind: a hosted unit, an inter-app node or the
// library. The stored instrument ID is what each of them is searched with.
void ProjectTrackChunk::applyInstrument(ProjectLoad& load, const Fields& f, const std::shared_ptr<MidiTrack>& track,
                                        bool frozen) {
    // While the instrument is being set, a frozen track counts as frozen by itself. The mark is
    // taken off again below; the track that really froze it is noted in load.freezeTable.
    if (frozen) track->setFrozenByTrack(track);
    if (f.inputKind == kInputKindAudioUnit) {
        // A unit kept from before an in-place reload is reused; otherwise the plug-in chunk
        // restores it by this id.
        auto cached = AudioUnitLoader::sharedInstance().getCachedAUInstrForID(f.instrId, false);
        if (cached && cached->blueprintId() != 0 && cached->auAudioUnit()) {
            if (auto instr = InstrLibrary::sharedInstance().createInstrFromAudioUnitNode(cached, track.get()))
                track->setInstr(instr, true);
        } else {
            // ProjectPluginChunk::read() looks this up by track number, so the track's KMXP chunk
            // must come after its TINF chunk.
            load.pendingAudioUnitIds[track->trackNumber()] = f.instrId;
        }
    } else if (f.inputKind == kInputKindInterApp) {
        // The lookup runs on a background queue with its own copies of the ID and name. The name
        // is set again there because this setInstr() may happen after apply() has set it.
        platform::DispatchQueue::global().async([track, instrId = f.instrId, name = f.name] {
            SNInterAppAudio* host = Sonnery::sharedInstance().interAppAudio();
            const auto node = host ? host->getNodeWithId(instrId) : nullptr;
            if (!node) return; // the app is not installed: the track keeps no instrument
            if (auto instr = InstrLibrary::sharedInstance().createInstrFromInterAppNode(node)) track->setInstr(instr, true);
            track->setName(name);
        });
    } else {
        if (auto instr = InstrLibrary::sharedInstance().getInstrWithId(f.instrId)) track->setInstr(instr, true);
    }
    track->setFrozenByTrack(nullptr);
    // Set after the instrument so that the stored durations stand; negative ones become 0.
    track->setAttackDuration(std::max(f.attack, 0.0f));
    track->setReleaseDuration(std::max(f.release, 0.0f));
}

// Collects up to kMaxSends connections, leaving out outputs that are not send buses. A send is
// stored by its position among the send buses, so its meaning depends on their order.
std::vector<ProjectTrackChunk::Send> ProjectTrackChunk::sendsOf(const TrackTemplate& track) {
    std::vector<Send> sends;
    if (!track.bus()) return sends;
    AudioController& audio = AudioController::sharedInstance();
    for (const SNBusFeed& feed : track.bus()->copyOutputsToArray()) {
        if (sends.size() == kMaxSends) break;
        if (!feed.bus || !audio.isSendBus(feed.bus.get())) continue;
        sends.push_back({int16_t(audio.getIndexOfSendBus(feed.bus.get())), feed.enabled.load(), feed.level.load()});
    }
    return sends;
}

// Value 4 has two meanings: input type 2 on an audio track, inter-app on a MIDI track. The reader
// tells them apart by the track type byte. Whatever is not a SoundLane is cast to MidiTrack
// unchecked, so a third kind of track would need its own case before the cast.
uint8_t ProjectTrackChunk::inputKindOf(const TrackTemplate& track) {
    if (auto lane = dynamic_cast<const SoundLane*>(&track)) {
        if (lane->inputType() == 2) return 4;
        if (lane->inputType() == 1) return 3;
        return lane->stereo() ? 2 : 1;
    }
    const auto instr = static_cast<const MidiTrack&>(track).instr();
    if (instr && instr->type() == Instrument::kInterApp) return kInputKindInterApp;
    if (instr && instr->type() == Instrument::kAudioUnit) return kInputKindAudioUnit;
    return 0;
}

// The selected track is stored as not armed, whatever its present state.
ProjectTrackChunk::Place ProjectTrackChunk::placeOf(Song& song, const TrackTemplate& track) {
    return {track.trackNumber(), song.selectedTrack().get() == &track ? false : track.armed()};
}

void ProjectTrackChunk::write(ChunkFile& file, Song& song, TrackTemplate& track) {
    write(file, song, track, placeOf(song, track));
}

// Gathers sends, outputs and strings first, because the chunk size is written ahead of them and
// must agree with what follows. `place` supplies the stored number and armed state, while the
// automation mode is looked up by the track's own number.
void ProjectTrackChunk::write(ChunkFile& file, Song& song, TrackTemplate& track, const Place& place) {
    const auto* midi = dynamic_cast<const MidiTrack*>(&track);
    const auto* lane = dynamic_cast<const SoundLane*>(&track);
    const auto instr = midi ? midi->instr() : nullptr;
    const auto sends = sendsOf(track);
    const auto outputs = track.getOutputBusNumbers();
    // Read once: the chunk's size is made from the same name that is written.
    const std::optional<std::string> name = track.name();
    const std::optional<std::string> textNotes = track.textNotes();
    const auto inPortName = midi ? midi->midiInPortName() : std::nullopt;
    const auto outPortName = midi ? midi->midiOutPortName() : std::nullopt;
    const size_t units = ChunkFile::stringUnits(name) + ChunkFile::stringUnits(textNotes) +
                         ChunkFile::stringUnits(inPortName) + ChunkFile::stringUnits(outPortName);
    int32_t mode = song.automator().getModeForTarget(automationTarget(track.trackNumber()));
    // Mode 2 is stored as 1, so a saved project does not open in mode 2.
    if (mode == 2) mode = 1;

    file.writeChunkHeader("TINF", uint32_t(kFixedSize + 7 * sends.size() + outputs.size() + 2 * units));
    file.write(place.trackNumber);
    file.write(lane ? kAudioTrack : kMidiTrack);
    file.writeString(name);
    file.write(instr ? instr->instrId() : 0u);
    file.write(colorHex(track.color()));
    file.write(track.mute());
    file.write(track.solo());
    file.write(place.armed);
    file.write(lane ? lane->isMonitoring() : false);
    file.write(track.bus() ? track.bus()->gain() : 1.0f);
    file.write(track.bus() ? track.bus()->pan() : 0.0f);
    file.write(midi ? midi->attackDuration() : 0.0f);
    // Audio tracks have no envelope or bend range of their own, so fixed values fill these fields
    // and keep the layout the same for both kinds.
    file.write(midi ? midi->releaseDuration() : kAudioTrackRelease);
    file.write(midi ? midi->attackOffset() : 0.0f);
    file.write(inputKindOf(track));
    // The one-byte input ID of old files. The reader uses it up to version 7; the full ID follows
    // further down.
    file.write(uint8_t(0));
    // A port number above 255 does not fit the byte and is stored as 0 instead of being cut to its
    // low bits.
    file.write(uint8_t(midi && midi->midiInPort() <= 255 ? midi->midiInPort() : 0));
    file.write(uint8_t(midi ? midi->midiInChannel() : 0));
    file.write(uint8_t(midi ? midi->midiOutPort() : 0));
    file.write(uint8_t(midi ? midi->midiOutChannel() : 0));
    file.write(uint8_t(sends.size()));
    for (const Send& send : sends) {
        file.write(send.index);
        file.write(send.enabled);
        file.write(send.level);
    }
    // 0 stands for a track that is not frozen, which is how apply() reads it.
    file.write(uint16_t(track.frozenByTrack() ? track.frozenByTrack()->trackNumber() : 0));
    file.write(modulationOf(instr.get()));
    file.write(uint8_t(outputs.size()));
    for (uint8_t output : outputs)
        file.write(uint8_t(output * 2));
    file.write(lane ? lane->inputId() : 0u);
    file.write(uint8_t(mode));
    file.write(midi ? midi->pitchbendRange() : kAudioTrackPitchbendRange);
    file.writeString(inPortName);
    file.writeString(outPortName);
    file.write(midi ? midi->midiThru() : false);
    file.writeString(textNotes);
}

} // namespace tonaro
