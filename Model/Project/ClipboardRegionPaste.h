#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Model/Project/QuantParams.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/ScopedPopup.h"

namespace tonaro {

class AudioRegion;
class Clipboard;
class FileManager;
class RegionTemplate;
class SNSound;
class Song;
class TrackTemplate;

/** One paste of the clipboard's regions into the open project: re-links the copied audio
    regions to the song's sounds and to files the project still has, places the regions of
    each source track on a track of the right kind (creating tracks where none fits), copies
    audio files into the project's "Audio" folder and adds selected copies of the regions.
    Shows a progress popup for large pastes and a "Paste failed" popup for each audio region
    whose file is missing. Runs under the clipboard's regions lock, on the main thread. */
class ClipboardRegionPaste final {
public:
    using Path = std::filesystem::path;

    /** Total size in MB, and number of audio regions, above which progress is shown. */
    static constexpr float kProgressMegabytes = 30.0f;
    static constexpr int32_t kProgressAudioRegions = 150;
    /** The instrument of new MIDI tracks. */
    static constexpr uint32_t kNewTrackInstrId = 1;

    /** `quant` is the quantisation of the paste position with the song's time base. */
    ClipboardRegionPaste(Clipboard& clipboard, Song& song, const QuantParams& quant);
    ~ClipboardRegionPaste();
    ClipboardRegionPaste(const ClipboardRegionPaste&) = delete;
    ClipboardRegionPaste& operator=(const ClipboardRegionPaste&) = delete;

    /** Pastes from the track number on at the quantised tick; answers how far auto-move
        shifted the paste position (0 when it did not). */
    int64_t run(uint16_t pasteTrack, uint32_t pasteTick);

private:
    /** Copied audio regions take the song's sound of their file, or a file of the project
        or the trash named by the undo history; files from outside are marked for copying. */
    void relinkAudioRegions();
    void relinkToAlternativeFile(AudioRegion& region);
    /** The file under one of its other names in the audio folder or the trash; empty when none. */
    Path findAlternativeFile(const std::string& fileName) const;
    /** Marks the file unless the audio folder holds one of that name and size. */
    void markForCopyingUnlessInProject(const Path& file);
    void showProgressWhenLarge();

    /** The first track from `destination` on that takes the kind, counting every track
        passed over in `shift`; creates one when the number is beyond the last track.
        nullptr at the track limit. */
    std::shared_ptr<TrackTemplate> findDestination(uint32_t destination, bool midi, uint32_t& shift);
    std::shared_ptr<TrackTemplate> createTrack(bool midi);
    /** The tick moved behind every region of the track that it falls into. */
    uint32_t autoMovedTick(TrackTemplate& track, uint32_t tick) const;
    void pasteRegion(const RegionTemplate& region, TrackTemplate& track);
    /** Puts the copy's file into the project's audio folder; false (with the error popup)
        when it has no file or the file cannot be brought in. */
    bool bringFileIntoProject(AudioRegion& copy);
    static void pointSoundAt(SNSound& sound, const Path& file);
    static void recalculateOverview(SNSound& sound);
    static void showPasteFailed(const std::string& fileName);
    void setProgressText(const std::string& text);

    Clipboard& clipboard_;
    Song& song_;
    FileManager& files_;
    const QuantParams quant_;
    const Path audioFolder_;
    std::map<Path, float> filesToCopy_; // file → MB
    ScopedPopup progress_; // closed when the paste ends, however it ends
    int32_t filesCopied_ = 0;
    int32_t regionsPasted_ = 0;
};

} // namespace tonaro
