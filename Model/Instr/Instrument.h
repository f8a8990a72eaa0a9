#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Sync.h"

namespace tonaro {

class Sample;
class SNAudioUnitExtNode;
class SNInterAppNode;
class SNSynthTemplate;

/** What a MIDI track plays: samples mapped over the keyboard (a sample instrument or a
    drum kit), a synth inside the engine, or an instrument outside the app (inter-app
    node, hosted Audio Unit). The sample list is guarded by samplesLock; the scalar fields
    are plain but for the gain and the saving flag, which saves read on their threads. */
class Instrument {
public:
    /** Values of `type`. */
    enum Type : int32_t {
        kSampler = 0,
        kDrumSampler = 1, // sample-based with mute groups
        kSynth = 2,
        kInterApp = 3,
        kAudioUnit = 4,
    };
    /** Reserved ids. */
    static constexpr uint32_t kFallbackInstrId = 1;
    static constexpr uint32_t kDefaultKitId = 65;
    static constexpr uint32_t kSynthInstrId = 99001;
    /** Ids above this are sampler instruments. */
    static constexpr uint32_t kLastFactoryInstrId = 99999;
    /** Gain of a MIDI note at full velocity: -12 dB. */
    static constexpr float kNoteGainFactor = 0.2511886432f;

    Instrument();
    explicit Instrument(int32_t type);
    virtual ~Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    /** A new id: the Unix time in whole seconds, raised past every id handed out before
        and every id of a living instrument, so instruments made in one second differ. */
    static uint32_t getNewInstrId();
    /** The index of the white key at or below `key` among all white keys. */
    static uint8_t getWhiteKeyIndexOfKey(uint8_t key);

    // Identity and kind.
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    uint32_t instrId() const { return instrId_; }
    void setInstrId(uint32_t id);
    /** 0 none, 1..13 library categories, 14 the drum-machine pack. */
    uint16_t category() const { return category_; }
    void setCategory(uint16_t category) { category_ = category; }
    /** Ordering number kept in the instrument file. */
    uint16_t sort() const { return sort_; }
    void setSort(uint16_t sort) { sort_ = sort; }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    /** Language code to name. */
    const std::map<std::string, std::string>& localizedNames() const { return localizedNames_; }
    void setLocalizedNames(std::map<std::string, std::string> names) { localizedNames_ = std::move(names); }
    /** Name of the icon texture; empty: none. */
    const std::string& iconName() const { return iconName_; }
    void setIconName(const std::string& name) { iconName_ = name; }
    /** File name (extension "tqi") of the instrument file; empty: none. */
    const std::string& sourceFileName() const { return sourceFileName_; }
    void setSourceFileName(const std::string& name) { sourceFileName_ = name; }

    // Flags.
    /** The instrument belongs to the sampler. */
    bool isSamplerInstr() const { return isSamplerInstr_; }
    void setIsSamplerInstr(bool v) { isSamplerInstr_ = v; }
    /** A user instrument in the user sampler folder. */
    bool isEditable() const { return isEditable_; }
    void setIsEditable(bool v) { isEditable_ = v; }
    /** Changes not yet written to the file (set by the sampler). */
    bool saveMe() const { return saveMe_.load(); }
    void setSaveMe(bool v) { saveMe_.store(v); }
    /** A write of the instrument file is running. */
    bool saving() const { return saving_.load(std::memory_order_acquire); }
    void setSaving(bool v) { saving_.store(v, std::memory_order_release); }
    /** Sets the saving flag; false when a write was running already, which the caller leaves. */
    bool beginSaving() { return !saving_.exchange(true, std::memory_order_acq_rel); }
    /** Set while `load` or `unload` runs; notes play nothing meanwhile. */
    bool loading() const { return loading_.load(std::memory_order_acquire); }
    void setLoading(bool v) { loading_.store(v, std::memory_order_release); }

    // Playing parameters.
    /** Linear gain of the whole instrument. */
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    void setGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }
    /** Seconds. */
    float defaultAttack() const { return defaultAttack_; }
    void setDefaultAttack(float seconds) { defaultAttack_ = seconds; }
    /** Seconds. */
    float defaultRelease() const { return defaultRelease_; }
    void setDefaultRelease(float seconds) { defaultRelease_ = seconds; }
    float defaultOffset() const { return defaultOffset_; }
    void setDefaultOffset(float offset) { defaultOffset_ = offset; }
    uint8_t lowestKey() const { return lowestKey_; }
    /** Stores min(key, highestKey). */
    void setLowestKey(uint8_t key);
    uint8_t highestKey() const { return highestKey_; }
    /** Stores max(key, lowestKey). */
    void setHighestKey(uint8_t key);
    bool volumeGradingEnabled() const { return volumeGradingEnabled_; }
    void setVolumeGradingEnabled(bool v) { volumeGradingEnabled_ = v; }
    uint8_t volumeGradingKey() const { return volumeGradingKey_; }
    /** Confines the key to lowestKey .. highestKey - 1. */
    void setVolumeGradingKey(uint8_t key);
    /** Gain reached at key 128 when grading is on. */
    float volumeGradingFactor() const { return volumeGradingFactor_; }
    void setVolumeGradingFactor(float factor) { volumeGradingFactor_ = factor; }
    /** false: a new note stops the voices still sounding on its key. */
    bool multitimbral() const { return multitimbral_; }
    void setMultitimbral(bool v) { multitimbral_ = v; }
    /** General MIDI program numbers (1-based), best match first; empty: none. */
    const std::vector<int>& midiEquivalents() const { return midiEquivalents_; }
    void setMidiEquivalents(std::vector<int> programs) { midiEquivalents_ = std::move(programs); }
    /** Groups of keys that choke each other (drum kits); empty: none. */
    const std::vector<std::set<int>>& muteGroups() const { return muteGroups_; }
    void setMuteGroups(std::vector<std::set<int>> groups) { muteGroups_ = std::move(groups); }

    // What plays a non-sample instrument.
    /** The synth of a synth instrument; nullptr for the other kinds. */
    const std::shared_ptr<SNSynthTemplate>& synth() const { return synth_; }
    void setSynth(std::shared_ptr<SNSynthTemplate> synth) { synth_ = std::move(synth); }
    const std::shared_ptr<SNInterAppNode>& interAppNode() const { return interAppNode_; }
    void setInterAppNode(std::shared_ptr<SNInterAppNode> node) { interAppNode_ = std::move(node); }
    /** A copy: an unfreeze on its queue gives the track's instrument a reconnected node while the
        views, the playback thread and the MIDI input read it. */
    std::shared_ptr<SNAudioUnitExtNode> auNode() const { return auNode_.load(); }
    void setAuNode(std::shared_ptr<SNAudioUnitExtNode> node) { auNode_.store(std::move(node)); }

    // Samples; each call holds samplesLock for its whole run.
    /** A copy of the list; the samples are shared. */
    std::vector<std::shared_ptr<Sample>> getSamples() const;
    /** The path of each sample's sound, in list order. */
    std::vector<std::string> getSamplePaths() const;
    uint32_t getSampleCount() const;
    /** -1 when absent. */
    int getIndexOfSample(const Sample* sample) const;
    /** nullptr when the index is not below the count. */
    std::shared_ptr<Sample> getSampleAtIndex(uint32_t index) const;
    /** First sample of that name; nullptr for an empty name. */
    std::shared_ptr<Sample> getSampleWithName(const std::string& name) const;
    /** First sample whose sound has that WAV file name; nullptr for an empty name. */
    std::shared_ptr<Sample> getSampleWithWavName(const std::string& wavName) const;
    std::shared_ptr<Sample> getSampleWithBaseKey(uint8_t key) const;
    /** The samples that play `key`, in list order: those whose range covers it, the first
        below a range starting at or below lowestKey, the last above a range reaching
        highestKey. */
    std::vector<std::shared_ptr<Sample>> getSamplesForKey(uint8_t key) const;
    /** getSamplesForKey() without waiting: none while a load from disk holds the samples. */
    std::vector<std::shared_ptr<Sample>> tryGetSamplesForKey(uint8_t key) const;
    /** Appends a new empty sample. */
    std::shared_ptr<Sample> addSample();
    void removeSample(const std::shared_ptr<Sample>& sample);
    void removeAllSamples();
    /** By ascending base key. */
    void sortSamples();
    /** Sorts, then gives key ranges to every sample (`all`) or to the unmapped ones. */
    void autoMapSamples(bool all);
    void calculateWaveformCaches();
    /** Every sample's sound is loaded (true without samples). */
    bool isFullyLoaded() const;
    /** Bytes of the sounds' data in memory. */
    uint32_t getSize() const;
    uint32_t getSizeOfUnloadedSamples() const;
    /** Loads every sound not loaded; answers the bytes loaded. */
    int32_t load();
    /** Unloads every loaded sound; answers minus the bytes freed. */
    int32_t unload();
    /** Held by load() and unload() and by a writer that loads a sound for its data and unloads
        it again, so that neither changes a sound's loaded state under the other. Taken before
        samplesLock; never on the audio thread. */
    std::mutex& soundLoadingLock() const { return soundLoadingLock_; }

    // Playing a note on a sample instrument (the trigger starts the voices).
    /** One voice of a note: the sample and its gains. */
    struct NoteSample {
        std::shared_ptr<Sample> sample;
        /** instrument gain x sample gain x -12 dB x velocity / 127. */
        float eventGain = 0;
        /** eventGain with the key cross-fade and the volume grading applied. */
        float maxGain = 0;
    };
    /** Notes play: not loading and a gain above 0. */
    bool canPlayNotes() const;
    /** The samples of `key` that can sound (sound loaded, not being edited, gain above 0),
        weighted against their neighbour in the answer when several play the key. Never
        waits: none while another thread holds the sample list (a load from disk). */
    std::vector<NoteSample> getNoteSamplesForKey(uint8_t key, uint8_t velocity) const;
    /** Keys whose voices a note on `key` stops: the other keys of its mute groups, ascending. */
    std::vector<uint8_t> getKeysMutedByKey(uint8_t key) const;
    /** The volume grading's gain at `key`: 1 when grading does not apply. */
    float getVolumeGradingGainForKey(uint8_t key) const;
    /** Weight of a sample at `baseKey` against a neighbour at `otherBaseKey` for `key`:
        max(1 - dSelf / (dSelf + dOther), 0.001); 0.5 when both lie on the key. */
    static float getCrossfadeWeight(uint8_t key, uint8_t baseKey, uint8_t otherBaseKey);

    std::string description() const;

private:
    bool everySoundLoadedIs(bool loaded) const;
    /** getSamplesForKey() with samplesLock held by the caller. */
    std::vector<std::shared_ptr<Sample>> samplesForKeyLocked(uint8_t key) const;

    int32_t type_ = kSampler;
    std::shared_ptr<SNSynthTemplate> synth_;
    std::shared_ptr<SNInterAppNode> interAppNode_;
    std::atomic<std::shared_ptr<SNAudioUnitExtNode>> auNode_;
    bool isSamplerInstr_ = false;
    bool isEditable_ = false;
    std::atomic<bool> saveMe_{false}; // cleared by the background save's loop
    std::atomic<bool> saving_{false}; // set by a background save, read by the views
    mutable std::mutex soundLoadingLock_; // see soundLoadingLock()
    std::vector<std::shared_ptr<Sample>> samples_; // guarded by samplesLock
    mutable platform::Semaphore samplesLock_{1};
    std::string sourceFileName_;
    std::atomic<bool> loading_{false}; // read by the playback thread
    uint16_t category_ = 0;
    uint16_t sort_ = 0;
    uint32_t instrId_ = 0;
    std::optional<std::string> name_;
    std::map<std::string, std::string> localizedNames_;
    std::string iconName_;
    std::atomic<float> gain_{1.0f}; // read by saves and the audio side
    float defaultAttack_ = 0.0f;
    float defaultRelease_ = 0.1f;
    float defaultOffset_ = 0.0f;
    uint8_t lowestKey_ = 0;
    uint8_t highestKey_ = 84;
    bool volumeGradingEnabled_ = false;
    uint8_t volumeGradingKey_ = 0;
    float volumeGradingFactor_ = 1.0f;
    bool multitimbral_ = true;
    std::vector<int> midiEquivalents_;
    std::vector<std::set<int>> muteGroups_;
};

} // namespace tonaro
