#pragma once

#include <cstdint>

namespace tonaro {

/** A node of another app reached through inter-app audio. Minimal form: the id an
    instrument takes over and the key events a note sends; the connection comes with the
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
    /** Ends every note the node plays. */
    virtual void releaseAllKeys() {}

private:
    uint32_t nodeId_ = 0;
};

} // namespace tonaro
