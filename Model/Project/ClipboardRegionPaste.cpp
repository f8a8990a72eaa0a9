/*
 * Pastes the clipboard's regions into a song in stages that build on each other: audio regions are
 * first re-linked to sounds and files that exist, which fills filesToCopy_, and that total then
 * decides whether a progress popup opens. After that each source track's regions go to a fitting
 * or new track. An audio copy has its file brought into the project's folder before it is added,
 * so a failed file leaves out that region and the paste goes on with the next. Nothing already
 * added is rolled back.
 */
#include "Model/Project/ClipboardRegionPaste.h"

#include <cstdio>
#include <exception>
#include <initializer_list>

#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Clipboard.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Sonnery/Sound/SNSound.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

using platform::MonitorGuard;

/** The localised text with its "%@" and "%i" placeholders filled in order; the values are
    inserted as they are, so a file name is never read as a format. */
std::string fillIn(const std::string& key, std::initializer_list<std::string> values) {
    std::string text = platform::L(key);
    size_t from = 0;
    // Each search starts behind the value just inserted, so a percent sign in a file name is not
    // taken for a placeholder: "%@, %i of %i" with "50%.wav", "1" and "3" gives "50%.wav, 1 of 3".
    // Surplus values are dropped and surplus placeholders stay as they are.
    for (const std::string& value : values) {
        const size_t at = text.find('%', from);
        if (at == std::string::npos || at + 1 >= text.size()) break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

// Compares path text without touching the disk, so links are not resolved. The file must lie
// directly in the folder; one in a subfolder does not count.
bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    return file.parent_path().lexically_normal() == folder.lexically_normal();
}

} // namespace

// audioFolder_ is computed through files_, so files_ has to stay declared before it in the class.
ClipboardRegionPaste::ClipboardRegionPaste(Clipboard& clipboard, Song& song, const QuantParams& quant)
    : clipboard_(clipboard), song_(song), files_(FileManager::sharedInstance()), quant_(quant),
      audioFolder_(files_.getProjectAudioPath(Project::sharedInstance().projectFileName())) {}

ClipboardRegionPaste::~ClipboardRegionPaste() = default;

int64_t ClipboardRegionPaste::run(uint16_t pasteTrack, uint32_t pasteTick) {
    relinkAudioRegions();
    showProgressWhenLarge();
    const auto& regions = clipboard_.regions_;
    const auto& sourceNumbers = clipboard_.regionTrackNumbers_;
    if (regions.empty()) return 0;
    // Source track numbers count from the first one, which keeps the gaps between tracks: sources
    // 3 and 5 pasted at track 7 go to 7 and 9. If the first had to pass over one track, shift is 1
    // and the second starts its search at 10.
    const int64_t base = sourceNumbers.front();
    uint32_t shift = 0;
    uint32_t tick = pasteTick;
    for (size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].empty()) continue;
        // The first region decides the kind of track for the whole group.
        const bool midi = dynamic_cast<const MidiRegion*>(regions[i].front().get()) != nullptr;
        const auto destination = uint32_t(int64_t(pasteTrack) + shift + (sourceNumbers[i] - base));
        const uint32_t shiftBefore = shift;
        const auto track = findDestination(destination, midi, shift);
        // Without a track, this source track's regions are left out and the next source track is
        // tried.
        if (!track) continue;
        // Auto-move looks at the paste track itself, and not when a track was passed over to find
        // the destination. The moved tick goes back to the caller as a distance; the copies are
        // not repositioned here.
        if (shift == shiftBefore && destination == pasteTrack && clipboard_.autoMove())
            tick = autoMovedTick(*track, tick);
        for (const auto& region : regions[i])
            pasteRegion(*region, *track);
    }
    return int64_t(tick) - int64_t(pasteTick);
}

// Re-linking

void ClipboardRegionPaste::relinkAudioRegions() {
    // Sounds by path, collected before the clipboard is walked so that the song's locks are
    // released by then. When several sounds share a path, emplace keeps the first one met.
    std::map<std::string, std::shared_ptr<SNSound>> songSounds;
    {
        MonitorGuard lock(song_.tracksLock());
        for (const auto& track : song_.tracks()) {
            if (!dynamic_cast<const SoundLane*>(track.get())) continue;
            MonitorGuard regionsLock(track->regionsLock());
            for (const auto& r : track->regions())
                if (const auto* audio = dynamic_cast<const AudioRegion*>(r.get()); audio && audio->sound())
                    songSounds.emplace(audio->sound()->path(), audio->sound());
        }
    }
    clipboard_.forEachAudioRegionLocked([&](AudioRegion& region) {
        const auto& sound = region.sound();
        if (!sound || sound->path().empty()) return;
        // A sound the song already uses is preferred, so the pasted region shares it and no file
        // has to be marked. Next comes the region's own file if it exists, and last a file under
        // another name.
        if (const auto found = songSounds.find(sound->path()); found != songSounds.end()) {
            region.setSound(found->second);
            return;
        }
        if (files_.pathExists(sound->path()))
            markForCopyingUnlessInProject(sound->path());
        else
            relinkToAlternativeFile(region);
    });
}

void ClipboardRegionPaste::relinkToAlternativeFile(AudioRegion& region) {
    const Path file = findAlternativeFile(Path(region.sound()->path()).filename().string());
    if (file.empty()) return;
    // If the song already plays the file that was found, its sound is shared and the clipboard's
    // own sound stays as it was.
    for (const auto& linked : SongRegionEditor(song_).getAudioRegionsLinkedToFile(file.string())) {
        const auto* audio = dynamic_cast<const AudioRegion*>(linked.get());
        if (audio && audio->sound()) {
            region.setSound(audio->sound());
            return;
        }
    }
    SNSound& sound = *region.sound();
    try {
        // A file that cannot be opened ends the re-linking of this region without a popup;
        // bringFileIntoProject checks the sound's file again when the region is pasted.
        if (!sound.setAudioFile(file.string())) return;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "paste: cannot open %s: %s\n", file.c_str(), e.what());
        return;
    }
    // A tempo of zero or less counts as not set, and the song's tempo stands in for it.
    if (sound.tempo() <= 0) sound.setTempo(song_.tempo());
    sound.setSaveWaveformCacheToFile(true);
    sound.setCachingRequired(true);
    recalculateOverview(sound);
    markForCopyingUnlessInProject(file);
}

ClipboardRegionPaste::Path ClipboardRegionPaste::findAlternativeFile(const std::string& fileName) const {
    // The first name of the undo history that exists, the project's folder before the trash.
    for (const std::string& other : UndoManager::sharedInstance().getAlternativeAudioFileNamesFor(fileName)) {
        // A name for which getSafeFileName gives nothing is skipped, so it is not joined to a
        // folder path.
        const auto name = FileManager::getSafeFileName(other);
        if (!name) continue;
        for (const Path& folder : {audioFolder_, files_.trashDir()})
            if (files_.pathExists(folder / *name)) return folder / *name;
    }
    return {};
}

void ClipboardRegionPaste::markForCopyingUnlessInProject(const Path& file) {
    const Path inProject = audioFolder_ / file.filename();
    // Equal name and equal size count as the same file here; the contents are not compared.
    // bringFileIntoProject uses the same test, so a file left unmarked here is not copied there
    // while both files stay as they are.
    if (files_.pathExists(inProject) && files_.isSameFileSize(file, inProject)) return;
    const auto known = clipboard_.fileSize_.find(file.string());
    // The path is the key, so a file used by several regions adds its size once. The size noted by
    // the clipboard is preferred to measuring the file again.
    filesToCopy_.emplace(file,
                         known != clipboard_.fileSize_.end() ? known->second : files_.getPathSizeMb(file));
}

void ClipboardRegionPaste::showProgressWhenLarge() {
    float megabytes = 0;
    for (const auto& [file, size] : filesToCopy_)
        megabytes += size;
    // Both limits are exclusive: 30 MB with 150 audio regions shows nothing, while 12 MB and 19 MB
    // to copy, 31 in all, open the popup.
    if (megabytes <= kProgressMegabytes &&
        clipboard_.numberOfAudioRegionsOnClipboard_ <= kProgressAudioRegions)
        return;
    PopupContent popup;
    popup.title = platform::L("Paste");
    popup.icon = "popup_icon_progress";
    progress_ = ScopedPopup(PopupPresenter::shared(), PopupPresenter::shared().showMessage(popup, true));
}

// Placement

std::shared_ptr<TrackTemplate> ClipboardRegionPaste::findDestination(uint32_t destination, bool midi,
                                                                     uint32_t& shift) {
    // Every track of the wrong kind raises shift, which moves the later source tracks by as much.
    // With audio lanes at 4 and 5 and a MIDI track at 6, a MIDI group aimed at 4 lands on 6 and
    // adds 2. Creating a track adds nothing to shift.
    for (;; ++destination, ++shift) {
        auto track = destination <= Song::kMaxTracks ? song_.getTrackNumber(uint16_t(destination)) : nullptr;
        if (!track) return createTrack(midi);
        if ((dynamic_cast<const MidiTrack*>(track.get()) != nullptr) == midi) return track;
    }
}

std::shared_ptr<TrackTemplate> ClipboardRegionPaste::createTrack(bool midi) {
    SongTrackList list(song_);
    std::shared_ptr<TrackTemplate> track;
    if (midi)
        track =
            list.addMidiTrackWithInstr(InstrLibrary::sharedInstance().getInstrWithId(kNewTrackInstrId), true);
    else
        track = list.addSoundLaneWithEffects(true);
    if (track) song_.setSelectedTrack(track);
    return track;
}

uint32_t ClipboardRegionPaste::autoMovedTick(TrackTemplate& track, uint32_t tick) const {
    MonitorGuard lock(track.regionsLock());
    for (const auto& r : track.regions()) {
        // Summed in 64 bits so that a region near the top of the tick range cannot wrap. The end
        // is exclusive: a tick exactly at a region's end is free of it. One pass suffices for
        // regions in ascending order: tick 50 in a region from 0 to 100 moves to 100 and, if
        // quantising keeps that, a region from 100 to 200 moves it on to 200.
        const uint64_t end = uint64_t(r->pos()) + r->length();
        if (r->pos() <= tick && tick < end) tick = MidiNote::quantizeTick(uint32_t(end), quant_);
    }
    return tick;
}

void ClipboardRegionPaste::pasteRegion(const RegionTemplate& region, TrackTemplate& track) {
    const auto copy = region.shallowCopy();
    // The file comes first, so a region without a usable one is neither added nor counted; with
    // one of five missing, the progress text ends at 4 of 5.
    if (auto* audio = dynamic_cast<AudioRegion*>(copy.get()); audio && !bringFileIntoProject(*audio)) return;
    copy->setSelected(true);
    setProgressText(
        fillIn("Pasting event %i of %i",
               {std::to_string(++regionsPasted_), std::to_string(clipboard_.numberOfRegionsOnClipboard_)}));
    track.addRegion(copy);
}

// Audio files

bool ClipboardRegionPaste::bringFileIntoProject(AudioRegion& copy) {
    const auto& sound = copy.sound();
    const Path source = sound ? Path(sound->path()) : Path();
    if (source.empty() || !files_.pathExists(source)) {
        showPasteFailed(source.empty() && sound ? sound->wavName() : source.filename().string());
        return false;
    }
    // A sound repointed by an earlier copy ends here too, so regions holding the same sound object
    // do not copy its file twice.
    if (isInside(source, audioFolder_)) return true;
    Path target = audioFolder_ / source.filename();
    if (files_.pathExists(target) && files_.isSameFileSize(source, target)) {
        pointSoundAt(*sound, target);
        return true;
    }
    setProgressText(
        fillIn("Copying %@.\nFile %i of %i", {source.filename().string(), std::to_string(++filesCopied_),
                                              std::to_string(filesToCopy_.size())}));
    // The copy may be renamed when the name is taken, so the steps after it use target and not
    // source for the region's name and the sound's path.
    if (!files_.copyPathToRenameIfExists(source, target, true)) {
        std::fprintf(stderr, "paste: cannot copy %s to %s\n", source.c_str(), target.c_str());
        showPasteFailed(source.filename().string());
        return false;
    }
    copy.setName(target.stem().string(), false);
    sound->setSharedAudioFile(false);
    pointSoundAt(*sound, target);
    return true;
}

void ClipboardRegionPaste::pointSoundAt(SNSound& sound, const Path& file) {
    // The overview file is named after wavName: it must follow a copy renamed on collision.
    sound.setPath(file.string());
    // Path and name are both set before the overview is recalculated, since the calculation works
    // from the sound's current state.
    sound.setWavName(file.filename().string());
    recalculateOverview(sound);
}

void ClipboardRegionPaste::recalculateOverview(SNSound& sound) {
    // A failed overview is logged and goes no further, so the audio region is still pasted.
    try {
        sound.calculateWaveformCache();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "paste: waveform overview of %s failed: %s\n", sound.path().c_str(), e.what());
    }
}

void ClipboardRegionPaste::showPasteFailed(const std::string& fileName) {
    PopupContent popup;
    popup.title = platform::L("Paste failed");
    popup.icon = "popup_icon_error";
    popup.text = fillIn("Unable to paste audio event\nbecause the file could not be found:\n%@", {fileName});
    popup.hasOkBtn = true;
    PopupPresenter::shared().showMessage(popup, false);
}

void ClipboardRegionPaste::setProgressText(const std::string& text) {
    // Small pastes have no popup, and the text is then dropped.
    if (progress_) progress_->setText(text);
}

} // namespace tonaro
