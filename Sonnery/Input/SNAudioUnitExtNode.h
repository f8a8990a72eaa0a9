#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tonaro {

/** A hosted Audio Unit. Minimal form: the id an instrument takes over, the key events a
    note sends, the MIDI messages it takes, the name and preset flags, the parameter-changed
    block, and a state that stands in for the unit's full state (the bytes last loaded);
    units come with the Audio Unit host. */
class SNAudioUnitExtNode {
public:
    SNAudioUnitExtNode() = default;
    explicit SNAudioUnitExtNode(uint32_t blueprintId) : blueprintId_(blueprintId) {}
    virtual ~SNAudioUnitExtNode() = default;
    SNAudioUnitExtNode(const SNAudioUnitExtNode&) = delete;
    SNAudioUnitExtNode& operator=(const SNAudioUnitExtNode&) = delete;

    uint32_t blueprintId() const { return blueprintId_; }
    /** Sends a note to the unit; velocity 0..1, channel 0..15. */
    virtual void setKey(uint8_t /*key*/, bool /*down*/, float /*velocity*/, uint8_t /*channel*/) {}
    /** 14-bit bend, 8192 = centre. */
    virtual void setPitchbend(uint16_t /*value*/, uint8_t /*channel*/) {}
    virtual void setAftertouch(uint8_t /*value*/, uint8_t /*channel*/) {}
    virtual void setPolyAftertouch(uint8_t /*value*/, uint8_t /*key*/, uint8_t /*channel*/) {}
    virtual void setProgramChange(uint8_t /*program*/, uint8_t /*channel*/) {}
    virtual void setCC(uint8_t /*controller*/, uint8_t /*value*/, uint8_t /*channel*/) {}
    /** Note-offs for every held key. */
    virtual void releaseAllKeys() {}
    /** Seconds from the unit's last render call to the sample time. */
    virtual double getSecondsBetweenLastRenderCallAndSampleTime(uint64_t /*sampleTime*/) const { return 0.0; }

    /** Called (on the unit's thread) when a parameter changes inside the unit: automation
        type, value, offset of the change from now in seconds. */
    using ParamChangedBlock = std::function<void(uint32_t type, float value, double offsetSeconds)>;
    const ParamChangedBlock& paramChangedBlock() const { return paramChangedBlock_; }
    void setParamChangedBlock(ParamChangedBlock block) { paramChangedBlock_ = std::move(block); }

    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    const std::string& presetName() const { return presetName_; }
    void setPresetName(std::string name) { presetName_ = std::move(name); }
    bool isFactoryPreset() const { return isFactoryPreset_; }
    void setIsFactoryPreset(bool v) { isFactoryPreset_ = v; }
    bool isPresetModified() const { return isPresetModified_; }
    void setIsPresetModified(bool v) { isPresetModified_ = v; }

    /** The unit's state; empty when there is none. Minimal form: the bytes last loaded,
        with or without the fall-back. */
    virtual std::vector<uint8_t> saveState(bool /*fallbackToOldState*/) const { return state_; }
    /** Keeps a copy of the bytes as the unit's state. */
    virtual void loadState(const uint8_t* bytes, size_t size) { state_.assign(bytes, bytes + size); }

private:
    uint32_t blueprintId_ = 0;
    std::optional<std::string> name_;
    std::string presetName_;
    bool isFactoryPreset_ = false;
    bool isPresetModified_ = false;
    std::vector<uint8_t> state_;
    ParamChangedBlock paramChangedBlock_;
};

} // namespace tonaro
