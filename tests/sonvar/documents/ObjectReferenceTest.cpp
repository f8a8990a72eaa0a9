/*
 * Checks how a link from one document to another gets its type code, is saved, and finds its
 * target again after a load. Most tests build the same tree of documents and attach a resolver
 * with one slot to the zone at its bottom; the slot's callback records the target. A link with a
 * UID is settled by the load that is under way. A link that carries only a name and a code stays
 * pending until the context's edit host can supply an instance to search, and the resolver is
 * listed for as long as that lasts.
 */
#include <gtest/gtest.h>

#include <string>

#include "brimvale/base/FAttributes.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/LayerDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/ObjectReferenceResolver.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "sonvar/documents/ZoneDoc.h"
#include "tests/sonvar/documents/DocumentTesting.h"

namespace {

using Sonvar::IObjectDoc;
using Sonvar::ObjectReferenceResolver;
using SonvarTesting::Ref;

// The new bus carries one reference that belongs to the caller, who must release it after
// inserting the bus.
Sonvar::BusDoc* namedBus(const char* name) {
    auto* bus = new Sonvar::BusDoc;
    bus->setName(Brimvale::String(name));
    return bus;
}

void addBusses(Sonvar::IModuleContainerDoc* container, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        Sonvar::BusDoc* bus = namedBus(name);
        // The current count as index appends, so list order becomes position: {"Main", "FX"} puts
        // "FX" at 1. The type codes in the tests depend on these positions.
        container->insertBus(container->getBusCount(), bus);
        // The container keeps its own reference, so the one from creation is given up here.
        bus->release();
    }
}

/** instance (busses "Main", "FX") → slot (bus "Slot") → program (bus "Prg") → layer (bus "Out")
    → sublayer (bus "Out") → zone, the owner of the links. */
struct ReferenceTree {
    ReferenceTree() {
        addBusses(instance.p, {"Main", "FX"});
        addBusses(slot.p, {"Slot"});
        addBusses(program.p, {"Prg"});
        addBusses(layer.p, {"Out"});
        // The second bus, "Dry" at index 1, gives the tests a layer bus whose position isn't 0.
        addBusses(sublayer.p, {"Out", "Dry"});
        instance->_insertSlot(instance->getSlotCount(), slot.p);
        instance->getBank()->insertProgram(0, program.p);
        slot->setProgram(program.p);
        program->_insertSubLayer(program.p, program->getSubLayerCount(), layer.p);
        layer->_insertSubLayer(layer.p, layer->getSubLayerCount(), sublayer.p);
        sublayer->_insertZone(sublayer.p, sublayer->getZoneCount(), zone.p);
    }
    // The body runs before the Ref members let go, so the tree is taken apart while each of its
    // documents is still alive.
    ~ReferenceTree() { instance->dispose(); }
    Ref<Sonvar::InstanceDoc> instance{new Sonvar::InstanceDoc};
    Ref<Sonvar::SlotDoc> slot{new Sonvar::SlotDoc};
    Ref<Sonvar::ProgramDoc> program{new Sonvar::ProgramDoc};
    Ref<Sonvar::LayerDoc> layer{new Sonvar::LayerDoc};
    Ref<Sonvar::LayerDoc> sublayer{new Sonvar::LayerDoc};
    Ref<Sonvar::ZoneDoc> zone{new Sonvar::ZoneDoc};
};

/** A context whose edit host answers the instance. */
struct HostedContext final : Sonvar::ObjectContext, Sonvar::IEditHost {
    Sonvar::IEditHost* getEditHost() override { return this; }
    Sonvar::SelectiveExecuterStack* getUndoContext() override { return nullptr; }
    IObjectDoc* getInstanceDocument() override { return instance; }
    // Null until a test sets it. That lets a test finish a load first and make the instance
    // available later, which is the case that pending links exist for.
    IObjectDoc* instance = nullptr;
};

/** The owner's link of the tests: slot 0 of a resolver, re-linked by its callback. */
struct Link {
    explicit Link(IObjectDoc* owner) : resolver(owner) {
        // The callback reads the slot member, which is assigned only once addSlot has returned, so
        // it relies on being called later. It also captures this, so a Link must stay where it was
        // built.
        slot = resolver.addSlot([this](IObjectDoc*, IObjectDoc* found, int32_t) {
            target = found;
            // Ends the pending state; the resolver isn't left to infer it from the return value
            // alone.
            resolver.markResolved(slot);
            return true;
        });
    }
    ObjectReferenceResolver resolver;
    int32_t slot = -1;
    IObjectDoc* target = nullptr;
};

// Its documents make layer controllers over the test layer table.
using ObjectReferenceTest = SonvarTesting::LayerTableFixture;

TEST_F(ObjectReferenceTest, TypeCodesByTheTargetsParent) {
    ReferenceTree tree;
    // The low digits follow the position among the parent's busses: bus 1 gives 0x1201 under the
    // instance and 0x1301 under a layer, bus 0 gives 0x1800 under the program. A slot's bus, a
    // target that is no bus, and null all give 0.
    const std::pair<IObjectDoc*, int32_t> cases[] = {
        {tree.instance->getBus(1), 0x1201}, {tree.slot->getBus(0), 0},  {tree.program->getBus(0), 0x1800},
        {tree.sublayer->getBus(1), 0x1301}, {tree.zone.p, 0},           {nullptr, 0},
    };
    for (auto [target, code] : cases) EXPECT_EQ(ObjectReferenceResolver::typeCodeOf(target), code);
}

TEST_F(ObjectReferenceTest, ATargetOutsideTheSavedDocumentIsReloadedByNameAndPosition) {
    ReferenceTree saved;
    Link link(saved.zone.p);
    Ref<Sonvar::ObjectContext> context(new Sonvar::ObjectContext);
    // Makes the program the document being saved. The instance's bus then lies outside it and the
    // sublayer's bus inside, which decides whether a UID is written.
    context->setCurrentRoot(saved.program.p);
    Ref<Brimvale::FAttributes> stored(new Brimvale::FAttributes);
    ASSERT_TRUE(link.resolver.storeReference(link.slot, saved.instance->getBus(1), *stored, "Out", context.p));
    // The same slot is stored twice under different names. The name is the prefix of the keys, as
    // in "OutType" and "OutName", so the two records don't collide in one tree.
    ASSERT_TRUE(link.resolver.storeReference(link.slot, saved.sublayer->getBus(1), *stored, "Send", context.p));
    context->clearCurrentRoot();
    EXPECT_FALSE(stored->hasAttribute("Out")) << "no UID outside the saved document";
    EXPECT_TRUE(stored->hasAttribute("Send")) << "the UID inside it";
    int64_t code = 0;
    ASSERT_TRUE(stored->getInt64("OutType", code));
    EXPECT_EQ(code, 0x1201);

    ReferenceTree loaded;
    Ref<HostedContext> hosted(new HostedContext);
    loaded.instance->setObjectContext(hosted.p);
    Link reloaded(loaded.zone.p);
    hosted->beginLoad(loaded.program.p, nullptr);
    ASSERT_TRUE(reloaded.resolver.restoreReferenceFromTree(reloaded.slot, *stored, "Out", hosted.p, loaded.zone.p));
    // The UID was left out when saving, so this load can't find the target and succeeds anyway.
    // The link just stays pending, because the host has no instance yet.
    EXPECT_TRUE(hosted->endLoad(loaded.program.p, true)) << "a fallback reference is optional for the load";
    EXPECT_TRUE(reloaded.resolver.isPending(reloaded.slot));
    EXPECT_EQ(reloaded.target, nullptr);

    reloaded.resolver.updateRegistry();
    EXPECT_TRUE(reloaded.resolver.isRegistered()) << "listed while pending";
    hosted->instance = loaded.instance.p;
    // Counts the links resolved by this call. The name "FX" and position 1 lead to the bus of the
    // loaded tree, not to the one that was saved.
    EXPECT_EQ(reloaded.resolver.resolvePending(), 1);
    EXPECT_EQ(reloaded.target, loaded.instance->getBus(1));
    // Resolving the last pending link takes the resolver off the list without another call to
    // updateRegistry.
    EXPECT_FALSE(reloaded.resolver.isRegistered());

    Ref<Brimvale::FAttributes> again(new Brimvale::FAttributes);
    Link unresolved(loaded.zone.p);
    unresolved.resolver.setReference(unresolved.slot, nullptr, Brimvale::String("Gone"), 0x1205);
    // There is no target to describe, so what gets written comes from the pending entry. An
    // unresolved link therefore survives a load and a save.
    ASSERT_TRUE(unresolved.resolver.storeReference(unresolved.slot, nullptr, *again, "Out", nullptr));
    EXPECT_EQ(std::u16string(again->getString16("OutName")), u"Gone") << "saved again as it was loaded";
    // The context was declared after the tree and lets go first, so the tree must drop it before
    // the scope ends.
    loaded.instance->setObjectContext(nullptr);
}

TEST_F(ObjectReferenceTest, WithoutAnEditHostNothingResolvesLaterAndNothingIsListed) {
    ReferenceTree tree;
    Ref<Sonvar::ObjectContext> context(new Sonvar::ObjectContext);
    tree.instance->setObjectContext(context.p);
    Link link(tree.zone.p);
    // The tree does have "FX" at position 1, so the failure to resolve comes from the missing edit
    // host and not from a bad name.
    link.resolver.setReference(link.slot, nullptr, Brimvale::String("FX"), 0x1201);
    EXPECT_EQ(link.resolver.resolvePending(), 0);
    link.resolver.updateRegistry();
    EXPECT_FALSE(link.resolver.isRegistered());
    EXPECT_TRUE(link.resolver.isPending(link.slot));
    tree.instance->setObjectContext(nullptr);
}

TEST_F(ObjectReferenceTest, ABareReferenceIsMandatory) {
    ReferenceTree tree;
    struct Case {
        const char* name;
        bool known;
        bool loads;
    };
    for (const Case& c : {Case{"found by UID", true, true}, Case{"not found", false, false}}) {
        // A new context and link for each case, so that a failed load can't affect the next one.
        Ref<Sonvar::ObjectContext> context(new Sonvar::ObjectContext);
        Link link(tree.zone.p);
        context->beginLoad(tree.instance.p, nullptr);
        const Brimvale::FUID uid = c.known ? tree.layer->getBus(0)->getUID() : Brimvale::FUID(0xBAD, 1, 2, 3);
        ASSERT_TRUE(link.resolver.restoreReference(link.slot, context.p, tree.zone.p, uid, Brimvale::String(""), 0));
        EXPECT_FALSE(link.resolver.isPending(link.slot)) << c.name << ": no fallback is kept";
        // The missing UID makes the whole load fail, whereas an unresolved link with a fallback
        // name lets it pass.
        EXPECT_EQ(context->endLoad(tree.instance.p, true), c.loads) << c.name;
        EXPECT_EQ(link.target, c.known ? tree.layer->getBus(0) : nullptr) << c.name;
    }
}

TEST_F(ObjectReferenceTest, NameResolutionRefusesAmbiguityAndTopsThatAreNoProgram) {
    ReferenceTree tree;
    Ref<Sonvar::LayerDoc> plainTop(new Sonvar::LayerDoc);
    addBusses(plainTop.p, {"Prg"});
    auto* dup = namedBus("Dry");
    // Now the layer and the sublayer both have "Dry" at index 1, so a search from the sublayer
    // meets two candidates even with the position given.
    tree.layer->insertBus(1, dup);
    dup->release();
    struct Case {
        const char* name;
        IObjectDoc* layer;
        const char* busName;
        int32_t code;
        IObjectDoc* expected;
    };
    // Position counts first, then the name: code 0x1200 points at bus 0, which is "Main", so "FX"
    // is found by name at bus 1. Layer searches start at the given layer and go upwards. "Out"
    // from the sublayer therefore meets two busses and gives null, while from the layer it meets
    // one and is found.
    const Case cases[] = {
        {"instance bus by position", tree.sublayer.p, "FX", 0x1201, tree.instance->getBus(1)},
        {"instance bus by name elsewhere", tree.sublayer.p, "FX", 0x1200, tree.instance->getBus(1)},
        {"instance bus unknown", tree.sublayer.p, "Nope", 0x1200, nullptr},
        {"layer bus on two nested layers", tree.sublayer.p, "Out", 0x1300, nullptr},
        {"layer bus on the lower layer only", tree.sublayer.p, "Dry", 0x1301, nullptr},
        {"layer bus by position", tree.layer.p, "Out", 0x1300, tree.layer->getBus(0)},
        {"layer bus climbs into the program", tree.sublayer.p, "Prg", 0x1300, tree.program->getBus(0)},
        {"program bus", tree.sublayer.p, "Prg", 0x1800, tree.program->getBus(0)},
        {"program bus under a plain top", plainTop.p, "Prg", 0x1800, nullptr},
        {"no kind", tree.sublayer.p, "FX", 0x0201, nullptr},
        {"kind without meaning", tree.sublayer.p, "FX", 0x1401, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectReferenceResolver::resolveByName(tree.instance.p, c.layer, Brimvale::String(c.busName), c.code),
                  c.expected)
            << c.name;
    }
    // This layer was never put into the tree, so the tree's own disposal doesn't reach it.
    plainTop->dispose();
}

TEST_F(ObjectReferenceTest, PendingEntriesAreCopied) {
    ReferenceTree tree;
    Link source(tree.zone.p);
    Link target(tree.zone.p);
    // Nothing is pending yet, so there is nothing to copy. The answer is the number of entries
    // taken over, and an entry lands in the slot with the same index.
    EXPECT_EQ(source.resolver.copyReferences(target.resolver), 0);
    source.resolver.setReference(source.slot, nullptr, Brimvale::String("FX"), 0x1201);
    EXPECT_EQ(source.resolver.copyReferences(target.resolver), 1);
    EXPECT_TRUE(target.resolver.isPending(target.slot));
}

} // namespace
