// Instrument selection of the project: the selected track's instrument, its undo step and drum pads.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Model/Effects/UnreadablePresetNotice.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"
#include "platform/Sync.h"

namespace tonaro {

namespace {

/** UndoType "Track %u instrument changed". */
constexpr int32_t kUndoTypeInstrChanged = 8;
constexpr uint16_t kDrumPadCount = 16;
/** Time an inter-app instrument gets to end its notes before it is replaced. */
constexpr auto kInterAppReleaseTime = std::chrono::milliseconds(100);

bool isSampleKind(int32_t type) {
    return type == Instrument::kSampler || type == Instrument::kDrumSampler;
}

/** Adds a MIDI track playing the instrument with its default effects and selects it. */
std::shared_ptr<MidiTrack> addSelectedMidiTrack(Song& song, std::shared_ptr<Instrument> instr) {
    auto track = SongTrackList(song).addMidiTrackWithInstr(std::move(instr), true);
    if (track) TrackMediator::selectTrack(track);
    return track;
}

/** Ends every note of the track's instrument, by its kind. */
void silenceInstr(MidiTrack& track, const Instrument* instr) {
    switch (instr ? instr->type() : Instrument::kSampler) {
    case Instrument::kSynth:
        if (instr->synth()) instr->synth()->releaseAllSounds();
        break;
    case Instrument::kInterApp:
        if (instr->interAppNode()) instr->interAppNode()->releaseAllKeys();
        std::this_thread::sleep_for(kInterAppReleaseTime);
        break;
    case Instrument::kAudioUnit:
        if (instr->auNode()) instr->auNode()->releaseAllKeys();
        break;
    default:
        Sonnery::sharedInstance().player().stopSourcesWithTrackId(
            int32_t(track.trackId()), int32_t(instr ? instr->instrId() : 0), -1, -1, 1);
    }
}

void resetDrumPads(MidiTrack& track) {
    track.deleteDrumPadsDownToCount(0);
    track.addDrumPadsUpToCount(kDrumPadCount);
}

/** Asks whether customised pads give way to the kit's default layout. */
void askToResetDrumPads(const std::shared_ptr<MidiTrack>& track) {
    PopupContent popup;
    popup.title = platform::L("Reset the pad layout?");
    popup.text = platform::L("The drum pad layout was customized.\nShould the custom layout be kept or should it "
                             "be replaced with the default layout?");
    popup.hasOkBtn = true;
    popup.okButtonText = platform::L("Use default");
    popup.hasCancelBtn = true;
    popup.cancelButtonText = platform::L("Keep custom");
    popup.wideButtons = true;
    std::weak_ptr<MidiTrack> weakTrack = track;
    popup.okBlock = [weakTrack] {
        if (auto t = weakTrack.lock()) resetDrumPads(*t);
    };
    PopupPresenter::shared().showMessage(popup, false);
}

/** Pads for a new drum kit: new ones, the kit's defaults in place of the old kit's, or a
    question when the user customised them. */
void updateDrumPads(const std::shared_ptr<MidiTrack>& track, const Instrument& kit, int32_t oldType,
                    uint32_t oldId) {
    if (track->drumPads().count() == 0)
        track->addDrumPadsUpToCount(kDrumPadCount);
    else if (track->hasDefaultDrumPadMappingForInstrId(kit.instrId()))
        return;
    else if (oldType == Instrument::kDrumSampler && track->hasDefaultDrumPadMappingForInstrId(oldId))
        resetDrumPads(*track);
    else
        askToResetDrumPads(track);
}

/** The selected MIDI track's synth instrument, else a new one. */
std::shared_ptr<Instrument> synthInstrFor(const MidiTrack* track) {
    if (track) {
        auto instr = track->instr();
        if (instr && instr->type() == Instrument::kSynth && dynamic_cast<Synthelle*>(instr->synth().get()))
            return instr;
    }
    return InstrLibrary::sharedInstance().createSynthelleInstr();
}

} // namespace

void Project::selectInstr(const std::shared_ptr<Instrument>& instr) {
    auto track = std::dynamic_pointer_cast<MidiTrack>(song().selectedTrack());
    if (!track) {
        // A MIDI track for the instrument (without one: the default instrument) is all.
        addSelectedMidiTrack(
            song(),
            instr ? instr : InstrLibrary::sharedInstance().getInstrWithId(Instrument::kFallbackInstrId));
        return;
    }
    const std::shared_ptr<Instrument> old = track->instr();
    if (old == instr) {
        if (instr && instr->type() == Instrument::kSynth) {
            track->autoSetNameForInstr(instr.get(), nullptr);
            platform::NotificationCenter::defaultCenter().post("instrChanged");
        }
        return;
    }
    const int32_t oldType = old ? old->type() : Instrument::kSampler;
    const uint32_t oldId = old ? old->instrId() : 0;
    silenceInstr(*track, old.get());

    track->setInstr(instr, true);
    if (instr && instr->type() == Instrument::kDrumSampler) updateDrumPads(track, *instr, oldType, oldId);
    // The step holds the chosen instrument, so that its redo brings it back; a sample instrument's
    // in the background, a synth's or hosted unit's at once.
    if (isSampleKind(oldType))
        saveInBackgroundWithUndoType(kUndoTypeInstrChanged, track->trackNumber());
    else
        saveWithUndoType(kUndoTypeInstrChanged, track->trackNumber());
}

void Project::selectInstrAtPath(const std::string& path) {
    std::shared_ptr<Instrument> instr;
    std::optional<std::vector<uint8_t>> presetOriginal; // the preset as loaded, for Compare
    switch (FileManager::getTypeOfPath(path)) {
    case FileManager::kSynthPreset: {
        auto track = std::dynamic_pointer_cast<MidiTrack>(song().selectedTrack());
        instr = synthInstrFor(track.get());
        if (auto* synth = dynamic_cast<Synthelle*>(instr->synth().get())) {
            if (!synth->loadPresetFromFile(path))
                UnreadablePresetNotice::sharedInstance().report(path, "the synth cannot read it");
            synth->setTempo(song().tempo());
            presetOriginal = synth->savePresetToData();
        }
        Sonnery::sharedInstance().setIdle(false);
        break;
    }
    case FileManager::kInstrFile: {
        InstrLibrary& library = InstrLibrary::sharedInstance();
        const std::filesystem::path file(path);
        const bool user = file.parent_path() == FileManager::sharedInstance().deruRidarevUserDir();
        instr = library.getInstrWithFilename(file.filename().string(), user);
        if (!instr && (instr = library.addInstrumentFromFile(path))) {
            auto& center = platform::NotificationCenter::defaultCenter();
            center.post("instrFolderChanged");
            center.post("rebuildInstrTree");
        }
        break;
    }
    default:
        break;
    }
    selectInstr(instr);
    // After the selection: a track that gets another instrument starts without it.
    auto track = std::dynamic_pointer_cast<MidiTrack>(song().selectedTrack());
    if (presetOriginal && track && track->instr() == instr) {
        track->setPresetOriginal(std::move(presetOriginal));
        track->setPresetEdited(std::nullopt);
    }
}

void Project::selectInstrIAA(const std::shared_ptr<SNInterAppNode>& node) {
    if (!node) return;
    if (auto track = std::dynamic_pointer_cast<MidiTrack>(song().selectedTrack())) {
        const auto instr = track->instr();
        if (instr && instr->type() == Instrument::kInterApp && instr->instrId() == node->nodeId()) return;
    }
    if (song().isInterAppNodeUsed(node->nodeId())) {
        PopupContent popup;
        popup.title = platform::L("Instrument in use");
        popup.text = platform::L("This Inter-App Audio instrument cannot be selected because it is already in use.");
        popup.icon = "popup_icon_error";
        popup.hasOkBtn = true;
        PopupPresenter::shared().showMessage(popup, false);
        return;
    }
    selectInstr(InstrLibrary::sharedInstance().createInstrFromInterAppNode(node));
}

void Project::loadRequiredInstr() {
    if (loading()) return;
    // The instruments are gathered here, so the queued loading does not depend on this project.
    std::set<std::shared_ptr<Instrument>> used;
    {
        platform::MonitorGuard lock(song().tracksLock());
        for (const auto& track : song().tracks())
            if (const auto* midi = dynamic_cast<const MidiTrack*>(track.get()))
                if (auto instr = midi->instr()) used.insert(std::move(instr));
    }
    InstrLibrary::sharedInstance().loadInstrumentsInBackground(std::move(used));
}

} // namespace tonaro
