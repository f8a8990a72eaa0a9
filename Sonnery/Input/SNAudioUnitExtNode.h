#pragma once

#include <cstdint>

namespace tonaro {

/** A hosted Audio Unit. Minimal form: the id an instrument takes over and the key events a
    note sends; units, states and presets come with the Audio Unit host. */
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

private:
    uint32_t blueprintId_ = 0;
};

} // namespace tonaro
