/*
 * Checks the handler that links objects to their dependents and delivers change messages at once
 * or later. A trigger runs over a copy of the object's dependents and then calls updateDone on the
 * object; deferred changes wait in a queue until they are triggered. The cases cover what happens
 * when dependents add, remove, trigger or queue during a delivery, the limits on calls and heap
 * use, and which handler becomes the global one. Because that global handler is shared by the
 * whole process, the cases set an existing one aside first or run in a child process.
 */
#include "brimvale/base/UpdateHandler.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "tests/brimvale/base/UpdateHandlerSetAside.h"
#include "tests/support/AllocationCounter.h"

using namespace Brimvale;

namespace {

using Call = std::pair<FUnknown*, int32_t>;

/** A dependent that is no FObject: records its calls and may act on each. */
class Listener final : public IDependent {
public:
    tresult findInterface(const FUID&, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed because listeners live on the stack or in the fixture, so no release may
    // delete them.
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    // The call is recorded before the hook runs, so calls made from inside the hook appear after
    // the one that caused them.
    void update(FUnknown* changed, int32_t message) override {
        calls.push_back({changed, message});
        if (onUpdate) onUpdate(changed, message);
    }

    std::vector<Call> calls;
    std::function<void(FUnknown*, int32_t)> onUpdate;
};

/** Counts its calls and nothing else (allocates nothing). */
class Counter final : public IDependent {
public:
    // Answers no interface, yet is accepted as a dependent; the changed object is the one that has
    // to answer.
    tresult findInterface(const FUID&, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    // Recording into a vector would allocate, and the case about heap memory must see the
    // handler's allocations alone.
    void update(FUnknown*, int32_t) override { ++count; }

    int count = 0;
};

/** An object whose updateDone calls are recorded. */
class Subject final : public FObject {
    BRIMVALE_CLASS(Subject, FObject)
public:
    // Messages are kept in order, so a case can tell a change that was delivered from one that was
    // dropped.
    void updateDone(int32_t message) override { done.push_back(message); }
    // The FUnknown pointer that dependents receive for this object. The cast goes through FObject
    // so that it names that base explicitly, and recorded calls are compared with this address.
    FUnknown* identity() { return static_cast<FUnknown*>(static_cast<FObject*>(this)); }

    std::vector<int32_t> done;
};

/** Answers no interface at all. */
class Faceless final : public FUnknown {
public:
    // With no interface to answer, the object has no identity that the handler could file entries
    // under, so calls about it are refused.
    tresult findInterface(const FUID&, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
};

// Gives each case a fresh global handler, two subjects and two listeners. Members are destroyed in
// reverse order, so the subjects go while the handler still exists, and the handler that was set
// aside returns last.
class UpdateHandlerTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed. A subject that dies with entries left is reported in
    // debug builds, so the entries of both have to go first.
    void TearDown() override {
        handler.removeDependent(&a, nullptr);
        handler.removeDependent(&b, nullptr);
    }

    brimvaletest::UpdateHandlerSetAside none; // made before the handler
    UpdateHandler handler; // the first handler: installs itself as the global one
    Subject a;
    Subject b;
    Listener listener;
    Listener other;
};

} // namespace

TEST_F(UpdateHandlerTest, IsTheGlobalHandlerThatFObjectForwardsTo) {
    EXPECT_EQ(globalUpdateHandler(), static_cast<IUpdateHandler*>(&handler));
    a.addDependent(&listener);
    a.changed(IDependent::kValueChanged);
    a.deferUpdate(IDependent::kEditStateChanged);
    // changed() has been delivered at once as 1, while the deferred 4 is still waiting in the
    // queue.
    EXPECT_EQ(listener.calls, (std::vector<Call>{{a.identity(), 1}}));
    handler.triggerDeferredUpdates();
    EXPECT_EQ(listener.calls, (std::vector<Call>{{a.identity(), 1}, {a.identity(), 4}}));
    EXPECT_EQ(a.done, (std::vector<int32_t>{1, 4}));
    a.removeDependent(&listener);
    // Without dependents the trigger answers kResultFalse, and the listener's record stays at two
    // calls.
    EXPECT_EQ(handler.triggerUpdates(&a, 1), kResultFalse);
    EXPECT_EQ(listener.calls.size(), 2u);

    // A second handler does not take over while one is installed, so FObject keeps forwarding to
    // the first.
    UpdateHandler later;
    EXPECT_EQ(globalUpdateHandler(), static_cast<IUpdateHandler*>(&handler)); // not replaced
}

TEST_F(UpdateHandlerTest, AnswersItsTwoInterfaces) {
    void* obj = nullptr;
    ASSERT_EQ(handler.findInterface(IUpdateHandler::iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IUpdateHandler*>(&handler));
    ASSERT_EQ(handler.findInterface(IUpdateManager::iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IUpdateManager*>(&handler));
    // The count went from 1 to 3 with the two answers, so the releases report 2 and 1 and leave
    // the handler as it was.
    EXPECT_EQ(handler.release(), 2u); // both answers added a reference
    EXPECT_EQ(handler.release(), 1u);
    EXPECT_TRUE(handler.isTypeOf("FObject", true));
    EXPECT_STREQ(handler.className(), "UpdateHandler");
}

TEST_F(UpdateHandlerTest, RefusesMissingObjectsAndDependents) {
    Faceless faceless;
    EXPECT_EQ(handler.addDependent(nullptr, &listener), kResultFalse);
    EXPECT_EQ(handler.addDependent(&a, nullptr), kResultFalse);
    EXPECT_EQ(handler.addDependent(&faceless, &listener), kResultFalse);
    // One missing side stands for all objects or all dependents, as later cases show, but both
    // missing at once are refused.
    EXPECT_EQ(handler.removeDependent(nullptr, nullptr), kResultFalse);
    EXPECT_EQ(handler.removeDependent(&faceless, &listener), kResultFalse);
    EXPECT_EQ(handler.triggerUpdates(nullptr, 1), kResultFalse);
    EXPECT_EQ(handler.deferUpdates(&faceless, 1), kResultFalse);
    EXPECT_EQ(handler.cancelUpdates(nullptr), kResultFalse);
    EXPECT_EQ(handler.triggerDeferredUpdates(&faceless), kResultFalse);
}

TEST_F(UpdateHandlerTest, DuplicateDependentsAreCalledTwiceAndRemovedTogether) {
    handler.addDependent(&a, &listener);
    handler.addDependent(&a, &listener);
    EXPECT_EQ(handler.triggerUpdates(&a, 5005), kResultOk);
    EXPECT_EQ(listener.calls, (std::vector<Call>{{a.identity(), 5005}, {a.identity(), 5005}}));
    // A single call takes out both entries, although they were added one by one.
    handler.removeDependent(&a, &listener);
    EXPECT_EQ(handler.triggerUpdates(&a, 5005), kResultFalse);
    EXPECT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(a.done, (std::vector<int32_t>{5005, 5005})); // told even without dependents
}

TEST_F(UpdateHandlerTest, RemovesAllDependentsOfAnObjectOrOneDependentEverywhere) {
    handler.addDependent(&a, &listener);
    handler.addDependent(&a, &other);
    handler.addDependent(&b, &listener);
    handler.addDependent(&b, &other);
    // Queued now so that the removal of a's dependents below has a waiting change to drop.
    handler.deferUpdates(&a, 1);

    handler.removeDependent(nullptr, &listener); // from every object
    handler.triggerUpdates(&a, 7);
    handler.triggerUpdates(&b, 8);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(other.calls, (std::vector<Call>{{a.identity(), 7}, {b.identity(), 8}}));

    handler.removeDependent(&a, nullptr); // all of a's, and its queued change
    handler.triggerDeferredUpdates();
    handler.triggerUpdates(&a, 9);
    EXPECT_EQ(other.calls.size(), 2u);
    // The queued 1 is absent, so it was dropped with the entries. The 9 is there because
    // updateDone is called even when no dependent is left.
    EXPECT_EQ(a.done, (std::vector<int32_t>{7, 9}));
}

TEST_F(UpdateHandlerTest, ADependentRemovedDuringANotificationIsNotCalledByIt) {
    Listener third;
    // The running notification works on a copy taken before the first call, yet each entry is
    // checked again before it is called. That is why the removed one is skipped and the added one
    // has to wait.
    listener.onUpdate = [&](FUnknown*, int32_t) {
        handler.removeDependent(&a, &other);    // later in the copy: skipped
        handler.removeDependent(&a, &listener); // itself
        handler.addDependent(&a, &third);       // not in the running copy
    };
    handler.addDependent(&a, &listener);
    handler.addDependent(&a, &other);
    handler.triggerUpdates(&a, 1);
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_TRUE(other.calls.empty());
    EXPECT_TRUE(third.calls.empty());
    // Of the three just the added one is still registered, so it alone hears the second
    // notification.
    handler.triggerUpdates(&a, 2);
    EXPECT_EQ(third.calls, (std::vector<Call>{{a.identity(), 2}}));
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(UpdateHandlerTest, TheDestroyedMessageDoesNotReachUpdateDone) {
    handler.addDependent(&a, &listener);
    // Dependents hear about the destruction as message 2, but the object is not called back, since
    // it is about to go away.
    handler.triggerUpdates(&a, IDependent::kObjectDestroyed);
    EXPECT_EQ(listener.calls, (std::vector<Call>{{a.identity(), 2}}));
    EXPECT_TRUE(a.done.empty());
    handler.deferUpdates(&b, IDependent::kObjectDestroyed); // no dependents: not told either
    EXPECT_TRUE(b.done.empty());
}

TEST_F(UpdateHandlerTest, DeferredChangesCoalesceAndKeepTheirOrder) {
    handler.deferUpdates(&b, 3); // no dependents: updateDone at once, nothing queued
    EXPECT_EQ(b.done, (std::vector<int32_t>{3}));

    handler.addDependent(&a, &listener);
    // Three equal changes of one object become a single queued one; a different message is queued
    // behind it, so delivery gives 1 and then 4.
    for (int i = 0; i < 3; ++i)
        handler.deferUpdates(&a, 1);
    handler.deferUpdates(&a, 4);
    EXPECT_TRUE(listener.calls.empty());
    handler.triggerDeferredUpdates(&a);
    EXPECT_EQ(listener.calls, (std::vector<Call>{{a.identity(), 1}, {a.identity(), 4}}));
    EXPECT_EQ(a.done, (std::vector<int32_t>{1, 4}));

    // The 5 is cancelled and the 6 goes with the last dependent, so the record stays at the two
    // calls from above.
    handler.deferUpdates(&a, 5);
    handler.cancelUpdates(&a);
    handler.deferUpdates(&a, 6);
    handler.removeDependent(&a, &listener); // the last dependent: its queued changes go too
    handler.triggerDeferredUpdates();
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(UpdateHandlerTest, DeferredDeliveryDuringANotificationPutsThatObjectsChangesBack) {
    handler.addDependent(&a, &listener);
    handler.addDependent(&b, &other);
    handler.deferUpdates(&a, 1);
    handler.deferUpdates(&b, 2);
    bool nested = false;
    listener.onUpdate = [&](FUnknown*, int32_t message) {
        // The hook acts once and for message 9 alone; the 1 delivered at the end must not start
        // another nested delivery.
        if (message != 9 || nested) return;
        nested = true;
        handler.triggerDeferredUpdates(); // while a is being notified
    };
    // The nested delivery hands b its 2, but a is in the middle of a notification, so a's queued 1
    // goes back into the queue instead of interrupting it.
    handler.triggerUpdates(&a, 9);
    EXPECT_EQ(other.calls, (std::vector<Call>{{b.identity(), 2}}));
    EXPECT_EQ(listener.calls, (std::vector<Call>{{a.identity(), 9}})); // a's change waits
    handler.triggerDeferredUpdates();
    EXPECT_EQ(listener.calls, (std::vector<Call>{{a.identity(), 9}, {a.identity(), 1}}));
}

TEST_F(UpdateHandlerTest, ChangesQueuedByDependentsAreDeliveredInTheSameCall) {
    handler.addDependent(&a, &listener);
    handler.addDependent(&b, &other);
    // The change for b enters the queue while the queue is being delivered. The one trigger below
    // has to pick it up, with no second call needed.
    listener.onUpdate = [&](FUnknown*, int32_t) { handler.deferUpdates(&b, 8); };
    handler.deferUpdates(&a, 1);
    handler.triggerDeferredUpdates();
    EXPECT_EQ(other.calls, (std::vector<Call>{{b.identity(), 8}}));
}

TEST_F(UpdateHandlerTest, NestedNotificationsOfOneObjectEachEndTheirOwn) {
    handler.addDependent(&a, &listener);
    listener.onUpdate = [&](FUnknown*, int32_t message) {
        // Starts a second notification of the same object inside the first; the check for 1 keeps
        // the inner one from starting another.
        if (message == 1) handler.triggerUpdates(&a, 2);
    };
    handler.triggerUpdates(&a, 1);
    EXPECT_EQ(listener.calls, (std::vector<Call>{{a.identity(), 1}, {a.identity(), 2}}));
    handler.deferUpdates(&a, 3);
    // Had either of the two notifications failed to end its own mark, a would still count as being
    // notified and the 3 would go back into the queue.
    handler.triggerDeferredUpdates(&a); // no notification is left running: delivered now
    EXPECT_EQ(listener.calls.back(), (Call{a.identity(), 3}));
}

TEST_F(UpdateHandlerTest, CallsAtMostTheFirst10240DependentsOfANotification) {
    Counter counter;
    // The same counter is added 10241 times, which works because duplicates are kept, and gives
    // one entry more than a notification calls.
    for (int i = 0; i < UpdateHandler::kMaxDependentsCalled + 1; ++i)
        handler.addDependent(&a, &counter);
    handler.triggerUpdates(&a, 1);
    EXPECT_EQ(counter.count, 10240);
    // The counter is a local that is gone before TearDown runs, so its entries are removed here.
    handler.removeDependent(&a, &counter);
}

TEST_F(UpdateHandlerTest, NotifiesAThousandDependentsWithoutHeapMemory) {
    std::vector<Counter> counters(1000);
    // A plain FObject, because Subject records updateDone in a vector and that would allocate.
    FObject quiet;
    for (Counter& c : counters)
        handler.addDependent(&quiet, &c);
    // Counting starts after the counters and entries exist, so just the trigger is measured and
    // adding may allocate freely.
    tonaro::testing::ThreadAllocationCount allocations;
    EXPECT_EQ(handler.triggerUpdates(&quiet, 1), kResultOk);
    EXPECT_EQ(allocations.total(), 0u);
    for (const Counter& c : counters)
        EXPECT_EQ(c.count, 1);
    // TearDown looks after a and b alone; this object's entries have to go before it is destroyed.
    handler.removeDependent(&quiet, nullptr);
}

TEST(UpdateHandler, TheSingletonInstallsItselfWhenNoHandlerIsInstalled) {
    // In a fresh process: the singleton stays installed for the rest of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test program anew for the child, so no earlier case can have
    // installed a handler there. instance(false) merely looks, while instance(true) creates the
    // singleton. The findings go to stderr, where the pattern is matched, and _Exit ends the child
    // without running destructors.
    EXPECT_EXIT(
        {
            const bool noneBefore =
                globalUpdateHandler() == nullptr && UpdateHandler::instance(false) == nullptr;
            UpdateHandler* handler = UpdateHandler::instance(true);
            const bool same = handler != nullptr && UpdateHandler::instance(false) == handler;
            const bool installed = globalUpdateHandler() == static_cast<IUpdateHandler*>(handler);
            std::fprintf(stderr, "none=%d same=%d installed=%d\n", noneBefore, same, installed);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "none=1 same=1 installed=1");
}

#ifndef NDEBUG
TEST(UpdateHandlerDeathTest, AnFObjectThatDiesWithEntriesLeftIsReported) {
    // Here the object that changes dies first: release() gives up its last reference while the
    // listener's entry is still filed under it.
    EXPECT_DEATH(
        {
            UpdateHandler handler;
            Listener listener;
            auto* subject = new Subject;
            subject->addDependent(&listener);
            subject->release();
        },
        "destroyed while the update handler still holds it");
    // The same report must come from the other side, when an FObject that is registered as a
    // dependent dies before the object it watches.
    EXPECT_DEATH(
        {
            UpdateHandler handler;
            Subject subject;
            auto* watcher = new Subject; // an FObject dependent
            subject.addDependent(watcher);
            watcher->release();
        },
        "destroyed while the update handler still holds it");
}

TEST(UpdateHandler, AnFObjectWhoseEntriesWereRemovedDiesQuietly) {
    // This case does not use the fixture, so it sets the global handler aside itself, and the
    // local handler can install itself.
    brimvaletest::UpdateHandlerSetAside none;
    UpdateHandler handler;
    Subject subject;
    auto* watcher = new Subject;
    subject.addDependent(watcher);
    subject.addDependent(watcher);
    handler.removeDependent(nullptr, watcher); // leaves subject's emptied entry in place
    // Both sides must be free: the watcher in no entry, and the subject not counted as held for an
    // entry that has no dependents left.
    EXPECT_FALSE(handler.holdsEntriesOf(*watcher));
    EXPECT_FALSE(handler.holdsEntriesOf(subject));
    // The last reference goes here, and neither this nor the later end of subject may set off the
    // report.
    watcher->release();
}
#endif
