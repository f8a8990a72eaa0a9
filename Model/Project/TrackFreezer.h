#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/Project/FreezePrint.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/ScopedPopup.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class AudioController;
class Automator;
class Project;
class Settings;
class Song;
class SNAudioUnitExtNode;
class SNBus;
class Sonnery;
class TrackMediator;
class TrackTemplate;

/** Freezes a track of the project: renders it alone into a WAV file, places that file on
    a new audio track directly below it, links the two and releases the track's plug-ins;
    unfreezing connects them again and, by the setting, deletes the freeze track. Every
    state a freeze changes for the rendering is noted and set back when it ends, fails or
    is cancelled. Main thread; the rendering ends on the mixdown's thread. */
class TrackFreezer final {
public:
    /** What it drives; missing ones are the app's. */
    struct Services {
        Project* project = nullptr;
        AudioController* audioController = nullptr;
        Settings* settings = nullptr;
        Automator* automator = nullptr;
        Sonnery* sonnery = nullptr;
        PopupPresenter* popups = nullptr;
        /** Renders the track alone into the file; calls finish or cancel when it ends once it
            started, and answers the start (the mixdown's freeze rendering). */
        std::function<Mixdown::StartOutcome(const TrackTemplate& track, const std::filesystem::path& file,
                                            std::function<void()> finish, std::function<void()> cancel)>
            render;
        std::function<void()> cancelRender;
        /** Where the rendering began (the mixdown's range start). */
        std::function<uint32_t()> rangeStartTick;
        std::function<bool()> checkDiskSpace;
        std::function<float()> availableDiskMb;
        /** Inter-app apps or hosted units are loading. */
        std::function<bool()> pluginsLoading;
        /** The rendering's progress 0..1, and its reset. */
        std::function<float()> progress;
        std::function<void()> resetProgress;
        /** Where the render step and the plug-in releases run: the default global queue. */
        std::function<void(std::function<void()>)> runInBackground;
    };

    static constexpr int32_t kUndoTypeFrozen = 37;
    static constexpr int32_t kUndoTypeUnfrozen = 38;

    TrackFreezer();
    explicit TrackFreezer(Services services);
    ~TrackFreezer();
    TrackFreezer(const TrackFreezer&) = delete;
    TrackFreezer& operator=(const TrackFreezer&) = delete;

    void freezeTrack(const std::shared_ptr<TrackTemplate>& source);
    void unfreezeTrack(const std::shared_ptr<TrackTemplate>& source);
    /** Counts a connected (or failed) hosted unit of an unfreeze; closes its popup after the last. */
    void closeUnfreezePopupIfFinished();

    /** The freeze track is as the freeze made it, so that unfreezing loses nothing: what a save
        writes of it, and the audio of its file, are what they were when the freeze ended (its
        print, kept beside the freeze file). Waits for the hash of a file whose stamp changed:
        any thread that may save but the main thread. */
    static bool isFreezeTrackUntouched(const TrackTemplate& frozen, TrackTemplate& freezeTrack);
    /** The answer of isFreezeTrackUntouched, given to `answer` on the main thread: at once when
        the print tells it, else once the digest of the file's audio was made off the main
        thread; none when the track was unfrozen or replaced meanwhile. Main thread. */
    static void checkFreezeTrack(const std::shared_ptr<TrackTemplate>& frozen,
                                 const std::shared_ptr<TrackTemplate>& freezeTrack,
                                 std::function<void(bool untouched)> answer);
    /** Keeps the print of the freeze track, as it is now, beside the file of its one event: the
        state the freeze made, with `audio`, the key of the file's audio made before. The end of
        a freeze calls it; a failure is logged (the unfreeze then asks). Hashes nothing. */
    static void keepFreezePrint(Song& song, TrackTemplate& freezeTrack,
                                const std::optional<FreezePrint::AudioKey>& audio);

    /** Hosted units an unfreeze still waits for (tests). */
    uint32_t unfreezeAUXCount() const { return unfreezeAUXCount_.load(); }

private:
    struct Notes;

    bool refuses(const TrackTemplate& source) const;
    /** The track is one of the song's: no rebuild has replaced it. */
    bool isInSong(const TrackTemplate& track) const;
    void showError(const std::string& text);
    /** Freeze steps 5 to 8: note the states the rendering changes and set them. */
    std::shared_ptr<Notes> noteAndPrepare(const std::shared_ptr<TrackTemplate>& source);
    void render(const std::shared_ptr<Notes>& notes);
    void finish(const std::shared_ptr<Notes>& notes);
    /** Before the rebuild that places it: the file takes the tempo its region would write, and
        the key of its audio is made, so that the rebuild hashes nothing. */
    std::optional<FreezePrint::AudioKey> prepareFreezeFile(const std::filesystem::path& file) const;
    void cancel(const std::shared_ptr<Notes>& notes);
    void restoreStates(const Notes& notes);
    void restoreOutputBuses(const Notes& notes, TrackTemplate& track);
    std::shared_ptr<TrackTemplate> createFreezeTrack(const Notes& notes);
    void setSourceAutomation(const TrackTemplate& source, bool enabled);
    void releasePlugins(const std::shared_ptr<TrackTemplate>& source);
    void reconnectPlugins(const std::shared_ptr<TrackTemplate>& source,
                          std::vector<std::shared_ptr<SNAudioUnitExtNode>>& created);
    void showUnfreezeProgress(uint16_t trackNumber, size_t units);
    std::shared_ptr<SNBus> stereoOut() const;

    Services services_;
    ScopedPopup freezePopup_;
    ScopedPopup unfreezePopup_;
    std::atomic<uint32_t> unfreezeAUXCount_{0};
    std::atomic<uint32_t> unfreezeAUXTotal_{0};
    platform::ObserverToken connectedToken_;
    platform::ObserverToken failedToken_;
};

} // namespace tonaro
