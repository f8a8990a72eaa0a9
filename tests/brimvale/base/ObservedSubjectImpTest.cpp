/*
 * Tests the observer list of a subject, above all what happens when observers change it while they
 * are being notified. Removals empty an entry and additions wait, and the outermost notify call
 * settles both when it ends. A final test follows chains of ChildChangedEvent objects down to
 * their origin.
 */
#include "brimvale/base/ObservedSubjectImp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "brimvale/base/ChildChangedEvent.h"
#include "brimvale/base/Observer.h"

using namespace Brimvale;

namespace {

class Event final : public SubjectEvent {
public:
    Event() : SubjectEvent(4) {}
    int32_t getType() const override { return 4; }
};

/** Counts its calls and runs an action on each. */
class Watcher final : public Observer {
public:
    int32_t notify(void* /*subject*/, const SubjectEvent* /*event*/) override {
        ++calls;
        if (onNotify) onNotify();
        // The subject treats a non-zero answer as a failure.
        return answer;
    }

    int calls = 0;
    int32_t answer = 0;
    // Runs in the middle of the subject's walk, so it can add, remove or notify again from there.
    std::function<void()> onNotify;
};

} // namespace

TEST(ObservedSubjectImp, RegistrationsAreCounted) {
    ObservedSubjectImp subject;
    Watcher watcher;
    subject.addObserver(&watcher);
    // A second registration of the same observer needs a second removal; the removal after that
    // answers -1.
    subject.addObserver(&watcher);
    EXPECT_EQ(subject.removeObserver(&watcher), 0);
    EXPECT_TRUE(subject.hasObserver(&watcher));
    EXPECT_EQ(subject.removeObserver(&watcher), 0);
    EXPECT_FALSE(subject.hasObserver(&watcher));
    EXPECT_EQ(subject.removeObserver(&watcher), -1);

    Watcher failing;
    failing.answer = 3;
    Watcher other;
    subject.addObserver(&failing);
    subject.addObserver(&other);
    Event event;
    // The observer's own code, 3, is not passed on: one failure turns the whole result into -1.
    EXPECT_EQ(subject.notify(nullptr, &event), -1);
    EXPECT_EQ(other.calls, 1); // the walk goes on after a failure
    EXPECT_EQ(subject.getNotificationCount(), 1);
}

TEST(ObservedSubjectImp, ChangesDuringANotificationAreSettledByTheOutermostCall) {
    ObservedSubjectImp subject;
    Watcher leaving;
    Watcher joining;
    Watcher nesting;
    Watcher staying;
    Event event;
    leaving.onNotify = [&] { subject.removeObserver(&leaving); };
    bool nested = false;
    nesting.onNotify = [&] {
        // The nested notify reaches this observer again, and without this guard it would recurse
        // endlessly.
        if (nested) return;
        nested = true;
        subject.addObserver(&joining);
        EXPECT_TRUE(subject.hasObserver(&joining));
        subject.notify(nullptr, &event); // nested: compaction waits
        // The removed observer's entry stays, emptied, until the outermost call ends.
        const std::vector<Observer*> during = subject.observers();
        // The three are the emptied entry, nesting and staying. The joining observer is known to
        // hasObserver but not yet listed.
        EXPECT_EQ(during.size(), 3u);
        EXPECT_EQ(std::count(during.begin(), during.end(), nullptr), 1);
    };
    for (Watcher* watcher : {&leaving, &nesting, &staying})
        subject.addObserver(watcher);

    subject.notify(nullptr, &event);
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(joining.calls, 0); // added during the walk: not called in it
    // Called once by the nested walk and once by the outer one.
    EXPECT_EQ(staying.calls, 2);
    std::vector<Observer*> present = subject.observers();
    ASSERT_EQ(present.size(), 3u);
    for (Observer* watcher : {static_cast<Observer*>(&nesting), static_cast<Observer*>(&staying),
                              static_cast<Observer*>(&joining)})
        EXPECT_NE(std::find(present.begin(), present.end(), watcher), present.end());

    subject.notify(nullptr, &event);
    EXPECT_EQ(joining.calls, 1);
    EXPECT_EQ(leaving.calls, 1);
}

TEST(ChildChangedEvent, AChainNamesItsBottomEventAsOrigin) {
    Event change;
    int child = 0;
    ChildChangedEvent bottom(&child, &change);
    ChildChangedEvent middle(&child, &bottom);
    ChildChangedEvent top(&child, &middle);
    EXPECT_EQ(bottom.origin(), &bottom);
    EXPECT_EQ(middle.origin(), &bottom);
    EXPECT_EQ(top.origin(), &bottom);
    // The origin is the lowest ChildChangedEvent, not the plain event wrapped inside it.
    EXPECT_EQ(top.origin()->inner(), &change);
    EXPECT_EQ(top.code(), 1);
}
