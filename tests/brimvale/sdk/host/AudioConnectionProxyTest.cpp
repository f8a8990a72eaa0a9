/*
 * Checks the proxy that stands between two connection points and forwards messages to its peer.
 * connect() stores the peer and announces the proxy to the source, notify() delivers or queues,
 * and onIdle() empties the queue. Reference counts are compared throughout, because the proxy
 * holds its peer and any waiting message.
 */
#include "brimvale/sdk/host/AudioConnectionProxy.h"

#include <gtest/gtest.h>
#include <thread>

#include "brimvale/sdk/host/AudioMessage.h"
#include "tests/brimvale/sdk/SdkTestDoubles.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;
using sdktest::PeerDouble;

namespace {

/** A component and a controller side joined by one proxy standing for the component. */
struct Wiring {
    Wiring() : proxy(new AudioConnectionProxy(&component)) {}
    // Runs before the members are destroyed, so the proxy lets go while both endpoints still
    // exist.
    ~Wiring() { proxy->release(); }

    PeerDouble component;
    PeerDouble controller;
    AudioConnectionProxy* proxy;
};

uint32_t referencesOf(IMessage* message) {
    message->retain();
    return message->release();
}

TEST(AudioConnectionProxy, ConnectAndDisconnectAnswerTheirCodes) {
    Wiring w;
    PeerDouble other;
    EXPECT_EQ(w.proxy->connect(nullptr), kInvalidArgument);
    EXPECT_EQ(w.proxy->connect(&w.controller), kResultOk);
    EXPECT_EQ(w.component.connected.front(), static_cast<IConnectionPoint*>(w.proxy));
    // One reference is the controller's own and one belongs to the proxy; disconnecting brings the
    // count back to 1.
    EXPECT_EQ(w.controller.references(), 2u);
    // A second peer is refused while one is set, and disconnecting a stranger changes nothing
    // either.
    EXPECT_EQ(w.proxy->connect(&other), kResultFalse);
    EXPECT_EQ(w.proxy->peer(), &w.controller);
    EXPECT_EQ(w.proxy->disconnect(&other), kInvalidArgument);
    EXPECT_EQ(w.proxy->disconnect(&w.controller), kResultOk);
    EXPECT_EQ(w.component.disconnected.front(), static_cast<IConnectionPoint*>(w.proxy));
    EXPECT_EQ(w.controller.references(), 1u);
    EXPECT_EQ(w.proxy->peer(), nullptr);
}

TEST(AudioConnectionProxy, ASourceThatRefusesLeavesThePeerUnset) {
    Wiring w;
    w.component.connectResult = kResultFalse;
    EXPECT_EQ(w.proxy->connect(&w.controller), kResultFalse);
    EXPECT_EQ(w.proxy->peer(), nullptr);
    // A refused connection must leave no reference behind on the peer.
    EXPECT_EQ(w.controller.references(), 1u);
}

TEST(AudioConnectionProxy, DeliversAtOnceOnTheCallingThreadWhenItMay) {
    Wiring w;
    auto* message = new AudioMessage();
    message->setMessageId("nChannels");
    EXPECT_EQ(w.proxy->notify(message), kResultFalse); // no peer yet
    EXPECT_EQ(w.proxy->notify(nullptr), kResultFalse);
    w.proxy->connect(&w.controller);
    // The main thread delivers at once on both sides.
    EXPECT_EQ(w.proxy->notify(message), kResultOk);
    EXPECT_EQ(w.controller.received, std::vector<std::string>{"nChannels"});
    message->release();
    w.proxy->disconnect(&w.controller);
}

TEST(AudioConnectionProxy, OffTheMainThreadTheAppSideQueuesUntilIdle) {
    Wiring w;
    w.proxy->connect(&w.controller);
    auto* message = new AudioMessage();
    message->setMessageId("vuMetersProcessing");
    constexpr int kSent = 600;
    std::thread sender([&] {
        for (int i = 0; i < kSent; ++i)
            w.proxy->notify(message);
    });
    // The received list and the reference count are read only after the sender has ended, so the
    // test needs no lock.
    sender.join();
    if constexpr (kAppSide) {
        EXPECT_TRUE(w.controller.received.empty());
        // The other 89 of the 600 sends were dropped and must not have kept a reference.
        EXPECT_EQ(referencesOf(message), 1u + 511u); // each waiting message holds one reference
        w.proxy->onIdle();
        EXPECT_EQ(w.controller.received.size(), 511u); // the ring's limit; the rest were dropped
    } else {
        EXPECT_EQ(w.controller.received.size(), size_t(kSent));
    }
    EXPECT_EQ(referencesOf(message), 1u); // delivered messages are released
    w.proxy->onIdle();
    message->release();
    w.proxy->disconnect(&w.controller);
}

} // namespace
