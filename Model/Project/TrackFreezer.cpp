/*
 * Replaces a track with a rendered audio file and later brings the original back. A freeze notes
 * the mixer state, isolates the track and renders it on a background task; then finish() adds the
 * file as a new track, or cancel() puts the noted state back. Both outcomes work on the same
 * shared Notes and close the same popup. The source and its freeze track are linked, and that link
 * decides what may be frozen, checked or unfrozen. Unfreezing cuts the link, switches the source's
 * automation on again and reconnects the plug-ins the freeze released.
 */
#include "Model/Project/TrackFreezer.h"

#include <algorithm>
#include <cstdio>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/MixdownFreeze.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/FreezePrint.h"
#include "Model/Project/InterAppAudioLoader.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNAudioFileTempo.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

using platform::L;

constexpr uint8_t kStereoOut = 1;
constexpr int32_t kTargetsPerTrack = 100;
constexpr int32_t kInterAppInput = 2;
constexpr uint32_t kVolumeType = 1;
constexpr uint32_t kPanType = 2;
constexpr uint32_t kModeType = 0;

// Replaces the first "%@" only; a text without the mark comes back unchanged.
std::string filled(std::string text, const std::string& value) {
    if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// The pattern must hold one floating-point conversion such as %.0f, as the value is passed as a
// double. A result longer than 511 bytes is cut, not overrun.
std::string formatted(const std::string& pattern, double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), value);
    return buffer;
}

// Separate from formatted() because %u needs an unsigned argument; a double passed through the
// variable arguments would not match it.
std::string formattedNumber(const std::string& pattern, unsigned value) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), value);
    return buffer;
}

// A MIDI track with an enabled MIDI effect counts as filled even without regions; other tracks
// need at least one region.
bool hasContent(const TrackTemplate& track) {
    if (const auto* midi = dynamic_cast<const MidiTrack*>(&track); midi && midi->isAnyMidiEffectEnabled()) return true;
    platform::MonitorGuard lock(track.regionsLock());
    return !track.regions().empty();
}

// Each track owns a block of automation targets: track 3 has 300 for itself and 301, 302 and so on
// for its effects. The block leaves room for 99 effects before the numbers of track 4 begin.
int32_t automationTarget(const TrackTemplate& track) {
    return int32_t(track.trackNumber()) * kTargetsPerTrack;
}

/** The file of the freeze track's one audio event; empty for any other content. */
std::filesystem::path freezeFileOf(const TrackTemplate& freezeTrack) {
    // Held until the return, because the region is used through a raw pointer that the region list
    // owns.
    platform::MonitorGuard lock(freezeTrack.regionsLock());
    // No region and two regions give the same empty path, which the callers treat as a freeze
    // track that cannot be compared.
    if (freezeTrack.regions().size() != 1) return {};
    const auto* region = dynamic_cast<const AudioRegion*>(freezeTrack.regions().front().get());
    const auto sound = region ? region->sound() : nullptr;
    return sound ? std::filesystem::path(sound->path()) : std::filesystem::path();
}

} // namespace

/** What a freeze noted before rendering, to be set back afterwards. */
struct TrackFreezer::Notes {
    // Owning pointer: the track stays alive through the render even if an undo takes it out of the
    // song.
    std::shared_ptr<TrackTemplate> source;
    std::filesystem::path file;
    float stereoOutGain = 1.0f;
    // One entry per effect index, so the position in this list is the only link to the effect.
    std::vector<uint8_t> stereoOutEffects; // enabled flags
    float volume = 1.0f;
    float pan = 0.0f;
    std::vector<uint8_t> outputBuses;
    uint8_t outputBusCount = 1;
};

TrackFreezer::TrackFreezer() : TrackFreezer(Services{}) {}

// Fills only the services the caller left empty, so a single one can be replaced while the others
// fall back to the shared instances.
TrackFreezer::TrackFreezer(Services services) : services_(std::move(services)) {
    Services& s = services_;
    if (!s.project) s.project = &Project::sharedInstance();
    if (!s.audioController) s.audioController = &AudioController::sharedInstance();
    if (!s.settings) s.settings = &Settings::sharedInstance();
    if (!s.automator) s.automator = &Automator::sharedInstance();
    if (!s.sonnery) s.sonnery = &Sonnery::sharedInstance();
    if (!s.popups) s.popups = &PopupPresenter::shared();
    if (!s.render) {
        s.render = [this](const TrackTemplate& track, const std::filesystem::path& file, std::function<void()> finish,
                          std::function<void()> cancel) {
            // This object lives only until start() returns; how the render ended is reported
            // through the two callbacks.
            MixdownFreeze freeze(Mixdown::sharedInstance(), *services_.settings, services_.project->song());
            return freeze.start(track, file, std::move(finish), std::move(cancel));
        };
    }
    if (!s.cancelRender) s.cancelRender = [] { Mixdown::sharedInstance().cancel(); };
    if (!s.rangeStartTick) s.rangeStartTick = [] { return Mixdown::sharedInstance().rangeStartTick(); };
    if (!s.checkDiskSpace) s.checkDiskSpace = [] { return Mixdown::sharedInstance().checkDiskSpace(); };
    if (!s.availableDiskMb) s.availableDiskMb = [] { return FileManager::getAvailableDiskMB(); };
    if (!s.pluginsLoading)
        s.pluginsLoading = [] {
            return InterAppAudioLoader::sharedInstance().isLoading() || AudioUnitLoader::sharedInstance().isLoading();
        };
    if (!s.progress) s.progress = [] { return Sequencer::sharedInstance().progress(); };
    if (!s.resetProgress) s.resetProgress = [] { Sequencer::sharedInstance().setProgress(0.0f); };
    if (!s.runInBackground)
        s.runInBackground = [](std::function<void()> task) {
            platform::DispatchQueue::global(platform::QueuePriority::Default).async(std::move(task));
        };
    auto& center = platform::NotificationCenter::defaultCenter();
    // Connected and failed units count down alike, so a unit that fails to load does not keep the
    // progress popup open.
    connectedToken_ = center.observe("SNAudioUnitExtConnected", nullptr, [this](const auto&) {
        closeUnfreezePopupIfFinished();
    });
    failedToken_ = center.observe("SNAudioUnitExtConnectionFailed", nullptr, [this](const auto&) {
        closeUnfreezePopupIfFinished();
    });
}

TrackFreezer::~TrackFreezer() = default;

// The result can be null, so callers test it before use.
std::shared_ptr<SNBus> TrackFreezer::stereoOut() const {
    return services_.audioController->getOutputBusNumber(kStereoOut);
}

void TrackFreezer::showError(const std::string& text) {
    PopupContent content;
    content.title = L("Error");
    content.text = text;
    content.icon = "popup_icon_error";
    content.hasOkBtn = true;
    services_.popups->showMessage(content, true);
}

// Freezing

bool TrackFreezer::isInSong(const TrackTemplate& track) const {
    // Compares addresses, not contents: a track that an undo rebuilt under the same number is a
    // different object and gives false, as does an empty number.
    return services_.project->song().getTrackNumber(track.trackNumber()).get() == &track;
}

// Refuses a track that is frozen already, has nothing to render, or is itself the freeze track of
// another one. The lane's link is weak, so once the frozen track is gone the lane can be frozen
// like any other.
bool TrackFreezer::refuses(const TrackTemplate& source) const {
    if (source.frozenByTrack() || !hasContent(source)) return true;
    const auto* lane = dynamic_cast<const SoundLane*>(&source);
    return lane && lane->freezesTrack();
}

// All checks come before the first change, so a refused freeze leaves the mixer and the tracks as
// they were. The rendering itself runs in the background task started at the end.
void TrackFreezer::freezeTrack(const std::shared_ptr<TrackTemplate>& source) {
    if (!source || refuses(*source)) return;
    if (services_.pluginsLoading()) {
        showError(L("Freeze is not possible while Inter-App Audio apps or Audio Units are loading. Please wait until "
                    "all plug-ins are loaded and try again."));
        return;
    }
    if (!services_.checkDiskSpace()) {
        showError(formatted(L("Not enough free disk space (%.0fMB). Free up space by deleting e.g. large media files "
                              "(video, audio) from your device."),
                            services_.availableDiskMb()));
        return;
    }
    Project& project = *services_.project;
    const FileManager& files = FileManager::sharedInstance();
    // Settled before the popup is built, because its cancel block keeps a copy of the path.
    const std::filesystem::path file =
        MixdownFreeze::getFreezePath(files, files.getProjectAudioPath(project.projectFileName()), source->name());

    PopupContent content;
    content.title = L("Freezing");
    content.text = services_.settings->mixdownRealtime()
                       ? L("Real-time setup option is activated,\nresulting in a slowed process.")
                       : formattedNumber(L("Freezing track %u"), source->trackNumber());
    content.icon = "popup_icon_progress";
    content.hasCancelBtn = true;
    // Stops the render and deletes the file, but restores no mixer state: that is the work of
    // cancel(), which render() hands to the renderer as its cancel callback.
    content.cancelBlock = [this, file] {
        services_.cancelRender();
        // With an error code, remove() reports a failure here instead of throwing out of the
        // popup's callback.
        std::error_code ignored;
        std::filesystem::remove(file, ignored); // the partial file
    };
    // Reset before the popup opens, as the popup reads this progress and would otherwise start
    // with the value of an earlier run.
    services_.resetProgress();
    freezePopup_ = ScopedPopup(*services_.popups, services_.popups->showProgress(content, services_.progress, true));

    // Runs before the background task is queued, so the renderer finds the track already isolated.
    // The notes are shared, since the task and both callbacks hold them.
    auto notes = noteAndPrepare(source);
    notes->file = file;
    services_.runInBackground([this, notes] { render(notes); });
}

// Notes each value just before overwriting it. restoreStates() and restoreOutputBuses() are the
// counterparts, so a new change made here needs its reversal there.
std::shared_ptr<TrackFreezer::Notes> TrackFreezer::noteAndPrepare(const std::shared_ptr<TrackTemplate>& source) {
    auto notes = std::make_shared<Notes>();
    notes->source = source;
    if (const auto out = stereoOut()) {
        notes->stereoOutGain = out->gain();
        out->setGain(1.0f);
        for (uint16_t i = 0; i < out->getEffectCount(); ++i) {
            const auto effect = out->getEffectAtIndex(i);
            // A missing effect is noted as off rather than skipped, which keeps the later flags at
            // their effects' indices.
            notes->stereoOutEffects.push_back(effect && effect->enabled());
            if (effect) effect->setEnabled(false);
        }
    }
    Song& song = services_.project->song();
    // The order matters: the muted tracks are remembered before all are muted, or the recall would
    // bring back a fully muted song. The source is then unmuted a second time, because
    // muteAllTracks() has muted it with the rest.
    source->setMute(false);
    song.rememberMutedTracks();
    song.muteAllTracks(true);
    source->setMute(false);
    song.setFreezingTrack(source->trackId());
    platform::post("trackMuteSoloChanged");

    if (const auto bus = source->bus()) {
        notes->volume = bus->gain();
        notes->pan = bus->pan();
        // Volume and pan must stay out of the file, because the freeze track applies them again on
        // playback. A gain of 0.5 rendered into the audio and then set on its bus would give 0.25.
        bus->setGain(1.0f);
        bus->setPan(0.0f);
    }
    // Copied before the routing changes below. With noted buses 2 and 3 and a count of 4, bus 1 is
    // added and 2 to 4 are removed, which leaves the track on the stereo out alone.
    notes->outputBuses = source->getOutputBusNumbers();
    notes->outputBusCount = services_.sonnery->router().outputBusCount();
    if (std::find(notes->outputBuses.begin(), notes->outputBuses.end(), kStereoOut) == notes->outputBuses.end())
        source->addOutputBusNumber(kStereoOut);
    for (uint8_t i = kStereoOut + 1; i <= notes->outputBusCount; ++i) source->removeOutputBusNumber(i);
    return notes;
}

void TrackFreezer::render(const std::shared_ptr<Notes>& notes) {
    // This value also stands when the renderer throws, so an exception takes the same path as a
    // render that did not start.
    Mixdown::StartOutcome outcome = Mixdown::StartOutcome::NotStarted;
    try {
        // The finish waits for its turn of the history: off the playback thread, which an undo stops and joins.
        const auto finishOffThePlaybackThread = [this, notes] {
            services_.runInBackground([this, notes] { finish(notes); });
        };
        outcome = services_.render(*notes->source, notes->file, finishOffThePlaybackThread,
                                   [this, notes] { cancel(notes); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "freeze: rendering %s failed: %s\n", notes->file.c_str(), e.what());
    }
    if (outcome == Mixdown::StartOutcome::Started) return; // it may have ended already
    // Comes before the error message, so the progress popup is closed and the mixer is restored by
    // the time the error appears.
    cancel(notes);
    if (outcome == Mixdown::StartOutcome::ProjectLoading)
        showError(
            L("A freeze cannot start while an undo, a redo or a project load runs. Try again once it has "
              "ended."));
    else
        showError(filled(L("Could not write the file\n%@"), notes->file.filename().string()));
}

// Leaves the output buses alone: after a successful freeze they have to be set on two tracks, so
// restoreOutputBuses() does that per track.
void TrackFreezer::restoreStates(const Notes& notes) {
    if (const auto bus = notes.source->bus()) {
        bus->setGain(notes.volume);
        bus->setPan(notes.pan);
    }
    Song& song = services_.project->song();
    song.setFreezingTrack(0);
    // Clears the muting of all tracks first, so that the recall starts from an unmuted song.
    song.muteAllTracks(false);
    song.recallMutedTracks();
    if (const auto out = stereoOut()) {
        out->setGain(notes.stereoOutGain);
        // Bounded by both counts, as effects may have come or gone during the render. With three
        // flags noted and two effects left, the third flag is dropped.
        for (uint16_t i = 0; i < out->getEffectCount() && i < notes.stereoOutEffects.size(); ++i)
            if (const auto effect = out->getEffectAtIndex(i)) effect->setEnabled(notes.stereoOutEffects[i] != 0);
    }
}

// Reverses the routing done for the render: with buses 2 and 3 noted, bus 1 is removed and 2 and 3
// are added. A noted bus 1 needs no step, since it was never taken away.
void TrackFreezer::restoreOutputBuses(const Notes& notes, TrackTemplate& track) {
    const auto& noted = notes.outputBuses;
    if (std::find(noted.begin(), noted.end(), kStereoOut) == noted.end()) track.removeOutputBusNumber(kStereoOut);
    for (uint8_t bus : noted)
        if (bus > kStereoOut) track.addOutputBusNumber(bus);
}

// Called by the renderer as its cancel callback, or directly by render() when nothing was started.
void TrackFreezer::cancel(const std::shared_ptr<Notes>& notes) {
    ScopedPopup progress = std::move(freezePopup_); // closed whatever throws below
    restoreStates(*notes);
    restoreOutputBuses(*notes, *notes->source);
    progress.dismiss();
    platform::post("trackMuteSoloChanged");
}

std::optional<FreezePrint::AudioKey>
TrackFreezer::prepareFreezeFile(const std::filesystem::path& file) const {
    const float tempo = services_.project->song().tempo();
    // A tempo already stored in the file is kept; only a reading of 0 leads to a write.
    if (tempo > 0 && SNAudioFileTempo().getTempoFromFile(file.string()) == 0)
        SNAudioFileTempo().saveTempo(tempo, file.string());
    // Taken after the tempo step, so that the key describes the file in its final state.
    return FreezePrint::audioKeyOf(file);
}

void TrackFreezer::finish(const std::shared_ptr<Notes>& notes) {
    ScopedPopup progress = std::move(freezePopup_); // closed whatever throws below
    // Done before the rebuild is opened, so that work on the file does not take up its turn in the
    // history.
    const std::optional<FreezePrint::AudioKey> audio = prepareFreezeFile(notes->file);
    // The freeze track joins the song as one rebuild, in the history's order.
    Project::Rebuild rebuild(*services_.project);
    // Stands ahead of the check below, so the mixer also recovers when the freeze is dropped.
    restoreStates(*notes);
    // The track is looked up only once the rebuild has begun; an earlier lookup could be outdated
    // by an undo that ran in between.
    if (!rebuild.began() || !isInSong(*notes->source)) {
        std::fprintf(stderr, "freeze: %s not added: the song was reloaded while it rendered\n", notes->file.c_str());
        std::error_code ignored;
        std::filesystem::remove(notes->file, ignored);
        progress.dismiss();
        showError(L("The track was not frozen: the song changed (an undo, a redo or a project load) while it "
                    "was being frozen. Please freeze it again."));
        return;
    }
    const auto freeze = createFreezeTrack(*notes);
    TrackTemplate& source = *notes->source;
    if (freeze) {
        restoreOutputBuses(*notes, source);
        restoreOutputBuses(*notes, *freeze);
        // Worked out after the freeze track was added, so it follows the number the source has
        // now.
        const int32_t target = automationTarget(source);
        if (const auto bus = freeze->bus()) {
            // The noted volume, like the pan below, is set only where the source has no automation
            // of that type.
            if (!services_.automator->getAutomationWithType(kVolumeType, target)) bus->setGain(notes->volume);
            if (!services_.automator->getAutomationWithType(kPanType, target)) bus->setPan(notes->pan);
        }
        TrackMediator::selectTrack(freeze);
        if (auto* lane = dynamic_cast<SoundLane*>(freeze.get())) lane->setFreezesTrack(notes->source);
        // The strong half of the link; the lane refers back weakly, so the two tracks do not keep
        // each other alive.
        source.setFrozenByTrack(freeze);
        setSourceAutomation(source, false);
        releasePlugins(notes->source);
        // Taken after name, color, gain, pan and buses are set, because isFreezeTrackUntouched()
        // later compares the track with this print.
        keepFreezePrint(services_.project->song(), *freeze, audio);
        rebuild.keepStepAtEnd(kUndoTypeFrozen, freeze->trackNumber());
    } else {
        restoreOutputBuses(*notes, source);
    }
    progress.dismiss();
    platform::post("trackMuteSoloChanged");
    platform::post("switchOffManualStretch");
}

std::shared_ptr<TrackTemplate> TrackFreezer::createFreezeTrack(const Notes& notes) {
    const TrackTemplate& source = *notes.source;
    // The audio is placed at the tick where the rendered range began; at any other tick it would
    // play out of time with the song.
    auto freeze = services_.project->addAudioFile(notes.file.string(), services_.rangeStartTick(), source.trackNumber(),
                                                  false, false);
    if (!freeze) return nullptr;
    freeze->setName(source.name());
    freeze->setColor(source.color());
    return freeze;
}

// For track 3 with two effects this switches targets 300, 301 and 302. The loop starts at 1
// because the first call covers the track itself.
void TrackFreezer::setSourceAutomation(const TrackTemplate& source, bool enabled) {
    const int32_t target = automationTarget(source);
    services_.automator->setEnabled(enabled, kModeType, target);
    const uint16_t effects = source.bus() ? source.bus()->getEffectCount() : 0;
    for (uint16_t i = 1; i <= effects; ++i) services_.automator->setEnabled(enabled, kModeType, target + i);
}

// The state of each Audio Unit is saved before its node is disconnected, in readiness for the
// reconnection on unfreeze. Instrument and inter-app disconnections are queued in the background,
// the other units are disconnected here.
void TrackFreezer::releasePlugins(const std::shared_ptr<TrackTemplate>& source) {
    SNAudioUnitExt* unitHost = services_.sonnery->audioUnitExt();
    SNInterAppAudio* interApp = services_.sonnery->interAppAudio();
    if (auto track = std::dynamic_pointer_cast<MidiTrack>(source)) {
        if (const auto instr = track->instr()) {
            if (instr->type() == Instrument::kAudioUnit && instr->auNode()) instr->auNode()->saveStateAsStateToLoad();
            // The captured pointers keep track and instrument alive until the queued task has run.
            services_.runInBackground([track, instr] {
                track->disconnectInstrType(instr->type(), instr->instrId(), instr->interAppNode(), instr->auNode());
            });
        }
        for (uint8_t slot = 0; slot < track->getMidiEffectCount(); ++slot)
            if (const auto node = track->getMidiEffect(slot)) {
                node->saveStateAsStateToLoad();
                if (unitHost) unitHost->disconnectNode(node);
            }
    } else if (auto lane = std::dynamic_pointer_cast<SoundLane>(source);
               lane && lane->inputType() == kInterAppInput && lane->inputId() != 0 && interApp) {
        // The id is copied now, so a later change of the lane's input does not redirect the queued
        // task.
        services_.runInBackground([interApp, id = lane->inputId()] { interApp->disconnectNode(interApp->getNodeWithId(id)); });
    }
    const auto bus = source->bus();
    for (uint16_t i = 0; bus && i < bus->getEffectCount(); ++i) {
        const auto effect = bus->getEffectAtIndex(i);
        if (auto* iaa = dynamic_cast<SNEffectIAA*>(effect.get()); iaa && interApp) {
            services_.runInBackground([interApp, node = iaa->node()] { interApp->disconnectNode(node); });
        } else if (auto* au = dynamic_cast<SNEffectAU*>(effect.get())) {
            if (const auto node = au->node()) {
                node->saveStateAsStateToLoad();
                if (unitHost) unitHost->disconnectNode(node);
            }
        }
    }
}

// Unfreezing

void TrackFreezer::keepFreezePrint(Song& song, TrackTemplate& freezeTrack,
                                   const std::optional<FreezePrint::AudioKey>& audio) {
    const std::filesystem::path file = freezeFileOf(freezeTrack);
    if (file.empty()) {
        std::fprintf(stderr, "freeze: the freeze track holds no one audio event; its unfreeze will ask\n");
        return;
    }
    FreezePrint::keep(song, freezeTrack, file, audio);
}

// The link is tested first: a track that no longer stands in for this one is not untouched,
// whatever its content.
bool TrackFreezer::isFreezeTrackUntouched(const TrackTemplate& frozen, TrackTemplate& freezeTrack) {
    if (frozen.frozenByTrack().get() != &freezeTrack) return false;
    const std::filesystem::path file = freezeFileOf(freezeTrack);
    return !file.empty() && FreezePrint::matches(Project::sharedInstance().song(), freezeTrack, file);
}

void TrackFreezer::checkFreezeTrack(const std::shared_ptr<TrackTemplate>& frozen,
                                    const std::shared_ptr<TrackTemplate>& freezeTrack,
                                    std::function<void(bool untouched)> answer) {
    // With a missing track the answer is not called at all.
    if (!frozen || !freezeTrack) return;
    // Once hashed: a digest still missing counts as a change.
    const auto check = [frozen, freezeTrack](bool hashed) {
        const std::filesystem::path file = freezeFileOf(*freezeTrack);
        return file.empty() || frozen->frozenByTrack() != freezeTrack
                   ? FreezePrint::Answer::Changed
                   : FreezePrint::check(Project::sharedInstance().song(), *freezeTrack, file, hashed);
    };
    // Most of the decision needs no waiting: unless the audio has still to be hashed, the answer
    // is given within this call.
    const FreezePrint::Answer now = check(false);
    if (now != FreezePrint::Answer::AudioToHash) {
        answer(now == FreezePrint::Answer::Untouched);
        return;
    }
    FreezePrint::hashInBackground(
        freezeFileOf(*freezeTrack), [frozen, freezeTrack, check, answer = std::move(answer)] {
            platform::DispatchQueue::main().async([frozen, freezeTrack, check, answer] {
                if (frozen->frozenByTrack() != freezeTrack) return; // unfrozen, or replaced by an undo
                // Reads the tracks and the file path afresh, so an edit made while the hash ran is
                // taken into account.
                answer(check(true) == FreezePrint::Answer::Untouched);
            });
        });
}

void TrackFreezer::unfreezeTrack(const std::shared_ptr<TrackTemplate>& source) {
    if (!source || !source->frozenByTrack()) return;
    Project& project = *services_.project;
    // Its own step is saved before the rebuild's turn ends: nothing comes between.
    Project::Rebuild rebuild(project);
    if (!rebuild.began()) return;
    if (!isInSong(*source)) {
        // An undo, a redo or a load ran first and replaced the track.
        std::fprintf(stderr, "unfreeze of track %u dropped: the song was reloaded before it\n", source->trackNumber());
        return;
    }
    // Local copies of pointer and number are needed, as the link is cleared and the track perhaps
    // deleted before the undo step uses the number.
    const auto freeze = source->frozenByTrack();
    const uint16_t freezeNumber = freeze->trackNumber();
    // Cleared even if the freeze track stays in the song: without this link refuses() treats it as
    // an ordinary audio track.
    if (auto* lane = dynamic_cast<SoundLane*>(freeze.get())) lane->setFreezesTrack(nullptr);
    if (services_.settings->unfreezeDelTrack()) TrackMediator::deleteTrack(freeze);
    source->setFrozenByTrack(nullptr);
    TrackMediator::selectTrack(source);
    if (!source->armed() && services_.settings->autoArmSelectedTrack()) TrackMediator::setTrack(source, true, false);
    setSourceAutomation(*source, true);

    std::vector<std::shared_ptr<SNAudioUnitExtNode>> created;
    reconnectPlugins(source, created);
    if (!created.empty()) {
        // The counter is set before any unit starts loading. A unit that reported earlier would
        // find the count at 0 and be ignored, and the popup would then wait for it in vain.
        showUnfreezeProgress(source->trackNumber(), created.size());
        for (const auto& node : created) node->createAudioUnitAsync();
    }
    rebuild.atEnd([] {
        platform::post("trackMuteSoloChanged");
        platform::post("automationChanged");
    });
    rebuild.keepStepAtEnd(kUndoTypeUnfrozen, freezeNumber);
}

// Collects the Audio Unit nodes without loading them, which is left to the caller. Inter-app nodes
// are not collected, so the progress popup does not count them.
void TrackFreezer::reconnectPlugins(const std::shared_ptr<TrackTemplate>& source,
                                    std::vector<std::shared_ptr<SNAudioUnitExtNode>>& created) {
    SNAudioUnitExt* unitHost = services_.sonnery->audioUnitExt();
    SNInterAppAudio* interApp = services_.sonnery->interAppAudio();
    if (auto track = std::dynamic_pointer_cast<MidiTrack>(source)) {
        if (const auto instr = track->instr()) {
            // The instrument is taken off the track while its node is exchanged and put back
            // afterwards. If no node comes back from connectNode(), it returns with the one it
            // had.
            track->setInstr(nullptr, false);
            std::shared_ptr<SNAudioUnitExtNode> node;
            if (instr->type() == Instrument::kAudioUnit && instr->auNode() && unitHost) {
                node = unitHost->connectNode(instr->auNode());
                if (node) {
                    instr->setAuNode(node);
                    created.push_back(node);
                }
            }
            track->setInstr(instr, false);
            if (node) track->setMidiOutputEventBlockFor(node, true, -1);
        }
        for (uint8_t slot = 0; slot < track->getMidiEffectCount(); ++slot) {
            if (!track->getMidiEffect(slot)) continue;
            if (auto node = track->connectMidiEffect(slot)) {
                track->setAuxMidiEffect(node, slot);
                created.push_back(node);
            }
        }
    } else if (auto lane = std::dynamic_pointer_cast<SoundLane>(source);
               lane && lane->inputType() == kInterAppInput && lane->inputId() != 0) {
        // The input values are the ones the lane already has, so the change is forced and a
        // connection is requested.
        lane->setInputType(lane->inputType(), lane->inputId(), lane->stereo(), true, true);
    }
    const auto bus = source->bus();
    for (uint16_t i = 0; bus && i < bus->getEffectCount(); ++i) {
        const auto effect = bus->getEffectAtIndex(i);
        if (auto* iaa = dynamic_cast<SNEffectIAA*>(effect.get()); iaa && interApp) {
            services_.runInBackground([interApp, node = iaa->node()] { interApp->connectNode(node); });
        } else if (auto* au = dynamic_cast<SNEffectAU*>(effect.get()); au && unitHost && au->node()) {
            if (auto node = unitHost->connectNode(au->node())) {
                au->setNode(node);
                created.push_back(node);
            }
        }
    }
}

void TrackFreezer::showUnfreezeProgress(uint16_t trackNumber, size_t units) {
    unfreezeAUXCount_.store(uint32_t(units));
    unfreezeAUXTotal_.store(uint32_t(units));
    unfreezePopup_.dismiss();
    PopupContent content;
    content.title = L("Loading plug-ins");
    content.text = formattedNumber(L("Unfreezing track %u"), trackNumber);
    content.icon = "popup_icon_progress";
    unfreezePopup_ = ScopedPopup(*services_.popups, services_.popups->showProgress(
        content,
        [this] {
            const float total = float(unfreezeAUXTotal_.load());
            // The unit being loaded counts as done: with four units the bar starts at (4 - 4 + 1)
            // / 4 = 0.25 and shows 1.0 while the last one loads.
            return total > 0 ? (total - float(unfreezeAUXCount_.load()) + 1.0f) / total : 1.0f;
        },
        true));
}

void TrackFreezer::closeUnfreezePopupIfFinished() {
    // Reports may arrive at the same time, so the count is lowered by compare and exchange. A
    // failed exchange reloads the value, and the test for 0 is repeated.
    uint32_t count = unfreezeAUXCount_.load();
    do {
        // Also keeps the unsigned count from wrapping from 0 to 4294967295.
        if (count == 0) return; // no unfreeze waits for units
    } while (!unfreezeAUXCount_.compare_exchange_weak(count, count - 1));
    // The local value is the one before the decrement, so only the report that took the count from
    // 1 to 0 closes the popup.
    if (count - 1 != 0) return;
    unfreezePopup_.dismiss();
}

} // namespace tonaro
