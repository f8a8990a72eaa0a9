#pragma once

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/IConnectionPoint.h"
#include "brimvale/sdk/kmx/IPluginBase.h"

namespace Brimvale::Kmx {
class IMessage;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Base of every processor and controller: the host context, one peer connection, messages to
    the peer and the text message. */
class ComponentBase : public FObject, public IPluginBase, public IConnectionPoint {
    BRIMVALE_CLASS(ComponentBase, FObject)
public:
    static constexpr const char* kTextMessage = "TextMessage";
    static constexpr const char* kTextAttribute = "Text";
    /** UTF-16 units of a text message's text, terminator included; longer texts are cut. */
    static constexpr uint32_t kTextMessageUnits = 256;

    ComponentBase() = default;
    ~ComponentBase() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    /** The hook for text messages (UTF-8); 0 here. */
    virtual tresult handleTextMessage(const char* text);
    /** 1 when a context is already kept; else keeps it (one reference). */
    tresult initialize(FUnknown* context) override;
    /** Drops the context, and disconnects from and drops the peer. */
    tresult terminate() override;
    /** 2 for null, 1 with a peer connected; else keeps `other` (one reference). */
    tresult connect(IConnectionPoint* other) override;
    /** 1 unless `other` is the connected peer. */
    tresult disconnect(IConnectionPoint* other) override;
    /** Hands a "TextMessage" (its "Text" cut to 255 units) to handleTextMessage; 2 for null, 1
        for other messages or without the text. */
    tresult notify(IMessage* message) override;

    /** A new message from the host context (one reference for the caller), or null. */
    IMessage* createMessage();
    /** The peer's answer to the message, or 1 without message or peer. */
    tresult sendToPeer(IMessage* message);

    FUnknown* hostContext() const { return hostContext_; }
    IConnectionPoint* peerConnection() const { return peerConnection_; }

protected:
    FUnknown* hostContext_ = nullptr;           // one reference
    IConnectionPoint* peerConnection_ = nullptr; // one reference
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
