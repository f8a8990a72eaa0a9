/*
 * Drives the undo executers and their stack directly, mostly without a document tree around them.
 * Probe executers count how many are alive, which shows whether a refused, cancelled or failed
 * step is freed and whether a committed one is kept. The parameter tests write through a proxy
 * whose owner either supplies the stack, so the write is recorded, or supplies none, so it is
 * applied directly. The remaining tests cover the buffer stream, the container and value executers
 * built from callbacks, and the name and attribute edits of a plain document.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "brimvale/sdk/host/MemStream.h"
#include "sonvar/assignments/ContainerExecutors.h"
#include "sonvar/assignments/FFBufferStream.h"
#include "sonvar/assignments/ParameterExecuters.h"
#include "sonvar/assignments/ValueExecutors.h"
#include "sonvar/documents/ObjectDoc.h"
#include "sonvar/documents/ParameterProxyImp.h"
#include "sonvar/documents/UndoContext.h"
#include "tests/sonvar/documents/DocumentTesting.h"
#include "tests/sonvar/documents/TestActionHistory.h"

namespace {

using Sonvar::ParameterProxyImp;
using Sonvar::SelectiveExecuterStack;

std::string text8(const Brimvale::String& text) {
    Brimvale::String copy(text);
    return copy.text8() != nullptr ? copy.text8() : "";
}

/** Counts into `alive` while it exists; its undo step may throw. */
class ProbeExecutor final : public Sonvar::SelectiveExecutor {
public:
    // The counter is held by reference and changed again in the destructor, so it must outlive the
    // probe.
    explicit ProbeExecutor(int32_t& alive, bool throwsOnUndo = false) : alive_(alive), throws_(throwsOnUndo) { ++alive_; }
    ~ProbeExecutor() override { --alive_; }
    bool doStep() override { return true; }
    bool undoStep() override {
        if (throws_) throw std::runtime_error("undo failed");
        return true;
    }
    bool redoStep() override { return true; }

private:
    int32_t& alive_;
    bool throws_;
};

// The history is declared before the stack because the stack receives its address on construction.
// The destructor body releases the stack while the history still exists.
struct StackFixture : ::testing::Test {
    ~StackFixture() override { stack->release(); }
    SonvarTesting::TestActionHistory history;
    SelectiveExecuterStack* stack = new SelectiveExecuterStack(&history);
    int32_t alive = 0;
};

TEST_F(StackFixture, ARefusedExecuteFreesTheExecuterAndRecordsNothing) {
    stack->setLocked(true);
    // The test passes its only pointer to execute and never releases it. A count of 0 shows that
    // the stack frees the executer even when it refuses it.
    EXPECT_FALSE(stack->execute(new ProbeExecutor(alive)));
    EXPECT_EQ(alive, 0);
    stack->setLocked(false);
    // While a group rolls back, recording is suspended: edits made by the roll-back are refused.
    struct Reentrant final : Sonvar::SelectiveExecutor {
        Reentrant(SelectiveExecuterStack& stack, int32_t& alive) : stack(stack), alive(alive) {}
        bool doStep() override { return true; }
        // Tries to record a new edit from inside the roll-back and notes whether the stack turned
        // it down.
        bool undoStep() override {
            refused = !stack.execute(new ProbeExecutor(alive));
            return true;
        }
        bool redoStep() override { return true; }
        SelectiveExecuterStack& stack;
        int32_t& alive;
        bool refused = false;
    };
    auto* reentrant = new Reentrant(*stack, alive);
    // An extra reference, because cancelling the group lets go of its executers and the test still
    // reads refused afterwards.
    reentrant->retain();
    stack->beginGroup(1, Brimvale::String("G"));
    ASSERT_TRUE(stack->execute(reentrant));
    EXPECT_TRUE(stack->cancelGroup());
    EXPECT_TRUE(reentrant->refused);
    EXPECT_EQ(alive, 0);
    // The suspension ends with the roll-back; if it stayed on, later edits would be refused as
    // well.
    EXPECT_FALSE(stack->isSuspended());
    reentrant->release();
    EXPECT_TRUE(history.actions.empty());
}

TEST_F(StackFixture, GroupEdges) {
    EXPECT_FALSE(stack->cancelGroup()) << "nothing open";
    EXPECT_FALSE(stack->endGroup(nullptr, true)) << "nothing open";
    stack->beginGroup(1, Brimvale::String("Empty"));
    // Ending an empty group still answers true, but nothing reaches the history, so the user gets
    // no undo step without content.
    EXPECT_TRUE(stack->endGroup(nullptr, true)) << "an empty group is dropped";
    EXPECT_TRUE(history.actions.empty());
    {
        Sonvar::ExecuterGroup group(stack, 1, Brimvale::String("Kept"));
        ASSERT_TRUE(stack->execute(new ProbeExecutor(alive)));
        EXPECT_TRUE(group.commit());
    } // the committed group forgot its owner: its end does nothing
    EXPECT_EQ(stack->openGroupCount(), 0);
    ASSERT_EQ(history.actions.size(), 1u);
    EXPECT_EQ(text8(history.actions[0]->title()), "Kept");
    // The probe survives the end of the group because the recorded action in the history now holds
    // it.
    EXPECT_EQ(alive, 1);
}

// The group is left without a commit, so its destructor rolls back, and the probe's undo throws
// there. An exception leaving a destructor would normally end the program, so it has to be stopped
// inside. The group must still be closed, the suspension lifted and the probe freed.
TEST_F(StackFixture, AGroupEndingWhileItsRollBackThrowsDoesNotThrow) {
    EXPECT_NO_THROW({
        Sonvar::ExecuterGroup group(stack, 1, Brimvale::String("G"));
        ASSERT_TRUE(stack->execute(new ProbeExecutor(alive, true)));
    });
    EXPECT_EQ(stack->openGroupCount(), 0);
    EXPECT_FALSE(stack->isSuspended());
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(history.actions.empty());
}

/** A controller over the test module table: 0x1F float, 0x30 text, 6 read-only, 7 trigger. */
struct EditProxyFixture : StackFixture {
    struct Owner final : Sonvar::IParameterEditOwner {
        // The switch between the two roads: null makes the proxy write directly, a stack makes it
        // record an edit.
        SelectiveExecuterStack* undoContext() override { return undo; }
        Brimvale::String documentName() override { return Brimvale::String("Zone"); }
        SelectiveExecuterStack* undo = nullptr;
    };
    // The body runs after the members are initialised, so the proxy has already been given the
    // controller when the fixture drops its own reference. From then on the raw controller pointer
    // relies on the proxy, which is also why controller has to be declared before proxy.
    EditProxyFixture() { controller->release(); }
    double value() const { return proxy.normalizedValue(0x1F); }
    Sonvar::ModuleController* controller = SonvarTesting::newTestController();
    ParameterProxyImp proxy{controller};
    Owner owner;
};

TEST_F(EditProxyFixture, ValueWritesOnBothRoads) {
    for (bool recorded : {false, true}) {
        owner.undo = recorded ? stack : nullptr;
        const size_t before = history.actions.size();
        // The two passes use different values, so the second write is a real change from 0.75 to
        // 0.25. With equal values it would make no edit and the count would be wrong.
        ASSERT_EQ(proxy.setNormalizedValue(&owner, 0x1F, 0, recorded ? 0.25 : 0.75), 0);
        EXPECT_EQ(history.actions.size(), before + (recorded ? 1 : 0));
        EXPECT_EQ(proxy.setNormalizedValue(&owner, 0x1F, 0, value()), 0) << "an equal value makes no edit";
        EXPECT_EQ(history.actions.size(), before + (recorded ? 1 : 0));
        EXPECT_EQ(proxy.setNormalizedValue(&owner, 6, 0, 0.5), -1) << "read-only";
        // Here the definition allows writing and the flag passed with the call forbids it; either
        // one is enough for -1.
        EXPECT_EQ(proxy.setNormalizedValue(&owner, 0x1F, ParameterProxyImp::kReadOnly, 0.5), -1);
        // The trigger flag sets the value again, directly, never as an edit.
        EXPECT_EQ(proxy.setNormalizedValue(&owner, 7, 0, 0.5), 0);
        EXPECT_EQ(proxy.setNormalizedValue(&owner, 7, 0, 0.5), 0);
        EXPECT_EQ(proxy.normalizedValue(7), 0.5);
        // Covers everything since the first write: the equal value, the two refusals and both
        // trigger writes added no action on either road.
        EXPECT_EQ(history.actions.size(), before + (recorded ? 1 : 0));
    }
}

TEST_F(EditProxyFixture, MergedChangesUndoToTheFirstValue) {
    proxy.setNormalizedValue(nullptr, 0x1F, 0, 0.2);
    // The step starts from 0.2 and writes 0.5. After merging 0.7 and then 0.9 it spans the whole
    // run: undo goes back to 0.2 and redo goes to 0.9, with the values in between gone.
    auto* first = new Sonvar::ValueParameterExecuter(controller, 0x1F, 0.5, Brimvale::String("T"));
    ASSERT_TRUE(first->doStep());
    for (double next : {0.7, 0.9}) {
        auto* later = new Sonvar::ValueParameterExecuter(controller, 0x1F, next, Brimvale::String("T"));
        ASSERT_TRUE(later->doStep());
        EXPECT_EQ(first->merge(later), 1);
        later->release();
    }
    EXPECT_TRUE(first->undoStep());
    EXPECT_DOUBLE_EQ(value(), 0.2);
    EXPECT_TRUE(first->redoStep());
    EXPECT_DOUBLE_EQ(value(), 0.9);
    // Another parameter, a recorded executer, another kind: no merge.
    auto* otherId = new Sonvar::ValueParameterExecuter(controller, 2, 1.0, Brimvale::String("T"));
    auto* closed = new Sonvar::ValueParameterExecuter(controller, 0x1F, 0.1, Brimvale::String("T"));
    closed->setClosed(true);
    // Same controller and same parameter id as the first one, so only the kind of executer can be
    // the reason for refusing.
    auto* data = new Sonvar::StringParameterExecuter(controller, 0x1F, Brimvale::String("x"), Brimvale::String("T"));
    for (Sonvar::SelectiveExecutor* other : std::initializer_list<Sonvar::SelectiveExecutor*>{otherId, closed, data}) {
        EXPECT_EQ(first->merge(other), 0);
        other->release();
    }
    // The refused merges must not have changed the value that redo writes.
    EXPECT_DOUBLE_EQ(first->newValue(), 0.9);
    first->release();
}

TEST_F(EditProxyFixture, AParameterWithoutDefinitionGivesNoTitle) {
    owner.undo = stack;
    ASSERT_EQ(proxy.setNormalizedValue(&owner, 0x1F, 0, 0.75), 0);
    Brimvale::String title;
    // The name 'Zone' in the title comes from the owner's documentName.
    EXPECT_EQ(history.actions.back()->executorAt(0)->getName(title), 1);
    EXPECT_EQ(text8(title), "'Title' of 'Zone' changed");
    // Id 99 has no definition in the test module, so getName answers 0 although the executer
    // itself can be created.
    auto* untitled = new Sonvar::ValueParameterExecuter(controller, 99, 0.5, Brimvale::String());
    EXPECT_EQ(untitled->getName(title), 0);
    untitled->release();
}

TEST_F(EditProxyFixture, StepsOfOneMergeKeyBecomeOneStepAndKeyMinusOneNeverMerges) {
    for (int32_t key : {-1, 4}) {
        history.actions.clear();
        // Both rounds start from the same value, written without an owner and so not recorded.
        proxy.setNormalizedValue(nullptr, 0x1F, 0, 0.2);
        for (double next : {0.5, 0.7}) {
            auto* executer = new Sonvar::ValueParameterExecuter(controller, 0x1F, next, Brimvale::String("T"));
            ASSERT_TRUE(executer->doStep());
            auto* action = new Sonvar::SelectiveActionBase(2);
            action->setMergeKey(key);
            // The action takes over the executer, which is why only the action is released after
            // it has been recorded.
            action->appendExecutor(executer);
            stack->recordAction(action);
            action->release();
        }
        // Key -1 leaves two separate steps. Key 4 joins the second to the first, so one action
        // with one executer remains, and rolling it back skips 0.5 and lands on 0.2.
        ASSERT_EQ(history.actions.size(), key < 0 ? 2u : 1u) << key;
        if (key < 0) {
            for (auto* action : history.actions) action->release();
            continue;
        }
        EXPECT_EQ(history.actions[0]->executorCount(), 1);
        history.actions[0]->rollBack();
        EXPECT_DOUBLE_EQ(value(), 0.2);
        EXPECT_TRUE(history.actions[0]->executorAt(0)->isClosed());
    }
}

TEST_F(EditProxyFixture, StringsAndStreamsAreHandedOverWhole) {
    owner.undo = stack;
    ASSERT_EQ(proxy.setParamString(&owner, 0x30, Brimvale::String("abc"), 0), 0);
    Brimvale::FMemoryStream current;
    ASSERT_EQ(proxy.getParamData(0x30, &current), 0);
    EXPECT_EQ(current.getSize(), 8) << "three UTF-16 units and a zero";

    // A stream that cannot tell its size is copied in blocks, whatever its length.
    std::vector<uint8_t> bytes(2500);
    // Filled with letters so that no zero occurs early. The last two bytes are then cleared to
    // form one UTF-16 terminator: 2500 bytes are 1249 units of text and the closing zero.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i % 26 + 'a');
    bytes.back() = 0;
    bytes[bytes.size() - 2] = 0;
    auto* unsized = new Brimvale::Kmx::MemStream(bytes.data(), int32_t(bytes.size()));
    ASSERT_EQ(proxy.setParamData(&owner, 0x30, unsized, 0), 0);
    unsized->release();
    Brimvale::FMemoryStream stored;
    ASSERT_EQ(proxy.getParamData(0x30, &stored), 0);
    EXPECT_EQ(stored.getSize(), 2500);
    // Rolling back only the stream edit must bring back the whole earlier text, although the two
    // contents differ greatly in length.
    history.actions.back()->rollBack();
    Brimvale::String back;
    ASSERT_EQ(proxy.getParamString(0x30, back), 0);
    EXPECT_EQ(text8(back), "abc");
}

TEST_F(EditProxyFixture, AStreamThatFailsMakesNoEdit) {
    /** Tells a size larger than it delivers. */
    struct ShortStream final : Brimvale::FMemoryStream {
        Brimvale::tresult getSize(int64_t* size) override {
            *size = 64;
            return Brimvale::kResultOk;
        }
    };
    owner.undo = stack;
    // sizeof includes the terminating zero, so the stream delivers 6 bytes while it reports 64.
    // The write has to fail with -1 and leave both the history and the parameter untouched.
    const char16_t text[] = u"ab";
    auto* stream = new ShortStream;
    stream->write(text, sizeof text, nullptr);
    EXPECT_EQ(proxy.setParamData(&owner, 0x30, stream, 0), -1);
    stream->release();
    EXPECT_TRUE(history.actions.empty());
    Brimvale::String current;
    ASSERT_EQ(proxy.getParamString(0x30, current), 0);
    EXPECT_EQ(text8(current), "");
}

TEST(FFBufferStreamTest, ReadsStopAtTheWrittenBytes) {
    auto* stream = new Sonvar::FFBufferStream;
    int64_t position = 0;
    stream->seek(100, 0, &position); // grows the allocation, writes nothing
    EXPECT_EQ(position, 100);
    EXPECT_GE(stream->allocated(), 100);
    stream->seek(0, 0, nullptr);
    // Only these four bytes count as content, although the earlier seek made the allocation at
    // least 100 bytes large. Asking for 16 therefore delivers 4 and answers kResultFalse.
    stream->write("abcd", 4, nullptr);
    stream->seek(0, 0, nullptr);
    char read[16] = {};
    int32_t count = 0;
    EXPECT_EQ(stream->read(read, 16, &count), Brimvale::kResultFalse);
    EXPECT_EQ(count, 4);
    // Mode 2 counts from the end of the written bytes, so -1 gives 4 - 1 = 3. Mode 1 then counts
    // from there: 3 - 10 would be -7 and is held at 0.
    stream->seek(-1, 2, &position);
    EXPECT_EQ(position, 3);
    stream->seek(-10, 1, &position);
    EXPECT_EQ(position, 0) << "never before the start";
    stream->release();
}

TEST(ContainerExecutorTest, AnInsertUndoneTwiceAnswersFalseTheSecondTime) {
    struct Holder final : Brimvale::FObject {};
    std::vector<Brimvale::FObject*> list;
    auto* container = new Holder;
    auto* child = new Holder;
    auto* insert = new Sonvar::insertExecuterDg<Brimvale::FObject>(
        container, 5, child,
        [&list](int32_t index, Brimvale::FObject* c) {
            // The executer asks for place 5 in an empty list, so the child lands at min(5, 0) = 0
            // and that index is returned. Undo has to use this result, since erasing at 5 would be
            // undefined.
            const int32_t at = std::min(index, int32_t(list.size()));
            list.insert(list.begin() + at, c);
            return at;
        },
        [&list](int32_t index) {
            list.erase(list.begin() + index);
            return true;
        },
        Brimvale::String("Insert"));
    // The test drops its references once the executer exists. The list stores plain pointers, so
    // the executer is what keeps container and child alive.
    child->release();
    container->release();
    ASSERT_TRUE(insert->doStep());
    EXPECT_EQ(insert->result(), 0);
    EXPECT_TRUE(insert->undoStep());
    // Must answer false without calling the removal callback again, because erasing from the now
    // empty list would be undefined.
    EXPECT_FALSE(insert->undoStep());
    EXPECT_TRUE(list.empty());
    insert->release();
}

TEST(ContainerExecutorTest, ARemovalOfAnEmptyPlaceIsRefusedWithoutTouchingTheList) {
    struct Holder final : Brimvale::FObject {};
    auto* container = new Holder;
    int32_t removals = 0;
    // The lookup callback finds nothing at place 3, so doStep has to stop before it calls the
    // removal; the counter proves that it did.
    auto* remove = new Sonvar::removeExecuterDg<Brimvale::FObject>(
        container, 3, [](int32_t) -> Brimvale::FObject* { return nullptr; },
        [](int32_t, Brimvale::FObject*) { return 0; },
        [&removals](int32_t) {
            ++removals;
            return true;
        },
        Brimvale::String("Remove"));
    container->release();
    EXPECT_FALSE(remove->doStep());
    EXPECT_FALSE(remove->undoStep()) << "nothing held to put back";
    EXPECT_EQ(removals, 0);
    remove->release();
}

TEST(ValueExecutorTest, BypassMasksMergeOnlyLaterUnrecordedEditsOfTheSameDocument) {
    struct Holder final : Brimvale::FObject {};
    auto* doc = new Holder;
    auto* otherDoc = new Holder;
    // All the edits below read and write this one variable, whichever document they name as owner.
    // The owner only decides whether two edits may merge.
    int32_t mask = 1;
    const auto make = [&mask](Brimvale::FUnknown* owner, int32_t value) {
        auto* edit = new Sonvar::set1Executer<int32_t>(
            owner, [&mask] { return mask; }, [&mask](int32_t v) { mask = v; return true; }, value,
            Brimvale::String("Set bypass mask"), 2);
        // Merging has to be switched on for each executer.
        edit->setMergeable();
        return edit;
    };
    auto* first = make(doc, 2);
    ASSERT_TRUE(first->doStep());
    // This edit and the next are never carried out; they serve only as candidates that the merge
    // must refuse, one for its owner and the other for being closed.
    auto* elsewhere = make(otherDoc, 8);
    auto* recorded = make(doc, 16);
    recorded->setClosed(true);
    // Carried out on top of the first edit, so the mask goes from 1 to 2 to 4. After the merge,
    // undo returns to 1 and redo goes straight to 4.
    auto* later = make(doc, 4);
    ASSERT_TRUE(later->doStep());
    EXPECT_EQ(first->merge(elsewhere), 0);
    EXPECT_EQ(first->merge(recorded), 0);
    EXPECT_EQ(first->merge(later), 1);
    EXPECT_TRUE(first->undoStep());
    EXPECT_EQ(mask, 1);
    EXPECT_TRUE(first->redoStep());
    EXPECT_EQ(mask, 4);
    for (auto* edit : {first, elsewhere, recorded, later}) edit->release();
    doc->release();
    otherDoc->release();
}

/** A plain document in a context whose edit host records. */
struct NameFixture : ::testing::Test {
    NameFixture() { doc->setObjectContext(context.p); }
    ~NameFixture() override {
        // Recorded edits hold the documents, which hold the context.
        for (auto* action : context->actions) action->release();
        context->actions.clear();
        doc->release();
    }
    // Needs at least one recorded action, since back() on an empty vector is undefined.
    Sonvar::SelectiveActionBase* last() { return context->actions.back(); }
    SonvarTesting::Ref<SonvarTesting::RecordingContext> context{new SonvarTesting::RecordingContext};
    Sonvar::ObjectDoc* doc = new Sonvar::ObjectDoc;
};

TEST_F(NameFixture, RenameUndoRedoAndItsTitle) {
    // Sets the starting name without recording it, as the count of one action after setName below
    // confirms.
    doc->_setName(doc, Brimvale::String("A"));
    ASSERT_EQ(doc->setName(Brimvale::String("B")), 1);
    ASSERT_EQ(context->actions.size(), 1u);
    EXPECT_EQ(text8(last()->title()), "Rename 'A' to 'B'");
    EXPECT_EQ(last()->contextValue, 1);
    last()->rollBack();
    EXPECT_EQ(text8(doc->getName()), "A");
    // Redo is called on the executor itself; rollBack above works on the whole action.
    last()->executorAt(0)->redoStep();
    EXPECT_EQ(text8(doc->getName()), "B");
    EXPECT_EQ(doc->setName(Brimvale::String("B")), 1) << "the same name makes no edit";
    EXPECT_EQ(context->actions.size(), 1u);
}

TEST_F(NameFixture, AttributeEditsUndo) {
    ASSERT_EQ(doc->setAttribute("mood", Brimvale::String("calm")), 1);
    EXPECT_EQ(text8(last()->title()), "Set Attribute 'mood' to 'calm'");
    last()->rollBack();
    EXPECT_EQ(doc->getAttribute("mood"), nullptr) << "a new attribute undone is removed";

    // An attribute with empty text is different from a missing one: the lookup gives a string that
    // is empty, not null.
    ASSERT_EQ(doc->setAttribute("empty", Brimvale::String("")), 1);
    ASSERT_NE(doc->getAttribute("empty"), nullptr) << "empty text is kept";
    EXPECT_TRUE(doc->getAttribute("empty")->isEmpty());

    ASSERT_EQ(doc->removeAttribute("empty"), 1);
    EXPECT_EQ(text8(last()->title()), "Remove Attribute 'empty'");
    last()->rollBack();
    EXPECT_NE(doc->getAttribute("empty"), nullptr);
    // Removing an attribute that does not exist answers 0, while removing all attributes from a
    // document that has none answers 1 below.
    EXPECT_EQ(doc->removeAttribute("absent"), 0);

    Sonvar::ObjectDoc* bare = new Sonvar::ObjectDoc;
    bare->setObjectContext(context.p);
    EXPECT_EQ(bare->removeAttributes(), 1) << "remove-all on nothing";
    last()->rollBack();
    // Either no attribute list or an empty one is accepted, so the test does not fix which of the
    // two the document ends up with.
    EXPECT_EQ(bare->attributes() == nullptr || bare->attributes()->empty(), true);
    bare->release();
}

} // namespace
