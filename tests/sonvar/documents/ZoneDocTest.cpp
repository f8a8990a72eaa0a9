/*
 * Exercises ZoneDoc together with the layer, buses, MIDI source, wavetable set and modulation
 * matrix it is linked to, and the zone processors built from it. Several tests repeat the same
 * edits on two roads, direct and undoable: the zone, its processors and its events must behave
 * alike on both, while the checks on titles and undo run on the undoable road. Other tests cover
 * failing processor creation, storing and restoring, and cloning. A processor must exist before an
 * edit can be checked on it, so zoneIn builds them right after inserting the zone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/voice/IZoneControllerEx.h"
#include "tests/sonvar/documents/ModuleDocTesting.h"

namespace {

using Sonvar::BusDoc;
using Sonvar::ZoneDoc;
using SonvarTesting::newBus;
using SonvarTesting::newEffect;
using SonvarTesting::newZone;
using SonvarTesting::Ref;
using SonvarTesting::Road;

struct ZoneDocTest : SonvarTesting::ModuleDocFixture {
    /** A zone in a layer of the road's context, realised for `count` engine indexes. */
    ZoneDoc* zoneIn(Sonvar::LayerDoc& layer, int32_t count, const char* name = "Zone") {
        ZoneDoc* zone = newZone(name);
        layer._insertZone(&layer, layer.getZoneCount(), zone);
        // The layer's reference keeps the zone alive from here, so callers get a borrowed pointer
        // and must not release it.
        zone->release();
        for (int32_t i = 0; i < count; ++i) EXPECT_TRUE(zone->createProcessor(i)) << i;
        return zone;
    }
};

/** A wavetable set that may refuse to serve a processor. */
struct TestWavetableSet final : Sonvar::ObjectDocBase<Sonvar::IWavetableSetDoc> {
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return Sonvar::answerDocInterface(this, static_cast<Sonvar::IWavetableSetDoc*>(this), iid,
                                          {Sonvar::IWavetableSetDoc::iid}, obj);
    }
    // The copy starts with refuses at false and ignores the new parent, so a refusal is not
    // carried over to a clone.
    Sonvar::IObjectDoc* clone(Sonvar::IObjectDoc*) override { return new TestWavetableSet; }
    bool isEqual(Sonvar::IObjectDoc* other) override { return Sonvar::docAs<Sonvar::IWavetableSetDoc>(other) != nullptr; }
    bool requestControllerUpdate(int32_t, uint32_t) override { return false; }
    void notifyParameterChanged(int32_t, uint32_t) override {}
    int32_t relayParameterValue(int32_t, uint32_t, double) override { return 0; }
    int32_t relayParameterData(int32_t, Brimvale::IBStream*, uint32_t) override { return 0; }
    // The flag is read at each call, so a test can let the first processors through and refuse a
    // later one.
    bool createProcessor(int32_t) override { return !refuses; }
    bool releaseProcessor(int32_t, bool) override { return true; }
    bool refuses = false;
};

TEST_F(ZoneDocTest, RangesAreStoredAsGivenAndReachEveryProcessor) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> layer(newLayer(road));
        ZoneDoc* zone = zoneIn(*layer, 2);
        SonvarTesting::EventLog log;
        zone->addObserver(&log);
        EXPECT_EQ(zone->getKeyLo(), 0);
        EXPECT_EQ(zone->getKeyHi(), 127);
        EXPECT_EQ(zone->getVelLo(), 0);
        EXPECT_EQ(zone->getVelHi(), 127);
        const int32_t before = recorded();
        // Setting the range the zone already has counts as success but sends no event and leaves
        // no history entry.
        EXPECT_TRUE(zone->setKeyRange(0, 127));
        EXPECT_TRUE(log.entries.empty()) << roadName(road);
        EXPECT_EQ(recorded(), before);
        // A low key above the high key is accepted: 60 and 48 are neither swapped nor clamped, and
        // the processors get them in this order too.
        ASSERT_TRUE(zone->setKeyRange(60, 48));
        ASSERT_TRUE(zone->setVelRange(10, 20));
        EXPECT_EQ(zone->getKeyLo(), 60);
        EXPECT_EQ(zone->getKeyHi(), 48);
        ASSERT_EQ(log.ranges.size(), 2u);
        EXPECT_EQ(log.entries.front().mask, 0x100u);
        const auto previous = [](const Sonvar::RangeChangedEvent& e) {
            return std::vector<int32_t>{e.keyLo, e.keyHi, e.velLo, e.velHi};
        };
        // Each event carries all four bounds from before its edit. The first shows the defaults;
        // the second, sent by the velocity edit, already has the new keys 60 and 48 but still the
        // old velocities 0 and 127.
        EXPECT_EQ(previous(log.ranges[0]), (std::vector<int32_t>{0, 127, 0, 127}));
        EXPECT_EQ(previous(log.ranges[1]), (std::vector<int32_t>{60, 48, 0, 127}));
        for (int32_t i = 0; i < 2; ++i) {
            Sonvar::ZoneProcessor* processor = zone->zoneProcessorAt(i);
            EXPECT_EQ(processor->getKeyLow(), 60) << i;
            EXPECT_EQ(processor->getKeyHigh(), 48) << i;
            EXPECT_EQ(processor->getVelocityLow(), 10) << i;
            EXPECT_EQ(processor->getVelocityHigh(), 20) << i;
        }
        if (road == Road::kUndoable) {
            EXPECT_EQ(recorded(), before + 2);
            EXPECT_EQ(lastTitle(), "Velocity Range of 'Zone' changed");
            undoLast();
            EXPECT_EQ(zone->zoneProcessorAt(1)->getVelocityHigh(), 127);
        }
        // The log is a local of this loop pass, so it has to be off the zone's observer list
        // before it goes out of scope.
        zone->removeObserver(&log);
        layer->dispose();
    }
}

TEST_F(ZoneDocTest, SendsKeepTheirBoundsAndWaitForMatchingProcessorCounts) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> layer(newLayer(road));
        ZoneDoc* zone = zoneIn(*layer, 3);
        Ref<BusDoc> bus(newBus("Aux"));
        layer->insertBus(0, bus.p);
        SonvarTesting::realise(*bus, 2);
        Ref<BusDoc> single(newBus("Single"));
        layer->insertBus(1, single.p);
        SonvarTesting::realise(*single, 1);
        EXPECT_EQ(zone->getSendDest(2), nullptr);
        EXPECT_FALSE(zone->setSendDest(4, bus.p));
        EXPECT_FALSE(zone->setSendDest(-1, bus.p));
        const int32_t before = recorded();
        EXPECT_TRUE(zone->setSendDest(2, nullptr)) << roadName(road);
        EXPECT_EQ(recorded(), before);
        SonvarTesting::EventLog log;
        zone->addObserver(&log);
        ASSERT_TRUE(zone->setSendDest(2, bus.p));
        // The document link is made at once, and the bus counts the zone as a source, even though
        // no processor can follow yet.
        EXPECT_EQ(zone->getSendDest(2), static_cast<Sonvar::IBusDoc*>(bus.p));
        EXPECT_EQ(bus->audioSourceCount(), 1);
        // Two bus processors for three zone processors: the zone's sends are left alone.
        for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(zone->zoneProcessorAt(i)->hasSends()) << i;
        // A bus with a single processor can serve all three zone processors, so this edit gives
        // each of them sends although send 2 still points at the bus with two.
        ASSERT_TRUE(zone->setSendDest(1, single.p));
        for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(zone->zoneProcessorAt(i)->hasSends()) << i;
        ASSERT_EQ(log.of(Sonvar::SendDestChangedEvent::kKind).size(), 2u);
        EXPECT_EQ(log.entries.back().mask, 0x1000800u);
        if (road == Road::kUndoable) {
            EXPECT_EQ(lastTitle(), "Set Send 1 Destination of Zone 'Zone' to Bus 'Single'");
            // The first undo clears send 1 and the second clears send 2, which leaves the bus
            // without a source.
            undoLast();
            undoLast();
            EXPECT_EQ(zone->getSendDest(2), nullptr);
            EXPECT_EQ(bus->audioSourceCount(), 0);
        }
        zone->removeObserver(&log);
        layer->dispose();
    }
}

TEST_F(ZoneDocTest, DestinationEditsRelinkEveryProcessorAndUndoRestoresThePreviousBus) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> layer(newLayer(road));
        ZoneDoc* zone = zoneIn(*layer, 2);
        Ref<BusDoc> first(newBus("First"));
        Ref<BusDoc> second(newBus("Second"));
        layer->insertBus(0, first.p);
        layer->insertBus(1, second.p);
        // Equal counts of two let zone processor 0 pair with bus processor 0, and 1 with 1.
        SonvarTesting::realise(*first, 2);
        SonvarTesting::realise(*second, 2);
        ASSERT_TRUE(zone->setAudioDest(first.p));
        ASSERT_TRUE(zone->setAudioDest(second.p));
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(zone->zoneProcessorAt(i)->pendingAudioDestination(), second->busProcessorAt(i)) << roadName(road);
        // Choosing the second bus has to take the zone off the first one's source list, or the
        // first would keep counting a zone that no longer feeds it.
        EXPECT_EQ(first->audioSourceCount(), 0);
        if (road == Road::kUndoable) {
            EXPECT_EQ(lastTitle(), "Assign Output of Zone 'Zone' to Bus 'Second'");
            undoLast();
            EXPECT_EQ(zone->getAudioDest(), static_cast<Sonvar::IBusDoc*>(first.p));
            EXPECT_EQ(first->audioSourceCount(), 1);
            for (int32_t i = 0; i < 2; ++i)
                EXPECT_EQ(zone->zoneProcessorAt(i)->pendingAudioDestination(), first->busProcessorAt(i)) << i;
        }
        // The roads get here from different states, the direct one from the second bus and the
        // undoable one from the first after its undo; both must end with no destination. The title
        // calls that 'Default Bus'.
        ASSERT_TRUE(zone->setAudioDest(nullptr));
        if (road == Road::kUndoable) {
            EXPECT_EQ(lastTitle(), "Assign Output of Zone 'Zone' to Bus 'Default Bus'");
        }
        for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(zone->zoneProcessorAt(i)->pendingAudioDestination(), nullptr) << i;
        layer->dispose();
    }
}

TEST_F(ZoneDocTest, SourceAndWavetableEditsAnnounceThePreviousOneOnBothRoads) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> layer(newLayer(road));
        ZoneDoc* zone = zoneIn(*layer, 2);
        Ref<Sonvar::MidiModuleDoc> source(new Sonvar::MidiModuleDoc);
        Ref<TestWavetableSet> set(new TestWavetableSet);
        SonvarTesting::EventLog log;
        zone->addObserver(&log);
        const int32_t before = recorded();
        // Clearing links that are already empty succeeds silently, so the count below grows by 2
        // and not by 4.
        EXPECT_TRUE(zone->setMidiSource(nullptr));
        EXPECT_TRUE(zone->setWavetableSet(nullptr));
        EXPECT_TRUE(log.entries.empty()) << roadName(road);
        ASSERT_TRUE(zone->setMidiSource(source.p));
        ASSERT_TRUE(zone->setWavetableSet(set.p));
        EXPECT_EQ(set->getParent(), static_cast<Sonvar::IObjectDoc*>(zone));
        EXPECT_EQ(log.of(Sonvar::MidiSourceChangedEvent::kKind).size(), 1u);
        EXPECT_EQ(log.of(Sonvar::WavetableSetChangedEvent::kKind).size(), 1u);
        if (road == Road::kUndoable) {
            EXPECT_EQ(recorded(), before + 2);
            EXPECT_EQ(lastTitle(), "Set Wavetable of Zone 'Zone'");
            undoLast();
            EXPECT_EQ(zone->getWavetableSet(), nullptr);
            EXPECT_EQ(set->getParent(), nullptr);
            undoLast();
            EXPECT_EQ(zone->getMidiSource(), nullptr);
            // Undoing sends its own event, and its previous value is the source that was just
            // taken away.
            EXPECT_EQ(log.of(Sonvar::MidiSourceChangedEvent::kKind).back().previous,
                      static_cast<Sonvar::IMidiModuleDoc*>(source.p));
        }
        zone->removeObserver(&log);
        layer->dispose();
    }
}

TEST_F(ZoneDocTest, ComparisonIgnoresTheLinks) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    ZoneDoc* zone = zoneIn(*layer, 0);
    Ref<ZoneDoc> other(newZone("Zone"));
    Ref<BusDoc> bus(newBus("Aux"));
    Ref<Sonvar::MidiModuleDoc> source(new Sonvar::MidiModuleDoc);
    zone->setAudioDest(bus.p);
    zone->setSendDest(0, bus.p);
    zone->setMidiSource(source.p);
    EXPECT_TRUE(zone->isEqual(other.p));
    // Unlike links, ranges take part: keys 1 to 2 against the default 0 to 127 make the zones
    // differ.
    other->setKeyRange(1, 2);
    EXPECT_FALSE(zone->isEqual(other.p));
    layer->dispose();
}

TEST_F(ZoneDocTest, RowValuesReachEveryZoneProcessorThroughTheEngine) {
    {
        Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
        ZoneDoc* zone = zoneIn(*layer, 2);
        Sonvar::ModulationMatrixDoc* matrix = zone->getModulationMatrix();
        matrix->ensureRowCount(2);
        Ref<Sonvar::ModulationMatrixRowDoc> row(new Sonvar::ModulationMatrixRowDoc);
        ASSERT_TRUE(matrix->_replaceRow(1, row.p));
        SonvarTesting::EventLog log;
        zone->addObserver(&log);
        ASSERT_NE(row->getModuleController(), nullptr);
        constexpr int32_t kDepth = 0xA0002;
        // The value is set on the row's controller and not on the zone, so it has to find its way
        // from there to both zone processors.
        row->getModuleController()->setNormalizedValue(kDepth, 0.75);
        // For the row at index 1 this works out as 0xA0002 | 0x400000 | 0x10000000 = 0x104A0002.
        constexpr int32_t expectedId = kDepth | (1 << 22) | 0x10000000;
        for (int32_t i = 0; i < 2; ++i) {
            auto* processor = dynamic_cast<SonvarTesting::RecordingZoneProcessor*>(zone->zoneProcessorAt(i));
            ASSERT_NE(processor, nullptr);
            ASSERT_EQ(processor->changes.size(), 1u) << i;
            EXPECT_EQ(processor->changes[0].id, expectedId) << i;
            EXPECT_DOUBLE_EQ(processor->changes[0].value, 0.75) << i;
        }
        ASSERT_EQ(log.of(18).size(), 1u);
        EXPECT_EQ(log.of(18)[0].mask, 0x200u);
        zone->onMatrixRowParamChanged(0, ZoneDoc::kRowDestinationId);
        EXPECT_EQ(log.entries.back().mask, 0x8000200u);
        zone->removeObserver(&log);
        layer->dispose();
    }
}

TEST_F(ZoneDocTest, AProcessorThatFailsAfterJoiningTheListLeavesItAgain) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    ZoneDoc* zone = zoneIn(*layer, 1);
    Ref<TestWavetableSet> set(new TestWavetableSet);
    ASSERT_TRUE(zone->setWavetableSet(set.p));
    // Refusing starts only now, so that attaching the set to a zone with one processor succeeds
    // and the failure falls on processor 1.
    set->refuses = true;
    EXPECT_FALSE(zone->createProcessor(1));
    // A failed creation must undo its partial work: neither the processor list nor the
    // controller's peers may keep the second processor, so both stay at 1.
    EXPECT_EQ(zone->getProcessorCount(), 1);
    EXPECT_EQ(zone->getModuleController()->peerCount(), 1);
    layer->dispose();
}

TEST_F(ZoneDocTest, AStoppedLoadBuildsNoProcessorAndEndsTheRestore) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    ZoneDoc* zone = zoneIn(*layer, 0);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(zone->storeAttributes(*tree));
    Ref<Sonvar::LoadProgressInfo> progress(new Sonvar::LoadProgressInfo);
    // The tree is stored first; from here the progress object sees one processor creation and one
    // restore, after which both counters read 1.
    direct->setLoadProgressInfo(progress.p);
    EXPECT_TRUE(zone->createProcessor(0));
    EXPECT_TRUE(zone->restoreAttributes(*tree));
    EXPECT_EQ(progress->getCounter3(), 1);
    EXPECT_EQ(progress->getCounter2(), 1);
    progress->setStopRequested(true);
    // A stop request makes creation fail without adding to the list, which still holds processor
    // 0.
    EXPECT_FALSE(zone->createProcessor(1));
    EXPECT_EQ(zone->getProcessorCount(), 1);
    Ref<Sonvar::LoadProgressInfo> later(new Sonvar::LoadProgressInfo);
    direct->setLoadProgressInfo(later.p);
    later->setStopRequested(true);
    EXPECT_FALSE(zone->restoreAttributes(*tree));
    layer->dispose();
}

/** A zone controller that tells its kind's row count. */
class RowCountController final : public Sonvar::ModuleController, public Sonvar::IZoneControllerEx {
public:
    RowCountController(const Brimvale::FUID& classId, const std::vector<Sonvar::ParameterDef>& table)
        : ModuleController(classId, int32_t(table.size()), table.data(), nullptr) {}
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override {
        // The cast matters: with two base classes the interface part can sit at another address
        // than the object, and obj is untyped.
        if (asked == IZoneControllerEx::iid) return answerInterface(static_cast<IZoneControllerEx*>(this), obj);
        return ModuleController::findInterface(asked, obj);
    }
    // Forwarding both calls to ModuleController keeps one reference count, whichever interface a
    // caller holds.
    uint32_t retain() override { return ModuleController::retain(); }
    uint32_t release() override { return ModuleController::release(); }
    int32_t getModulationRowCount() override { return 32; }
};

TEST_F(ZoneDocTest, TheMatrixGrowsToTheRowCountOfTheZoneKind) {
    Ref<ZoneDoc> plain(newZone("Plain"));
    EXPECT_EQ(plain->getModulationMatrix()->getRowCount(), 0);
    // The hook stays set only while the next zone is built; the plain zone above came from the
    // default controller and has 0 rows.
    zoneFactory->makeController = [](const Brimvale::FUID& id, const std::vector<Sonvar::ParameterDef>& table) {
        return new RowCountController(id, table);
    };
    Ref<ZoneDoc> zone(newZone("Rows"));
    zoneFactory->makeController = nullptr;
    EXPECT_EQ(zone->getModulationMatrix()->getRowCount(), 32);
    EXPECT_TRUE(zone->getModulationMatrix()->isRowEmpty(31));
    // With the hook cleared the factory no longer makes a RowCountController, yet the clone must
    // equal the zone with its 32 rows.
    Ref<Sonvar::IObjectDoc> copy(zone->clone(nullptr));
    EXPECT_TRUE(copy->isEqual(zone.p));
    EXPECT_FALSE(plain->isEqual(zone.p));
}

TEST_F(ZoneDocTest, AStoredWavetableSetRestoresAsNone) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    ZoneDoc* zone = zoneIn(*layer, 0);
    Ref<TestWavetableSet> set(new TestWavetableSet);
    ASSERT_TRUE(zone->setWavetableSet(set.p));
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(zone->storeAttributes(*tree));
    EXPECT_NE(tree->getAttributes("WavetableSet"), nullptr);
    // The set is written to the tree but not brought back: restoring succeeds, leaves the zone
    // without one and detaches the set it had.
    EXPECT_TRUE(zone->restoreAttributes(*tree));
    EXPECT_EQ(zone->getWavetableSet(), nullptr);
    EXPECT_EQ(set->getParent(), nullptr);
    layer->dispose();
}

TEST_F(ZoneDocTest, AMidiSourceOutsideTheStoredDocumentIsNotWritten) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    ZoneDoc* zone = zoneIn(*layer, 0);
    Ref<Sonvar::MidiModuleDoc> outside(new Sonvar::MidiModuleDoc);
    Ref<Sonvar::MidiModuleDoc> inside(new Sonvar::MidiModuleDoc);
    layer->insertMidiModule(0, inside.p);
    // The layer acts as root of the stored document. The inside source belongs to it, while the
    // outside one was never inserted and would be a link to nothing in the tree.
    direct->setCurrentRoot(layer.p);
    zone->setMidiSource(outside.p);
    Ref<Brimvale::FAttributes> skipped(new Brimvale::FAttributes);
    ASSERT_TRUE(zone->storeAttributes(*skipped));
    EXPECT_FALSE(skipped->hasAttribute("mMidiSource"));
    zone->setMidiSource(inside.p);
    Ref<Brimvale::FAttributes> written(new Brimvale::FAttributes);
    ASSERT_TRUE(zone->storeAttributes(*written));
    EXPECT_TRUE(written->hasAttribute("mMidiSource"));
    direct->clearCurrentRoot();
    layer->dispose();
}

/** A context that refuses every deferred resolution. */
struct RefusingContext final : Sonvar::ObjectContext {
    int32_t addResolveUID(Sonvar::IObjectDoc*, const Brimvale::FUID&, Sonvar::ResolveCallback, bool) override {
        return 0;
    }
};

TEST_F(ZoneDocTest, ACloneWhoseDestinationCannotBeResolvedIsDroppedWhole) {
    Ref<RefusingContext> refusing(new RefusingContext);
    Ref<BusDoc> aux(newBus("Aux"));
    struct Case {
        const char* name;
        // Builds a fresh document whose destination, aux, lies outside it, so a clone has to look
        // that bus up through the context.
        std::function<Sonvar::IObjectDoc*()> make;
    };
    const Case cases[] = {
        {"bus", [&] {
             BusDoc* bus = newBus("Source");
             Ref<Sonvar::EffectModuleDoc> insert(newEffect("Insert"));
             // The insert gives the copy a child, which must be given up along with it when
             // cloning fails.
             bus->insertInsert(0, insert.p);
             bus->setAudioDest(aux.p);
             return static_cast<Sonvar::IObjectDoc*>(bus);
         }},
        {"effect", [&] {
             Sonvar::EffectModuleDoc* effect = newEffect("Send");
             effect->setSendAudioDest(aux.p);
             return static_cast<Sonvar::IObjectDoc*>(effect);
         }},
        {"zone", [&] {
             ZoneDoc* zone = newZone("Zone");
             zone->setAudioDest(aux.p);
             return static_cast<Sonvar::IObjectDoc*>(zone);
         }},
    };
    for (const Case& c : cases) {
        Ref<Sonvar::IObjectDoc> doc(c.make());
        doc->setObjectContext(refusing.p);
        // The sanitizer's leak check holds the rest: the copy made here is gone.
        EXPECT_EQ(doc->clone(nullptr), nullptr) << c.name;
        // The same document clones well under a context that resolves, so the failure above came
        // from the refusal and not from the document.
        doc->setObjectContext(direct.p);
        Ref<Sonvar::IObjectDoc> copy(doc->clone(nullptr));
        ASSERT_NE(copy.p, nullptr) << c.name;
        EXPECT_TRUE(copy->isEqual(doc.p)) << c.name;
        doc->setObjectContext(nullptr);
    }
}

} // namespace
