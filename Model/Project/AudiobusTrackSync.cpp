/*
 * Brings the song's tracks in line with the Audiobus ports listed at construction: audio ports
 * first, then MIDI ports, then the removal of vacated tracks. Each non-zero port refreshes the
 * first track already bound to it or gets a new armed one. The two adding steps share one
 * selection flag, and every addition or deletion is followed by its own undo save.
 */
#include "Model/Project/AudiobusTrackSync.h"

#include <algorithm>

#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Sonnery/Input/SNAudioBus.h"

namespace tonaro {

namespace {

// Undo types of the track changes.
constexpr int32_t kMidiTrackAddedUndo = 1;
constexpr int32_t kAudioTrackAddedUndo = 2;
constexpr int32_t kMidiTrackDeletedUndo = 3;
constexpr int32_t kAudioTrackDeletedUndo = 4;

constexpr int32_t kAudiobusInput = 1;
/** MIDI ports above this are Audiobus MIDI inputs. */
constexpr uint32_t kHighestMidiLayerPort = 255;
/** The instrument of new MIDI tracks. */
constexpr uint32_t kDefaultInstrId = 1;

bool contains(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/** Runs `update` on the first track of the kind that `matches`, under the track-list
    lock; answers whether there was one. */
template <typename Track, typename Match, typename Update>
bool updateFirstTrack(Song& song, Match&& matches, Update&& update) {
    // Held through the update as well, so that the matched track cannot leave the list in between.
    // It is released on return, before the caller adds a track.
    platform::MonitorGuard lock(song.tracksLock());
    for (const auto& track : song.tracks()) {
        auto* kind = dynamic_cast<Track*>(track.get());
        if (kind && matches(*kind)) {
            update(*kind);
            return true;
        }
    }
    return false;
}

} // namespace

AudiobusTrackSync::AudiobusTrackSync(Project& project, SNAudioBus& bus)
    : project_(project), song_(project.song()), bus_(bus), audioPorts_(bus.getAudioInputPortIds()),
      midiPorts_(bus.getMidiInputPortIds()) {}

void AudiobusTrackSync::run() {
    followAudioPorts();
    followMidiPorts();
    deleteVacatedTracks();
}

void AudiobusTrackSync::followAudioPorts() {
    for (uint32_t port : audioPorts_) {
        // Port 0 means no source; isVacated leaves audio tracks with input 0 alone in the same
        // way.
        if (port == 0) continue;
        const bool found = updateFirstTrack<SoundLane>(
            song_,
            [port](const SoundLane& lane) {
                return lane.inputType() == kAudiobusInput && lane.inputId() == port;
            },
            [](SoundLane& lane) { lane.updateAudiobusNameAndIcon(); });
        if (!found) addAudioTrackForPort(port);
    }
}

void AudiobusTrackSync::addAudioTrackForPort(uint32_t port) {
    auto lane = SongTrackList(song_).addSoundLaneWithEffects(true);
    if (!lane) return;
    // This binding is what followAudioPorts matches in a later pass; without it each pass would
    // add another lane for the port.
    lane->setInputType(kAudiobusInput, port, true, true, false);
    lane->setArmed(true);
    lane->setMonitoring(true, true);
    selectIfFirst(lane);
    // Saved last, once the lane is bound, armed and monitored.
    project_.saveWithUndoType(kAudioTrackAddedUndo, lane->trackNumber());
}

void AudiobusTrackSync::followMidiPorts() {
    for (uint32_t port : midiPorts_) {
        if (port == 0) continue;
        const std::string name = bus_.getMidiInputPortName(port);
        const bool found = updateFirstTrack<MidiTrack>(
            song_, [port](const MidiTrack& track) { return track.midiInPort() == port; },
            [&name](MidiTrack& track) {
                // A name the user gave stays; one taken from the port follows it.
                if (track.name() == track.midiInPortName()) track.setName(name);
                // Stored only after the comparison above, which needs the old port name. If the
                // port "Synth" becomes "Lead", a track named "Synth" turns into "Lead", while one
                // named "Bass" keeps its name.
                track.setMidiInPortName(name);
            });
        if (!found) addMidiTrackForPort(port, name);
    }
}

void AudiobusTrackSync::addMidiTrackForPort(uint32_t port, const std::string& name) {
    auto instr = InstrLibrary::sharedInstance().getInstrWithId(kDefaultInstrId);
    auto track = SongTrackList(song_).addMidiTrackWithInstr(std::move(instr), true);
    if (!track) return;
    track->setMidiInPort(port);
    track->setMidiInPortName(name);
    // Equal to the stored port name, so that a later pass sees the name as the port's and lets it
    // follow.
    track->setName(name);
    track->setArmed(true);
    selectIfFirst(track);
    project_.saveWithUndoType(kMidiTrackAddedUndo, track->trackNumber());
}

void AudiobusTrackSync::deleteVacatedTracks() {
    // Walks a separate list of owning pointers, so that the deletions run without the track and
    // region locks and do not disturb the iteration.
    for (const auto& track : findVacatedTracks()) {
        // Number and kind are read before the deletion, because the undo step needs them
        // afterwards.
        const uint16_t number = track->trackNumber();
        const bool midi = dynamic_cast<const MidiTrack*>(track.get()) != nullptr;
        TrackMediator::deleteTrack(track);
        project_.saveWithUndoType(midi ? kMidiTrackDeletedUndo : kAudioTrackDeletedUndo, number);
    }
}

std::vector<std::shared_ptr<TrackTemplate>> AudiobusTrackSync::findVacatedTracks() const {
    std::vector<std::shared_ptr<TrackTemplate>> vacated;
    platform::MonitorGuard lock(song_.tracksLock());
    for (const auto& track : song_.tracks()) {
        // Lock order: the track list first, then the regions of one track at a time.
        platform::MonitorGuard regionsLock(track->regionsLock());
        if (track->regions().empty() && isVacated(*track)) vacated.push_back(track);
    }
    return vacated;
}

// Needs both a port that is disconnected now and its absence from the lists read at construction.
// A track added in this pass therefore stays even if its source drops out meanwhile.
bool AudiobusTrackSync::isVacated(const TrackTemplate& track) const {
    if (const auto* lane = dynamic_cast<const SoundLane*>(&track)) {
        const uint32_t port = lane->inputId();
        return lane->inputType() == kAudiobusInput && port != 0 && !bus_.isAudioInputPortConnected(port) &&
               !contains(audioPorts_, port);
    }
    if (const auto* midi = dynamic_cast<const MidiTrack*>(&track)) {
        const uint32_t port = midi->midiInPort();
        // Port 255 is still an ordinary port and keeps its track; 256 is the lowest that can be
        // vacated.
        return port > kHighestMidiLayerPort && !bus_.isMidiInputPortConnected(port) &&
               !contains(midiPorts_, port);
    }
    return false;
}

void AudiobusTrackSync::selectIfFirst(const std::shared_ptr<TrackTemplate>& track) {
    // Audio ports are handled first, so a new audio lane wins the selection over a new MIDI track.
    if (selected_) return;
    TrackMediator::selectTrack(track);
    selected_ = true;
}

} // namespace tonaro
