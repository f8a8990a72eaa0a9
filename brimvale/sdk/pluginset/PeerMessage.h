#pragma once
// One message to a component's connected peer.

#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/kmx/ComponentBase.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Makes a message through the component's host context, lets `fill` set its attributes and
    sends it to the peer. Answers the peer's answer, or `unmade` when no message can be made. */
template <class Fill> tresult sendPeerMessage(ComponentBase& component, const char* id, Fill fill, tresult unmade) {
    IMessage* message = component.createMessage();
    if (message == nullptr) return unmade;
    message->setMessageId(id);
    fill(*message->attributes());
    const tresult result = component.sendToPeer(message);
    message->release();
    return result;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
