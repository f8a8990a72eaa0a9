#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/PropertyList.h"

namespace platform {
class UserDefaults;
}

namespace tonaro {

class AudioController;
class Keyboard;
class Metronome;
class MidiNoteColoring;
class SNEngine;
class SNPlayer;
class SNRecorder;
class Sequencer;

/** The user's preferences over the app's user-defaults store, and a little device
    information. The preferences are copied from the store into this object and into the
    services that own them at start (loadSettings) and written back on leaving
    (saveSettings); in between a setter changes only memory and announces the change.
    Setters, load and save: main thread; getters: any thread. */
class Settings {
public:
    /** The objects that hold the settings this class does not keep itself. A null one is
        skipped by load and save. */
    struct Services {
        SNPlayer* player = nullptr;
        SNRecorder* recorder = nullptr;
        SNEngine* engine = nullptr;
        AudioController* audioController = nullptr;
        Sequencer* sequencer = nullptr;
        Metronome* metronome = nullptr;
        Keyboard* keyboard = nullptr;
        MidiNoteColoring* noteColoring = nullptr;
    };

    /** What the device-dependent defaults are made of. */
    struct Device {
        /** The kernel's machine name. */
        std::string machineName;
        /** The device's model name. */
        std::string modelName;
        /** Longer side of the main screen in pixels. */
        double screenPixelsLong = 0;

        /** This machine and its main screen. */
        static Device current();
    };

    static constexpr int32_t kDeviceTypeOther = 33;
    /** The longer screen side, in pixels, above which a screen is high-resolution. */
    static constexpr double kHiResScreenPixels = 2048;
    static constexpr int32_t kMinHiDpiScreenType = 2;
    static constexpr uint64_t kCpuLoadIntervalMs = 500;

    /** The app's store and the shared services (looked up at load and save). */
    Settings();
    /** A store and services of the caller's (tests). */
    Settings(platform::UserDefaults& store, Services services, Device device = Device::current());
    virtual ~Settings() = default;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /** Created once, also under concurrent first calls. */
    static Settings& sharedInstance();

    // Store

    /** Registers the defaults of every key with the store. */
    void prepareSettings();
    /** Applies the store's values to this object and the services. */
    void loadSettings();
    /** Writes "launchedSuccessfully" YES and every held value, then flushes. */
    void saveSettings();
    /** Flushes the store's pending values to disk. */
    void writeNow();
    /** The settings file was refused at this start: the values, the last project's name among
        them, are the defaults, though this is no first start. */
    bool startedWithRefusedFile() const;

    // Pass-through accessors of the store, for keys other parts keep

    bool getBoolForKey(const std::string& key) const;
    int64_t getIntForKey(const std::string& key) const;
    float getFloatForKey(const std::string& key) const;
    std::string getStringForKey(const std::string& key) const;
    platform::PropertyList getObjectForKey(const std::string& key) const;
    void setBool(bool value, const std::string& key);
    void setObject(platform::PropertyList value, const std::string& key);
    void setFloatForKey(const std::string& key, float value);

    // Preferences; a setter with an equal value changes and posts nothing, else it posts
    // "settingChanged" (and the notice named beside it)

    bool playheadPreview() const { return playheadPreview_; }
    void setPlayheadPreview(bool v);
    bool returnToStartOnStop() const { return returnToStartOnStop_; }
    void setReturnToStartOnStop(bool v);
    /** Selecting a track arms it. */
    bool autoArmSelectedTrack() const { return autoArmSelectedTrack_; }
    void setAutoArmSelectedTrack(bool v);
    /** MIDI input plays only armed tracks. */
    bool midiInOnlyForArmedTracks() const { return midiInOnlyForArmedTracks_; }
    void setMidiInOnlyForArmedTracks(bool v);
    /** Also posts "updateWaveformQuality". */
    bool lowQualityWaveforms() const { return lowQualityWaveforms_; }
    void setLowQualityWaveforms(bool v);
    /** Unfreezing a track deletes the track holding its frozen rendering. */
    bool unfreezeDelTrack() const { return unfreezeDelTrack_; }
    void setUnfreezeDelTrack(bool v);
    /** Mixdowns and freezes render in real time; reset by every load. */
    bool mixdownRealtime() const { return mixdownRealtime_; }
    void setMixdownRealtime(bool v);
    /** Hosted units render in real-time blocks during a mixdown; reset by every load. */
    bool mixdownCompatibility() const { return mixdownCompatibility_; }
    void setMixdownCompatibility(bool v);
    /** A freeze uses the user's tail, normalise and range settings of the mixdown. */
    bool mixdownSettingsForFreeze() const { return mixdownSettingsForFreeze_; }
    void setMixdownSettingsForFreeze(bool v);
    /** 0 dark, 1 grey, 2 bright; also posts "bgColorChanged". */
    uint8_t bgColor() const { return bgColor_; }
    void setBgColor(uint8_t v);
    /** 0 right, 1 bottom, 2 left; also posts "updateAudiobusPanel". */
    uint8_t audiobusPanelPosition() const { return audiobusPanelPosition_; }
    void setAudiobusPanelPosition(uint8_t v);
    /** M4A bit rate in kbit/s. */
    uint16_t exportBitrate() const { return exportBitrate_; }
    void setExportBitrate(uint16_t v);
    /** FLAC compression level 0..8. */
    uint16_t compression() const { return compression_; }
    void setCompression(uint16_t v);
    /** Time-stretch mode of new audio regions; its setter posts nothing. */
    int32_t defaultElastiqueMode() const { return defaultElastiqueMode_; }
    void setDefaultElastiqueMode(int32_t v);
    /** The note-colouring service's style; the setter also posts "trackColorChanged". */
    int32_t getNoteColoringStyle() const;
    void setNoteColoringStyle(int32_t style);
    /** The media browser's open folders; the setter stores always and posts nothing. */
    platform::PropertyList::Dictionary openedTrovaryFolders() const;
    void setOpenedTrovaryFolders(platform::PropertyList::Dictionary folders);

    // Device information

    int32_t deviceType() const { return deviceType_; }
    bool isHiResScreen() const { return isHiResScreen_; }
    /** The device type of this machine. */
    static int32_t getDeviceType();
    /** The device type of a machine name; kDeviceTypeOther for names not listed. */
    static int32_t deviceTypeForMachineName(const std::string& machineName);
    static bool isDeviceTypeiPad();
    /** NO below screen class 2, else the "highDPI" setting. */
    bool isHiDpi(int32_t screenType) const;
    static uint8_t getCpuCoreCount();
    /** The CPU load 0..1 of the whole system (true) or of this process, at most every
        500 ms; between, and when the counters cannot be read, the previous value. */
    float getCpuLoad(bool system) const;
    /** 32 lower-case hexadecimal digits of the MD5 digest of the text's bytes. */
    static std::string createMD5fromString(const std::string& text);

private:
    Services services();
    /** Posts "settingChanged", then `also` when given. */
    static void announce(const char* also = nullptr);
    void loadOwnProperties();
    void loadTransportServices(const Services& s);
    void saveServiceValues(const Services& s);

    platform::UserDefaults& store_;
    Services services_;
    bool sharedServices_ = false;

    std::atomic<bool> playheadPreview_{false};
    std::atomic<bool> returnToStartOnStop_{false};
    std::atomic<bool> autoArmSelectedTrack_{true};
    std::atomic<bool> midiInOnlyForArmedTracks_{true};
    std::atomic<bool> lowQualityWaveforms_{true};
    std::atomic<bool> unfreezeDelTrack_{true};
    std::atomic<bool> mixdownRealtime_{false};
    std::atomic<bool> mixdownCompatibility_{false};
    std::atomic<bool> mixdownSettingsForFreeze_{false};
    std::atomic<uint8_t> bgColor_{1};
    std::atomic<uint8_t> audiobusPanelPosition_{1};
    std::atomic<uint16_t> exportBitrate_{128};
    std::atomic<uint16_t> compression_{5};
    mutable std::mutex foldersLock_;
    platform::PropertyList::Dictionary openedTrovaryFolders_; // guarded by foldersLock_
    int32_t deviceType_;
    bool isHiResScreen_;
    uint8_t cpuCoreCount_;
    std::atomic<int32_t> defaultElastiqueMode_{2};
    Device device_;
};

} // namespace tonaro
