/*
 * Checks a zone's modulation matrix: its entries, which may be empty, their undo steps, storing
 * and cloning, the binding of a row's two source slots to MIDI modules, and the way a row change
 * travels to observers and zone processors. MatrixFixture builds a layer with two modules of fixed
 * UIDs and a zone, and the tests fill rows as they need them. A source is bound directly, by an
 * "Info" text or by a stored path; text and path wait until the row sits in a matrix from which
 * the module can be found. Small processor and controller classes log the links and describe the
 * outputs for the routing test. A fixture must be dropped before it is built again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FMemoryStream.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowController.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ModulationModule.h"
#include "sonvar/core/UnitInformer.h"
#include "sonvar/documents/DocumentRelay.h"
#include "sonvar/documents/PendingControllerUpdate.h"
#include "sonvar/voice/IMidiControllerEx.h"
#include "sonvar/voice/ModulationMatrix.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/UndoContext.h"
#include "tests/sonvar/documents/ModuleDocTesting.h"

namespace {

using Sonvar::ModulationMatrixDoc;
using Sonvar::ModulationMatrixRowDoc;
using Sonvar::ZoneDoc;
using SonvarTesting::Ref;
using SonvarTesting::Road;

// The upper 16 bits select the group: 1 and 2 belong to source slots 1 and 2, and 0xA to the
// depth. The lower bits select the parameter within it, so slot 2's source is 0x20001.
constexpr int32_t kSource1 = 0x10001;
constexpr int32_t kInfo1 = 0x10002;
constexpr int32_t kInfo2 = 0x20002;
constexpr int32_t kDepth = 0xA0002;
// The plain value that makes a source parameter stand for the bound module. Only with it does a
// binding made with setSource's last argument true rewrite the Info text.
constexpr double kModuleSource = 19.0;

std::string text8(const Brimvale::String& text) {
    // Works on a copy, so the caller's string stays untouched. A null answer becomes "", because a
    // std::string must not be built from a null pointer.
    Brimvale::String copy(text);
    return copy.text8() != nullptr ? copy.text8() : "";
}

/** UTF-16 bytes of `text` with a closing zero, as "Info" data travels. */
Brimvale::FMemoryStream* infoData(const std::string& text, size_t units) {
    auto* data = new Brimvale::FMemoryStream;
    std::u16string wide(text.begin(), text.end());
    // The length in units decides what is sent: "stored" with 7 units is six letters and a zero,
    // 14 bytes, while "{" with 1 unit has no closing zero. The widening copies char by char, so
    // the text must be ASCII.
    wide.resize(units, u'\0');
    data->write(wide.data(), int32_t(wide.size() * 2), nullptr);
    // Writing leaves the position at the end; a reader has to start at the first byte.
    data->seek(0, 0, nullptr);
    return data;
}

// Goes straight to the row's controller with a normalized value, without naming an edit owner.
void setDepth(ModulationMatrixRowDoc& row, double value) { row.getModuleController()->setNormalizedValue(kDepth, value); }

/** A zone processor that keeps the module links it is given. */
class LinkingZoneProcessor final : public Sonvar::ZoneProcessor {
public:
    struct Link {
        int32_t row;
        int32_t source;
        // Null when the slot was unbound; row and source still tell which link is meant.
        Sonvar::ModulationModule* module;
        int32_t output;
        int32_t outputInfo;
    };
    void connectRowModule(int32_t row, int32_t source, Sonvar::ModulationModule* module, int32_t output,
                          int32_t outputInfo) override {
        // Links are only appended, so the current state of a slot is its latest entry and tests
        // look at back().
        links.push_back({row, source, module, output, outputInfo});
    }
    std::vector<Link> links;
};

/** A MIDI module processor with two modulation outputs. */
class ModulatingProcessor final : public Sonvar::MidiModuleProcessor, public Sonvar::ModulationModule {
public:
    ModulatingProcessor() : ModulationModule(2, 1) {}
};

/** Output 1 is bipolar (answer 1), output 0 is not. */
class TwoOutputsController final : public Sonvar::ModuleController, public Sonvar::IMidiControllerEx {
public:
    TwoOutputsController(const Brimvale::FUID& classId, const std::vector<Sonvar::ParameterDef>& table)
        : ModuleController(classId, int32_t(table.size()), table.data(), nullptr) {}
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override {
        // Only the additional interface is answered here; everything else is left to the base
        // class.
        if (asked != IMidiControllerEx::iid) return ModuleController::findInterface(asked, obj);
        // The caller receives a reference of its own and must release it. The cast on the next
        // line matters because the two bases lie at different addresses, and a void pointer must
        // carry the address of the one asked for.
        retain();
        *obj = static_cast<IMidiControllerEx*>(this);
        return Brimvale::kResultOk;
    }
    BRIMVALE_REFCOUNT_METHODS(ModuleController)
    int32_t getModulationOutputCount() override { return 2; }
    int32_t getModulationOutputName(int32_t, char16_t*, int32_t) override { return -1; }
    int32_t getModulationOutputInfo(int32_t index) override { return index == 1 ? 1 : 0; }
};

/** An edit host that offers an update batch and no undo. */
struct BatchContext final : Sonvar::ObjectContext, Sonvar::IEditHost {
    Sonvar::IEditHost* getEditHost() override { return this; }
    // With no undo stack on offer, edits made under this context have nowhere to be recorded.
    Sonvar::SelectiveExecuterStack* getUndoContext() override { return nullptr; }
    Sonvar::ControllerUpdateBatch* getControllerUpdateBatch() override { return &batch; }
    // Its openDepth is set by the test: above 0 a row change waits, at 0 it goes straight on.
    Sonvar::ControllerUpdateBatch batch;
};

/** A layer with two MIDI modules of known UIDs and a zone whose matrix has `rows` entries. */
struct MatrixFixture : SonvarTesting::ModuleDocFixture {
    // Needs a fixture that is new or dropped. A second build would lose the first layer, and since
    // modules is appended to, modules[0] would still be the older one.
    void build(Road road, int32_t rows) {
        layer = newLayer(road);
        for (int32_t m = 0; m < 2; ++m) {
            auto* module = new Sonvar::MidiModuleDoc;
            // The last part is m + 1, so modules[0] ends in 00000001 and modules[1] in 00000002.
            // The reference texts in the tests are spelled to match.
            module->setUID(Brimvale::FUID(0xA1B2C3D4, 0x00000001, 0x0000ABCD, uint32_t(m + 1)));
            layer->_insertMidiModule(m, module);
            // From here on the layer keeps the module alive, and the vector holds a borrowed
            // pointer.
            module->release();
            modules.push_back(module);
        }
        zone = SonvarTesting::newZone("Lead");
        layer->_insertZone(layer, 0, zone);
        zone->release();
        matrix = zone->getModulationMatrix();
        // Creates empty entries only; a row document appears when an entry is filled.
        matrix->ensureRowCount(rows);
    }
    // Fills the entry if it is empty, so use getRow where a test must look without changing the
    // matrix.
    ModulationMatrixRowDoc* rowAt(int32_t index) { return matrix->getOrCreateRow(index); }
    /** Takes the tree apart. */
    void drop() {
        if (layer != nullptr) {
            layer->dispose();
            layer->release();
        }
        // Cleared so that the destructor can run this again after a test has already dropped the
        // tree.
        layer = nullptr;
        modules.clear();
    }
    ~MatrixFixture() override { drop(); }

    Sonvar::LayerDoc* layer = nullptr;
    std::vector<Sonvar::MidiModuleDoc*> modules;
    // Borrowed like the matrix below it; both are valid only between build and drop.
    ZoneDoc* zone = nullptr;
    ModulationMatrixDoc* matrix = nullptr;
};

// Entries

TEST_F(MatrixFixture, EmptyEntriesAnswerTheSharedDefaultRowUntilFilled) {
    build(Road::kDirect, 3);
    // getRow creates nothing. Since the default row is shared by all empty entries, values must be
    // changed through a row from getOrCreateRow.
    EXPECT_EQ(matrix->getRow(1), ModulationMatrixDoc::defaultRow());
    EXPECT_TRUE(matrix->isRowEmpty(1));
    ModulationMatrixRowDoc* row = matrix->getOrCreateRow(1);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row, ModulationMatrixDoc::defaultRow());
    EXPECT_FALSE(matrix->isRowEmpty(1));
    EXPECT_EQ(matrix->getRow(1), row);
    EXPECT_EQ(matrix->indexOfRow(row), 1);
    EXPECT_EQ(row->getParent(), matrix->self());
    EXPECT_EQ(matrix->getParent(), zone->self());
    EXPECT_EQ(Sonvar::docAs<Sonvar::IModulationMatrixDoc>(matrix->self()), matrix);
    // The nearest indexes outside 0 to 2. Both count as empty, yet getRow answers null for them
    // and not the default row, which tells a missing entry from an empty one.
    for (int32_t outside : {-1, 3}) {
        EXPECT_EQ(matrix->getRow(outside), nullptr) << outside;
        EXPECT_EQ(matrix->getOrCreateRow(outside), nullptr) << outside;
        EXPECT_TRUE(matrix->isRowEmpty(outside)) << outside;
        EXPECT_FALSE(matrix->_replaceRow(outside, nullptr)) << outside;
        EXPECT_FALSE(matrix->_removeRow(outside)) << outside;
    }
}

TEST_F(MatrixFixture, InsertsAreClampedOnBothRoads) {
    struct Case {
        int32_t index;
        int32_t expected;
    };
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        // With three rows the valid positions are 0 to 3, where 3 appends. So -5 becomes 0 and 6
        // becomes 3; the tree is rebuilt for each case to start from three again.
        for (const Case& c : {Case{-5, 0}, Case{1, 1}, Case{3, 3}, Case{6, 3}}) {
            build(road, 3);
            Ref<ModulationMatrixRowDoc> row(new ModulationMatrixRowDoc);
            EXPECT_EQ(matrix->insertRow(c.index, row.p), c.expected) << roadName(road) << " " << c.index;
            EXPECT_EQ(matrix->getRowCount(), 4);
            EXPECT_EQ(matrix->getRow(c.expected), row.p);
            EXPECT_FALSE(row->isRemoved());
            drop();
        }
    }
}

// Undo road

TEST_F(MatrixFixture, UndoneInsertRedoesWithTheSameRowAtTheClampedIndex) {
    build(Road::kUndoable, 3);
    Ref<ModulationMatrixRowDoc> row(new ModulationMatrixRowDoc);
    ASSERT_EQ(matrix->insertRow(99, row.p), 3);
    ASSERT_EQ(recorded(), 1);
    EXPECT_EQ(lastTitle(), "Add Modulation to Zone 'Lead'");
    undoLast();
    EXPECT_EQ(matrix->getRowCount(), 3);
    EXPECT_TRUE(row->isRemoved());
    // Undoing leaves the action in the recording, so its step can be run forward again. The row
    // must return at 3, the clamped position, not at the 99 first asked for.
    ASSERT_TRUE(recording->actions.back()->executorAt(0)->redoStep());
    EXPECT_EQ(matrix->getRow(3), row.p);
}

TEST_F(MatrixFixture, UndoneReplaceOfAnEmptyEntryLeavesItEmpty) {
    build(Road::kUndoable, 2);
    Ref<ModulationMatrixRowDoc> row(new ModulationMatrixRowDoc);
    ASSERT_TRUE(matrix->replaceRow(1, row.p));
    EXPECT_EQ(lastTitle(), "Replace Modulation of Zone 'Lead'");
    EXPECT_EQ(matrix->getRow(1), row.p);
    undoLast();
    // The step has to remember that the entry was empty; putting back the shared default row as if
    // it were a real one would fail here.
    EXPECT_TRUE(matrix->isRowEmpty(1));
    EXPECT_TRUE(row->isRemoved());
    EXPECT_EQ(row->matrix(), nullptr);
}

TEST_F(MatrixFixture, UndoneRemoveGivesBackTheRowWithItsBindings) {
    build(Road::kUndoable, 3);
    ModulationMatrixRowDoc* row = rowAt(1);
    row->setSource(1, modules[0], 2, false);
    ASSERT_TRUE(matrix->removeRow(1));
    EXPECT_EQ(lastTitle(), "Remove Modulation from Zone 'Lead'");
    EXPECT_EQ(matrix->getRowCount(), 2);
    EXPECT_EQ(modules[0]->sinkCount(), 1) << "a removed row kept by its step stays registered";
    undoLast();
    // The very same row object comes back, so its source and output are still set and nothing has
    // to be resolved again.
    EXPECT_EQ(matrix->getRow(1), row);
    EXPECT_EQ(row->getSource(1), static_cast<Sonvar::IModulationSource*>(modules[0]));
    EXPECT_EQ(row->getSourceOutput(1), 2);
}

// Persistence

TEST_F(MatrixFixture, RowsAreStoredWithGapsAndRestored) {
    build(Road::kDirect, 3);
    setDepth(*rowAt(0), 0.9);
    setDepth(*rowAt(2), 0.1);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(matrix->storeAttributes(*tree.p));
    Brimvale::FAttributes* rows = tree->getAttributes("rows");
    ASSERT_NE(rows, nullptr);
    // Only filled rows are written, each under its index, and entry 1 leaves no key. The restore
    // takes the count from the highest key, 2 + 1 = 3, and leaves the gap empty.
    ASSERT_EQ(rows->countAttributes(), 2);
    EXPECT_STREQ(rows->getAttributeAt(0)->name(), "0");
    EXPECT_STREQ(rows->getAttributeAt(1)->name(), "2");

    Ref<ModulationMatrixDoc> restored(new ModulationMatrixDoc);
    ASSERT_TRUE(restored->restoreAttributes(*tree.p));
    ASSERT_EQ(restored->getRowCount(), 3);
    EXPECT_TRUE(restored->isRowEmpty(1));
    EXPECT_NEAR(restored->getRow(2)->normalizedValue(kDepth), 0.1, 1e-6);
    EXPECT_TRUE(restored->isEqual(matrix));
}

TEST_F(MatrixFixture, RestoreStopsAtANonNumberKeyDropsDefaultRowsAndRefusesFarKeys) {
    build(Road::kDirect, 0);
    Ref<Brimvale::FAttributes> none(new Brimvale::FAttributes);
    ASSERT_TRUE(matrix->storeAttributes(*none.p));
    // A matrix without rows writes no list at all, and a missing list restores as zero rows, not
    // as a failure.
    EXPECT_EQ(none->getAttributes("rows"), nullptr);
    EXPECT_TRUE(matrix->restoreAttributes(*none.p));
    EXPECT_EQ(matrix->getRowCount(), 0);

    struct Case {
        std::vector<std::string> keys;
        bool restores;
        int32_t count;
    };
    // The count is the last accepted key plus one: "0" before "x" gives 1, and "63" gives 64. Keys
    // from 64 up fail, and the matrix is then left at 64 entries, so even 100000000 cannot make it
    // grow further.
    for (const Case& c : {Case{{"0", "x", "2"}, true, 1}, Case{{"1"}, true, 2}, Case{{"63"}, true, 64},
                          Case{{"64"}, false, 64}, Case{{"100000000"}, false, 64}}) {
        Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
        auto* rows = new Brimvale::FAttributes;
        for (const std::string& key : c.keys) {
            Ref<ModulationMatrixRowDoc> changed(new ModulationMatrixRowDoc);
            // The depth is moved off its default because a row with default values only would come
            // back as an empty entry and spoil the check of the last row.
            setDepth(*changed.p, 0.8);
            auto* entry = new Brimvale::FAttributes;
            ASSERT_TRUE(changed->storeAttributes(*entry));
            rows->addAttributes(key.c_str(), entry);
        }
        tree->setObject("rows", rows, Brimvale::FAttributes::kOwned);
        Ref<ModulationMatrixDoc> restored(new ModulationMatrixDoc);
        EXPECT_EQ(restored->restoreAttributes(*tree.p), c.restores) << c.keys[0];
        EXPECT_EQ(restored->getRowCount(), c.count) << c.keys[0];
        // Asks for a filled last entry only where the restore succeeded; after a refusal that
        // entry's content is not checked.
        EXPECT_FALSE(restored->isRowEmpty(c.count - 1) && c.restores) << c.keys[0];
    }

    // A stored row whose values are all at their defaults comes back as an empty entry.
    Ref<ModulationMatrixDoc> twoRows(new ModulationMatrixDoc);
    twoRows->ensureRowCount(2);
    twoRows->getOrCreateRow(0);
    setDepth(*twoRows->getOrCreateRow(1), 0.3);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(twoRows->storeAttributes(*tree.p));
    Ref<ModulationMatrixDoc> restored(new ModulationMatrixDoc);
    ASSERT_TRUE(restored->restoreAttributes(*tree.p));
    EXPECT_TRUE(restored->isRowEmpty(0));
    EXPECT_FALSE(restored->isRowEmpty(1));
}

TEST_F(MatrixFixture, CopiesEqualTheOriginalAndEmptyEntriesEqualDefaultRows) {
    build(Road::kDirect, 3);
    setDepth(*rowAt(0), 0.25);
    Ref<ModulationMatrixDoc> other(new ModulationMatrixDoc);
    other->ensureRowCount(3);
    setDepth(*other->getOrCreateRow(0), 0.25);
    // Fills the entry without changing a value, so a real row at its defaults faces an empty entry
    // in the other matrix.
    other->getOrCreateRow(2);
    EXPECT_TRUE(matrix->isEqual(other.p)) << "a row at its defaults equals an empty entry";
    // getRow may be written through here only because entry 2 was filled above; on an empty entry
    // this would change the shared default row.
    setDepth(*other->getRow(2), 0.75);
    EXPECT_FALSE(matrix->isEqual(other.p));

    Ref<ModulationMatrixDoc> copy(new ModulationMatrixDoc);
    ASSERT_EQ(matrix->clone(copy.p), copy->self());
    EXPECT_TRUE(copy->isEqual(matrix));
    EXPECT_TRUE(copy->isRowEmpty(1));
    // The copy has row documents of its own, so editing one matrix leaves the other alone.
    EXPECT_NE(copy->getRow(0), matrix->getRow(0));

    // Without a target, clone makes a new document, and the caller owns the reference it answers.
    Ref<Sonvar::IObjectDoc> fresh(matrix->clone(nullptr));
    ASSERT_NE(fresh.p, nullptr);
    EXPECT_TRUE(fresh->isEqual(matrix));
    Ref<Sonvar::ObjectDoc> plain(new Sonvar::ObjectDoc);
    EXPECT_EQ(matrix->clone(plain.p), nullptr) << "no copy into another kind";
    EXPECT_FALSE(matrix->isEqual(plain.p));
}

// Rows and their modules

TEST_F(MatrixFixture, AModuleOnBothSlotsIsRegisteredOnceAndLeftWithTheLastSlot) {
    build(Road::kDirect, 1);
    ModulationMatrixRowDoc* row = rowAt(0);
    row->setSource(1, modules[0], 0, false);
    row->setSource(2, modules[0], 1, false);
    // A module counts the row once, however many slots use it. Clearing slot 1 therefore leaves
    // the count at 1 as slot 2 still needs the module, and it falls to 0 only when slot 2 moves to
    // the other one.
    EXPECT_EQ(modules[0]->sinkCount(), 1);
    row->setSource(1, nullptr, 0, false);
    EXPECT_EQ(modules[0]->sinkCount(), 1);
    row->setSource(2, modules[1], 0, false);
    EXPECT_EQ(modules[0]->sinkCount(), 0);
    EXPECT_EQ(modules[1]->sinkCount(), 1);
    // Slots are numbered 1 and 2; any other number is refused.
    EXPECT_FALSE(row->setSource(3, modules[0], 0, false));
}

TEST_F(MatrixFixture, InfoTextsBindUnbindAndAnswerTheLiveReference) {
    build(Road::kDirect, 1);
    ModulationMatrixRowDoc* row = rowAt(0);
    const std::string reference = "{a1b2c3d4-00000001-0000abcd-00000002},3";
    EXPECT_EQ(text8(Sonvar::formatSourceRef(modules[1], 3)), reference);

    // The extra unit is the closing zero.
    Ref<Brimvale::FMemoryStream> good(infoData(reference, reference.size() + 1));
    Sonvar::DocumentEditOwner owner(row->self());
    ASSERT_EQ(row->setParamData(&owner, kInfo2, good.p, 0), 0);
    EXPECT_EQ(row->getSource(2), static_cast<Sonvar::IModulationSource*>(modules[1]));
    EXPECT_EQ(row->getSourceOutput(2), 3);

    struct Case {
        const char* what;
        std::string text;
        size_t units;
    };
    // The second text is a valid reference padded with spaces to 63 characters; with the closing
    // zero it makes 64 units, or 128 bytes. The third has the form of a reference, but no module
    // of the layer carries that UID.
    for (const Case& c : {Case{"2 bytes", "{", 1}, Case{"128 bytes", reference + std::string(63 - reference.size(), ' '), 64}, Case{"unknown uid",
                                                                                       "{00000000-1-2-3},0", 19}}) {
        // Binds the slot anew for each case, so a null source afterwards shows that the bad text
        // removed the binding and did not merely fail to make one.
        row->setSource(2, modules[1], 3, false);
        Ref<Brimvale::FMemoryStream> bad(infoData(c.text, c.units));
        row->setParamData(&owner, kInfo2, bad.p, 0);
        EXPECT_EQ(row->getSource(2), nullptr) << c.what;
    }

    // The live answer follows the binding, the stored value comes back without one.
    Ref<Brimvale::FMemoryStream> stored(infoData("stored", 7));
    Sonvar::ModulationMatrixRowController* controller = row->rowController();
    // Stores the text in the controller alone and binds nothing. While a source is bound,
    // getParamString composes its answer from the binding, and this text shows again once the slot
    // is free.
    ASSERT_EQ(controller->setParamDataSilently(kInfo1, stored.p), 0);
    row->setSource(1, modules[0], 1, false);
    Brimvale::String text;
    ASSERT_EQ(row->getParamString(kInfo1, text), 0);
    EXPECT_EQ(text8(text), "{a1b2c3d4-00000001-0000abcd-00000001},1");
    row->setSource(1, nullptr, 0, false);
    ASSERT_EQ(row->getParamString(kInfo1, text), 0);
    EXPECT_EQ(text8(text), "stored");
}

TEST_F(MatrixFixture, AnInfoReferenceRestoredOutsideAMatrixBindsOnceTheRowIsPlaced) {
    build(Road::kDirect, 1);
    Ref<ModulationMatrixRowDoc> row(new ModulationMatrixRowDoc);
    const std::string reference = "{a1b2c3d4-00000001-0000abcd-00000001},6";
    Ref<Brimvale::FMemoryStream> data(infoData(reference, reference.size() + 1));
    Sonvar::DocumentEditOwner owner(row->self());
    ASSERT_EQ(row->setParamData(&owner, kInfo1, data.p, 0), 0);
    EXPECT_EQ(row->getSource(1), nullptr) << "no matrix, no zone: the text waits";
    // Placing the row gives it a way up to the layer's modules, and the waiting text is resolved:
    // the UID ending in 00000001 is modules[0], and the output is 6.
    ASSERT_TRUE(matrix->_replaceRow(0, row.p));
    EXPECT_EQ(row->getSource(1), static_cast<Sonvar::IModulationSource*>(modules[0]));
    EXPECT_EQ(row->getSourceOutput(1), 6);
}

TEST_F(MatrixFixture, ABindingRewritesInfoOnlyWhenTheSourceIsTheModule) {
    build(Road::kDirect, 1);
    ModulationMatrixRowDoc* row = rowAt(0);
    Ref<Brimvale::FMemoryStream> stored(infoData("kept", 5));
    row->rowController()->setParamDataSilently(kInfo1, stored.p);
    // Asks for a rewrite, but the source parameter of the new row is not set to the module, so the
    // stored text survives.
    row->setSource(1, modules[0], 0, true);
    row->setSource(1, nullptr, 0, false);
    Brimvale::String text;
    row->getParamString(kInfo1, text);
    EXPECT_EQ(text8(text), "kept");

    Sonvar::DocumentEditOwner owner(row->self());
    row->setParamPlain(&owner, kSource1, 0, kModuleSource);
    row->setSource(1, modules[0], 4, true);
    // The slot has to be freed before the text is read, since a bound slot would answer its live
    // reference whether or not the stored text had been rewritten.
    row->setSource(1, nullptr, 0, false);
    row->getParamString(kInfo1, text);
    EXPECT_EQ(text8(text), "{a1b2c3d4-00000001-0000abcd-00000001},4");
}

TEST_F(MatrixFixture, PathsAreStoredUnderTheirOwnKeysAndResolvedLater) {
    build(Road::kDirect, 2);
    ModulationMatrixRowDoc* row = rowAt(0);
    setDepth(*row, 0.6);
    row->setSource(2, modules[1], 1, false);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(row->storeAttributes(*tree.p));
    Brimvale::String path;
    // Slot 1 has no source, so no key is written for it.
    EXPECT_FALSE(tree->getString("ModSource1", path));
    ASSERT_TRUE(tree->getString("ModSource2", path));

    Ref<ModulationMatrixRowDoc> restored(new ModulationMatrixRowDoc);
    ASSERT_TRUE(restored->restoreAttributes(*tree.p));
    EXPECT_EQ(text8(restored->getSourcePath(2)), text8(path));
    // The row is in no matrix yet, so this path and the restored one both wait. Storing the row in
    // that state must write them out again, or saving an unresolved row would lose its sources.
    restored->setSourcePath(1, Brimvale::String("../../@midi:9/"));
    Ref<Brimvale::FAttributes> again(new Brimvale::FAttributes);
    ASSERT_TRUE(restored->storeAttributes(*again.p));
    Brimvale::String first;
    Brimvale::String second;
    EXPECT_TRUE(again->getString("ModSource1", first));
    EXPECT_TRUE(again->getString("ModSource2", second));
    EXPECT_EQ(text8(second), text8(path));

    ASSERT_TRUE(matrix->_replaceRow(1, restored.p));
    EXPECT_EQ(restored->getSource(2), static_cast<Sonvar::IModulationSource*>(modules[1]));
    // A path is dropped once its source is bound. Slot 1 keeps its path because the layer holds
    // two modules and none of them answers to it.
    EXPECT_TRUE(restored->getSourcePath(2).isEmpty());
    EXPECT_EQ(restored->getSource(1), nullptr) << "an unresolvable path waits";
    EXPECT_FALSE(restored->getSourcePath(1).isEmpty());
}

TEST_F(MatrixFixture, ARestoredZoneBindsItsRowsToTheLayersModules) {
    build(Road::kDirect, 3);
    setDepth(*rowAt(0), 0.3);
    // Bound without the Info rewrite, so this source travels in the stored tree as a path.
    rowAt(0)->setSource(1, modules[0], 2, false);
    Sonvar::DocumentEditOwner owner(rowAt(2)->self());
    // Slot 2's source parameter has to stand for the module before the binding is made; otherwise
    // the true in the next call would leave the Info text as it was.
    rowAt(2)->setParamPlain(&owner, 0x20001, 0, kModuleSource);
    rowAt(2)->setSource(2, modules[1], 4, true);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(zone->storeAttributes(*tree.p));

    ZoneDoc* copy = SonvarTesting::newZone("Copy");
    // The zone joins the layer before it is restored, so that the rows can find the layer's
    // modules while they are read.
    layer->_insertZone(layer, 1, copy);
    copy->release();
    ASSERT_TRUE(copy->restoreAttributes(*tree.p));
    ModulationMatrixDoc* restored = copy->getModulationMatrix();
    ASSERT_FALSE(restored->isRowEmpty(0));
    ASSERT_FALSE(restored->isRowEmpty(2));
    EXPECT_EQ(restored->getRow(0)->getSource(1), static_cast<Sonvar::IModulationSource*>(modules[0])) << "from its path";
    EXPECT_EQ(restored->getRow(2)->getSource(2), static_cast<Sonvar::IModulationSource*>(modules[1])) << "from its Info";
    EXPECT_EQ(restored->getRow(2)->getSourceOutput(2), 4);
    EXPECT_EQ(restored->getRow(0)->waitingSourceCount(), 0);
}

TEST_F(MatrixFixture, ACloneIsBoundToTheCopiedModules) {
    build(Road::kDirect, 1);
    rowAt(0)->setSource(1, modules[0], 2, false);
    rowAt(0)->setSource(2, modules[1], 5, false);
    // The copy operation maps the modules' UIDs to their copies and resolves the rows' requests.
    direct->beginUIDMap();
    // The clone has to fall between the two map calls: opened later, the map would miss the copied
    // modules, and the requests can be resolved only when the copies exist.
    Ref<Sonvar::LayerDoc> copy(static_cast<Sonvar::LayerDoc*>(Sonvar::docAs<Sonvar::ILayerDoc>(layer->clone(nullptr))));
    EXPECT_TRUE(direct->resolveFromUIDMap());
    ASSERT_NE(copy.p, nullptr);
    auto* copiedZone = Sonvar::docOfClass<ZoneDoc, Sonvar::IZoneDoc>(copy->getZone(0));
    ASSERT_NE(copiedZone, nullptr);
    ModulationMatrixRowDoc* copied = copiedZone->getModulationMatrix()->getRow(0);
    auto* copied1 = Sonvar::docAs<Sonvar::IMidiModuleDoc>(copy->getMidiModule(0));
    ASSERT_NE(copied->getSource(1), nullptr);
    // The source is the module inside the copied layer; a link back to the original module would
    // fail here.
    EXPECT_EQ(copied->getSourceDoc(1), static_cast<Sonvar::IObjectDoc*>(copied1));
    EXPECT_EQ(copied->getSourceOutput(1), 2);
    EXPECT_EQ(copied->getSourceOutput(2), 5);
    copy->dispose();
}

TEST_F(MatrixFixture, ARowSetThroughItsObjectPathReachesEveryZoneProcessor) {
    build(Road::kDirect, 4);
    for (int32_t i = 0; i < 2; ++i) ASSERT_TRUE(zone->createProcessor(i)) << i;
    SonvarTesting::EventLog log;
    zone->addObserver(&log);
    struct Case {
        const char* path;
        int32_t expectedId;
        uint64_t mask;
    };
    // The expected id is 0x10000000 plus the row index times 0x400000 plus the row's own id: for
    // row 3 that is 0x10000000 + 0xC00000 + 0xA0002 = 0x10CA0002. The highest row, 63, adds
    // 0xFC00000 and so stays below the leading digit. The number after "@id:" is read as
    // hexadecimal.
    for (const Case& c : {Case{"@matrix/@row:3/@id:a0002", 0x10CA0002, 0x200},
                          Case{"@matrix/@row:3/@id:a0001", 0x10CA0001, 0x8000200}}) {
        uint32_t id = 0;
        // The last argument lets the path fill entry 3, which is still empty; the parameter id
        // comes back separately from the document.
        Sonvar::IObjectDoc* target = Sonvar::parseObjectPath(std::string_view(c.path), zone->self(), &id, true);
        ASSERT_NE(target, nullptr) << c.path;
        EXPECT_EQ(target, matrix->getRow(3)->self()) << "the path creates the row";
        // Emptied after the path has been resolved, so that only the change made next is counted.
        for (int32_t i = 0; i < 2; ++i)
            static_cast<SonvarTesting::RecordingZoneProcessor*>(zone->zoneProcessorAt(i))->changes.clear();
        Sonvar::setDocParameter(target, int32_t(id), 0.25);
        for (int32_t i = 0; i < 2; ++i) {
            const auto& changes = static_cast<SonvarTesting::RecordingZoneProcessor*>(zone->zoneProcessorAt(i))->changes;
            ASSERT_EQ(changes.size(), 1u) << c.path << " " << i;
            EXPECT_EQ(changes[0].id, c.expectedId) << c.path;
            EXPECT_DOUBLE_EQ(changes[0].value, 0.25) << c.path;
        }
        EXPECT_EQ(log.entries.back().mask, c.mask) << c.path;
    }
    // The log lives on the stack while the zone lasts until the fixture's destructor, so the
    // observer must be taken off before the test ends.
    zone->removeObserver(&log);
}


// Row changes and the zone

TEST_F(MatrixFixture, RowValueChangesReachTheRowsObserversAndNotificationsOnlyTheZone) {
    build(Road::kDirect, 3);
    ModulationMatrixRowDoc* row = rowAt(2);
    SonvarTesting::EventLog zoneLog;
    SonvarTesting::EventLog rowLog;
    zone->addObserver(&zoneLog);
    row->addObserver(&rowLog);
    setDepth(*row, 0.4);
    // One change of value is heard in both places, once by the row's observers and once by the
    // zone's.
    EXPECT_EQ(rowLog.of(Sonvar::ParamChangedEvent::kKind).size(), 1u);
    EXPECT_EQ(zoneLog.of(Sonvar::MatrixRowEvent::kParamChanged).size(), 1u);

    struct Case {
        int32_t id;
        uint64_t mask;
    };
    for (const Case& c : {Case{kDepth, 0x200}, Case{kSource1, 0x8000200}}) {
        zoneLog.entries.clear();
        rowLog.entries.clear();
        // This road changes no value; it only passes word to the zone. The source parameter adds
        // 0x8000000 to the 0x200 that the depth gives.
        row->notifyParameterChanged(c.id, 0);
        ASSERT_EQ(zoneLog.entries.size(), 1u) << c.id;
        EXPECT_EQ(zoneLog.entries[0].kind, Sonvar::MatrixRowEvent::kParamChanged) << c.id;
        EXPECT_EQ(zoneLog.entries[0].mask, c.mask) << c.id;
        EXPECT_TRUE(rowLog.entries.empty()) << "the row sends nothing of its own";
    }
    row->removeObserver(&rowLog);
    zone->removeObserver(&zoneLog);
}

TEST_F(MatrixFixture, RowChangesWaitInTheOpenUpdateBatchOfTheZonesContext) {
    build(Road::kDirect, 1);
    Ref<BatchContext> context(new BatchContext);
    context->setEngine(engine);
    zone->setObjectContext(context.p);
    ASSERT_TRUE(zone->createProcessor(0));
    auto* processor = static_cast<SonvarTesting::RecordingZoneProcessor*>(zone->zoneProcessorAt(0));
    ModulationMatrixRowDoc* row = rowAt(0);
    SonvarTesting::EventLog log;
    zone->addObserver(&log);

    // Stands for an open batch: the change is marked as queued, and neither the processor nor the
    // observers hear of it yet.
    context->batch.openDepth = 1;
    setDepth(*row, 0.5);
    EXPECT_TRUE(row->getModuleController()->pendingUpdate().queued);
    EXPECT_TRUE(processor->changes.empty());
    EXPECT_TRUE(log.entries.empty());

    context->batch.openDepth = 0;
    setDepth(*row, 0.6);
    ASSERT_EQ(processor->changes.size(), 1u) << "without an open batch the change goes straight on";
    // Row 0 adds nothing to the id, which leaves 0x10000000 + 0xA0002. The single entry also shows
    // that the earlier 0.5 was not delivered as a change of its own.
    EXPECT_EQ(processor->changes[0].id, 0x100A0002);
    zone->removeObserver(&log);
    // Detached here, before the local Ref lets go of the context and the fixture takes the zone
    // apart.
    zone->setObjectContext(nullptr);
}

TEST_F(MatrixFixture, ABoundModuleIsLinkedToTheZoneProcessorsByTheRoutingRule) {
    // The makers are replaced before any module or processor is created; the casts further down
    // rely on the processors being of these classes.
    zoneFactory->makeProcessor = [] { return new LinkingZoneProcessor; };
    factory->makeProcessor = [] { return new ModulatingProcessor; };
    factory->makeController = [](const Brimvale::FUID& id, const std::vector<Sonvar::ParameterDef>& table) {
        return static_cast<Sonvar::ModuleController*>(new TwoOutputsController(id, table));
    };
    build(Road::kDirect, 2);
    auto* module = new Sonvar::MidiModuleDoc;
    ASSERT_TRUE(module->createModule(SonvarTesting::kTestModuleClassId, SonvarTesting::kTestModuleControllerClassId));
    layer->_insertMidiModule(2, module);
    module->release();
    // The module gets two processors while the zone starts with one, so the zone processor created
    // later already has a counterpart.
    for (int32_t i = 0; i < 2; ++i) ASSERT_TRUE(module->createProcessor(i)) << i;
    ASSERT_TRUE(zone->createProcessor(0));
    auto links = [&](int32_t i) -> std::vector<LinkingZoneProcessor::Link>& {
        return static_cast<LinkingZoneProcessor*>(zone->zoneProcessorAt(i))->links;
    };
    // A cross cast between two bases of the same object, which static_cast cannot do; it answers
    // null if the processor is no modulation module.
    auto moduleOf = [&](int32_t i) { return dynamic_cast<Sonvar::ModulationModule*>(module->getProcessor(i)); };

    struct Case {
        int32_t output;
        int32_t outputInfo;
    };
    // The last number is what the controller tells about the output: 1 for output 1 and 0 for
    // output 0.
    for (const Case& c : {Case{1, 1}, Case{0, 0}}) {
        rowAt(1)->setSource(2, module, c.output, false);
        ASSERT_FALSE(links(0).empty());
        const LinkingZoneProcessor::Link& link = links(0).back();
        EXPECT_EQ(link.row, 1);
        EXPECT_EQ(link.source, 2);
        EXPECT_EQ(link.module, moduleOf(0)) << "processor i of the zone gets processor i of the module";
        EXPECT_EQ(link.output, c.output);
        EXPECT_EQ(link.outputInfo, c.outputInfo);
    }

    ASSERT_TRUE(zone->createProcessor(1));
    ASSERT_FALSE(links(1).empty()) << "a new zone processor gets the rows' modules";
    EXPECT_EQ(links(1).back().module, moduleOf(1));

    // Unbinding reaches both zone processors as a link with a null module. The slot number stays
    // 2, so each knows which link to drop.
    rowAt(1)->setSource(2, nullptr, 0, false);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(links(i).back().module, nullptr) << i;
        EXPECT_EQ(links(i).back().source, 2) << i;
    }
}

// Row controller

TEST_F(MatrixFixture, RowControllersShareEqualValuesAndWriteOnlyTheirOwnGroups) {
    // These rows stand outside any matrix; build is not called, and the fixture has nothing to
    // take apart.
    Ref<ModulationMatrixRowDoc> a(new ModulationMatrixRowDoc);
    Ref<ModulationMatrixRowDoc> b(new ModulationMatrixRowDoc);
    EXPECT_EQ(a->getModuleController()->parameterCount(), Sonvar::ModulationMatrixRowController::kParameterCount);
    setDepth(*a.p, 0.7);
    Sonvar::ModuleController* reference = a->getModuleController()->referenceController();
    ASSERT_NE(reference, nullptr);
    Ref<Brimvale::FMemoryStream> state(new Brimvale::FMemoryStream);
    // The state is written against the reference controller, and the other row reads the changed
    // depth from it.
    ASSERT_EQ(a->getModuleController()->writeParameterState(state.p, reference), 0);
    state->seek(0, 0, nullptr);
    ASSERT_EQ(b->getModuleController()->readParameterState(state.p), 0);
    EXPECT_NEAR(b->normalizedValue(kDepth), 0.7, 1e-6);
    EXPECT_TRUE(a->isEqual(b->self()));
    const int32_t slots = 3;
    int32_t shared = 0;
    // Blocks are compared by address, not by content. Only the depth was changed, so one of the
    // three blocks is the row's own and the other two are still those of the reference.
    for (int32_t slot = 0; slot < slots; ++slot)
        shared += b->getModuleController()->blockAt(slot) == reference->blockAt(slot) ? 1 : 0;
    EXPECT_EQ(shared, 2) << "both source groups are at their defaults";

    // The unit information is the layout's.
    void* found = nullptr;
    ASSERT_EQ(a->getModuleController()->findInterface(Brimvale::Kmx::IUnitInfo::iid, &found), 0);
    auto* units = static_cast<Brimvale::Kmx::IUnitInfo*>(found);
    EXPECT_EQ(units->unitCount(), int32_t(Sonvar::ModulationMatrixRow::layout().units().size()));
    // findInterface hands out a counted reference, so each successful query needs its release.
    units->release();
    ASSERT_EQ(a->getModuleController()->findInterface(Sonvar::IUnitInfoEx::iid, &found), 0);
    static_cast<Sonvar::IUnitInfoEx*>(found)->release();
}

} // namespace
