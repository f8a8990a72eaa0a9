/*
 * Exercises the context that accompanies loading and saving of documents: references by UID, load
 * options and flags, default controllers, and progress counters. Pending references are queued
 * with addResolveUID() and settled either by endLoad(), which searches the document tree, or by
 * resolveFromUIDMap(), which uses pairs registered since beginUIDMap(). ContextTree supplies the
 * documents to search, and Resolution records what the callbacks receive. Default controllers are
 * tied to the current root, so the tests call beginLoad() before restoring and check what clearing
 * the root drops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/LayerDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "tests/sonvar/documents/DocumentTesting.h"

namespace {

using Sonvar::IObjectDoc;
using Sonvar::ObjectContext;
using SonvarTesting::Ref;

/** instance → slot → program (with a bus) → layer (with a MIDI module and a bus); a second slot
    holds a program with a bus of its own. */
struct ContextTree {
    ContextTree() {
        auto* slot = new Sonvar::SlotDoc;
        // The program goes into the instance's bank before a slot refers to it, and the subtree is
        // then filled from the outside in. The Ref members used here are ready, since they are
        // initialised before the constructor body runs.
        instance->getBank()->insertProgram(0, program.p);
        slot->setProgram(program.p);
        instance->_insertSlot(instance->getSlotCount(), slot);
        slot->release();
        program->_insertSubLayer(program.p, program->getSubLayerCount(), layer.p);
        program->_insertBus(0, programBus.p);
        layer->_insertBus(0, layerBus.p);
        layer->_insertMidiModule(0, requester.p);
        // otherBus is not on the way up from requester, so it can be found only by a search that
        // covers the whole instance.
        auto* otherSlot = new Sonvar::SlotDoc;
        instance->getBank()->insertProgram(1, otherProgram.p);
        otherSlot->setProgram(otherProgram.p);
        otherProgram->_insertBus(0, otherBus.p);
        instance->_insertSlot(instance->getSlotCount(), otherSlot);
        otherSlot->release();
    }
    // Runs before the Ref members are released, so the documents still exist while the instance is
    // disposed.
    ~ContextTree() { instance->dispose(); }
    Ref<Sonvar::InstanceDoc> instance{new Sonvar::InstanceDoc};
    Ref<Sonvar::ProgramDoc> program{new Sonvar::ProgramDoc};
    Ref<Sonvar::LayerDoc> layer{new Sonvar::LayerDoc};
    Ref<Sonvar::BusDoc> programBus{new Sonvar::BusDoc};
    Ref<Sonvar::BusDoc> layerBus{new Sonvar::BusDoc};
    Ref<Sonvar::MidiModuleDoc> requester{new Sonvar::MidiModuleDoc};
    Ref<Sonvar::ProgramDoc> otherProgram{new Sonvar::ProgramDoc};
    Ref<Sonvar::BusDoc> otherBus{new Sonvar::BusDoc};
};

struct Resolution {
    std::vector<IObjectDoc*> found;
    Sonvar::ResolveCallback callback() {
        // The lambda captures this, so the Resolution must stay alive and in place until the
        // context has settled the reference.
        return [this](IObjectDoc*, IObjectDoc* target, int32_t) {
            found.push_back(target);
            return 1;
        };
    }
};

Brimvale::FUID unknownUid() { return Brimvale::FUID(0xBADBAD00, 1, 2, 3); }

// Its documents make layer controllers over the test layer table.
using ObjectContextTest = SonvarTesting::LayerTableFixture;

TEST_F(ObjectContextTest, EndLoadResolvesByUidOrDiscards) {
    ContextTree tree;
    struct Case {
        const char* name;
        bool resolve;
        bool optional;
        bool known;
        bool answer;
        size_t callbacks;
    };
    // A missing target makes endLoad() fail only if the reference is mandatory and resolving is
    // asked for. With resolve false even a mandatory reference is dropped and the result is true.
    const Case cases[] = {
        {"found upwards", true, false, true, true, 1},
        {"mandatory missing", true, false, false, false, 0},
        {"optional missing", true, true, false, true, 0},
        {"not resolving discards", false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        Ref<ObjectContext> context(new ObjectContext);
        // Differs from the default 0x20000003, so the check after endLoad() shows that the options
        // were really reset.
        const int32_t options = 0x20000001;
        context->beginLoad(tree.instance.p, &options);
        Resolution resolution;
        context->addResolveUID(tree.requester.p, c.known ? tree.programBus->getUID() : unknownUid(),
                               resolution.callback(), c.optional);
        EXPECT_EQ(context->endLoad(tree.instance.p, c.resolve), c.answer) << c.name;
        ASSERT_EQ(resolution.found.size(), c.callbacks) << c.name;
        if (c.callbacks == 1) {
            EXPECT_EQ(resolution.found[0], tree.programBus.p) << c.name;
        }
        EXPECT_EQ(context->getLoadOptions(), ObjectContext::kDefaultLoadOptions) << c.name;
        EXPECT_FALSE(context->isInCurrentRoot(tree.layer.p)) << c.name << ": the root is cleared";
        // A mandatory reference left over from the first call would make this one fail again.
        EXPECT_TRUE(context->endLoad(tree.instance.p, true)) << c.name << ": the list was emptied";
    }
}

TEST_F(ObjectContextTest, EndLoadSearchesTheInstanceForWhatTheLayersMiss) {
    ContextTree tree;
    Ref<ObjectContext> context(new ObjectContext);
    Resolution resolution;
    context->addResolveUID(tree.requester.p, tree.otherBus->getUID(), resolution.callback(), false);
    EXPECT_FALSE(context->endLoad(nullptr, true)) << "without a root only the layers are searched";
    // Queued again because the failed endLoad() has already emptied the list.
    context->addResolveUID(tree.requester.p, tree.otherBus->getUID(), resolution.callback(), false);
    EXPECT_TRUE(context->endLoad(tree.instance.p, true));
    ASSERT_EQ(resolution.found.size(), 1u);
    EXPECT_EQ(resolution.found[0], tree.otherBus.p);
}

TEST_F(ObjectContextTest, UidMapResolvesOnlyWhatWasRegisteredInItsPhase) {
    ContextTree tree;
    Ref<ObjectContext> context(new ObjectContext);
    Resolution resolution;
    // There is no map yet, so this registration has no effect and the reference below stays open.
    // It is optional, but here that does not help: resolveFromUIDMap() reports false for it.
    context->registerUID(tree.layerBus.p, tree.otherBus.p);
    context->addResolveUID(tree.requester.p, tree.layerBus->getUID(), resolution.callback(), true);
    EXPECT_FALSE(context->resolveFromUIDMap()) << "a pending reference without a map";

    context->beginUIDMap();
    context->registerUID(tree.layerBus.p, tree.programBus.p);
    // The first argument supplies the UID and the second the document it leads to. Registering the
    // same UID again leaves only the last target.
    context->registerUID(tree.layerBus.p, tree.otherBus.p);
    context->addResolveUID(tree.requester.p, tree.layerBus->getUID(), resolution.callback(), false);
    EXPECT_TRUE(context->resolveFromUIDMap());
    // One callback only: the reference that failed before the map began was dropped and is not
    // resolved late.
    ASSERT_EQ(resolution.found.size(), 1u);
    EXPECT_EQ(resolution.found[0], tree.otherBus.p) << "the later registration replaces";

    // Comes after resolveFromUIDMap() has closed the phase. The next beginUIDMap() starts an empty
    // map, so this pair is not found.
    context->registerUID(tree.programBus.p, tree.programBus.p);
    context->beginUIDMap();
    context->addResolveUID(tree.requester.p, tree.programBus->getUID(), resolution.callback(), true);
    EXPECT_FALSE(context->resolveFromUIDMap()) << "registered outside the phase; optional counts too";
    EXPECT_EQ(resolution.found.size(), 1u);
}

TEST_F(ObjectContextTest, LoadOptionsAndFlagsStartFreshWithEachLoad) {
    Ref<ObjectContext> context(new ObjectContext);
    EXPECT_EQ(context->getLoadOptions(), 0x20000003);
    EXPECT_TRUE(context->layerParam41Stored);
    // Moves the flags away from their fresh values, so that the checks after beginLoad() can tell
    // a reset from no change.
    context->layerParam41Stored = false;
    context->parametersFollowAbsoluteQC = true;
    context->reverseCanLoop = true;
    const int32_t old = 0x20000000;
    Ref<Sonvar::LayerDoc> layer(new Sonvar::LayerDoc);
    context->beginLoad(layer.p, &old);
    EXPECT_EQ(context->getLoadOptions(), old);
    EXPECT_TRUE(context->isInCurrentRoot(layer.p));
    EXPECT_TRUE(context->layerParam41Stored);
    EXPECT_FALSE(context->parametersFollowAbsoluteQC);
    EXPECT_FALSE(context->reverseCanLoop);
    // Nothing is queued, so the load succeeds; it also puts the default options back in place of
    // the old ones.
    EXPECT_TRUE(context->endLoad(layer.p, true));
    EXPECT_EQ(context->getLoadOptions(), 0x20000003);
}

struct ContextOptionsFixture : SonvarTesting::ModuleClassesFixture {
    /** A module document of the test class, whose class now has its reference controller. */
    Ref<Sonvar::MidiModuleDoc> module{new Sonvar::MidiModuleDoc};
    void makeModule() {
        ASSERT_TRUE(module->createModule(SonvarTesting::kTestModuleClassId, SonvarTesting::kTestModuleControllerClassId));
    }
};

TEST_F(ContextOptionsFixture, OptionsAreStoredOnlyWithDefaultControllersAndRestoredWithThem) {
    makeModule();
    Ref<ObjectContext> saving(new ObjectContext);
    Ref<Brimvale::FAttributes> empty(new Brimvale::FAttributes);
    EXPECT_TRUE(saving->storeOptions(*empty));
    EXPECT_EQ(empty->countAttributes(), 0) << "no default controller: nothing, not even the flags";

    // With true the call only looks up and gives null if there is no controller yet; with false it
    // creates one and the context keeps it.
    EXPECT_EQ(saving->getDefaultController(module.p, true), nullptr);
    Sonvar::ModuleController* kept = saving->getDefaultController(module.p, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(saving->getDefaultController(module.p, true), kept);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(saving->storeOptions(*tree));
    // The stored form is a list with entries named "0" and so on, each with the class id under
    // "processor" and the values under "params".
    Brimvale::FAttributes* list = tree->getAttributes("DefaultController");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->getAttributes("0"), nullptr);
    Brimvale::FUID stored;
    EXPECT_TRUE(Brimvale::readFUIDAttribute(*list->getAttributes("0"), "processor", stored));
    EXPECT_EQ(stored, SonvarTesting::kTestModuleClassId);
    EXPECT_NE(list->getAttributes("0")->getAttributes("params"), nullptr);

    struct Case {
        const char* name;
        bool withFlags;
    };
    // The order of the cases matters, as both use the same tree and the second removes the keys
    // for good. With the keys both flags must come back true, although this test does not set them
    // on the saving context; without the keys both are false.
    for (const Case& c : {Case{"with the keys", true}, Case{"without the keys", false}}) {
        if (!c.withFlags) {
            tree->removeAttribute("ParametersFollowAbsoluteQC");
            tree->removeAttribute("ReverseCanLoop");
        }
        Ref<ObjectContext> loading(new ObjectContext);
        loading->beginLoad(module.p, nullptr);
        EXPECT_TRUE(loading->restoreOptions(*tree)) << c.name;
        EXPECT_EQ(loading->parametersFollowAbsoluteQC, c.withFlags) << c.name;
        EXPECT_EQ(loading->reverseCanLoop, c.withFlags) << c.name;
        EXPECT_NE(loading->getDefaultController(module.p, true), nullptr) << c.name;
        loading->clearCurrentRoot();
        EXPECT_EQ(loading->getDefaultController(module.p, true), nullptr) << c.name << ": dropped with the root";
    }
}

/** A stored default controller entry for `classId` with the given per-parameter values. */
Brimvale::FAttributes* defaultControllerTree(const Brimvale::FUID* classId,
                                             std::vector<std::pair<const char*, const char*>> values) {
    // The caller owns the returned tree and puts it in a Ref. A null classId leaves out the
    // "processor" entry, which gives a tree that restoreOptions() must refuse.
    auto* tree = new Brimvale::FAttributes;
    auto* list = new Brimvale::FAttributes;
    auto* entry = new Brimvale::FAttributes;
    if (classId != nullptr) Brimvale::writeFUIDAttribute(*entry, "processor", *classId);
    auto* params = new Brimvale::FAttributes;
    for (auto [name, value] : values) params->setString8(name, value);
    entry->setObject("params", params, Brimvale::FAttributes::kOwned);
    list->addAttributes("0", entry);
    tree->setObject("DefaultController", list, Brimvale::FAttributes::kOwned);
    return tree;
}

TEST_F(ContextOptionsFixture, TheLayerSentinelTellsWhetherParameter41WasStored) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> values;
        bool stored;
    };
    // Names are hexadecimal: "15" is 1 * 16 + 5 = 21 and "29" is 2 * 16 + 9 = 41. Both rows store
    // parameter 21, so the restore itself works in each and only the presence of 41 differs.
    const Case cases[] = {
        {"41 missing", {{"15", "3"}}, false},
        {"41 stored", {{"15", "3"}, {"29", "7.5"}}, true},
    };
    for (const Case& c : cases) {
        Ref<Brimvale::FAttributes> tree(defaultControllerTree(&Sonvar::kLayerProcessorClassId, c.values));
        Ref<ObjectContext> context(new ObjectContext);
        Ref<Sonvar::LayerDoc> layer(new Sonvar::LayerDoc);
        context->beginLoad(layer.p, nullptr);
        ASSERT_TRUE(context->restoreOptions(*tree)) << c.name;
        EXPECT_EQ(context->layerParam41Stored, c.stored) << c.name;
        Sonvar::ModuleController* restored = context->getDefaultController(layer.p, true);
        ASSERT_NE(restored, nullptr) << c.name;
        // The stored plain 3 comes back as normalised 0.3.
        EXPECT_DOUBLE_EQ(restored->normalizedValue(21), 0.3) << c.name;
        // Parameter 41 is expected at 0.0 in both rows, even where 7.5 was stored, so its value
        // cannot tell whether it was there; only layerParam41Stored does.
        EXPECT_DOUBLE_EQ(restored->normalizedValue(41), 0.0) << c.name << ": the value before the sentinel comes back";
    }
}

TEST_F(ContextOptionsFixture, DefaultControllersWithoutProcessorOrClassFailTheRestore) {
    const Brimvale::FUID unknown = SonvarTesting::kUnknownModuleClassId;
    // The cast gives both list elements the type const FUID*; a bare nullptr would keep the
    // element type from being deduced.
    for (const Brimvale::FUID* classId : {static_cast<const Brimvale::FUID*>(nullptr), &unknown}) {
        Ref<Brimvale::FAttributes> tree(defaultControllerTree(classId, {}));
        // The key asks for true, so a flag that is still false proves that the restore stopped
        // before reading it.
        tree->setInt("ReverseCanLoop", 1);
        Ref<ObjectContext> context(new ObjectContext);
        EXPECT_FALSE(context->restoreOptions(*tree));
        EXPECT_FALSE(context->reverseCanLoop) << "the flags are not read after a failure";
    }
}

TEST_F(ObjectContextTest, ProgressCountersAndItsContext) {
    Ref<ObjectContext> context(new ObjectContext);
    Sonvar::LoadProgressInfo* progress = context->getLoadProgressInfo();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getContext(), static_cast<Sonvar::IObjectContext*>(context.p));
    progress->setZoneTotal(10);
    progress->counter4 = 1;
    progress->counter6 = 2;
    progress->counter8 = 3;
    progress->counter2 = 4;
    progress->counter9 = 5;
    // The numbers fit twice the zone total plus counter4, counter6 and counter8, 20 + 1 + 2 + 3 =
    // 26, and counter2 plus counter9, 4 + 5 = 9.
    EXPECT_EQ(progress->getTotal(), 26);
    EXPECT_EQ(progress->getDone(), 9);
    EXPECT_FALSE(progress->takeStop(true));
    progress->setStopRequested(true);
    // With false the request is only read and stays set; with true it is read and cleared, so a
    // second call with true finds nothing.
    EXPECT_TRUE(progress->takeStop(false));
    EXPECT_TRUE(progress->takeStop(true));
    EXPECT_FALSE(progress->takeStop(true)) << "taken once";
    progress->reset();
    EXPECT_EQ(progress->getTotal(), 0);
    EXPECT_EQ(progress->step, 1);

    Ref<Sonvar::LoadProgressInfo> replacement(new Sonvar::LoadProgressInfo);
    // Keeps the old progress object valid after the context has replaced it, so that its link back
    // to the context can be checked as cleared.
    progress->retain();
    context->setLoadProgressInfo(replacement.p);
    EXPECT_EQ(progress->getContext(), nullptr);
    EXPECT_EQ(replacement->getContext(), static_cast<Sonvar::IObjectContext*>(context.p));
    progress->release();
}

} // namespace
