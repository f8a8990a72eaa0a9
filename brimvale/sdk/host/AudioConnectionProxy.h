#pragma once

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/AudioLockFreeRingBuffer.h"
#include "brimvale/sdk/host/IConnectionPoint.h"
#include "brimvale/sdk/host/IIdleHandler.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Stands for one side's connection point (the source) towards the other side (the peer).
    Synth side: messages reach the peer at once. App side: a message sent on the main thread
    reaches the peer at once; one sent on another thread waits in a ring (at most 511) with one
    reference until the idle call delivers and releases it. */
class AudioConnectionProxy final : public FObject, public IConnectionPoint, public IIdleHandler {
    BRIMVALE_CLASS(AudioConnectionProxy, FObject)
public:
    static constexpr uint64_t kRingCapacity = 512;

    /** `source` is not reference counted and must outlive the proxy. */
    explicit AudioConnectionProxy(IConnectionPoint* source);
    ~AudioConnectionProxy() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    /** 2 for null, 1 with a peer set; else connects the source to the proxy and keeps `other`
        (one reference); a refusal of the source clears the peer and is answered. */
    tresult connect(IConnectionPoint* other) override;
    /** 2 unless `other` is the peer; disconnects the source from the proxy and drops the peer. */
    tresult disconnect(IConnectionPoint* other) override;
    /** 1 for null or without a peer. Off the main thread on the app side: queued (or dropped
        when the ring is full), answering 1. */
    tresult notify(IMessage* message) override;
    /** Delivers and releases the queued messages. */
    void onIdle() override;

    IConnectionPoint* peer() const { return peer_; }

private:
    AudioLockFreeRingBuffer<IMessage*, kRingCapacity> ring_;
    IConnectionPoint* source_;
    IConnectionPoint* peer_ = nullptr; // one reference
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
