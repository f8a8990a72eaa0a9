/*
 * Tests the base object's reference counting, type names, interface queries and change
 * notification, followed by the atomic helpers. Small probe classes make the hidden effects
 * visible: one counts its destruction and the update messages it gets, another stands in for the
 * process-wide update handler and logs each call. The update tests share that global handler, so
 * they first set aside whatever is installed.
 */
#include "brimvale/base/FObject.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "brimvale/base/Atomic.h"
#include "brimvale/base/IUpdateHandler.h"
#include "brimvale/base/StringObject.h"
#include "tests/brimvale/base/UpdateHandlerSetAside.h"

using namespace Brimvale;

namespace {

/** Counts its destruction; its destructor retains and releases itself, as destructors may. */
class Probe : public FObject {
    BRIMVALE_CLASS(Probe, FObject)
public:
    explicit Probe(int* destroyed, int32_t* countSeenByDestructor = nullptr)
        : destroyed_(destroyed), seen_(countSeenByDestructor) {}
    ~Probe() override {
        // If the count were 0 during destruction, this pair would take it to 1 and back to 0 and
        // delete the object a second time. The test expects it to start from -1000, giving -999
        // after the retain.
        const auto count = int32_t(retain());
        release();
        if (seen_ != nullptr) *seen_ = count;
        ++*destroyed_;
    }
    // Keeps messages in order of arrival, so a test can compare the whole sequence.
    void updateDone(int32_t message) override { doneMessages.push_back(message); }

    std::vector<int32_t> doneMessages;

private:
    int* destroyed_;
    int32_t* seen_;
};

// Together with Leaf this forms the chain Leaf, Middle, FObject that the type tests walk.
class Middle : public FObject {
    BRIMVALE_CLASS(Middle, FObject)
};

class Leaf : public Middle {
    BRIMVALE_CLASS(Leaf, Middle)
};

/** An update handler that records what FObject forwards to it. */
class RecordingHandler : public IUpdateHandler {
public:
    struct Call {
        const char* operation;
        FUnknown* object;
        IDependent* dependent;
        int32_t message;
    };

    tresult findInterface(const FUID&, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is a constant because the tests keep the handler on the stack, where no release
    // may delete it.
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    tresult addDependent(FUnknown* o, IDependent* d) override { return record("add", o, d, 0); }
    tresult removeDependent(FUnknown* o, IDependent* d) override { return record("remove", o, d, 0); }
    tresult triggerUpdates(FUnknown* o, int32_t m) override { return record("trigger", o, nullptr, m); }
    tresult deferUpdates(FUnknown* o, int32_t m) override { return record("defer", o, nullptr, m); }

    std::vector<Call> calls;

private:
    tresult record(const char* op, FUnknown* o, IDependent* d, int32_t m) {
        calls.push_back({op, o, d, m});
        return kResultOk;
    }
};

} // namespace

TEST(FObject, CountStartsAtOneAndTheLastReleaseDeletes) {
    int destroyed = 0;
    int32_t seen = 0;
    auto* probe = new Probe(&destroyed, &seen);
    EXPECT_EQ(probe->retain(), 2u);
    EXPECT_EQ(probe->release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->release(), 0u);
    EXPECT_EQ(destroyed, 1); // the destructor's own retain and release did not delete it again
    EXPECT_EQ(seen, -999);   // the count reads -1000 while the destructor runs
}

TEST(FObject, ReferenceCountingIsAtomicAcrossThreads) {
    int destroyed = 0;
    auto* probe = new Probe(&destroyed);
    std::vector<std::thread> threads;
    // Four threads make 80,000 balanced pairs. A lost increment could delete the probe early, and
    // a lost decrement would keep the last release from reaching 0.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([probe] {
            for (int i = 0; i < 20000; ++i) {
                probe->retain();
                probe->release();
            }
        });
    }
    // All threads must have ended before the counts are checked and the last reference is dropped.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(FObject, TypeTestsFollowTheNameChain) {
    Leaf leaf;
    Middle middle;
    FObject plain;
    struct Case {
        const FObject* object;
        const char* name;
        bool askBase;
        bool expected;
    };
    // Without askBase only the object's own class name matches; with it the names of its bases
    // count too, but never those of derived classes. A null name matches nothing.
    const Case cases[] = {
        {&leaf, "Leaf", false, true},    {&leaf, "Middle", false, false},  {&leaf, "Middle", true, true},
        {&leaf, "FObject", true, true},  {&leaf, "FObject", false, false}, {&leaf, "Other", true, false},
        {&leaf, nullptr, true, false},   {&middle, "Leaf", true, false},   {&plain, "FObject", false, true},
        {&plain, nullptr, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->isTypeOf(c.name, c.askBase), c.expected)
            << c.object->className() << " " << (c.name ? c.name : "null") << " " << c.askBase;
    }
    EXPECT_STREQ(leaf.className(), "Leaf");
    EXPECT_TRUE(leaf.isA("Leaf"));
    EXPECT_FALSE(leaf.isA("FObject"));
    EXPECT_TRUE(plain.isA("FObject"));
}

TEST(FObject, AnswersItsInterfacesWithAnAddedReference) {
    int destroyed = 0;
    auto* probe = new Probe(&destroyed);
    const FUID unknownId(1, 2, 3, 4);
    struct Case {
        const FUID* iid;
        tresult result;
        void* answer;
    };
    const Case cases[] = {
        {&FUnknown::iid, kResultOk, static_cast<FUnknown*>(probe)},
        {&IDependent::iid, kResultOk, static_cast<IDependent*>(probe)},
        {&FObject::interfaceId(), kResultOk, static_cast<FObject*>(probe)},
        {&unknownId, kNoInterface, nullptr},
    };
    uint32_t expectedCount = 1;
    for (const Case& c : cases) {
        // A non-null start value shows that a failed query really writes null.
        void* obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(probe->findInterface(*c.iid, &obj), c.result);
        EXPECT_EQ(obj, c.answer);
        // Three of the four queries succeed, which takes the count from 1 to 4.
        if (c.result == kResultOk) ++expectedCount;
    }
    EXPECT_EQ(probe->findInterface(FUnknown::iid, nullptr), kInvalidArgument);
    EXPECT_EQ(probe->retain(), expectedCount + 1);
    // The retain above made it 5, and i running from 0 to 4 gives exactly five releases, the last
    // of which deletes the probe.
    for (uint32_t i = 0; i <= expectedCount; ++i)
        probe->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(FObject, ProcessIdIsRandomAndReachesTheImplementation) {
    EXPECT_TRUE(FObject::interfaceId().isValid());
    EXPECT_NE(FObject::interfaceId(), FUnknown::iid);

    StringObject text;
    IString* face = &text;
    // Starting from the IString face, the cast has to arrive at the FObject part of the same
    // object.
    FObject* object = FObject::castTo(face);
    ASSERT_EQ(object, static_cast<FObject*>(&text));
    EXPECT_TRUE(object->isTypeOf("StringObject", true));
    // The object is on the stack, so the count must return to 1 and never reach 0.
    EXPECT_EQ(text.release(), 1u); // the cast added one reference
    EXPECT_EQ(FObject::castTo(nullptr), nullptr);
}

TEST(FObject, IsEqualInstanceOnlyForItself) {
    FObject a, b;
    EXPECT_TRUE(a.isEqualInstance(&a));
    EXPECT_FALSE(a.isEqualInstance(&b));
    EXPECT_FALSE(a.isEqualInstance(nullptr));
}

TEST(FObject, WithoutUpdateHandlerChangesOnlyCallUpdateDone) {
    brimvaletest::UpdateHandlerSetAside none;
    int destroyed = 0;
    Probe probe(&destroyed);
    ASSERT_EQ(globalUpdateHandler(), nullptr);
    probe.addDependent(&probe);
    probe.changed(1);
    probe.deferUpdate(4);
    probe.removeDependent(&probe);
    // Both the immediate and the deferred change arrived at once, in call order; adding and
    // removing a dependent did nothing.
    EXPECT_EQ(probe.doneMessages, (std::vector<int32_t>{1, 4}));
}

TEST(FObject, ForwardsToTheInstalledUpdateHandler) {
    brimvaletest::UpdateHandlerSetAside none;
    int destroyed = 0;
    Probe probe(&destroyed);
    Probe other(&destroyed);
    RecordingHandler handler, later;
    ASSERT_TRUE(installGlobalUpdateHandler(&handler));
    EXPECT_FALSE(installGlobalUpdateHandler(&later)); // the first one stays
    probe.addDependent(&other);
    probe.changed(5005);
    probe.deferUpdate(2);
    probe.removeDependent(&other);
    // The handler receives the object as FUnknown, so the comparison uses the same base pointer.
    FUnknown* self = static_cast<FUnknown*>(&probe);
    ASSERT_EQ(handler.calls.size(), 4u);
    EXPECT_STREQ(handler.calls[0].operation, "add");
    EXPECT_EQ(handler.calls[0].dependent, &other);
    EXPECT_STREQ(handler.calls[1].operation, "trigger");
    EXPECT_EQ(handler.calls[1].message, 5005);
    EXPECT_STREQ(handler.calls[2].operation, "defer");
    EXPECT_STREQ(handler.calls[3].operation, "remove");
    for (const auto& call : handler.calls)
        EXPECT_EQ(call.object, self);
    EXPECT_TRUE(probe.doneMessages.empty()); // the handler tells updateDone, not FObject

    clearGlobalUpdateHandler(&later); // not the installed one: no effect
    EXPECT_EQ(globalUpdateHandler(), &handler);
    // The handler lives on this stack frame, so it has to be uninstalled before the test returns
    // or the global pointer would dangle.
    clearGlobalUpdateHandler(&handler);
    EXPECT_EQ(globalUpdateHandler(), nullptr);
}

TEST(Atomic, CounterFunctionsAnswerPreviousOrNewValues) {
    int32_t v = 10;
    // The fetch functions answer the value before the change: 10, then 11, then 10 while v becomes
    // 15. atomicAdd answers the value after it: 15 - 20 = -5.
    EXPECT_EQ(atomicFetchIncrement(&v), 10);
    EXPECT_EQ(atomicFetchDecrement(&v), 11);
    EXPECT_EQ(atomicFetchAdd(&v, 5), 10);
    EXPECT_EQ(atomicAdd(&v, -20), -5);
    // v is -5, not the expected 0, so nothing is stored; the swap below names the right value and
    // succeeds.
    EXPECT_FALSE(atomicCompareAndSwap32(&v, 0, 7));
    EXPECT_EQ(v, -5);
    EXPECT_TRUE(atomicCompareAndSwap32(&v, -5, 7));
    EXPECT_EQ(v, 7);
    int a = 0, b = 0;
    void* p = &a;
    // p holds &a, so expecting &b fails and leaves it unchanged for the next call.
    EXPECT_FALSE(atomicCompareAndSwapPointer(&p, &b, &b));
    EXPECT_TRUE(atomicCompareAndSwapPointer(&p, &a, &b));
    EXPECT_EQ(p, &b);
}
