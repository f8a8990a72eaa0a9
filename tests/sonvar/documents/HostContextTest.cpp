/*
 * Exercises the shared host object: it reports an empty name, creates message objects on request,
 * answers a refused class id with a false result, and can be reached through both of its
 * interfaces.
 */
#include <gtest/gtest.h>

#include "sonvar/documents/HostContext.h"

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
// The side has to be settled before the next header is read; the guard leaves a value set by the
// build alone.
#define BRIMVALE_SIDE_SYNTH 1
#endif
#include "brimvale/sdk/host/IMessage.h"

namespace {

using Sonvar::HostContext;

TEST(HostContextTest, OneInstanceWithAnEmptyName) {
    EXPECT_EQ(HostContext::instance(), HostContext::instance());
    char16_t name[128];
    // A non-zero first character shows that hostName writes the terminator itself.
    name[0] = u'x';
    EXPECT_EQ(HostContext::instance()->hostName(name), Brimvale::kResultOk);
    EXPECT_EQ(name[0], 0);
}

TEST(HostContextTest, CreatesMessagesOnly) {
    Brimvale::Kmx::IHostApplication* host = HostContext::instance();
    void* made = nullptr;
    ASSERT_EQ(host->createInstance(&Brimvale::Kmx::IMessage::iid, &Brimvale::Kmx::IMessage::iid, &made),
              Brimvale::kResultOk);
    auto* message = static_cast<Brimvale::Kmx::IMessage*>(made);
    message->setMessageId("ParameterChanged");
    EXPECT_STREQ(message->messageId(), "ParameterChanged");
    message->release();

    // A non-null marker shows that a refused createInstance leaves the out pointer as it was,
    // while createClassInstance below sets it to null.
    void* untouched = &made;
    const Brimvale::FUID other{1, 2, 3, 4};
    EXPECT_EQ(host->createInstance(&other, &Brimvale::Kmx::IMessage::iid, &untouched), Brimvale::kResultFalse);
    EXPECT_EQ(untouched, &made);
    EXPECT_EQ(host->createInstance(nullptr, &Brimvale::Kmx::IMessage::iid, &untouched), Brimvale::kResultFalse);

    void* created = &made;
    EXPECT_EQ(HostContext::instance()->createClassInstance(other, &created), Brimvale::kResultFalse);
    EXPECT_EQ(created, nullptr);
}

TEST(HostContextTest, AnswersBothInterfaces) {
    for (const Brimvale::FUID* iid : {&Brimvale::Kmx::IHostClasses::iid, &Brimvale::Kmx::IHostApplication::iid}) {
        void* found = nullptr;
        ASSERT_EQ(HostContext::instance()->unknown()->findInterface(*iid, &found), Brimvale::kResultOk);
        // A successful findInterface hands out a reference, which is given back here.
        static_cast<Brimvale::FUnknown*>(found)->release();
    }
}

} // namespace
