/*
 * Follows quick controls from the layers that own them to the zone parameters they drive. An
 * assignment added to a layer's document list becomes a sink on the matching zone processors; the
 * edit side publishes sinks as a pending list, and the audio side commits that list before it asks
 * for changed values. Around this path the tests cover the value mapping, which of several
 * assignments wins, values pushed into documents, events of resolved entries, and ids that address
 * modulation matrix rows. One test runs both sides on separate threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "brimvale/base/Observer.h"

#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/assignments/QuickControlAssignmentsDoc.h"
#include "sonvar/assignments/QuickControlRouting.h"
#include "sonvar/assignments/QuickControlSync.h"
#include "sonvar/core/IParameterIdMapper.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/voice/ModuleQuickControls.h"
#include "tests/sonvar/documents/ModuleDocTesting.h"

namespace {

using Sonvar::ILayerDoc;
using Sonvar::QuickControlAssignmentDoc;
using Sonvar::QuickControlAssignmentProc;
using Sonvar::ZoneDoc;
using SonvarTesting::Ref;

constexpr int32_t kFloatId = 0x1F; // default 0.5 in the test zone table
constexpr int32_t kPropagate = 50;
// Parameter id of the control that assignment lists address with index 0.
constexpr int32_t kQuickControl1 = 0x20001;

TEST(QuickControlMappingTest, CurvesTypesAndClip) {
    struct Case {
        const char* what;
        int32_t type;
        double min, max, clipMin, clipMax, curve, v, base, expected;
    };
    constexpr int32_t kAbs = QuickControlAssignmentProc::kAbsolute;
    constexpr int32_t kRel = QuickControlAssignmentProc::kRelative;
    constexpr int32_t kSw = QuickControlAssignmentProc::kSwitch;
    constexpr int32_t kSwRel = QuickControlAssignmentProc::kSwitchRelative;
    // Curve 1 at 0.5 gives 1 - 0.5^4 = 0.9375 and curve -1 gives 0.5^4 = 0.0625. The relative
    // figures fit an offset of twice the ranged value minus one, added to the base: 0.75 becomes
    // 0.5, and with base 0.25 the result is 0.75. Clipping comes last: in the final case -1 + 0.5
    // = -0.5 is raised to 0.1.
    for (const Case& c : {Case{"curve 1", kAbs, 0, 1, 0, 1, 1, 0.5, 0, 0.9375},
                          Case{"curve -1", kAbs, 0, 1, 0, 1, -1, 0.5, 0, 0.0625},
                          Case{"absolute", kAbs, 0.2, 0.6, 0, 1, 0, 0.5, 0, 0.4},
                          Case{"switch at 0.5", kSw, 0.2, 0.8, 0, 1, 0, 0.5, 0, 0.8},
                          Case{"switch below", kSw, 0.2, 0.8, 0, 1, 0, 0.49, 0, 0.2},
                          Case{"relative", kRel, 0.5, 1.0, 0, 1, 0, 0.5, 0.25, 0.75},
                          Case{"switch relative", kSwRel, 0.25, 0.75, 0, 1, 0, 0.7, 0.25, 0.75},
                          Case{"clip maximum", kAbs, 0, 1, 0, 0.3, 0, 0.9, 0, 0.3},
                          Case{"clip minimum", kRel, 0, 0, 0.1, 1, 0, 0.0, 0.5, 0.1}}) {
        EXPECT_NEAR(Sonvar::mapQuickControlValue(c.type, c.min, c.max, c.clipMin, c.clipMax, c.curve, c.v, c.base),
                    c.expected, 1e-12)
            << c.what;
    }
}

/** A program realised for one engine index, with one sub-layer holding two zones of the test
    zone class. */
struct RoutingFixture : SonvarTesting::ModuleDocFixture {
    RoutingFixture() {
        program = new Sonvar::ProgramDoc;
        program->setName(Brimvale::String("P"));
        sub = new Sonvar::LayerDoc;
        program->_insertSubLayer(program, 0, sub);
        // The parent layer keeps its own reference, so the creation reference is dropped at once.
        // The sub and zones members are borrowed pointers that are valid as long as the program
        // is.
        sub->release();
        for (int32_t z = 0; z < 2; ++z) {
            ZoneDoc* zone = SonvarTesting::newZone("Zone");
            sub->_insertZone(sub, z, zone);
            zone->release();
            zones[z] = zone;
        }
        // The tree is complete before the processor is created, so index 0 is realised for both
        // zones, which zoneProcessor() relies on. EXPECT_TRUE is used because ASSERT_ macros
        // return from the function and cannot be used in a constructor.
        program->setObjectContext(direct.p);
        EXPECT_TRUE(program->createProcessor(0));
    }
    ~RoutingFixture() override {
        program->dispose();
        program->release();
    }
    /** Quick control `q` of `layer` drives `id` of the test zones inside `target` (null: all). */
    QuickControlAssignmentDoc* assign(ILayerDoc* layer, int32_t q, Sonvar::IObjectDoc* target, int32_t type = 0,
                                      int32_t id = kFloatId) {
        // The entry is filled in before it is added, because adding it is already enough to create
        // sinks: the first routing test finds them without a sync call. The list takes over the
        // reference, so the returned pointer is borrowed.
        auto* a = new QuickControlAssignmentDoc;
        a->setTarget(target, id);
        a->typeId = SonvarTesting::kTestZoneClassId;
        a->type = type;
        layer->getQuickControlAssignments(q)->addAssignment(a);
        return a;
    }
    Sonvar::LayerProcessor* layerProcessor(ILayerDoc* layer) {
        return Sonvar::processorAs<Sonvar::LayerProcessor>(layer->getProcessor(0));
    }
    Sonvar::ModuleProcessor* zoneProcessor(int32_t z) { return zones[z]->getProcessor(0); }
    const Sonvar::ModuleQuickControls::Sinks* sinksOf(int32_t z) {
        // A zone that was never assigned anything answers null, while one whose sinks were taken
        // away answers an empty list. Tests check for null before they look at the size.
        Sonvar::ModuleQuickControls* controls = zoneProcessor(z)->quickControls();
        return controls != nullptr ? controls->pendingSinks() : nullptr;
    }
    /** The audio side's next block: the changed sinks' values by parameter. */
    std::vector<std::pair<int32_t, double>> audioBlock(int32_t z) {
        std::vector<std::pair<int32_t, double>> sent;
        Sonvar::ModuleQuickControls* controls = zoneProcessor(z)->quickControls();
        if (controls == nullptr) return sent;
        // The commit has to come first: it takes over the pending list, and changed values are
        // then read from the list just taken over. A call therefore also changes state, even when
        // its result is ignored.
        controls->commit();
        controls->forEachChangedValue([&](int32_t id, double value) { sent.emplace_back(id, value); });
        return sent;
    }

    Sonvar::ProgramDoc* program;
    Sonvar::LayerDoc* sub;
    ZoneDoc* zones[2] = {};
};

TEST_F(RoutingFixture, AHostMovedQuickControlMovesAnAbsolutelyAssignedZoneParameter) {
    QuickControlAssignmentDoc* a = assign(program, 0, zones[1]);
    a->minValue = 0.25;
    EXPECT_EQ(sinksOf(0), nullptr) << "the other zone is not in the target";
    ASSERT_NE(sinksOf(1), nullptr);
    ASSERT_EQ(sinksOf(1)->size(), 1u);
    EXPECT_TRUE(audioBlock(1).empty()) << "a new absolute sink waits for the control to move";

    // With the default maximum of 1.0, a fully opened control gives 1.0 whatever the minimum is.
    layerProcessor(program)->setParameterValue(kQuickControl1, 1.0);
    const auto sent = audioBlock(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, kFloatId);
    EXPECT_DOUBLE_EQ(sent[0].second, 1.0);
    layerProcessor(program)->setParameterValue(kQuickControl1, 0.0);
    ASSERT_EQ(audioBlock(1).size(), 1u);
}

TEST_F(RoutingFixture, RebuiltSinksArePublishedAsAFreshList) {
    assign(program, 0, nullptr);
    Sonvar::syncQuickControlsInTree(program, -1, -1);
    const Sonvar::ModuleQuickControls::Sinks* first = sinksOf(0);
    ASSERT_NE(first, nullptr);
    audioBlock(0); // the audio side holds the first list
    // A different parameter id is used so that the new assignment does not compete with the first
    // for one sink; the rebuilt list therefore has two.
    assign(program, 1, nullptr, QuickControlAssignmentProc::kRelative, 2);
    Sonvar::syncQuickControlsInTree(program, -1, -1);
    const Sonvar::ModuleQuickControls::Sinks* second = sinksOf(0);
    ASSERT_NE(second, first);
    EXPECT_EQ(first->size(), 1u) << "the list in use is left as it was";
    EXPECT_EQ(second->size(), 2u);
}

TEST_F(RoutingFixture, PropagationOffTakesTheSinksAwayAndResendsDocumentValues) {
    assign(program, 0, nullptr);
    Sonvar::syncQuickControlsInTree(program, -1, -1);
    ASSERT_EQ(sinksOf(0)->size(), 1u);
    auto* recorder = dynamic_cast<SonvarTesting::RecordingZoneProcessor*>(zoneProcessor(0));
    ASSERT_NE(recorder, nullptr);
    // Earlier changes are dropped so that whatever is recorded afterwards comes from switching
    // propagation off.
    recorder->changes.clear();
    // The switch is turned off on the sub-layer, which lies between the program that owns the
    // assignment and the zones, so the control no longer gets through. The last recorded change
    // then puts the parameter back to its document value of 0.5.
    Sonvar::setDocParameter(sub, kPropagate, 0.0);
    EXPECT_TRUE(sinksOf(0)->empty());
    ASSERT_FALSE(recorder->changes.empty());
    EXPECT_EQ(recorder->changes.back().id, kFloatId);
    EXPECT_DOUBLE_EQ(recorder->changes.back().value, 0.5);
}

TEST_F(RoutingFixture, TheFirstFoundAssignmentDrivesUnlessAnotherIsMoreSpecific) {
    // All three assignments aim at the same parameter, but a parameter has one driver, so a single
    // sink remains. Between equally broad targets, the one on the layer closest to the zone wins.
    assign(sub, 3, nullptr);
    assign(program, 0, nullptr);
    assign(program, 1, nullptr);
    Sonvar::syncQuickControlsInTree(program, -1, -1);
    ASSERT_EQ(sinksOf(0)->size(), 1u);
    EXPECT_EQ((*sinksOf(0))[0].assignment->quickControl(), layerProcessor(sub)->getQuickControl(3))
        << "the nearest layer first";

    // Naming the zone itself outranks being nearer: this program-level assignment beats the one on
    // the sub-layer, but only for zone 0. Zone 1 lies outside its target and keeps its driver.
    assign(program, 2, zones[0]);
    Sonvar::syncQuickControlsInTree(program, -1, -1);
    EXPECT_EQ((*sinksOf(0))[0].assignment->quickControl(), layerProcessor(program)->getQuickControl(2))
        << "a target below the earlier one's takes over";
    EXPECT_EQ((*sinksOf(1))[0].assignment->quickControl(), layerProcessor(sub)->getQuickControl(3));
}

TEST_F(RoutingFixture, AReferenceNamingNoRecordEntryDrivesNothing) {
    assign(program, 0, nullptr);
    // The processor's record is gone: the list holds an entry the record does not.
    Sonvar::setLayerQuickControl(layerProcessor(program), 0, nullptr);
    // Rebuilds the sinks from the state just created. The zone still has a list, but it is empty,
    // so moving the control sends nothing.
    Sonvar::updateQuickControlSinksInTree(program, -1);
    ASSERT_NE(sinksOf(0), nullptr);
    EXPECT_TRUE(sinksOf(0)->empty());
    layerProcessor(program)->setParameterValue(kQuickControl1, 1.0);
    EXPECT_TRUE(audioBlock(0).empty());
}

TEST_F(RoutingFixture, OnlyAbsoluteAndSwitchAssignmentsPushDocumentValues) {
    assign(program, 4, zones[0], QuickControlAssignmentProc::kRelative);
    assign(program, 4, zones[1], QuickControlAssignmentProc::kSwitchRelative);
    // True means that the control has assignments, not that a document value changed: both entries
    // are relative and the values stay at 0.5. Control 11, which has no entries, answers false at
    // the end of the test.
    ASSERT_TRUE(Sonvar::applyQuickControlValue(program, 4, false, 1.0));
    EXPECT_DOUBLE_EQ(Sonvar::docParameter(zones[0], kFloatId), 0.5);
    EXPECT_DOUBLE_EQ(Sonvar::docParameter(zones[1], kFloatId), 0.5);

    QuickControlAssignmentDoc* bypassed = assign(program, 5, zones[0]);
    bypassed->bypass = 1;
    // Shares control 5 with the bypassed entry, so one call shows both outcomes: zone 0 stays at
    // 0.5 and zone 1 takes the maximum of 0.8.
    QuickControlAssignmentDoc* absolute = assign(program, 5, zones[1]);
    absolute->maxValue = 0.8;
    ASSERT_TRUE(Sonvar::applyQuickControlValue(program, 5, false, 1.0));
    EXPECT_DOUBLE_EQ(Sonvar::docParameter(zones[0], kFloatId), 0.5);
    EXPECT_DOUBLE_EQ(Sonvar::docParameter(zones[1], kFloatId), 0.8);
    EXPECT_FALSE(Sonvar::applyQuickControlValue(program, 11, false, 1.0));
}

TEST_F(RoutingFixture, AnAssignmentOfTheLayersOwnParameterKeepsNoTargetAndSaysSo) {
    auto* a = new QuickControlAssignmentDoc;
    // The id in the path is hex and equals kQuickControl1, a parameter of the program that owns
    // the list.
    a->setPath(Brimvale::String("@id:20001"));
    Sonvar::QuickControlAssignmentsDoc* list = program->getQuickControlAssignments(6);
    list->addAssignment(a);
    SonvarTesting::EventLog own;
    SonvarTesting::EventLog relayed;
    // The observers join after the entry was added, so the logs hold only what resolving sends.
    // Both are locals and are removed again before they go out of scope.
    a->addObserver(&own);
    list->addObserver(&relayed);
    EXPECT_TRUE(list->resolveTargets(program, true, true));
    EXPECT_EQ(a->target, nullptr) << "no reference to the owning layer";
    EXPECT_EQ(a->parameterId, uint32_t(kQuickControl1));
    ASSERT_EQ(own.entries.size(), 1u);
    EXPECT_EQ(own.entries[0].kind, Sonvar::QuickControlModuleParamChangedEvent::kKind);
    // The entry announces itself with an event kind of its own, so an observer waiting for the
    // ordinary parameter change does not see one here.
    EXPECT_NE(own.entries[0].kind, Sonvar::ParamChangedEvent::kKind);
    EXPECT_EQ(own.entries[0].mask, 0x800u);
    ASSERT_EQ(relayed.entries.size(), 1u) << "the list passes the event on as its child's";
    EXPECT_EQ(relayed.entries[0].kind, Brimvale::SubjectEvent::kChildChanged);
    EXPECT_EQ(relayed.entries[0].previous, static_cast<void*>(a->self()));
    a->removeObserver(&own);
    list->removeObserver(&relayed);
}

TEST_F(RoutingFixture, MatrixRowIdsReachTheirRow) {
    Sonvar::ModulationMatrixDoc* matrix = zones[0]->getModulationMatrix();
    matrix->ensureRowCount(2);
    Sonvar::IObjectDoc* object = zones[0];
    // The id packs three things: the row marker 0x10000000, the row index from bit 22 upwards,
    // here 1, and the row's own parameter id, here 5. Object and id are passed by reference and
    // are replaced by the row and the bare id.
    int32_t id = 0x10400005;
    EXPECT_EQ(Sonvar::resolveMatrixRowParamId(object, id, false), 2);
    EXPECT_EQ(object, matrix->getRow(1)->self()) << "an empty entry answers the default row";
    EXPECT_EQ(id, 5);
    EXPECT_TRUE(matrix->isRowEmpty(1));

    // A layer has no matrix rows to offer, so the answer is 0 and both arguments are left as they
    // were.
    Sonvar::IObjectDoc* notZone = sub;
    int32_t kept = 0x10400005;
    EXPECT_EQ(Sonvar::resolveMatrixRowParamId(notZone, kept, true), 0);
    EXPECT_EQ(kept, 0x10400005);

    constexpr int32_t kRowDepth = 0x10000000 | 1 << 22 | 0xA0002;
    // Reading left row 1 empty; writing through the packed id is what fills it.
    Sonvar::setTargetNormalizedValue(zones[0], kRowDepth, false, 0.75);
    ASSERT_FALSE(matrix->isRowEmpty(1));
    EXPECT_NEAR(Sonvar::getTargetNormalizedValue(zones[0], kRowDepth), 0.75, 1e-9);
}

/** Reads parameter 2 in place of the float parameter. */
class MappingController final : public Sonvar::ModuleController, public Sonvar::IParameterIdMapper {
public:
    MappingController(const Brimvale::FUID& classId, const std::vector<Sonvar::ParameterDef>& table)
        : ModuleController(classId, int32_t(table.size()), table.data(), nullptr) {}
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override {
        if (asked != IParameterIdMapper::iid) return ModuleController::findInterface(asked, obj);
        // The interface pointer handed out carries a reference. The cast that follows matters
        // because the class has two bases: the caller must receive the address of the mapper part,
        // not that of the controller.
        retain();
        *obj = static_cast<IParameterIdMapper*>(this);
        return Brimvale::kResultOk;
    }
    BRIMVALE_REFCOUNT_METHODS(ModuleController)
    int32_t mapParameterId(int32_t id) override { return id == kFloatId ? 2 : id; }
};

using MappedTargetTest = SonvarTesting::ModuleDocFixture;

TEST_F(MappedTargetTest, TargetValuesAreReadThroughTheControllersIdMapping) {
    // Set before the zone is made, since the zone's controller comes from this factory.
    zoneFactory->makeController = [](const Brimvale::FUID& id, const std::vector<Sonvar::ParameterDef>& table) {
        return static_cast<Sonvar::ModuleController*>(new MappingController(id, table));
    };
    Ref<ZoneDoc> zone(SonvarTesting::newZone("Mapped"));
    // Only parameter 2 is changed. Reading kFloatId gives 1.0 because the controller maps that id
    // to 2, while the document value of kFloatId stays at its default.
    zone->getModuleController()->setNormalizedValue(2, 1.0);
    EXPECT_DOUBLE_EQ(Sonvar::getTargetNormalizedValue(zone.p, kFloatId), 1.0);
    EXPECT_DOUBLE_EQ(Sonvar::docParameter(zone.p, kFloatId), 0.5) << "the document's own value is another";

    zone->getModulationMatrix()->ensureRowCount(1);
    // The row bits are zero, so this addresses row 0. That row is empty, so the value read is the
    // one of the shared default row.
    constexpr int32_t kRowDepth = 0x10000000 | 0xA0002;
    EXPECT_DOUBLE_EQ(Sonvar::getTargetNormalizedValue(zone.p, kRowDepth),
                     Sonvar::ModulationMatrixDoc::defaultRow()->normalizedValue(0xA0002))
        << "a row id is read from its row";
}

TEST_F(RoutingFixture, SinksRebuiltWhileTheAudioSideAppliesThemStayConsistent) {
    QuickControlAssignmentDoc* a = assign(program, 0, nullptr);
    Sonvar::syncQuickControlsInTree(program, -1, -1);
    Sonvar::LayerProcessor* layer = layerProcessor(program);
    Sonvar::ModuleProcessor* processor = zoneProcessor(0);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> applied{0};
    std::thread audio([&] {
        double position = 0.0;
        while (!stop.load(std::memory_order_acquire)) {
            // Steps of 0.125 are exact in binary, so the position reaches 1.0 exactly and then
            // wraps to 0. The control thus moves on every pass, which an absolute sink needs
            // before it reports a value.
            position = position >= 1.0 ? 0.0 : position + 0.125;
            layer->setParameterValue(kQuickControl1, position);
            Sonvar::ModuleQuickControls* controls = processor->quickControls();
            if (controls == nullptr) continue;
            controls->commit();
            controls->forEachChangedValue([&](int32_t, double value) {
                if (value >= 0.0 && value <= 1.0) applied.fetch_add(1, std::memory_order_relaxed);
            });
        }
    });
    constexpr int32_t kRebuilds = 400;
    for (int32_t i = 0; i < kRebuilds; ++i) {
        // The type alternates so that successive rebuilds differ. The last pass, 399, is odd and
        // leaves an absolute assignment behind.
        a->type = i % 2 == 0 ? QuickControlAssignmentProc::kRelative : QuickControlAssignmentProc::kAbsolute;
        program->updateQuickControl(0, -1, 0);
        // Collecting after each rebuild puts the replaced lists under pressure while the other
        // thread may still be walking one.
        processor->collectGarbage(0);
    }
    while (applied.load(std::memory_order_relaxed) == 0) std::this_thread::yield();
    // The wait before this makes sure that at least one value in range was applied, so the test
    // cannot pass with an audio side that never did anything.
    stop.store(true, std::memory_order_release);
    // Joined before the ASSERT_ below: returning early with the thread still joinable would end
    // the process through std::terminate.
    audio.join();
    ASSERT_NE(sinksOf(0), nullptr);
    EXPECT_EQ(sinksOf(0)->size(), 1u);
}

} // namespace
