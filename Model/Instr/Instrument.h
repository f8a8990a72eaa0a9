#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Sync.h"

namespace tonaro {

class SNSynthTemplate;

/** A playable instrument of a MIDI track. Minimal form: the fields the song model reads;
    samples, the instrument file and the inter-app and Audio Unit nodes come with the
    instrument models. */
class Instrument {
public:
    /** Values of `type`. */
    enum Type : int32_t {
        kSampler = 0,
        kDrumSampler = 1, // sample-based with drum pads
        kSynth = 2,
        kInterApp = 3,
        kAudioUnit = 4,
    };

    Instrument() = default;
    explicit Instrument(int32_t type) : type_(type) {}
    virtual ~Instrument() = default;
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    uint32_t instrId() const { return instrId_; }
    void setInstrId(uint32_t id) { instrId_ = id; }
    /** 0 none, 1..13 library categories, 14 the drum-machine pack. */
    uint16_t category() const { return category_; }
    void setCategory(uint16_t category) { category_ = category; }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    /** Seconds. */
    float defaultAttack() const { return defaultAttack_; }
    void setDefaultAttack(float seconds) { defaultAttack_ = seconds; }
    /** Seconds. */
    float defaultRelease() const { return defaultRelease_; }
    void setDefaultRelease(float seconds) { defaultRelease_ = seconds; }
    /** The instrument belongs to the sampler. */
    bool isSamplerInstr() const { return isSamplerInstr_; }
    void setIsSamplerInstr(bool v) { isSamplerInstr_ = v; }
    /** The synth of a synth instrument; nullptr for the other kinds. */
    const std::shared_ptr<SNSynthTemplate>& synth() const { return synth_; }
    void setSynth(std::shared_ptr<SNSynthTemplate> synth) { synth_ = std::move(synth); }

    // Playing settings read by the trigger

    float gain() const { return gain_; }
    void setGain(float gain) { gain_ = gain; }
    /** The samples are being loaded. */
    bool loading() const { return loading_; }
    void setLoading(bool v) { loading_ = v; }
    /** A key may sound several times at once. */
    bool multitimbral() const { return multitimbral_; }
    void setMultitimbral(bool v) { multitimbral_ = v; }
    uint8_t highestKey() const { return highestKey_; }
    void setHighestKey(uint8_t key) { highestKey_ = key; }
    bool volumeGradingEnabled() const { return volumeGradingEnabled_; }
    void setVolumeGradingEnabled(bool v) { volumeGradingEnabled_ = v; }
    uint8_t volumeGradingKey() const { return volumeGradingKey_; }
    void setVolumeGradingKey(uint8_t key) { volumeGradingKey_ = key; }
    float volumeGradingFactor() const { return volumeGradingFactor_; }
    void setVolumeGradingFactor(float f) { volumeGradingFactor_ = f; }
    /** Groups of keys of which only one sounds at a time. */
    const std::vector<std::vector<uint8_t>>& muteGroups() const { return muteGroups_; }
    void setMuteGroups(std::vector<std::vector<uint8_t>> groups) { muteGroups_ = std::move(groups); }

    // Samples (guarded by the samples lock)

    /** Appends a new sample and answers it. */
    std::shared_ptr<Sample> addSample() {
        auto sample = std::make_shared<Sample>();
        platform::SemaphoreGuard guard(samplesLock_);
        samples_.push_back(sample);
        return sample;
    }
    size_t getSampleCount() const {
        platform::SemaphoreGuard guard(samplesLock_);
        return samples_.size();
    }
    /** The samples whose key range covers the key, in order. */
    /** Loads or frees the sounds of the samples. */
    void load() {
        for (const auto& sound : sampleSounds())
            sound->load();
    }
    void unload() {
        for (const auto& sound : sampleSounds())
            sound->unload();
    }
    std::vector<std::shared_ptr<Sample>> getSamplesForKey(uint8_t key) const {
        std::vector<std::shared_ptr<Sample>> found;
        platform::SemaphoreGuard guard(samplesLock_);
        for (const auto& sample : samples_)
            if (sample->keyRange().contains(key)) found.push_back(sample);
        return found;
    }

private:
    std::vector<std::shared_ptr<SNSound>> sampleSounds() const {
        std::vector<std::shared_ptr<SNSound>> sounds;
        platform::SemaphoreGuard guard(samplesLock_);
        for (const auto& sample : samples_)
            if (sample->sound()) sounds.push_back(sample->sound());
        return sounds;
    }

    int32_t type_ = kSampler;
    uint32_t instrId_ = 0;
    uint16_t category_ = 0;
    std::optional<std::string> name_;
    float defaultAttack_ = 0.0f;
    float defaultRelease_ = 0.0f;
    bool isSamplerInstr_ = false;
    std::shared_ptr<SNSynthTemplate> synth_;
    float gain_ = 1.0f;
    bool loading_ = false;
    bool multitimbral_ = false;
    uint8_t highestKey_ = 127;
    bool volumeGradingEnabled_ = false;
    uint8_t volumeGradingKey_ = 0;
    float volumeGradingFactor_ = 1.0f;
    std::vector<std::vector<uint8_t>> muteGroups_;
    std::vector<std::shared_ptr<Sample>> samples_; // guarded by samplesLock_
    mutable platform::Semaphore samplesLock_{1};
};

} // namespace tonaro
