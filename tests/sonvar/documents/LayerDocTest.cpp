/*
 * Tests layer documents, first as plain data and then bound to processors. The first part covers
 * inserting, storing, cloning, quick control assignments, textual references to quick controls and
 * solo handling. The second part realises a program for one or more engine indexes and checks that
 * changes to parameters, assignments and zones reach the processors of each index, with shape
 * strings showing what is built. The last test sends a whole instance through a binary state chunk
 * and compares the result. Trees are disposed explicitly before their Ref releases them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FMemoryStream.h"
#include "sonvar/assignments/QuickControlAssignmentsDoc.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeString.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/StateChunkHeader.h"
#include "sonvar/voice/QuickControl.h"
#include "tests/sonvar/documents/TreeTesting.h"

namespace {

using Sonvar::ILayerDoc;
using Sonvar::LayerDoc;
using Sonvar::ProgramDoc;
using Sonvar::QuickControlAssignmentDoc;
using SonvarTesting::nameOf;
using SonvarTesting::Ref;
using SonvarTesting::Road;

struct LayerDocTest : SonvarTesting::ModuleDocFixture {
    std::vector<std::string> subNames(ILayerDoc& layer) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < layer.getSubLayerCount(); ++i) names.push_back(nameOf(layer.getSubLayer(i)));
        return names;
    }
    /** An assignment of quick control `index` of `layer` to parameter `id` of `target`. */
    static QuickControlAssignmentDoc* assign(ILayerDoc& layer, int32_t index, Sonvar::IObjectDoc* target, int32_t id) {
        // The list of the quick control keeps the new assignment, so the returned pointer is
        // borrowed and stays usable for later changes to its fields.
        auto* assignment = new QuickControlAssignmentDoc;
        assignment->setTarget(target, id);
        // A distinctive minimum lets the tests tell whether this assignment survived storing or
        // reached a processor.
        assignment->minValue = 0.25;
        layer.getQuickControlAssignments(index)->addAssignment(assignment);
        return assignment;
    }
};

TEST_F(LayerDocTest, SubLayerInsertsClampAndCopiesGetTheirOwnAlternateUID) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        SCOPED_TRACE(SonvarTesting::roadName(road));
        Ref<LayerDoc> layer(newLayer(road));
        Ref<LayerDoc> a(SonvarTesting::newLayerOf("A", 0));
        Ref<LayerDoc> b(SonvarTesting::newLayerOf("B", 0));
        Ref<LayerDoc> c(SonvarTesting::newLayerOf("C", 0));
        // Positions are clamped to the current count: -5 gives 0, the first 99 gives 1 and the
        // second gives 2. A null layer is refused with -1.
        EXPECT_EQ(layer->insertSubLayer(-5, a.p), 0);
        EXPECT_EQ(layer->insertSubLayer(99, b.p), 1);
        EXPECT_EQ(layer->insertSubLayer(99, c.p), 2);
        EXPECT_EQ(layer->insertSubLayer(0, nullptr), -1);
        // Layer C is the control: its alternate UID is noted now to show later that inserting the
        // copy renews only the id that clashes.
        Brimvale::FUID unique;
        c->getAlternateUID(unique);
        Ref<LayerDoc> copy(static_cast<LayerDoc*>(a->clone(nullptr)));
        Brimvale::FUID source, copied;
        a->getAlternateUID(source);
        copy->getAlternateUID(copied);
        EXPECT_EQ(copied, source) << "a copy carries the same";
        // The clash is resolved on insertion, not on cloning, and the newcomer gets the fresh id.
        EXPECT_EQ(layer->insertSubLayer(1, copy.p), 1);
        copy->getAlternateUID(copied);
        EXPECT_NE(copied, source) << "inserted next to its source";
        Brimvale::FUID unchanged;
        c->getAlternateUID(unchanged);
        EXPECT_EQ(unchanged, unique);
        EXPECT_EQ(subNames(*layer), (std::vector<std::string>{"A", "A", "B", "C"}));
        // Index 0 is the original "A", so the copy remains. On the undoable road the removal is
        // then undone, which must bring back all four names in order.
        EXPECT_TRUE(layer->removeSubLayer(0));
        EXPECT_FALSE(layer->removeSubLayer(9));
        if (road == Road::kUndoable) {
            EXPECT_EQ(lastTitle(), "Delete Layer 'A' from ''");
            undoLast();
            EXPECT_EQ(subNames(*layer), (std::vector<std::string>{"A", "A", "B", "C"}));
        }
        // Valid quick control indexes run from 0 to 10; both 11 and -1 answer null.
        EXPECT_EQ(layer->getQuickControlCount(), 11);
        EXPECT_EQ(layer->getQuickControlAssignments(11), nullptr);
        EXPECT_EQ(layer->getQuickControlAssignments(-1), nullptr);
        layer->dispose();
    }
}

TEST_F(LayerDocTest, RestoreKeepsStoredOrderAndRefusesGaps) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> entries;
        bool restored;
        std::vector<std::string> layers;
    };
    // With "0", "2" the index 1 is lacking, so the restore fails and keeps e0. With "0", "0" the
    // second entry is inserted at index 0 too and pushes e0 back. With "0", "y", "1" the reading
    // ends at "y" without an error, and the last entry is ignored.
    const Case cases[] = {
        {"a gap fails", {"0", "2"}, false, {"e0"}},
        {"a repeated index goes in front", {"0", "0"}, true, {"e1", "e0"}},
        {"a name that is no number ends", {"0", "y", "1"}, true, {"e0"}},
    };
    for (const Case& c : cases) {
        Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
        auto* list = new Brimvale::FAttributes;
        int32_t n = 0;
        for (const char* name : c.entries) {
            auto* entry = new Brimvale::FAttributes;
            // Entries are named by their place in the list and not by their key, so the resulting
            // order tells which entry went where, even when two share a key.
            entry->setString8("name", ("e" + std::to_string(n++)).c_str());
            list->addAttributes(name, entry);
        }
        tree->setObject("sublayers", list, Brimvale::FAttributes::kOwned);
        Ref<LayerDoc> layer(newLayer(Road::kDirect));
        EXPECT_EQ(layer->restoreAttributes(*tree), c.restored) << c.name;
        EXPECT_EQ(subNames(*layer), c.layers) << c.name;
        layer->dispose();
    }
}

TEST_F(LayerDocTest, QuickControlsAreStoredOnlyWhenAssignedAndClonesPointIntoTheCopy) {
    Ref<LayerDoc> layer(newLayer(Road::kDirect));
    Ref<LayerDoc> sub(SonvarTesting::newLayerOf("Sub", 2));
    layer->_insertSubLayer(layer.p, 0, sub.p);
    Ref<Brimvale::FAttributes> bare(new Brimvale::FAttributes);
    ASSERT_TRUE(layer->storeAttributes(*bare));
    // Without a single assignment the key is left out, while the alternate UID is stored all the
    // same.
    EXPECT_FALSE(bare->hasAttribute("quickcontrols"));
    EXPECT_TRUE(bare->hasAttribute("alternateuid"));

    assign(*layer, 3, sub->getZone(1), 0x1F);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(layer->storeAttributes(*tree));
    ASSERT_TRUE(tree->hasAttribute("quickcontrols"));
    Ref<LayerDoc> restored(newLayer(Road::kDirect));
    ASSERT_TRUE(restored->restoreAttributes(*tree));
    QuickControlAssignmentDoc* back = restored->getQuickControlAssignments(3)->getAssignment(0);
    ASSERT_NE(back, nullptr);
    // The target must be the matching zone of the restored tree, not the zone of the layer that
    // was stored. A link to the old zone would dangle once that layer is gone.
    EXPECT_EQ(back->target, static_cast<Sonvar::IObjectDoc*>(restored->getSubLayer(0)->getZone(1)));
    EXPECT_EQ(back->parameterId, 0x1Fu);
    EXPECT_EQ(back->minValue, 0.25);

    Ref<LayerDoc> copy(static_cast<LayerDoc*>(layer->clone(nullptr)));
    QuickControlAssignmentDoc* copied = copy->getQuickControlAssignments(3)->getAssignment(0);
    ASSERT_NE(copied, nullptr);
    // Cloning has to redirect the target in the same way, since a plain copy of the pointer would
    // let the copy control the zone of its source.
    EXPECT_EQ(copied->target, static_cast<Sonvar::IObjectDoc*>(copy->getSubLayer(0)->getZone(1)));
    // Equality holds although the two assignments point at different zone objects.
    EXPECT_TRUE(copy->isEqual(layer.p));
    layer->dispose();
    restored->dispose();
    copy->dispose();
}

/** A MIDI module of the kind whose units name quick controls: unit 1's source type and text. */
const std::vector<Sonvar::ParameterDef>& referenceModuleTable() {
    // The definitions keep the addresses of these two types, so the types are static and live as
    // long as the table.
    static Sonvar::ParameterTypeInt sourceType(0, 20, u"", u"", 1);
    static Sonvar::ParameterTypeString text(u"");
    static const std::vector<Sonvar::ParameterDef> defs = [] {
        std::vector<Sonvar::ParameterDef> made(2);
        // The unit is in the upper half of the id and the parameter in the lower: (1 << 16) | 1 is
        // 0x10001, and the text below is 0x10010.
        made[0].set((1 << 16) | 1, u"Source", "Source", &sourceType, 0, 0, 0.0, 0.0);
        made[1].set((1 << 16) | 16, u"Text", "Text", &text, 0, Sonvar::ParameterDef::kDataValued, 0.0, 0.0);
        return made;
    }();
    return defs;
}

TEST_F(LayerDocTest, ACloneMovesTheQuickControlReferencesOfItsModulesToItself) {
    const Brimvale::FUID controllerId{0xD0C70031, 0x11, 0x22, 0x33};
    // The factory must be known before createModule below asks for this class id, and its table
    // provides the parameters that the test then sets.
    Sonvar::registerModuleFactory(new SonvarTesting::TestModuleFactory(
        Sonvar::kQuickControlReferenceModuleClassId, controllerId, "QCReference", referenceModuleTable()));
    Ref<LayerDoc> layer(newLayer(Road::kDirect));
    Ref<LayerDoc> sub(SonvarTesting::newLayerOf("Sub", 0));
    layer->_insertSubLayer(layer.p, 0, sub.p);
    const auto hex = [](const Brimvale::FUID& uid) {
        // Room for 32 hexadecimal digits and the terminator.
        char text[33];
        uid.toString(text);
        return std::string(text);
    };
    Brimvale::FUID elsewhere;
    elsewhere.generate();
    // The first text names the layer that is going to be cloned, the second an unrelated id. Only
    // the first may change in the copy.
    const std::string texts[] = {"QC# 3 " + hex(layer->getUID()), "QC# 4 " + hex(elsewhere)};
    for (int32_t m = 0; m < 2; ++m) {
        Ref<Sonvar::MidiModuleDoc> module(new Sonvar::MidiModuleDoc);
        ASSERT_TRUE(module->createModule(Sonvar::kQuickControlReferenceModuleClassId, controllerId));
        // The modules are on the sub-layer while the reference names the layer above it, so the
        // clone has to search its whole tree and not just its own modules.
        sub->_insertMidiModule(m, module.p);
        Sonvar::DocumentEditOwner owner(module.p);
        module->setParamPlain(&owner, (1 << 16) | 1, 0, 18.0);
        ASSERT_EQ(module->setParamString(&owner, (1 << 16) | 16, Brimvale::String(texts[m].c_str()), 0), 0);
    }
    Ref<LayerDoc> copy(static_cast<LayerDoc*>(layer->clone(nullptr)));
    const auto textOf = [](ILayerDoc& owner, int32_t m) {
        Brimvale::String text;
        // The cast goes from the module interface to the class that can read a parameter's text.
        dynamic_cast<Sonvar::ParameterProxyImp*>(owner.getSubLayer(0)->getMidiModule(m))
            ->getParamString((1 << 16) | 16, text);
        return std::string(text.text8());
    };
    EXPECT_EQ(textOf(*copy, 0), "QC# 3 " + hex(copy->getUID())) << "points at the copy";
    EXPECT_EQ(textOf(*copy, 1), texts[1]) << "another layer's reference stays";
    EXPECT_EQ(textOf(*layer, 0), texts[0]) << "the source is untouched";
    // Setting a UID rewrites the references in place, so the text follows from the old id to the
    // new one and keeps its number 3.
    const Brimvale::FUID renamed{0x11111111, 0x22222222, 0x33333333, 0x44444444};
    layer->setUID(renamed);
    EXPECT_EQ(textOf(*layer, 0), "QC# 3 " + hex(renamed)) << "a new UID moves them too";
    layer->dispose();
    copy->dispose();
}

TEST_F(LayerDocTest, QuickControlReferencesParseOnlyInTheirOwnForm) {
    const std::string hex = "0123456789ABCDEF0123456789ABCDEF";
    struct Case {
        std::string text;
        bool parsed;
        int32_t number;
    };
    // The accepted form is "QC#", a number of one or two characters that may be padded with a
    // blank, one space, and exactly 32 hexadecimal digits up to the end of the text. So "QC# 5"
    // and "QC#5" both give 5, while three digits, a second space, 31 or 33 digits, a "G" or a
    // lower-case prefix are refused. The very long text must be refused as well, not cut to its
    // first 32 digits.
    const Case cases[] = {
        {"QC# 5 " + hex, true, 5},       {"QC#11 " + hex, true, 11},       {"QC#5 " + hex, true, 5},
        {"QC#123 " + hex, false, 0},     {"QC# 5  " + hex, false, 0},      {"QC# 5 " + hex + "0", false, 0},
        {"QC# 5 " + hex.substr(1), false, 0}, {"QC# 5 " + hex.substr(1) + "G", false, 0},
        {"QC#" + hex, false, 0},         {"qc# 5 " + hex, false, 0},       {"", false, 0},
        {"QC# 5 " + hex + std::string(300, 'A'), false, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 makes sure that an accepted text really wrote its number.
        int32_t number = -1;
        Brimvale::FUID uid;
        EXPECT_EQ(Sonvar::parseQuickControlReference(c.text.c_str(), number, uid), c.parsed) << c.text;
        if (c.parsed) {
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
    int32_t number = 0;
    Brimvale::FUID uid;
    // A null text counts as not parsed.
    EXPECT_FALSE(Sonvar::parseQuickControlReference(nullptr, number, uid));
}

TEST_F(LayerDocTest, SoloModeResetsOnceAndTargetsLoseTheirSolo) {
    Ref<LayerDoc> layer(newLayer(Road::kDirect));
    Ref<LayerDoc> sub(SonvarTesting::newLayerOf("Sub", 1));
    layer->_insertSubLayer(layer.p, 0, sub.p);
    Sonvar::ZoneDoc* zone = SonvarTesting::newZone("Z");
    layer->_insertZone(layer.p, 0, zone);
    // The layer holds its own reference, so the one from newZone can go; the zone is reached
    // through getZone afterwards.
    zone->release();
    const auto layerSolo = [](Sonvar::IObjectDoc* doc) { return Sonvar::docParameter(doc, LayerDoc::kLayerSolo); };
    Sonvar::setDocParameter(layer.p, LayerDoc::kLayerSolo, 1.0);
    Sonvar::setDocParameter(sub.p, LayerDoc::kLayerSolo, 1.0);
    layer->setSoloMode(1);
    EXPECT_EQ(layerSolo(layer.p) + layerSolo(sub.p), 0.0) << "reset with the sub-layers";
    EXPECT_EQ(layer->soloState(), 1);
    Sonvar::setDocParameter(layer.p, LayerDoc::kLayerSolo, 1.0);
    // Switching off does not return to the start state, so the next switch on keeps the solo that
    // was just set.
    layer->setSoloMode(0);
    layer->setSoloMode(1);
    EXPECT_EQ(layerSolo(layer.p), 1.0) << "only from the start state";
    layer->setSoloTarget(sub.p);
    Sonvar::setDocParameter(sub.p, LayerDoc::kLayerSolo, 1.0);
    // The target may be a sub-layer or a zone. Moving it from one to the other clears the solo of
    // the old target.
    layer->setSoloTarget(layer->getZone(0));
    EXPECT_EQ(layerSolo(sub.p), 0.0) << "the previous target";
    // Both sides are compared as FUnknown, because pointers to different interfaces of one object
    // need not be equal.
    EXPECT_EQ(layer->getSoloTarget(), static_cast<Brimvale::FUnknown*>(layer->getZone(0)));
    layer->setSoloTarget(nullptr);
    layer->dispose();
}

// The processor binding

struct LayerBindingTest : LayerDocTest {
    /** A program realised for `count` engine indexes, with two sub-layers of two zones. */
    ProgramDoc* realisedProgram(int32_t count) {
        // The caller takes over the creation reference and has to dispose the program.
        ProgramDoc* program = SonvarTesting::newProgram("P", 2, 2);
        program->setObjectContext(direct.p);
        // Each call builds the complete tree for one engine index, so a count of 2 gives every
        // document below the program two processors.
        for (int32_t n = 0; n < count; ++n) EXPECT_TRUE(program->createProcessor(n)) << n;
        return program;
    }
    // Joins the shapes of all engine indexes, each followed by a blank, which is why the expected
    // strings end with one.
    static std::string shapes(ProgramDoc& program) {
        std::string text;
        for (int32_t n = 0; n < program.getProcessorCount(); ++n)
            text += SonvarTesting::shapeOf(program.layerProcessorAt(n)) + " ";
        return text;
    }
};

TEST_F(LayerBindingTest, ASecondCreateBuildsNothing) {
    Ref<ProgramDoc> program(realisedProgram(1));
    Sonvar::ModuleProcessor* first = program->getProcessor(0);
    EXPECT_TRUE(program->createProcessor(0));
    EXPECT_EQ(program->getProcessorCount(), 1);
    // The same pointer shows that the second call succeeds by keeping the processor, not by
    // replacing it.
    EXPECT_EQ(program->getProcessor(0), first);
    EXPECT_EQ(shapes(*program), "L(L(|2)L(|2)|0) ");
    program->dispose();
}

TEST_F(LayerBindingTest, APreloadLevelAboveTheDesiredOneUnloadsEveryEngineIndex) {
    Ref<ProgramDoc> program(realisedProgram(2));
    ILayerDoc* sub = program->getSubLayer(1);
    program->getModuleController()->setNormalizedValue(LayerDoc::kDesiredPreloadLevel, 0.5);
    EXPECT_EQ(shapes(*program), "L(L(|2)L(|2)|0) L(L(|2)L(|2)|0) ") << "level 0 is not above 5";
    // The desired value 0.5 means level 5, and 0.8 lies above it. Only the sub-layer whose own
    // level was raised loses its zones, but it loses them at both engine indexes.
    sub->getModuleController()->setNormalizedValue(LayerDoc::kPreloadLevel, 0.8);
    EXPECT_EQ(shapes(*program), "L(L(|2)L(|0)|0) L(L(|2)L(|0)|0) ");
    EXPECT_EQ(sub->getZone(0)->getProcessorCount(), 0);
    EXPECT_EQ(sub->getProcessorCount(), 2) << "the sub-layer keeps its own processors";
    // The assignment is added while the zones are unloaded and is not pushed by hand, so it can
    // only arrive through the rebuild that follows.
    assign(*sub, 0, sub->getZone(1), 0x1F);
    sub->getModuleController()->setNormalizedValue(LayerDoc::kPreloadLevel, 0.0);
    EXPECT_EQ(shapes(*program), "L(L(|2)L(|2)|0) L(L(|2)L(|2)|0) ") << "built again";
    // Looking at engine index 1 shows that the refresh is not limited to the first processor.
    auto* rebuilt = Sonvar::processorAs<Sonvar::LayerProcessor>(sub->getProcessor(1));
    ASSERT_NE(rebuilt->getQuickControl(0)->assignments(), nullptr) << "quick controls refreshed";
    EXPECT_EQ(rebuilt->getQuickControl(0)->assignments()->assignments().size(), 1u);
    program->dispose();
}

TEST_F(LayerBindingTest, QuickControlPushesReachEveryProcessor) {
    Ref<ProgramDoc> program(realisedProgram(2));
    QuickControlAssignmentDoc* a = assign(*program, 0, program->getSubLayer(0)->getZone(0), 0x1F);
    // An assignment index of -1 hands over the whole set, which the processors need before single
    // fields can be updated.
    program->updateQuickControl(0, -1, 0);
    // This changes only the document. The processors keep 0.25 until the field is pushed, which
    // field 7 does not do and field 2 does.
    a->minValue = 0.75;
    program->updateQuickControl(0, 0, 7);
    const auto minAt = [&](int32_t n) {
        return program->layerProcessorAt(n)->getQuickControl(0)->assignments()->assignments()[0]->min;
    };
    EXPECT_EQ(minAt(0), 0.25) << "an unknown field changes nothing";
    program->updateQuickControl(0, 0, 2);
    EXPECT_EQ(minAt(0), 0.75);
    EXPECT_EQ(minAt(1), 0.75);
    // Index 11 is one past the last quick control.
    program->updateQuickControl(11, -1, 0); // outside: nothing
    program->dispose();
}

TEST_F(LayerBindingTest, ABypassedQuickControlNotifiesWithoutARebuild) {
    Ref<ProgramDoc> program(realisedProgram(1));
    assign(*program, 2, program->getSubLayer(0)->getZone(0), 0x1F);
    program->updateQuickControl(2, -1, 0);
    Sonvar::QuickControl* control = program->layerProcessorAt(0)->getQuickControl(2);
    // The address of the set serves as the mark of a rebuild: the same pointer means that nothing
    // was built, another one that the set was replaced.
    const Sonvar::QuickControlAssignmentSet* built = control->assignments();
    ASSERT_NE(built, nullptr);
    SonvarTesting::EventLog log;
    program->addObserver(&log);
    // Bypass and value have one parameter for each quick control, found by adding the index, here
    // 2.
    program->getModuleController()->setNormalizedValue(LayerDoc::kQuickControlBypass + 2, 1.0);
    program->getModuleController()->setNormalizedValue(LayerDoc::kQuickControlValue + 2, 0.9);
    EXPECT_EQ(control->assignments(), built) << "bypassed: not rebuilt";
    // One event for the bypass and one for the value: observers hear of both although the
    // processor side stays as it is.
    EXPECT_EQ(log.of(Sonvar::ParamChangedEvent::kKind).size(), 2u);
    program->getModuleController()->setNormalizedValue(LayerDoc::kQuickControlBypass + 2, 0.0);
    program->getModuleController()->setNormalizedValue(LayerDoc::kQuickControlValue + 2, 0.3);
    EXPECT_NE(control->assignments(), built) << "rebuilt";
    EXPECT_DOUBLE_EQ(control->value(), 0.3);
    // The log is a local object, so it must be removed before it goes out of scope.
    program->removeObserver(&log);
    program->dispose();
}

TEST_F(LayerBindingTest, WithoutAnEngineAChangeOnlyNotifies) {
    Ref<LayerDoc> layer(new LayerDoc);
    SonvarTesting::EventLog log;
    layer->addObserver(&log);
    // Each expected mask has the bit 0x40, and most add one that depends on the parameter:
    // 0x800000040 is 0x800000000 plus 0x40. The propagate switch has 0x40 alone.
    const std::pair<int32_t, uint64_t> cases[] = {{LayerDoc::kPropagateQuickControls, 0x40},
                                                  {LayerDoc::kLayerSolo, 0x800000040},
                                                  {LayerDoc::kPreloadLevel, 0x8000000040},
                                                  {0x20064, 0x4000040},
                                                  {62, 0x8000040}};
    for (const auto& [id, mask] : cases) {
        // Clearing first makes the count of one and the entry at index 0 belong to this case.
        log.entries.clear();
        EXPECT_EQ(layer->relayParameterValue(id, 0, 0.5), 1);
        ASSERT_EQ(log.of(Sonvar::ParamChangedEvent::kKind).size(), 1u) << id;
        EXPECT_EQ(log.of(Sonvar::ParamChangedEvent::kKind)[0].mask, mask) << id;
    }
    layer->removeObserver(&log);
}

TEST_F(LayerBindingTest, AZoneThatBecomesLiveInARealisedLayerKeepsItsPlace) {
    Ref<ProgramDoc> program(realisedProgram(2));
    ILayerDoc* sub = program->getSubLayer(0);
    // This zone has no module yet, so it can take its place in the layer before there is anything
    // to play.
    Ref<Sonvar::ZoneDoc> held(SonvarTesting::newZone("Held", false));
    ASSERT_EQ(sub->insertZone(1, held.p), 1);
    // Only now does the zone get processors, one for each engine index of the realised layer. They
    // must go to index 1, between the two older zones, and not to the end.
    ASSERT_TRUE(held->createModule(SonvarTesting::kTestZoneClassId, SonvarTesting::kTestZoneControllerClassId));
    for (int32_t n = 0; n < 2; ++n) {
        auto* layer = Sonvar::processorAs<Sonvar::LayerProcessor>(sub->getProcessor(n));
        ASSERT_EQ(layer->getZoneCount(), 3) << n;
        EXPECT_EQ(layer->getPendingZoneProcessor(1), held->getProcessor(n)) << n;
        // The cast shows that the processor comes from the test module just created.
        EXPECT_NE(dynamic_cast<SonvarTesting::RecordingZoneProcessor*>(held->getProcessor(n)), nullptr) << n;
    }
    program->dispose();
}

// End to end

TEST_F(LayerBindingTest, AProgramStoredAsABinaryStateChunkRestoresTheSameTree) {
    Ref<Sonvar::InstanceDoc> instance(SonvarTesting::newTree(2, 2));
    auto* program = static_cast<ProgramDoc*>(instance->getBank()->getProgram(0));
    Ref<Sonvar::BusDoc> bus(SonvarTesting::newBus("Main"));
    program->_insertBus(0, bus.p);
    Ref<Sonvar::EffectModuleDoc> delay(SonvarTesting::newEffect("Delay"));
    bus->_insertInsert(0, delay.p);
    instance->setObjectContext(direct.p);
    const std::string shape = SonvarTesting::shapeOf(*instance);
    // The bus and its effect do not appear in this string, so they are checked one by one at the
    // end.
    EXPECT_EQ(shape, "I[0] S:L(L(|2)L(|2)|0)");

    // The root is set just for the time of storing and cleared right after.
    direct->setCurrentRoot(instance.p);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(instance->storeAttributes(*tree));
    direct->clearCurrentRoot();
    // The tree is written to a stream of its own first, because the header in front of it needs
    // the finished size.
    Ref<Brimvale::FMemoryStream> content(new Brimvale::FMemoryStream);
    ASSERT_TRUE(Brimvale::FBinArchive(*content, true).write(*tree));
    Ref<Brimvale::FMemoryStream> chunk(new Brimvale::FMemoryStream);
    ASSERT_EQ(Sonvar::writeStateChunkHeader(chunk.p, int32_t(content->getSize()), false, 0x20000001, -1), 0);
    chunk->writeRaw(content->getData(), int32_t(content->getSize()));
    // Writing leaves the position at the end, so both this stream and the one filled by
    // readStateChunk are rewound before reading.
    chunk->rewind();
    Brimvale::FMemoryStream read;
    int32_t format = 0, header = 0;
    ASSERT_EQ(Sonvar::readStateChunk(chunk.p, read, format, header), 0);
    read.rewind();
    Ref<Brimvale::FAttributes> back(new Brimvale::FAttributes);
    ASSERT_TRUE(Brimvale::FBinArchive(read, false).read(*back));

    Ref<Sonvar::InstanceDoc> restored(new Sonvar::InstanceDoc);
    // Restoring is enclosed by beginLoad and endLoad. The context is set only afterwards, so the
    // processors are built from the finished tree.
    direct->beginLoad(restored.p, nullptr);
    ASSERT_TRUE(restored->restoreAttributes(*back));
    ASSERT_TRUE(direct->endLoad(restored.p, true));
    EXPECT_TRUE(restored->isEqual(instance.p));
    restored->setObjectContext(direct.p);
    EXPECT_EQ(SonvarTesting::shapeOf(*restored), shape);
    auto* restoredProgram = static_cast<ProgramDoc*>(restored->getBank()->getProgram(0));
    // The slot must be linked to the program in the restored bank, not to the one it was stored
    // from.
    EXPECT_EQ(restored->getSlot(0)->getProgram(), restoredProgram);
    EXPECT_EQ(restoredProgram->getBus(0)->getInsertCount(), 1);
    EXPECT_EQ(restoredProgram->getBus(0)->getProcessorCount(), 1);
    // Two sub-layers and one bus.
    EXPECT_EQ(restoredProgram->countChildren(), 3);
    instance->dispose();
    restored->dispose();
}

} // namespace
