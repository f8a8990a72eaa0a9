#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace tonaro {

/** The app's settings. Minimal form: the transport settings the sequencer and the trigger
    read, the project's "lastProject" and the arming on selection, held in memory; storage
    in the user defaults comes with the app shell. */
class Settings {
public:
    Settings() = default;
    virtual ~Settings() = default;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    static Settings& sharedInstance();

    /** Mixdowns and freezes render in real time. */
    bool mixdownRealtime() const { return mixdownRealtime_; }
    void setMixdownRealtime(bool v) { mixdownRealtime_ = v; }
    /** Hosted units render in real-time blocks during a mixdown. */
    bool mixdownCompatibility() const { return mixdownCompatibility_; }
    void setMixdownCompatibility(bool v) { mixdownCompatibility_ = v; }
    /** A freeze uses the user's tail, normalise and range settings of the mixdown. */
    bool mixdownSettingsForFreeze() const { return mixdownSettingsForFreeze_; }
    void setMixdownSettingsForFreeze(bool v) { mixdownSettingsForFreeze_ = v; }
    bool returnToStartOnStop() const { return returnToStartOnStop_; }
    void setReturnToStartOnStop(bool v) { returnToStartOnStop_ = v; }
    /** Sounds are previewed while scrubbing. */
    bool playheadPreview() const { return playheadPreview_; }
    void setPlayheadPreview(bool v) { playheadPreview_ = v; }
    /** Selecting a track arms it. */
    bool autoArmSelectedTrack() const { return autoArmSelectedTrack_; }
    void setAutoArmSelectedTrack(bool v) { autoArmSelectedTrack_ = v; }
    /** MIDI input plays only armed tracks. */
    bool midiInOnlyForArmedTracks() const { return midiInOnlyForArmedTracks_; }
    void setMidiInOnlyForArmedTracks(bool v) { midiInOnlyForArmedTracks_ = v; }
    /** Unfreezing a track deletes the track holding its frozen rendering. */
    bool unfreezeDelTrack() const { return unfreezeDelTrack_; }
    void setUnfreezeDelTrack(bool v) { unfreezeDelTrack_ = v; }

    /** A stored text ("lastProject": the project name without extension); empty when missing. */
    std::string getStringForKey(const std::string& key) const {
        std::lock_guard<std::mutex> guard(lock_);
        const auto found = strings_.find(key);
        return found == strings_.end() ? std::string() : found->second;
    }
    void setObject(const std::string& value, const std::string& key) {
        std::lock_guard<std::mutex> guard(lock_);
        strings_[key] = value;
    }

    /** A stored number; 0 when missing. */
    float getFloatForKey(const std::string& key) const {
        std::lock_guard<std::mutex> guard(lock_);
        const auto found = floats_.find(key);
        return found == floats_.end() ? 0.0f : found->second;
    }
    void setFloatForKey(const std::string& key, float value) {
        std::lock_guard<std::mutex> guard(lock_);
        floats_[key] = value;
    }

private:
    mutable std::mutex lock_;
    std::map<std::string, float> floats_;        // guarded by lock_
    std::map<std::string, std::string> strings_; // guarded by lock_
    std::atomic<bool> mixdownRealtime_{false};
    std::atomic<bool> mixdownCompatibility_{false};
    std::atomic<bool> mixdownSettingsForFreeze_{false};
    std::atomic<bool> returnToStartOnStop_{false};
    std::atomic<bool> playheadPreview_{true};
    std::atomic<bool> autoArmSelectedTrack_{false};
    std::atomic<bool> midiInOnlyForArmedTracks_{false};
    std::atomic<bool> unfreezeDelTrack_{false};
};

} // namespace tonaro
