// The shared document part: the context-change pass, edit filters, the attribute iterators and
// the walks over a subtree by document kind.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/Observer.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/documents/DocumentSearches.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/ObjectDoc.h"
#include "tests/sonvar/documents/TreeTesting.h"

namespace {

using Sonvar::DocListKind;
using Sonvar::IObjectDoc;
using Sonvar::ObjectDoc;
using SonvarTesting::Ref;

/** A plain document with children of its own that logs its contextChanged calls. */
class PassTestDoc final : public ObjectDoc {
public:
    // All documents of a tree write to one shared log, so it shows the order in which they were
    // called; the log has to outlive them.
    PassTestDoc(std::string tag, std::vector<std::string>& log) : tag_(std::move(tag)), log_(log) {}
    ~PassTestDoc() override {
        // Children are detached first: one that is still referenced elsewhere would otherwise keep
        // a pointer to a destroyed parent. Detaching may itself run contextChanged and write to
        // the log.
        for (auto* child : children_) {
            child->setParent(nullptr);
            child->release();
        }
    }
    int32_t countChildren() override { return int32_t(children_.size()); }
    IObjectDoc* getChild(int32_t index) override { return children_[size_t(index)]; }
    bool contextChanged() override {
        log_.push_back(tag_);
        // The base part runs before the flag is looked at, so a document told to fail still does
        // its full update.
        return ObjectDoc::contextChanged() && succeeds;
    }
    PassTestDoc* add(const char* tag) {
        auto* child = new PassTestDoc(tag, log_);
        // The list takes over the reference the child was created with, so the returned pointer is
        // borrowed.
        children_.push_back(child);
        child->setParent(this);
        return child;
    }
    bool succeeds = true;

private:
    std::string tag_;
    std::vector<std::string>& log_;
    std::vector<PassTestDoc*> children_;
};

/** Counts its references (it lives on the stack) and answers as it is told. */
class TestEditFilter final : public Sonvar::IEditFilter {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (iid != Sonvar::IEditFilter::iid && iid != Brimvale::FUnknown::iid) return -1;
        retain();
        *obj = this;
        return Brimvale::kResultOk;
    }
    // The count starts at 1 for the stack object itself and nothing is deleted at 0, so a test can
    // read it as one plus the number of references held elsewhere.
    uint32_t retain() override { return uint32_t(++references); }
    uint32_t release() override { return uint32_t(--references); }
    bool accepts(IObjectDoc* doc) override { return accept(doc); }
    bool mayInsert(IObjectDoc*, DocListKind kind, int32_t index, IObjectDoc*) override {
        asked.push_back({kind, index});
        return allowEdits;
    }
    bool mayRemove(IObjectDoc*, DocListKind kind, int32_t index) override {
        asked.push_back({kind, index});
        return allowEdits;
    }

    int32_t references = 1;
    std::function<bool(IObjectDoc*)> accept = [](IObjectDoc*) { return true; };
    bool allowEdits = false;
    std::vector<std::pair<DocListKind, int32_t>> asked;
};

/** A context whose edit host answers a default filter and no undo context. */
struct FilterContext final : Sonvar::ObjectContext, Sonvar::IEditHost {
    // Context, host and filter share one lifetime: whoever takes the filter has to drop it before
    // the context goes.
    Sonvar::IEditHost* getEditHost() override { return this; }
    Sonvar::SelectiveExecuterStack* getUndoContext() override { return nullptr; }
    Sonvar::IEditFilter* getDefaultEditFilter() override { return &filter; }
    TestEditFilter filter;
};

struct PassFixture : ::testing::Test {
    // The body runs while log and context still exist, which matters because the children may
    // write to the log as they are detached.
    ~PassFixture() override { root->release(); }
    std::vector<std::string> log;
    PassTestDoc* root = new PassTestDoc("root", log);
    Sonvar::ObjectContext context;
};

TEST_F(PassFixture, ContextChangesReachChildrenFirstAndSkipSubtreesWithTheirOwnContext) {
    PassTestDoc* a = root->add("a");
    a->add("a1");
    PassTestDoc* b = root->add("b");
    b->add("b1");
    PassTestDoc* c = root->add("c");
    Sonvar::ObjectContext own;
    // The pass covers b's subtree, child before parent. From here on b shields b1 from contexts
    // set further up.
    EXPECT_TRUE(b->setObjectContext(&own));
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "b"}));

    log.clear();
    // a, c and the root take the new context; b and b1 keep theirs and stay out of the log.
    EXPECT_TRUE(root->setObjectContext(&context));
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a", "c", "root"}));
    EXPECT_EQ(a->getChild(0)->getObjectContext(true), &context);
    EXPECT_EQ(b->getChild(0)->getObjectContext(true), &own);

    log.clear();
    EXPECT_TRUE(root->setObjectContext(&context)) << "the same context changes nothing";
    EXPECT_TRUE(log.empty());

    c->succeeds = false;
    // c returns false, yet root, which comes after it, is still called: the pass gathers the
    // results and does not stop at the first failure.
    EXPECT_FALSE(root->setObjectContext(nullptr)) << "a failing step fails the pass";
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a", "c", "root"})) << "and every step still runs";
    // own lives on this function's stack and ends before the fixture releases the tree, so b has
    // to let go of it here.
    b->setObjectContext(nullptr);
}

TEST_F(PassFixture, JoiningOrLeavingATreeRunsThePassOnlyWhenTheEffectiveContextChanges) {
    root->setObjectContext(&context);
    auto* other = new PassTestDoc("other", log);
    other->setObjectContext(&context);
    auto* child = new PassTestDoc("child", log);
    child->add("grandchild");
    log.clear();

    // The effective context goes from none to the root's, so the pass runs over the child's
    // subtree.
    child->setParent(root);
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild", "child"}));
    log.clear();
    child->setParent(other);
    EXPECT_TRUE(log.empty()) << "a new parent of the same context";
    child->setParent(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild", "child"}));

    // setParent sets a link and does not add to the parent's child list, so child has to be
    // released here; the fixture frees just the root's tree.
    child->release();
    other->release();
    root->setObjectContext(nullptr);
}

// Its documents make layer controllers over the test layer table.
using EditFilterTest = SonvarTesting::LayerTableFixture;

TEST_F(EditFilterTest, TheHostsDefaultFilterIsTakenWhileItAcceptsAndDroppedWithTheContext) {
    FilterContext context;
    auto* parent = new ObjectDoc;
    parent->setObjectContext(&context);
    EXPECT_EQ(parent->getEditFilter(), &context.filter);
    auto* doc = new ObjectDoc;
    doc->setParent(parent);
    EXPECT_EQ(doc->getEditFilter(), &context.filter);
    // One for the filter itself, one held by parent and one by doc.
    EXPECT_EQ(context.filter.references, 3);

    doc->setParent(nullptr);
    EXPECT_EQ(doc->getEditFilter(), nullptr) << "no context, no filter";
    EXPECT_EQ(context.filter.references, 2);

    // From here the default filter accepts parent alone, which also decides the end of the test:
    // doc gets no default filter again.
    context.filter.accept = [parent](IObjectDoc* asked) { return asked == parent; };
    doc->setParent(parent);
    EXPECT_EQ(doc->getEditFilter(), nullptr) << "a filter that does not accept the document";

    TestEditFilter own;
    doc->setEditFilter(&own);
    // Setting the same filter twice takes one reference, hence 2 and not 3.
    doc->setEditFilter(&own);
    EXPECT_EQ(own.references, 2);
    EXPECT_TRUE(doc->contextChanged());
    EXPECT_EQ(doc->getEditFilter(), &own) << "an accepting filter stays attached";
    own.accept = [](IObjectDoc*) { return false; };
    // Dropping the filter is not a failure of the context change. No replacement arrives, since
    // the host's default still turns doc down.
    EXPECT_TRUE(doc->contextChanged());
    EXPECT_EQ(doc->getEditFilter(), nullptr) << "and goes once it stops accepting, unreplaced";
    EXPECT_EQ(own.references, 1);

    doc->setParent(nullptr);
    doc->release();
    // Clearing the context makes parent give up the host's filter before the context leaves scope,
    // which brings the count back to 1.
    parent->setObjectContext(nullptr);
    parent->release();
    EXPECT_EQ(context.filter.references, 1);
}

/** Inserts or removes through one of the structural edits a filter is asked about. */
struct FilteredEdit {
    const char* name;
    DocListKind kind;
    // True when the edit took place; inserts turn their index answer into this with a test for 0
    // or more.
    std::function<bool(Sonvar::LayerDoc&, Sonvar::BusDoc&)> edit;
    std::function<int32_t(Sonvar::LayerDoc&, Sonvar::BusDoc&)> count;
};

TEST_F(EditFilterTest, ARefusingFilterStopsStructuralEditsBeforeTheyChangeAnything) {
    using namespace SonvarTesting;
    // The cases come in insert and remove pairs, and each carries the list kind the filter should
    // be asked about.
    const FilteredEdit cases[] = {
        {"insert effect", DocListKind::kInserts,
         [](Sonvar::LayerDoc&, Sonvar::BusDoc& bus) {
             Ref<Sonvar::EffectModuleDoc> effect(newEffect("fx", false));
             return bus.insertInsert(0, effect.p) >= 0;
         },
         [](Sonvar::LayerDoc&, Sonvar::BusDoc& bus) { return bus.getInsertCount(); }},
        {"remove effect", DocListKind::kInserts, [](Sonvar::LayerDoc&, Sonvar::BusDoc& bus) { return bus.removeInsert(0); },
         [](Sonvar::LayerDoc&, Sonvar::BusDoc& bus) { return bus.getInsertCount(); }},
        {"insert sub-layer", DocListKind::kSubLayers,
         [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) {
             Ref<Sonvar::LayerDoc> sub(new Sonvar::LayerDoc);
             return layer.insertSubLayer(0, sub.p) >= 0;
         },
         [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) { return layer.getSubLayerCount(); }},
        {"remove sub-layer", DocListKind::kSubLayers, [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) { return layer.removeSubLayer(0); },
         [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) { return layer.getSubLayerCount(); }},
        {"insert zone", DocListKind::kZones,
         [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) {
             Ref<Sonvar::ZoneDoc> zone(newZone("z", false));
             return layer.insertZone(0, zone.p) >= 0;
         },
         [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) { return layer.getZoneCount(); }},
        {"remove zone", DocListKind::kZones, [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) { return layer.removeZone(0); },
         [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) { return layer.getZoneCount(); }},
        {"insert bus", DocListKind::kBuses,
         [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) {
             Ref<Sonvar::BusDoc> bus(newBus("b"));
             return layer.insertBus(0, bus.p) >= 0;
         },
         [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) { return layer.getBusCount(); }},
        {"remove bus", DocListKind::kBuses, [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) { return layer.removeBus(0); },
         [](Sonvar::LayerDoc& layer, Sonvar::BusDoc&) { return layer.getBusCount(); }},
    };
    for (const FilteredEdit& c : cases) {
        // A new tree per case, filled so that the remove cases find an entry at 0.
        Ref<Sonvar::LayerDoc> layer(newLayerOf("L", 1));
        Ref<Sonvar::LayerDoc> sub(new Sonvar::LayerDoc);
        layer->insertSubLayer(0, sub.p);
        Ref<Sonvar::BusDoc> bus(newBus("B"));
        layer->insertBus(0, bus.p);
        Ref<Sonvar::EffectModuleDoc> effect(newEffect("E", false));
        bus->insertInsert(0, effect.p);

        TestEditFilter filter;
        // Set after the tree is filled: the filter refuses by default and would have stopped the
        // setup and logged its questions.
        layer->setEditFilter(&filter);
        bus->setEditFilter(&filter);
        const int32_t before = c.count(*layer.p, *bus.p);
        EXPECT_FALSE(c.edit(*layer.p, *bus.p)) << c.name;
        EXPECT_EQ(c.count(*layer.p, *bus.p), before) << c.name;
        ASSERT_EQ(filter.asked.size(), 1u) << c.name;
        EXPECT_EQ(filter.asked[0].first, c.kind) << c.name;

        filter.allowEdits = true;
        EXPECT_TRUE(c.edit(*layer.p, *bus.p)) << c.name << " once allowed";
        EXPECT_NE(c.count(*layer.p, *bus.p), before) << c.name;
        // Both holders let go while the stack filter still exists: 3 references go back to 1.
        layer->setEditFilter(nullptr);
        bus->setEditFilter(nullptr);
        EXPECT_EQ(filter.references, 1) << c.name;
    }
}

TEST(AttributeIteratorTest, StringAttributesInNameOrderWhileTheIteratorKeepsTheDocument) {
    auto* doc = new ObjectDoc;
    std::unique_ptr<Sonvar::IObjectAttributeIterator> none(doc->createAttributeIterator());
    EXPECT_TRUE(none->isDone());
    EXPECT_FALSE(none->next());
    EXPECT_STREQ(none->getName(), "");
    EXPECT_EQ(none->getValue(), nullptr);
    none.reset();

    // Subtracting 32 makes the ASCII letter a capital, so b gets the value B: 98 becomes 66. Added
    // as b, c, a, the names must come out sorted.
    for (const char* name : {"b", "c", "a"}) doc->setAttribute(name, Brimvale::String(std::string(1, char(name[0] - 32)).c_str()));
    Sonvar::IObjectAttributeIterator* it = doc->createAttributeIterator();
    // From here the iterator alone keeps the document alive, and deleting it at the end lets the
    // document go.
    doc->release();
    std::string walked;
    for (; !it->isDone(); it->next()) walked += std::string(it->getName()) + "=" + Brimvale::String(*it->getValue()).text8() + ";";
    EXPECT_EQ(walked, "a=A;b=B;c=C;");
    delete it;
}

TEST(AttributeIteratorTest, TypedBlocksByIndexAnsweringOnlyNestedSets) {
    auto* doc = new ObjectDoc;
    std::unique_ptr<Sonvar::IObjectFAttributeIterator> none(doc->createFAttributeIterator());
    EXPECT_TRUE(none->isDone());
    EXPECT_EQ(none->getValue(), nullptr);

    Brimvale::FAttributes tree;
    auto* blocks = new Brimvale::FAttributes;
    auto* nested = new Brimvale::FAttributes;
    // The order of adding differs from name order: typed blocks are walked by position, so zeta
    // comes before alpha.
    blocks->addAttributes("zeta", nested);
    blocks->setInt("alpha", 3);
    tree.addAttributes("fattributes", blocks);
    doc->restoreAttributes(tree);

    std::unique_ptr<Sonvar::IObjectFAttributeIterator> it(doc->createFAttributeIterator());
    ASSERT_FALSE(it->isDone());
    EXPECT_STREQ(it->getName(), "zeta");
    // The same pointer comes back, so restoring shares the nested set and does not copy it.
    EXPECT_EQ(it->getValue(), nested);
    // next() tells whether an entry exists at the new position: true on reaching alpha, false
    // after it.
    EXPECT_TRUE(it->next());
    EXPECT_STREQ(it->getName(), "alpha");
    EXPECT_EQ(it->getValue(), nullptr) << "not a nested set";
    EXPECT_FALSE(it->next());
    EXPECT_TRUE(it->isDone());
    doc->removeFAttributes();
    EXPECT_EQ(it->getValue(), nullptr);
    doc->release();
}

/** Counts the deliveries of one event kind per document. */
struct KindCounter final : Brimvale::Observer {
    explicit KindCounter(int32_t kind) : kind(kind) {}
    int32_t notify(void* subject, const Brimvale::SubjectEvent* event) override {
        // An entry appears just when the kind matches, so an empty map means that no such event
        // came.
        if (event->getType() == kind) ++seen[subject];
        return 0;
    }
    int32_t kind;
    // Keyed by the address passed as subject. Lookups cast to IObjectDoc first, because a pointer
    // to another base of the same object can have a different address.
    std::map<void*, int32_t> seen;
};

// Its documents make layer controllers over the test layer table.
using SubtreeWalkTest = SonvarTesting::LayerTableFixture;

TEST_F(SubtreeWalkTest, ADocumentOfAWalkedKindHearsItsParentChangeTwice) {
    Ref<Sonvar::BusDoc> bus(SonvarTesting::newBus("B"));
    Ref<Sonvar::EffectModuleDoc> effect(SonvarTesting::newEffect("E", false));
    bus->insertInsert(0, effect.p);
    KindCounter ancestors(Sonvar::AncestorChangedEvent::kKind);
    bus->addObserver(&ancestors);
    effect->addObserver(&ancestors);
    auto* parent = new ObjectDoc;
    bus->setParent(parent);
    EXPECT_EQ(ancestors.seen[static_cast<IObjectDoc*>(bus.p)], 2) << "directly and as the walk's first document";
    EXPECT_EQ(ancestors.seen[static_cast<IObjectDoc*>(effect.p)], 1) << "its insert through the walk";
    bus->setParent(nullptr);
    bus->removeObserver(&ancestors);
    effect->removeObserver(&ancestors);
    parent->release();
}

TEST_F(SubtreeWalkTest, WalksFollowTheFlagsAndVisitEachDocumentOnce) {
    Ref<Sonvar::InstanceDoc> instance(SonvarTesting::newTree(2, 1));
    Sonvar::IProgramDoc* program = instance->getBank()->getProgram(0);
    auto* deep = new Sonvar::LayerDoc;
    program->getSubLayer(0)->insertSubLayer(0, deep);
    // The sub-layer keeps its own reference, so deep stays valid as long as the tree does.
    deep->release();
    Sonvar::IZoneDoc* zone = program->getSubLayer(1)->getZone(0);
    Sonvar::ModulationMatrixDoc* matrix = zone->getModulationMatrix();
    ASSERT_NE(matrix, nullptr);
    // Two positions but one row: position 0 stays empty, and the walk has to step over it without
    // calling back with null.
    matrix->ensureRowCount(2);
    IObjectDoc* row = matrix->getOrCreateRow(1);

    std::map<IObjectDoc*, int32_t> visits;
    auto count = [&visits](IObjectDoc* doc) {
        ++visits[doc];
        return false;
    };
    Sonvar::walkDocuments(instance.p, Sonvar::kWalkAll, count);
    for (auto [doc, times] : visits) EXPECT_EQ(times, 1) << SonvarTesting::nameOf(doc);
    EXPECT_EQ(visits.count(instance->getBank()), 0u) << "the bank itself is not visited";
    EXPECT_EQ(visits.count(deep), 1u);
    EXPECT_EQ(visits.count(row), 1u);
    EXPECT_EQ(visits.count(matrix->getRow(0)), 0u) << "empty row positions are skipped";

    // A search sees just what the walk visits: from the instance the bank is passed over, but as
    // the starting document it is found.
    EXPECT_EQ(Sonvar::findDocByUID(instance->getBank()->getUID(), instance.p), nullptr);
    EXPECT_EQ(Sonvar::findDocByUID(instance->getBank()->getUID(), instance->getBank()), instance->getBank());
    EXPECT_EQ(Sonvar::findDocByUID(row->getUID(), instance.p), row);
    EXPECT_EQ(Sonvar::findDocByUIDIn(row->getUID(), instance.p, Sonvar::kWalkAll & ~Sonvar::kWalkMatrixRows), nullptr);

    visits.clear();
    // One level stops below the direct sub-layers: the program plus two makes 3, and deep, a level
    // further down, is left out.
    Sonvar::walkDocuments(program, Sonvar::kWalkSubLayers | Sonvar::kWalkOneLevel, count);
    EXPECT_EQ(visits.size(), 3u) << "the program and its direct sub-layers";
    EXPECT_EQ(visits.count(deep), 0u);

    KindCounter names(Sonvar::NameChangedEvent::kKind);
    zone->addObserver(&names);
    const Sonvar::NameChangedEvent event(0x800);
    // notifySubtree obeys the same flags: with zones masked out the zone's observer hears nothing,
    // and with them it hears the event once.
    Sonvar::notifySubtree(&event, instance.p, Sonvar::kWalkAll & ~Sonvar::kWalkZones);
    EXPECT_TRUE(names.seen.empty());
    Sonvar::notifySubtree(&event, instance.p, Sonvar::kWalkAll);
    EXPECT_EQ(names.seen[static_cast<IObjectDoc*>(zone)], 1);
    zone->removeObserver(&names);
}

} // namespace
