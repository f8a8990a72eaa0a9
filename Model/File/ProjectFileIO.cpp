/*
 * Loads a project file into the song and saves the song as a signature followed by chunks. A load
 * checks the signature, hands each chunk to the reader for its id and gathers in a ProjectLoad
 * what needs other tracks, which finishLoad() settles after the last chunk. A save builds the
 * complete file in memory, taking kept bytes for unchanged parts, then writes a temporary file and
 * renames it over the target. The write lock serializes saves and guards the kept bytes, which a
 * load drops before it reads.
 */
#include "Model/File/ProjectFileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/File/AudioFileSearch.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/FileManager.h"
#include "Model/File/FileRefusalNotice.h"
#include "Model/File/ProjectAutomationChunk.h"
#include "Model/File/ProjectEffectChunk.h"
#include "Model/File/ProjectHeadChunk.h"
#include "Model/File/ProjectKeyboardChunk.h"
#include "Model/File/ProjectLoad.h"
#include "Model/File/ProjectMidiEffectChunk.h"
#include "Model/File/ProjectOutputBusChunk.h"
#include "Model/File/ProjectFileScan.h"
#include "Model/File/ProjectPadChunk.h"
#include "Model/File/ProjectPluginChunk.h"
#include "Model/File/ProjectRegionChunk.h"
#include "Model/File/ProjectTrackChunk.h"
#include "Model/File/SongReadBatch.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/AudioUnitToLoad.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"
#include "platform/NamedException.h"
#include "platform/Sync.h"

namespace tonaro {

namespace {

// Both signatures have this length, so one read serves both comparisons.
constexpr size_t kSignatureSize = sizeof(ProjectFileIO::kSignature);

/** The name of the project folder or file a path names. */
std::string projectNameOf(const std::filesystem::path& path) {
    // A path ending in a slash has no file name: "songs/Demo/" falls back to its parent path
    // "songs/Demo" and gives "Demo".
    return path.has_filename() ? path.filename().string() : path.parent_path().filename().string();
}

// Only tells the user; the load itself is ended by the exception that readSignature() throws
// afterwards.
void showIncompatibilityPopup() {
    PopupContent popup;
    popup.title = platform::L("Project incompatibility");
    popup.text = platform::L("This project has been created with a newer app version. To load the project, please "
                             "update Tonaro to the most recent version.");
    popup.icon = "popup_icon_warning";
    popup.hasOkBtn = true;
    PopupPresenter::shared().showMessage(popup, true);
}

// A rename changes the folder's entry, not the file's data, so the folder needs its own flush to
// survive a power loss. A folder that cannot be opened is ignored, as the new file is already in
// place by then.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/** Holds the engine idle and keeps it from resuming by itself until released. */
class EngineHold final {
public:
    // Separate from construction, so that a file refused by its signature never stops the engine.
    void hold() {
        Sonnery& engine = Sonnery::sharedInstance();
        engine.forceIdle();
        engine.setResumePrevented(true);
        held_ = true;
    }
    // Runs on a normal return and on an exception alike. Without a hold() it leaves the engine's
    // resume flag as it was.
    ~EngineHold() {
        if (held_) Sonnery::sharedInstance().setResumePrevented(false);
    }

private:
    bool held_ = false;
};

} // namespace

ProjectFileIO::ProjectFileIO(Song& song) : song_(song) {}
ProjectFileIO::~ProjectFileIO() {
    waitForTrackInputs(); // their tasks use the group
}

// Chunk helpers

std::unique_ptr<ChunkFile> ProjectFileIO::openFile(const Path& path) {
    return ChunkFile::openFile(path);
}

std::optional<std::string> ProjectFileIO::readNextChunkId(ChunkFile& file) {
    return file.readNextChunkId();
}

std::optional<std::string> ProjectFileIO::readStringFromFile(ChunkFile& file) {
    return file.readString();
}

void ProjectFileIO::writeString(const std::optional<std::string>& text, ChunkFile& file) {
    file.writeString(text);
}

// Queries

float ProjectFileIO::getSongLengthSecOfFile(const Path& path) const {
    return ProjectFileScan::songLengthSec(path);
}

std::set<std::string> ProjectFileIO::getAudioFilesOfProject(const Path& path) {
    return ProjectFileScan::audioFiles(path);
}

std::set<uint32_t> ProjectFileIO::getInstrumentIDsOfProject(const Path& path) {
    return ProjectFileScan::instrumentIds(path);
}

std::optional<ProjectFileIO::Path> ProjectFileIO::findAudioFile(const std::string& fileName,
                                                                const std::string& projectName, float sampleRate) {
    return AudioFileSearch::find(fileName, projectName, sampleRate);
}

void ProjectFileIO::renameUndoFilesForAudioEditor(const Path& source, const std::string& newName) {
    AudioFileSearch::renameUndoFiles(source, newName);
}

// When nothing exists at an invalid path, no move is tried and only the corrected path is
// returned.
ProjectFileIO::Path ProjectFileIO::validatePath(const Path& path) {
    FileManager& files = FileManager::sharedInstance();
    Path valid = files.getValidPath(path);
    if (valid == path) return path;
    if (files.pathExists(path)) files.movePathToRenameIfExists(path, valid, true);
    return valid;
}

// Loading

bool ProjectFileIO::loadProjectFromFile(const Path& path) {
    // Reset ahead of the early returns, so that a missing file does not show the result of the
    // load before it. Such a file gives false with an empty error text.
    progress_ = 0.0f;
    projectIsTonaro3_ = false;
    lastLoadError_.clear();
    if (path.empty()) return false;
    auto file = openFile(path);
    if (!file) return false;
    {
        // projectFileBytes() may run on another thread and uses the same kept bytes.
        std::lock_guard lock(writeLock_);
        keptRegions_.clear(); // the song's tracks are replaced
        keptPlugins_.clear();
        keptAutomation_.clear();
    }
    // These three are destroyed in reverse order on success and failure: the batch ends while the
    // engine is still held, and the load's data goes last.
    ProjectLoad load(*file, *this, projectNameOf(path));
    EngineHold engine;
    SongReadBatch batch;
    try {
        readSignature(*file);
        engine.hold();
        readChunks(load);
        finishLoad(load);
    } catch (const platform::NamedException& e) {
        // Malformed content arrives here as a named exception, and its reason becomes the text of
        // lastLoadError().
        lastLoadError_ = e.reason();
        return false;
    }
    return true;
}

void ProjectFileIO::readSignature(ChunkFile& file) {
    uint8_t signature[kSignatureSize];
    if (!file.readBytes(signature, kSignatureSize))
        throw platform::NamedException(ProjectLoad::kExceptionName, "Could not read magic number.");
    // Differs from the current signature only in the fourth byte, '3' instead of 'r'. It is tested
    // first because the general mismatch below would hide the advice to update.
    if (std::memcmp(signature, kNextGenerationSignature, kSignatureSize) == 0) {
        projectIsTonaro3_ = true;
        showIncompatibilityPopup();
        throw platform::NamedException(ProjectLoad::kExceptionName, "Project was created with newer Tonaro version.");
    }
    if (std::memcmp(signature, kSignature, kSignatureSize) != 0)
        throw platform::NamedException(ProjectLoad::kExceptionName, "Wrong magic number.");
}

void ProjectFileIO::readChunks(ProjectLoad& load) {
    ChunkFile& file = load.file;
    bool first = true;
    while (!file.error()) {
        const auto id = file.readNextChunkId();
        // An absent id also compares unequal to "HEAD", so a file that ends right after its
        // signature is refused here too.
        if (first && id != "HEAD") load.fail("HEAD chunk not found.");
        first = false;
        const ChunkExtent extent = readChunk(load, id);
        // Moves to the next chunk when the reader left part of this one: with size 60 and 52
        // accounted for, 8 bytes are skipped. This lets a chunk carry trailing fields its reader
        // does not know. The comparison keeps the subtraction from going below zero.
        if (extent.size > extent.accounted) file.skip(extent.size - extent.accounted);
        // Tested after the chunk, so that the end of the file is a normal finish and not a failed
        // read of another id.
        if (file.atEnd()) break;
    }
}

ChunkExtent ProjectFileIO::readChunk(ProjectLoad& load, const std::optional<std::string>& id) {
    // Nothing is read or skipped without an id; the end or error test in readChunks() then decides
    // whether to go on.
    if (!id) return {};
    if (*id == "HEAD") return ProjectHeadChunk::read(load);
    if (*id == "OUTB") return ProjectOutputBusChunk::read(load);
    if (*id == "KEYB") return ProjectKeyboardChunk::read(load);
    if (*id == "TINF") return ProjectTrackChunk::read(load);
    if (*id == "TREG") return ProjectRegionChunk::read(load);
    if (*id == "TPAD") return ProjectPadChunk::read(load);
    if (*id == "KMXP") return ProjectPluginChunk::read(load);
    if (*id == "MIFX") return ProjectMidiEffectChunk::read(load);
    if (*id == "AUTO") return ProjectAutomationChunk::read(load);
    if (*id == "EFFX") return ProjectEffectChunk::read(load);
    // Every other id.
    if (id->size() != 4) load.fail("Cannot read chunk ID %s", id->c_str());
    ChunkExtent extent;
    extent.size = load.need<uint32_t>("Cannot read size of unknown chunk ID %s", id->c_str());
    // A length beyond the end of the file marks a broken chunk: size 20 with 12 bytes left fails.
    // Otherwise the body is left unread and unaccounted, and readChunks() skips it.
    if (extent.size > load.file.bytesLeft()) load.fail("Cannot read size of unknown chunk ID %s", id->c_str());
    return extent;
}

// These steps look up tracks by number or compare regions across tracks, so they must wait until
// every chunk has been read.
void ProjectFileIO::finishLoad(ProjectLoad& load) {
    load.parkedEffects.clear(); // effects of tracks that never came
    queuePendingAudioUnits(load);
    reportMissingAudioFiles(load);
    linkFrozenTracks(load);
    song_.updateLengthAllowDecrease(true);
    selectTrack(load);
    AudioController::sharedInstance().addPostFaderBrickwall();
    shareAudioFiles();
    SongRegionEditor editor(song_);
    editor.deleteEmptyAudioRegions();
    editor.sortAllRegions();
}

// An entry whose number names no MIDI track is dropped silently, as the cast gives null for a
// missing track and for one of another kind.
void ProjectFileIO::queuePendingAudioUnits(ProjectLoad& load) {
    // A hosted instrument whose track had no plug-in chunk starts with the unit's own state.
    for (const auto& [number, unitId] : load.pendingAudioUnitIds)
        if (auto track = std::dynamic_pointer_cast<MidiTrack>(song_.getTrackNumber(number)))
            AudioUnitLoader::sharedInstance().addAudioUnitInstrToInit(
                std::make_shared<AudioUnitToLoad>(track, unitId, nullptr, 0, std::string()), unitId);
    load.pendingAudioUnitIds.clear();
}

void ProjectFileIO::reportMissingAudioFiles(const ProjectLoad& load) {
    if (load.missingAudioFiles.empty()) return;
    std::string names;
    // The set sorts the names and merges repeats: a file used by five regions is logged and shown
    // once. The load still succeeds.
    for (const std::string& name : std::set<std::string>(load.missingAudioFiles.begin(), load.missingAudioFiles.end())) {
        std::fprintf(stderr, "project audio file missing or unreadable: %s: %s\n", load.projectName.c_str(), name.c_str());
        names += "\n" + name;
    }
    FileRefusalNotice::show(platform::L("These audio files are missing or cannot be read; their events stay in the "
                                        "song, silent, until the files are back:") +
                            names);
}

namespace {

/** Whether `target` is `track` or freezes it, directly or through tracks that freeze each other. */
bool freezeChainReaches(const TrackTemplate* track, const TrackTemplate* target) {
    // The walk starts at the track itself, so a track said to freeze itself is found at once. It
    // ends because linkFrozenTracks() refuses each link that would close a ring.
    for (; track != nullptr; track = track->frozenByTrack().get())
        if (track == target) return true;
    return false;
}

} // namespace

void ProjectFileIO::linkFrozenTracks(const ProjectLoad& load) {
    for (const auto& [frozenNumber, freezingNumber] : load.freezeTable) {
        auto frozen = song_.getTrackNumber(frozenNumber);
        // Only an audio track can be the freezing one. Entries naming a missing or unsuitable
        // track are skipped and the rest still apply.
        auto freezing = std::dynamic_pointer_cast<SoundLane>(song_.getTrackNumber(freezingNumber));
        if (!frozen || !freezing) continue;
        // A frozen track holds the track that freezes it: a link back would hold both for good.
        if (freezeChainReaches(freezing.get(), frozen.get())) continue;
        // Both directions are set together. If track 3 is already frozen by 5, a later entry with
        // 5 frozen by 3 does not get here: the walk from 3 reaches 5.
        frozen->setFrozenByTrack(freezing);
        freezing->setFreezesTrack(frozen);
    }
}

void ProjectFileIO::selectTrack(const ProjectLoad& load) {
    auto track = song_.getTrackNumber(load.selectedTrackNumber);
    // A stored number without a track falls back to track 1, provided the file announced tracks
    // and at least one was read.
    if (!track && load.trackCount != 0 && load.tracksRead != 0) track = song_.getTrackNumber(1);
    if (!track) return;
    song_.setSelectedTrack(track);
    track->setArmed(true);
}

// Makes regions that play the same file use one sound object. The regions are first collected
// under the track locks, then compared with the locks released.
void ProjectFileIO::shareAudioFiles() {
    std::vector<std::shared_ptr<AudioRegion>> regions;
    {
        platform::MonitorGuard lock(song_.tracksLock());
        for (const auto& track : song_.tracks()) {
            if (!dynamic_cast<SoundLane*>(track.get())) continue;
            platform::MonitorGuard regionsLock(track->regionsLock());
            for (const auto& region : track->regions())
                if (auto audio = std::dynamic_pointer_cast<AudioRegion>(region)) regions.push_back(audio);
        }
    }
    for (size_t a = 0; a < regions.size(); ++a) {
        const auto sound = regions[a]->sound();
        // A sound already marked was matched by an earlier region. With files A, B, A, the first
        // pass gives region 2 the sound of region 0, and region 2 is passed over when its own turn
        // comes.
        if (!sound || sound->sharedAudioFile()) continue;
        for (size_t b = a + 1; b < regions.size(); ++b) {
            const auto& other = regions[b]->sound();
            if (!other || other->sharedAudioFile() || other->path() != sound->path()) continue;
            // Marking the kept sound does not end the inner loop, so a third region with the same
            // path receives it as well.
            sound->setSharedAudioFile(true);
            regions[b]->setSound(sound);
        }
    }
}

// Writing

bool ProjectFileIO::writeProjectToFile(const Path& path) {
    // Held across building, writing and renaming, so two saves cannot mix. projectFileBytes()
    // takes it again on the same thread, which is why the mutex is recursive.
    std::lock_guard lock(writeLock_);
    // Completed before the disk is touched: running out of memory here leaves the old file as it
    // was.
    const std::optional<ProjectBytes> bytes = projectFileBytes();
    if (!bytes) return false;
    const Path written = writeFileBeside(path, *bytes);
    return !written.empty() && replaceFile(written, path);
}

std::optional<ProjectBytes> ProjectFileIO::projectFileBytes() {
    std::lock_guard lock(writeLock_);
    try {
        ProjectBytes bytes;
        std::string written;
        auto file = ChunkFile::createInMemory(written);
        file->writeBytes(kSignature, kSignatureSize);
        // Keeps the pieces in file order: the bytes written so far are closed off first, then the
        // kept piece follows. The string is cleared because a moved-from string has unspecified
        // content, and the file goes on writing into it.
        writeChunks(*file, [&](ProjectBytes::Piece piece) {
            bytes.append(std::move(written));
            written.clear();
            bytes.append(std::move(piece));
        });
        // The bytes written after the last kept piece, which would otherwise be missing from the
        // result.
        bytes.append(std::move(written));
        // Comes after the whole pass, when every track and lane in the song has been asked for its
        // bytes.
        keptRegions_.forgetOthers();
        keptPlugins_.forgetOthers();
        keptAutomation_.forgetOthers();
        return bytes;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "project bytes not made: out of memory\n");
        // The pass broke off midway, so all kept bytes are dropped, which also frees memory. The
        // next call builds them anew.
        keptRegions_.clear();
        keptPlugins_.clear();
        keptAutomation_.clear();
        return std::nullopt;
    }
}

ProjectFileIO::Path ProjectFileIO::writeFileBeside(const Path& path, const ProjectBytes& bytes) {
    if (path.empty() || !path.has_filename()) return {};
    // A bare file name has an empty parent, which stands for the current folder. The temporary
    // file must share the target's folder because a rename cannot cross file systems.
    const Path folder = path.parent_path().empty() ? Path(".") : path.parent_path();
    platform::fs::removeStaleTempFiles(path); // left by a save that was killed
    auto file = ChunkFile::createUniqueFile(folder, path.filename().string());
    if (!file) return {};
    const Path temp = file->path();
    for (const ProjectBytes::Piece& piece : bytes.pieces())
        file->writeBytes(piece->data(), piece->size());
    bool ok = file->flushToDisk();
    // close() stands first so that it runs even after a failed flush; either failure makes the
    // result false.
    ok = file->close() && ok;
    if (ok) return temp;
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return {};
}

bool ProjectFileIO::replaceFile(const Path& written, const Path& path) {
    // On POSIX the rename replaces the target in one step, so a reader finds either the old file
    // or the new one.
    if (std::rename(written.c_str(), path.c_str()) != 0) {
        // Noted before the removal, which may overwrite errno.
        platform::fs::noteWriteError(errno);
        std::error_code ec;
        std::filesystem::remove(written, ec);
        return false;
    }
    syncFolder(path.parent_path().empty() ? Path(".") : path.parent_path());
    return true;
}

void ProjectFileIO::writeChunks(ChunkFile& file, const std::function<void(ProjectBytes::Piece)>& appendPiece) {
    // The playback thread takes the list's lock at every tick: the chunks are written from a
    // copy, each track under its own locks.
    std::vector<std::shared_ptr<TrackTemplate>> tracks;
    {
        platform::MonitorGuard lock(song_.tracksLock());
        tracks.assign(song_.tracks().begin(), song_.tracks().end());
    }
    // Counted from the copy, as the song's own list may have changed since.
    ProjectHeadChunk::write(file, *this, uint16_t(tracks.size()));
    // The master bus is output bus 1 also when the router has no output buses yet.
    const uint8_t outputBuses = std::max<uint8_t>(Sonnery::sharedInstance().router().outputBusCount(), 1);
    for (uint8_t bus = 1; bus <= outputBuses; ++bus)
        ProjectOutputBusChunk::write(file, bus, song_.automator());
    ProjectKeyboardChunk::write(file);
    // Effects come before their tracks in the file, so a load parks them until the track's own
    // chunk arrives.
    writeEffectChunks(file, tracks);
    for (const auto& track : tracks) {
        const bool midi = dynamic_cast<MidiTrack*>(track.get()) != nullptr;
        if (!midi && !dynamic_cast<SoundLane*>(track.get())) continue;
        ProjectTrackChunk::write(file, song_, *track);
        // Must directly follow the track's "TINF": ProjectFileScan::audioFiles() looks for "TREG"
        // only there. A null piece adds nothing.
        if (ProjectBytes::Piece regions = keptRegions_.chunkOf(track)) appendPiece(std::move(regions));
        if (!midi) continue;
        auto& midiTrack = static_cast<MidiTrack&>(*track);
        ProjectPadChunk::write(file, midiTrack);
        if (ProjectBytes::Piece plugin = keptPlugins_.chunkOf(track, midiTrack))
            appendPiece(std::move(plugin));
        for (uint8_t slot = 0; slot < midiTrack.getMidiEffectCount(); ++slot)
            ProjectMidiEffectChunk::write(file, midiTrack, slot);
    }
    // Written after all tracks.
    for (ProjectBytes::Piece lane : keptAutomation_.chunksOf(song_.automator()))
        appendPiece(std::move(lane));
}

// One signed code tells the owners apart: 0 is the master bus, negative codes are send buses and
// track numbers are used as they are. The index in the copied list is stored as the place in the
// chain.
void ProjectFileIO::writeEffectChunks(ChunkFile& file, const std::vector<std::shared_ptr<TrackTemplate>>& tracks) {
    const Automator& automator = song_.automator();
    const auto writeBus = [&](const SNBus* bus, int16_t code) {
        if (!bus) return;
        const auto effects = bus->copyEffectsToArray();
        for (size_t i = 0; i < effects.size(); ++i)
            ProjectEffectChunk::writeEffect(*effects[i], file, code, uint8_t(i), automator);
    };
    AudioController& audio = AudioController::sharedInstance();
    writeBus(audio.getOutputBusNumber(1).get(), 0);
    // The added 1 keeps the first send off the master's code: k = 0 gives -1 and k = 1 gives -2.
    for (uint16_t k = 0; k < audio.getSendBusCount(); ++k) writeBus(audio.getSendBus(k).get(), int16_t(-(k + 1)));
    for (const auto& track : tracks) writeBus(track->bus().get(), int16_t(track->trackNumber()));
}

} // namespace tonaro
