#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tonaro {

class MidiTrack;
class SNAudioUnitExtNode;
class SNEffectAU;

/** One hosted unit waiting to be restored after a load (its target, component and saved
    state), or one live unit kept for reuse across an in-place reload. */
class AudioUnitToLoad final {
public:
    /** An insert, a MIDI track (instrument or MIDI effect), or, in cache entries, the live node. */
    using Target = std::variant<std::monostate, std::shared_ptr<SNEffectAU>, std::shared_ptr<MidiTrack>,
                                std::shared_ptr<SNAudioUnitExtNode>>;

    AudioUnitToLoad() = default;
    /** A node target gives its own state (saved with fall-back); otherwise the bytes are copied. */
    AudioUnitToLoad(Target target, uint32_t blueprintId, const uint8_t* bytes, std::size_t size, std::string name);

    const Target& target() const { return target_; }
    bool hasTarget() const { return target_.index() != 0; }
    uint32_t blueprintId() const { return blueprintId_; }
    const std::vector<uint8_t>& stateToLoad() const { return state_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    bool isFactoryPreset() const { return isFactoryPreset_; }
    void setIsFactoryPreset(bool v) { isFactoryPreset_ = v; }
    /** For MIDI-track targets: a MIDI effect rather than the instrument. */
    bool isMidiEffect() const { return isMidiEffect_; }
    void setIsMidiEffect(bool v) { isMidiEffect_ = v; }
    /** Enable state of a MIDI-effect slot. */
    bool enabled() const { return enabled_; }
    void setEnabled(bool v) { enabled_ = v; }
    uint8_t slot() const { return slot_; }
    void setSlot(uint8_t slot) { slot_ = slot; }

private:
    Target target_;
    uint32_t blueprintId_ = 0;
    std::vector<uint8_t> state_;
    std::string name_;
    bool isFactoryPreset_ = false;
    bool isMidiEffect_ = false;
    bool enabled_ = true;
    uint8_t slot_ = 0;
};

} // namespace tonaro
