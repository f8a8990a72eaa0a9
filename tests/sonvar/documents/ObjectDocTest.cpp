/*
 * Exercises a document object through its public calls: edits and the events they send, storing
 * and restoring, copying and comparing, and undo. Most tests share a fixture that owns one
 * document and listens to it with a log, so an expectation reads what the last edits left in that
 * log. A log gathers entries until a test clears them, which is why several tests reset one list
 * between setup and check. Without an edit host an edit changes the document directly; with one,
 * found through the parent's context, the same call leaves an action that can be rolled back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "brimvale/base/Observer.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/ObjectDoc.h"
#include "sonvar/documents/UndoContext.h"
#include "tests/sonvar/documents/TestActionHistory.h"

namespace {

using Sonvar::ObjectDoc;

/** Records the kinds, masks and attribute names of the events a document sends. */
struct DocEventLog final : Brimvale::Observer {
    // Casts without checking, so attach this log only to subjects whose events are DocEvents. The
    // kind and mask lists grow together, one entry per event, while names and old parents grow
    // only for their own kinds and so don't line up with the other two by index.
    int32_t notify(void*, const Brimvale::SubjectEvent* event) override {
        const auto* doc = static_cast<const Sonvar::DocEvent*>(event);
        kinds.push_back(doc->getType());
        masks.push_back(doc->mask());
        if (doc->getType() == Sonvar::AttributeChangedEvent::kKind)
            names.push_back(static_cast<const Sonvar::AttributeChangedEvent*>(doc)->name);
        if (doc->getType() == Sonvar::AncestorChangedEvent::kKind)
            oldParents.push_back(static_cast<const Sonvar::AncestorChangedEvent*>(doc)->oldParent);
        // The callback runs after the event has been recorded, so a release made inside it can't
        // lose the entry.
        if (onDeleted && doc->getType() == Brimvale::SubjectEvent::kDeleted) onDeleted();
        return 0;
    }
    std::vector<int32_t> kinds;
    std::vector<uint64_t> masks;
    std::vector<std::string> names;
    // Plain pointers, kept only to compare addresses. They hold no reference, so don't follow them
    // once a parent may be gone.
    std::vector<Sonvar::IObjectDoc*> oldParents;
    std::function<void()> onDeleted;
};

/** A document that answers one of the kind interfaces. */
class KindTestDoc final : public ObjectDoc {
public:
    explicit KindTestDoc(const Brimvale::FUID& kind) : kind_(kind) {}
    // Answers the one id given at construction with a counted reference and leaves the others to
    // the base class, so the object still answers as an ordinary document too.
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (iid == kind_) {
            retain();
            *obj = static_cast<IObjectDoc*>(this);
            return 0;
        }
        return ObjectDoc::findInterface(iid, obj);
    }

private:
    Brimvale::FUID kind_;
};

struct DocFixture : ::testing::Test {
    DocFixture() { doc->addObserver(&log); }
    ~DocFixture() override {
        // Detach first: the release may not be the last one if a test left a reference behind, and
        // the log is destroyed with the fixture.
        doc->removeObserver(&log);
        doc->release();
    }
    // The constructor body registers the log, which works because both members are already built
    // by then.
    ObjectDoc* doc = new ObjectDoc;
    DocEventLog log;
};

TEST(ObjectDocLifetimeTest, TheFinalReleaseSurvivesReferencesTakenWhileDying) {
    auto* doc = new ObjectDoc;
    DocEventLog log;
    doc->addObserver(&log);
    // Runs inside the final release, when the count has already dropped to zero. The retain and
    // release pair passes through zero again, and the extra release has no reference behind it;
    // neither may start a second destruction.
    log.onDeleted = [doc] {
        doc->retain();
        doc->release();
        doc->release();
    };
    EXPECT_EQ(doc->release(), 0u);
    // Comparing the whole list also proves that the deletion was announced once: a nested second
    // round would add another entry. No observer is removed afterwards because the document no
    // longer exists.
    EXPECT_EQ(log.kinds, std::vector<int32_t>{Brimvale::SubjectEvent::kDeleted});
    EXPECT_EQ(log.masks, std::vector<uint64_t>{0x2});
}

TEST_F(DocFixture, ParentChangesAreAnnouncedOnce) {
    auto* parent = new ObjectDoc;
    // The document starts without a parent, so this changes nothing. It still answers 1, as does
    // the repeated call below; the answer doesn't tell whether anything changed, only the events
    // do.
    EXPECT_EQ(doc->setParent(nullptr), 1);
    EXPECT_TRUE(log.kinds.empty());
    EXPECT_EQ(doc->setParent(parent), 1);
    EXPECT_EQ(doc->setParent(parent), 1);
    EXPECT_EQ(doc->getParent(), parent);
    EXPECT_EQ(log.kinds, std::vector<int32_t>{Sonvar::AncestorChangedEvent::kKind});
    EXPECT_EQ(log.masks, std::vector<uint64_t>{0x800000});
    // Clearing the parent is a real change and sends the second event. It also has to come before
    // the parent is released below.
    doc->setParent(nullptr);
    // Each event carries the parent from before the change: null when the parent was set, then the
    // parent when it was cleared.
    EXPECT_EQ(log.oldParents, (std::vector<Sonvar::IObjectDoc*>{nullptr, parent}));
    parent->release();
}

TEST_F(DocFixture, NoOpEditsAnswerAndSendNothing) {
    doc->setName(Brimvale::String("Lead"));
    doc->setAttribute("color", Brimvale::String("red"));
    // Only the kinds are reset; masks and names still hold the setup's entries, so the checks
    // below look at kinds alone.
    log.kinds.clear();
    EXPECT_EQ(doc->setName(Brimvale::String("Lead")), 1);
    EXPECT_EQ(doc->setAttribute("color", Brimvale::String("red")), 1);
    // Removing an absent attribute answers 0, whereas setting an equal value answers 1. Neither
    // sends an event.
    EXPECT_EQ(doc->removeAttribute("size"), 0);
    EXPECT_TRUE(log.kinds.empty());
    EXPECT_EQ(doc->setName(Brimvale::String("lead")), 1) << "names compare case-sensitively";
    EXPECT_EQ(log.kinds.size(), 1u);
}

TEST(ObjectDocNameTest, NameMasksFollowTheDocumentKind) {
    // The first id belongs to none of the special kinds and gets the plain mask 0x800. The layer
    // mask holds that bit as well, 0x2000000000 plus 0x800, while the bus and zone masks replace
    // it.
    const std::pair<Brimvale::FUID, uint64_t> cases[] = {
        {Brimvale::FUID(1, 2, 3, 4), 0x800},
        {Sonvar::kBusDocIid, 0x400000000},
        {Sonvar::kLayerDocIid, 0x2000000800},
        {Sonvar::kZoneDocIid, 0x4000000000},
    };
    for (const auto& [kind, mask] : cases) {
        auto* doc = new KindTestDoc(kind);
        DocEventLog log;
        doc->addObserver(&log);
        doc->setName(Brimvale::String("Renamed"));
        // A list of one entry also checks that a rename sends a single event.
        EXPECT_EQ(log.masks, std::vector<uint64_t>{mask});
        doc->removeObserver(&log);
        doc->release();
    }
}

TEST_F(DocFixture, AttributeEventsComeInNameOrder) {
    // Inserted as b, a, c so that the expected a, b, c can't come from insertion order.
    for (const char* key : {"b", "a", "c"}) doc->setAttribute(key, Brimvale::String("1"));
    log.names.clear();
    EXPECT_EQ(doc->removeAttributes(), 1);
    EXPECT_EQ(log.names, (std::vector<std::string>{"a", "b", "c"}));
    // The masks were not cleared, so only the last one is certain to come from the removal.
    EXPECT_EQ(log.masks.back(), 0x1000000000u);
    EXPECT_EQ(doc->getAttribute("a"), nullptr);
}

TEST_F(DocFixture, StoreAndRestore) {
    doc->setName(Brimvale::String("Pad"));
    doc->setAttribute("color", Brimvale::String("blue"));
    Brimvale::FAttributes* tree = new Brimvale::FAttributes;
    ASSERT_TRUE(doc->storeAttributes(*tree));
    auto* copy = new ObjectDoc;
    ASSERT_TRUE(copy->restoreAttributes(*tree));
    // The uid travels with the stored tree, so a restored document takes over the identity of its
    // source. A clone made from null, by contrast, gets a uid of its own.
    EXPECT_EQ(copy->getUID(), doc->getUID());
    EXPECT_TRUE(copy->isEqual(doc));
    tree->release();

    // A tree with only a uid keeps the name and drops the string attributes, sending nothing.
    Brimvale::FAttributes* bare = new Brimvale::FAttributes;
    Brimvale::writeFUIDAttribute(*bare, "uid", Brimvale::FUID(5, 6, 7, 8));
    DocEventLog copyLog;
    // Attached after the first restore, so the log can hold only events from the second one.
    copy->addObserver(&copyLog);
    ASSERT_TRUE(copy->restoreAttributes(*bare));
    EXPECT_EQ(copy->getUID(), Brimvale::FUID(5, 6, 7, 8));
    EXPECT_EQ(std::string(copy->getName().text8()), "Pad");
    EXPECT_EQ(copy->getAttribute("color"), nullptr);
    EXPECT_TRUE(copyLog.kinds.empty());
    copy->removeObserver(&copyLog);
    bare->release();
    copy->release();
}

TEST_F(DocFixture, CopyAndEquality) {
    auto* target = new ObjectDoc;
    target->setAttribute("kept", Brimvale::String("yes"));
    doc->setName(Brimvale::String("Bass"));
    // A given target is filled and returned without a further reference, so it is released once at
    // the end. Passing null creates a document that the caller must release.
    EXPECT_EQ(doc->clone(target), target);
    EXPECT_EQ(std::string(target->getName().text8()), "Bass");
    ASSERT_NE(target->getAttribute("kept"), nullptr) << "a document without attributes leaves the target's";
    // The names now agree, but the target still has "kept" and the source has no attributes.
    EXPECT_FALSE(target->isEqual(doc));

    doc->setAttribute("kept", Brimvale::String("yes"));
    EXPECT_TRUE(target->isEqual(doc));
    doc->setAttribute("kept", Brimvale::String("Yes"));
    EXPECT_FALSE(target->isEqual(doc));
    EXPECT_FALSE(target->isEqual(nullptr));

    Sonvar::IObjectDoc* fresh = doc->clone(nullptr);
    // Equal content with a different uid: equality compares what a document holds, not its
    // identity.
    EXPECT_TRUE(fresh->isEqual(doc));
    EXPECT_NE(fresh->getUID(), doc->getUID());
    fresh->release();
    auto* other = new KindTestDoc(Sonvar::kBusDocIid);
    EXPECT_EQ(doc->clone(other), other) << "a document kind answering the plain class id takes the copy";
    other->release();
    target->release();
}

/** An object context whose edit host records into a list. */
struct UndoingContext final : Sonvar::ObjectContext, Sonvar::IEditHost, SonvarTesting::TestActionHistory {
    // One object is context, edit host and action history at once. The stack points back to the
    // history base, so it is released here, while that base still exists.
    ~UndoingContext() override { stack->release(); }
    Brimvale::tresult findInterface(const Brimvale::FUID&, void**) override { return -1; }
    // The object lives on the test's own stack, so counting is switched off and no release can
    // delete it.
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    IEditHost* getEditHost() override { return this; }
    Sonvar::SelectiveExecuterStack* getUndoContext() override { return stack; }
    Sonvar::SelectiveExecuterStack* stack = new Sonvar::SelectiveExecuterStack(this);
};

TEST_F(DocFixture, EditsTakeTheExecutorRoadOnlyWithAnEditHost) {
    EXPECT_EQ(Sonvar::getExecuterGroup(doc->getObjectContext(true)), nullptr);
    doc->setName(Brimvale::String("Direct"));
    EXPECT_EQ(std::string(doc->getName().text8()), "Direct");

    UndoingContext context;
    auto* parent = new ObjectDoc;
    parent->setObjectContext(&context);
    doc->setParent(parent);
    EXPECT_EQ(doc->getObjectContext(true), &context) << "inherited from the parent";
    EXPECT_EQ(doc->setName(Brimvale::String("Undoable")), 1);
    EXPECT_EQ(doc->setAttribute("color", Brimvale::String("red")), 1);
    EXPECT_EQ(doc->removeAttribute("color"), 1);
    // One action for each edit, in order: rename, set color, remove color.
    ASSERT_EQ(context.actions.size(), 3u);
    EXPECT_EQ(std::string(doc->getName().text8()), "Undoable");
    // Undoes the rename although two later actions stand after it; this works because they touch a
    // different value. Rolling back the removal then brings the color back without touching the
    // action that set it.
    context.actions[0]->rollBack();
    EXPECT_EQ(std::string(doc->getName().text8()), "Direct");
    context.actions[2]->rollBack();
    ASSERT_NE(doc->getAttribute("color"), nullptr);
    // The fixture's document and the parent must both let go before the context goes out of scope
    // at the end of this test.
    doc->setParent(nullptr);
    parent->setObjectContext(nullptr);
    parent->release();
}

} // namespace

namespace {

TEST_F(DocFixture, TypedBlocksAreKeptSharedOrCopiedAndDroppedWithTheirLast) {
    auto* block = new Brimvale::FAttributes;
    block->setInt("depth", 3);
    // A null block is refused with 0 and sends nothing, as the list of names below shows.
    EXPECT_EQ(doc->setFAttribute("shape", nullptr, true), 0);
    // With true the document holds the caller's own block, so both see the same object; with false
    // it holds a copy at another address.
    EXPECT_EQ(doc->setFAttribute("shape", block, true), 1);
    EXPECT_EQ(doc->getFAttribute("shape"), block);
    EXPECT_EQ(doc->setFAttribute("copy", block, false), 1);
    ASSERT_NE(doc->getFAttribute("copy"), nullptr);
    EXPECT_NE(doc->getFAttribute("copy"), block);
    EXPECT_EQ(log.names, (std::vector<std::string>{"shape", "copy"}));

    auto* plain = new ObjectDoc;
    // Matching the names first leaves the typed blocks as the only difference between the two
    // documents.
    plain->setName(doc->getName());
    EXPECT_FALSE(plain->isEqual(doc)) << "one document has typed blocks, the other none";
    EXPECT_EQ(doc->clone(plain), plain);
    EXPECT_TRUE(plain->isEqual(doc));
    plain->release();

    EXPECT_EQ(doc->removeFAttribute("shape"), 1);
    EXPECT_EQ(doc->removeFAttribute("shape"), 0);
    EXPECT_EQ(doc->removeFAttribute("copy"), 1);
    auto* tree = new Brimvale::FAttributes;
    doc->storeAttributes(*tree);
    EXPECT_FALSE(tree->hasAttribute("fattributes")) << "the last removal drops the set";
    // Clearing all blocks answers 1 even when none are left, unlike removing a single absent one.
    EXPECT_EQ(doc->removeFAttributes(), 1);
    tree->release();
    block->release();
}

TEST_F(DocFixture, TypedBlocksPersistAndARestoreWithoutThemDropsThem) {
    auto* block = new Brimvale::FAttributes;
    block->setInt("depth", 3);
    doc->setFAttribute("shape", block, true);
    auto* tree = new Brimvale::FAttributes;
    ASSERT_TRUE(doc->storeAttributes(*tree));
    auto* copy = new ObjectDoc;
    copy->restoreAttributes(*tree);
    ASSERT_NE(copy->getFAttribute("shape"), nullptr);
    // Starts at 0, so the 3 can only come from the restored block.
    int32_t depth = 0;
    EXPECT_TRUE(copy->getFAttribute("shape")->getInt32("depth", depth));
    EXPECT_EQ(depth, 3);

    auto* bare = new Brimvale::FAttributes;
    // The copy still holds "shape" from the first restore. A restore replaces the typed blocks
    // instead of merging them, so a tree without any leaves none.
    copy->restoreAttributes(*bare);
    EXPECT_EQ(copy->getFAttribute("shape"), nullptr);
    bare->release();
    copy->release();
    tree->release();
    block->release();
}

} // namespace
