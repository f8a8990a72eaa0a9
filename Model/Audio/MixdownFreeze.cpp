/*
 * Renders one track's freeze file by borrowing the Mixdown that user mixdowns also use. A start
 * copies the user's choices, overwrites them with the freeze's own, sets the tick range and hands
 * over to the Mixdown. The choices come back through whichever end block runs, or directly when
 * the start is refused.
 */
#include "Model/Audio/MixdownFreeze.h"

#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/Project/RegionTemplate.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/ViewModels/Settings.h"

namespace tonaro {

namespace fs = std::filesystem;

MixdownFreeze::MixdownFreeze(Mixdown& mixdown, const Settings& settings, Song& song)
    : mixdown_(mixdown), settings_(settings), song_(song) {}

// A track named "Bass" gives "Bass Freeze.wav"; if that file exists, a duplicate name is taken
// instead.
fs::path MixdownFreeze::getFreezePath(const FileManager& files, const fs::path& folder,
                                      const std::optional<std::string>& trackName) {
    const std::string name = files.getValidFileName(trackName).value_or("");
    const fs::path path = folder / (name + " Freeze.wav");
    return FileManager::pathExists(path) ? FileManager::getNextDuplicatePathOf(path) : path;
}

MixdownFreeze::UserChoices MixdownFreeze::userChoices() const {
    return {mixdown_.tailEnabled(), mixdown_.normalize(), mixdown_.rangeEnabled(), mixdown_.separateTracks()};
}

void MixdownFreeze::restore(Mixdown& mixdown, const UserChoices& user) {
    mixdown.setTailEnabled(user.tailEnabled);
    mixdown.setNormalize(user.normalize);
    mixdown.setRangeEnabled(user.rangeEnabled);
    mixdown.setSeparateTracks(user.separateTracks);
}

// Unless the settings apply the mixdown options to freezes, the tail is on and normalising off,
// whatever the user chose.
void MixdownFreeze::applyFreezeChoices(const UserChoices& user) {
    const bool useUserSettings = settings_.mixdownSettingsForFreeze();
    mixdown_.setConvertToAac(false);
    mixdown_.setConvertToFlac(false);
    mixdown_.setTailEnabled(user.tailEnabled || !useUserSettings);
    mixdown_.setNormalize(user.normalize && useUserSettings);
    mixdown_.setRealtime(settings_.mixdownRealtime());
    mixdown_.setSeparateTracks(false);
}

void MixdownFreeze::setRange(const TrackTemplate& track, const UserChoices& user) {
    uint32_t start, end;
    if (settings_.mixdownSettingsForFreeze() && user.rangeEnabled) {
        start = song_.markerLeft();
        end = song_.markerRight();
    } else {
        {
            platform::MonitorGuard lock(track.regionsLock());
            start = track.regions().empty() ? 0 : track.regions().front()->pos();
        }
        end = track.getRealLength();
    }
    // An empty range falls back to the later of the right marker and the song's end: with start
    // and end both 0, marker 7680 and song end 3840, the range becomes 0 to 7680.
    if (start >= end) {
        const uint32_t songEnd = song_.getRealLength();
        end = song_.markerRight() >= songEnd ? song_.markerRight() : songEnd;
    }
    mixdown_.setRangeStartTick(start);
    mixdown_.setRangeEndTick(end);
    mixdown_.setRangeEnabled(true);
}

Mixdown::StartOutcome MixdownFreeze::start(const TrackTemplate& track, const fs::path& path,
                                           std::function<void()> finish, std::function<void()> cancel) {
    // Must be read before the next steps overwrite these values.
    const UserChoices user = userChoices();
    mixdown_.setPath(path.string());
    applyFreezeChoices(user);
    setRange(track, user);
    // The blocks capture this reference and copies, not the MixdownFreeze itself, so they can
    // outlive it but not the Mixdown.
    Mixdown& mixdown = mixdown_;
    mixdown.setFinishBlock([&mixdown, user, finish = std::move(finish)] {
        // Restored first, so the caller's block already sees the user's choices.
        restore(mixdown, user);
        if (finish) finish();
    });
    mixdown.setCancelBlock([&mixdown, user, cancel = std::move(cancel)] {
        restore(mixdown, user);
        if (cancel) cancel();
    });
    // A short render may have ended already: the outcome, not running(), tells whether it began.
    const Mixdown::StartOutcome outcome = mixdown.start();
    if (outcome == Mixdown::StartOutcome::Started) return outcome;
    // Dropped so that a later mixdown can't call them; the caller learns of the refusal from the
    // outcome alone.
    mixdown.setFinishBlock({});
    mixdown.setCancelBlock({});
    restore(mixdown, user);
    return outcome;
}

} // namespace tonaro
