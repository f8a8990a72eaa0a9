#pragma once

#include <cstdint>

namespace tonaro {

/** A node of another app reached through inter-app audio. Minimal form: the id an
    instrument takes over and the MIDI messages the routing sends; the connection comes with the
    inter-app host. */
class SNInterAppNode {
public:
    SNInterAppNode() = default;
    explicit SNInterAppNode(uint32_t nodeId) : nodeId_(nodeId) {}
    virtual ~SNInterAppNode() = default;
    SNInterAppNode(const SNInterAppNode&) = delete;
    SNInterAppNode& operator=(const SNInterAppNode&) = delete;

    uint32_t nodeId() const { return nodeId_; }
    /** Sends a note to the other app; velocity 0..1, channel 0..15. */
    virtual void setKey(uint8_t /*key*/, bool /*down*/, float /*velocity*/, uint8_t /*channel*/) {}
    /** 14-bit bend, 8192 = centre. */
    virtual void setPitchbend(uint16_t /*value*/, uint8_t /*channel*/) {}
    virtual void setAftertouch(uint8_t /*value*/, uint8_t /*channel*/) {}
    virtual void setPolyAftertouch(uint8_t /*value*/, uint8_t /*key*/, uint8_t /*channel*/) {}
    virtual void setProgramChange(uint8_t /*program*/, uint8_t /*channel*/) {}
    virtual void setCC(uint8_t /*controller*/, uint8_t /*value*/, uint8_t /*channel*/) {}
    /** Note-offs for every held key. */
    virtual void releaseAllKeys() {}

private:
    uint32_t nodeId_ = 0;
};

} // namespace tonaro
