#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    /** General MIDI programs (1-based) the instrument stands for, best match first. */
    const std::vector<uint8_t>& midiEquivalents() const { return midiEquivalents_; }
    void setMidiEquivalents(std::vector<uint8_t> programs) { midiEquivalents_ = std::move(programs); }
    /** The synth of a synth instrument; nullptr for the other kinds. */
    const std::shared_ptr<SNSynthTemplate>& synth() const { return synth_; }
    void setSynth(std::shared_ptr<SNSynthTemplate> synth) { synth_ = std::move(synth); }

private:
    int32_t type_ = kSampler;
    uint32_t instrId_ = 0;
    uint16_t category_ = 0;
    std::optional<std::string> name_;
    float defaultAttack_ = 0.0f;
    float defaultRelease_ = 0.0f;
    bool isSamplerInstr_ = false;
    std::vector<uint8_t> midiEquivalents_;
    std::shared_ptr<SNSynthTemplate> synth_;
};

} // namespace tonaro
