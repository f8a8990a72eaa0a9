/*
 * Shows a messenger that exists once per process and refuses what is posted to it. It still
 * consumes the reference handed over with a message, whereas an object that is no message stays
 * entirely with the caller.
 */
#include "brimvale/base/FMessenger.h"

#include <gtest/gtest.h>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmRational.h"
#include "brimvale/base/FMessage.h"

using namespace Brimvale;

TEST(FMessenger, TheRegistryAnswersTheOneMessenger) {
    FUnknown* answered = ClassFactory::instance()->createInstance(IMessenger::iid);
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(answered, static_cast<IMessenger*>(FMessenger::instance()));
    EXPECT_EQ(answered->release(), 1u); // its counting does nothing
}

TEST(FMessenger, APostIsRefusedAndTheHandedReferenceReleased) {
    IMessenger* messenger = FMessenger::instance();
    ASSERT_NE(messenger, nullptr);
    int receiver = 0;
    auto* message = new FMessage("Note");
    message->retain(); // ours, besides the one handed over
    messenger->postMessage(&receiver, static_cast<IMessage2*>(message));
    EXPECT_FALSE(messenger->hasPostedMessages(&receiver));
    EXPECT_FALSE(messenger->hasPostedMessages(nullptr));
    // The count was 2, one ours and one handed over; reaching 0 here proves the messenger released
    // its one.
    EXPECT_EQ(message->release(), 0u); // the messenger kept nothing

    // Not a message: left to the caller.
    auto* other = new CmRational(1, 2);
    messenger->postMessage(&receiver, static_cast<CmObject*>(other));
    EXPECT_EQ(other->release(), 0u);
    messenger->postMessage(&receiver, nullptr);

    // Removing when nothing is posted, with or without a receiver, has to be harmless.
    messenger->removePostedMessages(&receiver, nullptr);
    messenger->removePostedMessages(nullptr, nullptr);
    EXPECT_FALSE(messenger->hasPostedMessages(nullptr));
}
