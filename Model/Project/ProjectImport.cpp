// Project operations that add material to the song: appending MIDI files, placing audio
// files, and following the Audiobus sources with tracks.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/File/FileRefusalNotice.h"
#include "Model/File/MidiFileIO.h"
#include "Model/File/WriteFailureNotice.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/AudiobusTrackSync.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/RunAgainGuard.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/AudioFile.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

namespace stdfs = std::filesystem;
using Path = FileManager::Path;

/** Controller that factory MIDI files set and the song leaves to the user. */
constexpr uint8_t kReverbController = 91;
/** Digits at the start of a factory loop's name that give its tempo. */
constexpr size_t kFactoryTempoDigits = 3;

bool hasRegions(const TrackTemplate& track) {
    platform::MonitorGuard lock(track.regionsLock());
    return !track.regions().empty();
}

// Appending MIDI files

/** Selects the regions of the new tracks `first`..`last`, names them after a file that
    brought one track, moves them to the position and drops a factory file's program and
    reverb settings; the last new track is selected unless merging. */
void prepareAppendedTracks(Song& song, uint16_t first, uint16_t last, const std::string& fileStem,
                           uint32_t pos, bool factory, bool merge) {
    for (uint16_t j = first; j <= last; ++j) {
        auto track = song.getTrackNumber(j);
        if (!track) continue;
        track->selectAllRegions();
        if (first == last) track->nameAllRegions(fileStem);
        if (pos != 0) track->moveSelectedRegionsByTicks(static_cast<int32_t>(std::min(pos, Song::kMaxTicks)));
        if (factory) {
            if (auto region = std::dynamic_pointer_cast<MidiRegion>(track->getFirstSelectedRegion())) {
                region->deleteEventsWithType(MidiEvent::kProgramChange, MidiRegion::kAnyKey);
                region->deleteEventsWithType(MidiEvent::kControlChange, kReverbController);
            }
        }
        if (j == last && !merge) TrackMediator::selectTrack(track);
    }
}

/** Puts the new tracks `first`..`last` after track `atTrack` or, merging, their regions
    onto it and the tracks below, deleting the new tracks left empty. */
void placeAppendedTracks(Song& song, uint16_t first, uint16_t last, uint16_t atTrack, bool merge) {
    const uint16_t before = first - 1;
    if (atTrack < 1 || atTrack > before) return;
    SongTrackList list(song);
    if (merge) {
        SongRegionEditor(song).moveSelectedRegionsByTracks(static_cast<int16_t>(atTrack - first));
        for (int j = last; j >= first; --j) {
            auto track = song.getTrackNumber(static_cast<uint16_t>(j));
            if (track && !hasRegions(*track)) list.deleteTrack(track);
        }
    } else if (atTrack < before) {
        for (uint16_t k = first; k <= last; ++k)
            list.moveTrackNumber(last, static_cast<int16_t>(atTrack - last + 1));
    }
}

// Placing audio files

/** Copies through a temporary file beside the target that is renamed into place, so the
    target is either the whole copy or untouched. */
bool copyWhole(const Path& from, const Path& to) {
    Path temp;
    std::FILE* file = FileManager::createTempFileBeside(to, temp);
    if (!file) return false;
    std::fclose(file);
    std::error_code ec;
    const bool copied = stdfs::copy_file(from, temp, stdfs::copy_options::overwrite_existing, ec) &&
                        platform::fs::moveItem(temp, to, true);
    if (ec) platform::fs::noteWriteError(ec.value());
    if (!copied) FileManager::deletePath(temp);
    return copied;
}

/** A file is checked before anything is copied: one that is no regular file (a FIFO, a
    device, a folder), or a WAV file that cannot be read (an empty file, a damaged header) or
    that holds no frame, is refused, naming the file. A missing source is left to the copy,
    which fails. */
bool isReadableAudioFile(const Path& source) {
    using Refusal = platform::fs::ReadableFile::Refusal;
    const platform::fs::ReadableFile regular(source);
    if (regular.refusal() == Refusal::Missing) return true;
    if (regular.refusal() != Refusal::NotRegular && FileManager::getTypeOfPath(source) != FileManager::kWav)
        return true;
    platform::OSStatus status = 0;
    const std::unique_ptr<platform::AudioFile> file = regular ? platform::AudioFile::open(source, status) : nullptr;
    const bool readable =
        file && file->dataFormat().mSampleRate > 0 && file->dataFormat().mChannelsPerFrame > 0;
    const uint64_t frameBytes = readable ? std::max<uint64_t>(file->dataFormat().mBytesPerFrame, 1) : 1;
    if (readable && file->dataByteCount() >= frameBytes) return true;
    std::fprintf(stderr, "audio import refused: %s: %s\n", source.c_str(),
                 readable ? "no audio frames" : "no readable audio file");
    FileRefusalNotice::showImportFault(source.filename().string(),
                                       readable ? FileRefusalNotice::ImportFault::NoAudioFrames
                                                : FileRefusalNotice::ImportFault::NotAudio);
    return false;
}

/** Where an import places the file: the file itself when it lies in the project's audio
    folder already, else its name there, or the next free numbered variant of it. */
Path importTarget(const Path& source, const Path& audioDir) {
    const Path target = audioDir / source.filename();
    if (FileManager::isPath(target, source) || !FileManager::pathExists(target)) return target;
    return FileManager::getNextDuplicatePathOf(target);
}

/** Copies the audio file to `target`, and its cache file beside it. */
bool copyAudioFileIntoProject(const Path& source, const Path& target) {
    if (!FileManager::pathExists(source)) return false;
    if (!copyWhole(source, target)) return false;
    const FileManager& files = FileManager::sharedInstance();
    const Path cache = files.getCachePathForFilePath(source);
    if (FileManager::pathExists(cache)) copyWhole(cache, files.getCachePathForFilePath(target));
    return true;
}

/** Logs and tells that the audio file could not be copied into the project, and why. */
void reportFailedImport(const Path& source, const Path& target, int error) {
    std::fprintf(stderr, "audio import failed: %s: could not copy it to %s (%s)\n", source.c_str(), target.c_str(),
                 error != 0 ? std::strerror(error) : "cause unknown");
    std::string failure = platform::L("%@ could not be imported");
    if (const size_t at = failure.find("%@"); at != std::string::npos)
        failure.replace(at, 2, source.filename().string());
    FileRefusalNotice::show(WriteFailureNotice::text(failure, error));
}

/** A new audio track with its default effects, moved to number atTrack + 1 (unless 0). */
std::shared_ptr<SoundLane> addAudioTrackAfter(Song& song, uint16_t atTrack) {
    SongTrackList list(song);
    auto lane = list.addSoundLaneWithEffects(true);
    if (!lane) return nullptr;
    const uint16_t number = lane->trackNumber();
    if (atTrack != 0 && number != atTrack + 1)
        list.moveTrackNumber(number, static_cast<int16_t>(atTrack - number + 1));
    lane->autoSetName();
    TrackMediator::selectTrack(lane);
    return lane;
}

/** The tempo a factory loop's name starts with, or 0 outside 20..240. */
float factoryTempoOfName(const std::string& name) {
    const std::string digits = name.substr(0, kFactoryTempoDigits);
    const long tempo = std::strtol(digits.c_str(), nullptr, 10);
    return tempo >= Song::kMinTempo && tempo <= Song::kMaxTempo ? static_cast<float>(tempo) : 0.0f;
}

/** A region at `pos` playing the whole file, selected alone. It joins the lane with its file
    and length: an import off the main thread (a freeze's end) must not change a region whose
    view is laid out. */
void placeRegion(Song& song, SoundLane& lane, const Path& file, uint32_t pos, float factoryTempo) {
    auto region = std::make_shared<AudioRegion>();
    region->setPos(pos);
    lane.setRegion(*region, file.string(), song.tempo());
    const float seconds = region->sound() ? region->sound()->getLengthSec() : 0.0f;
    lane.setRegion(*region, 0.0f, static_cast<uint32_t>(song.convertSecondsToTicks(seconds)));
    lane.addWholeRegion(region);
    lane.calculateEventsAndNotify(true);
    if (factoryTempo > 0 && region->sound()) region->sound()->setTempo(factoryTempo);
    SongRegionEditor(song).deselectAllRegions();
    region->setSelected(true);
    if (song.updateLengthAllowDecrease(false))
        platform::NotificationCenter::defaultCenter().post("timelineZoomAll");
}

// Following the Audiobus sources

/** The process's one run of the track following. */
RunAgainGuard& audiobusTracksGuard() {
    static RunAgainGuard guard;
    return guard;
}

SNAudioBus* audiobus() {
    Sonnery* root = Sonnery::instanceIfCreated();
    return root ? root->audiobus() : nullptr;
}

bool mayFollowAudiobus(const Project& project) {
    return !project.loading() && !project.projectFileName().empty();
}

/** One run while holding the guard, then the follow-up runs that calls meanwhile asked for. */
void runAudiobusTrackSync(Project& project) {
    if (SNAudioBus* bus = audiobus(); bus && mayFollowAudiobus(project)) {
        AudiobusTrackSync(project, *bus).run();
        platform::NotificationCenter::defaultCenter().postAsync("trackIOChanged", nullptr, {},
                                                                platform::QueuePriority::Low);
    }
    if (audiobusTracksGuard().finish())
        platform::DispatchQueue::global(platform::QueuePriority::Low).async([&project] {
            runAudiobusTrackSync(project);
        });
}

} // namespace

bool Project::append(const std::string& path, uint32_t pos, uint16_t atTrack, bool merge, int32_t undoType,
                     uint16_t stepTrack) {
    Rebuild rebuild(*this);
    if (!rebuild.began()) return false;
    Song& s = song();
    const bool wasEmpty = s.isEmpty();
    const uint16_t before = s.getTrackCount();
    const float tempo = s.tempo();
    const uint8_t signature = s.signature();

    bool loaded = false;
    bool factory = false;
    if (FileManager::getTypeOfPath(path) == FileManager::kMidi) {
        factory = FileManager::sharedInstance().isFactoryFile(path);
        loaded = midiFileIO().loadMidiFile(path);
    }
    SongRegionEditor(s).deselectAllRegions();
    const uint16_t after = s.getTrackCount();
    if (after > before) {
        const auto first = static_cast<uint16_t>(before + 1);
        prepareAppendedTracks(s, first, after, stdfs::path(path).stem().string(), pos, factory, merge);
        placeAppendedTracks(s, first, after, atTrack, merge);
    }
    if (!wasEmpty) {
        s.setTempo(tempo);
        s.setSignature(signature);
    }
    if (loaded && undoType != 0) rebuild.keepStepAtEnd(undoType, stepTrack);
    rebuild.atEnd([this] { loadRequiredInstr(); });
    return loaded;
}

std::shared_ptr<TrackTemplate> Project::addAudioFile(const std::string& path, uint32_t pos, uint16_t atTrack,
                                                     bool merge, bool factoryFile) {
    const Path source(path);
    if (!isReadableAudioFile(source)) return nullptr;
    const Path audioDir = FileManager::sharedInstance().getProjectAudioPath(projectFileName());
    const AudioFolderClaims::Placement placement =
        audioFolderClaims_.place([&] { return importTarget(source, audioDir); });
    const Path& target = placement.file();
    if (!FileManager::isPath(target, source)) {
        platform::fs::clearWriteError();
        if (!copyAudioFileIntoProject(source, target)) {
            reportFailedImport(source, target, platform::fs::lastWriteError());
            return nullptr; // told: nothing of the import stays, not even its track
        }
    }

    Song& s = song();
    std::shared_ptr<SoundLane> lane = merge ? std::dynamic_pointer_cast<SoundLane>(s.getTrackNumber(atTrack))
                                            : addAudioTrackAfter(s, atTrack);
    if (lane) {
        const float factoryTempo = factoryFile ? factoryTempoOfName(source.filename().string()) : 0.0f;
        placeRegion(s, *lane, target, pos, factoryTempo);
    }
    return lane;
}

void Project::autoAddAudiobusTracks() {
    if (!mayFollowAudiobus(*this)) return;
    if (!audiobusTracksGuard().tryStart()) return;
    runAudiobusTrackSync(*this);
}

} // namespace tonaro
