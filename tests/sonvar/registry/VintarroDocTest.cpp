/*
 * Exercises a synth document against a small document tree from the shared fixture. The document
 * owns a controller, and its audio processor exists only while its object context has an engine.
 * Parameter state is stored into an attribute tree and restored from it into a second document.
 * The document also watches other documents of the tree, so edits made there through a
 * DocumentEditOwner come back as normalised synth values or as a copied polarity. The tests that
 * take away a link, by callbacks.instance or by a name, do so before they call newDoc.
 */
#include "sonvar/registry/VintarroDoc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "brimvale/base/FAttributes.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/registry/VintarroController.h"
#include "sonvar/registry/VintarroProcessor.h"
#include "tests/sonvar/registry/VintarroTesting.h"

namespace {

using Sonvar::VintarroDoc;
using SonvarTesting::Ref;

struct VintarroDocTest : SonvarTesting::VintarroTreeFixture {
    Ref<VintarroDoc> newDoc(Sonvar::IObjectContext* context = nullptr) {
        return Ref<VintarroDoc>(new VintarroDoc(&callbacks, context));
    }
};

TEST_F(VintarroDocTest, OneProcessorLivesWhileTheContextReachesAnEngine) {
    Ref<VintarroDoc> doc = newDoc();
    EXPECT_EQ(doc->audioProcessor(), nullptr);
    EXPECT_EQ(doc->controller()->parameterCount(), Sonvar::kSynthParameterCount);
    EXPECT_EQ(VintarroDoc::leadingParameterCount(), 290);

    ASSERT_TRUE(doc->setObjectContext(direct.p));
    // The raw pointer serves as the processor's identity: finding it again after later context
    // changes shows that the processor was kept and not rebuilt.
    Sonvar::VintarroProcessor* first = doc->audioProcessor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(doc->controller()->peerCount(), 1);
    EXPECT_TRUE(doc->setObjectContext(direct.p));
    EXPECT_EQ(doc->audioProcessor(), first) << "the same context again";

    Ref<Sonvar::ObjectContext> other(new Sonvar::ObjectContext);
    other->setEngine(engine);
    doc->setObjectContext(other.p);
    EXPECT_EQ(doc->audioProcessor(), first) << "another engine context keeps it";
    EXPECT_EQ(doc->getObjectContext(false), other.p);

    // Detaching drops the processor and its controller connection together, so the peer count is
    // back at 0 and the next attach yields 1, not 2.
    doc->setObjectContext(nullptr);
    EXPECT_EQ(doc->audioProcessor(), nullptr);
    EXPECT_EQ(doc->controller()->peerCount(), 0);
    doc->setObjectContext(direct.p);
    ASSERT_NE(doc->audioProcessor(), nullptr);
    EXPECT_EQ(doc->controller()->peerCount(), 1);

    Ref<Sonvar::ObjectContext> noEngine(new Sonvar::ObjectContext);
    doc->setObjectContext(noEngine.p);
    EXPECT_EQ(doc->audioProcessor(), nullptr) << "a context without engine drops it";
    other->setEngine(nullptr);
}

TEST_F(VintarroDocTest, ConstructedInAnEngineContextStartsAttached) {
    Ref<VintarroDoc> doc = newDoc(direct.p);
    EXPECT_NE(doc->audioProcessor(), nullptr);
    EXPECT_EQ(doc->getObjectContext(false), direct.p);
    void* face = nullptr;
    ASSERT_EQ(doc->findInterface(Sonvar::IPlugParametersDoc::iid, &face), Brimvale::kResultOk);
    EXPECT_EQ(face, static_cast<Sonvar::IPlugParametersDoc*>(doc.p));
    // findInterface handed out a counted reference through face, which is given back here; the Ref
    // still holds its own.
    doc->release();
    EXPECT_EQ(doc->clone(nullptr), nullptr);
    EXPECT_EQ(doc->countChildren(), 0);
}

/** A value of every stored row away from its default, exact on its type. */
double testValue(const Sonvar::ParameterDef& def) {
    // Moves to the far side of the default: a default below 0.5 gives 0.75, and one of 0.5 or more
    // gives 0.25. The trip through the plain value brings a stepped type to a value it can hold,
    // so the restored number can be compared with it.
    const double plain = def.type->toPlain(def.defaultNormalized < 0.5 ? 0.75 : 0.25);
    return def.type->toNormalized(plain);
}

TEST_F(VintarroDocTest, StoredParametersRestoreIntoAFreshDocument) {
    const Sonvar::ParameterTable& table = Sonvar::synthParameterTable();
    Ref<VintarroDoc> doc = newDoc();
    Sonvar::VintarroController* controller = doc->controller();
    for (int32_t i = 0; i < table.count; ++i) {
        const Sonvar::ParameterDef& def = table.rows[i];
        // Neither data rows nor legacy rows are written here. The loop after the restore skips
        // data rows too, but expects legacy rows at their default, which is why the expected value
        // there has two cases.
        if ((def.flags & (Sonvar::kSynthDataRow | Sonvar::kSynthLegacyRow)) != 0) continue;
        ASSERT_EQ(controller->setNormalizedValue(Brimvale::Kmx::ParamId(def.id), testValue(def)), 0) << def.key;
    }
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(doc->storeAttributes(*tree));
    Brimvale::FAttributes* state = tree->getAttributes("VintarroDoc");
    ASSERT_NE(state, nullptr);
    EXPECT_NE(state->getAttributes("params"), nullptr);

    Ref<VintarroDoc> fresh = newDoc();
    ASSERT_TRUE(fresh->restoreAttributes(*tree));
    for (int32_t i = 0; i < table.count; ++i) {
        const Sonvar::ParameterDef& def = table.rows[i];
        if ((def.flags & Sonvar::kSynthDataRow) != 0) continue;
        const double expected =
            (def.flags & Sonvar::kSynthLegacyRow) != 0 ? def.defaultNormalized : testValue(def);
        EXPECT_NEAR(fresh->normalizedValue(def.id), expected, 1e-6) << def.key;
    }
}

TEST_F(VintarroDocTest, RestoringWithoutItsEntryChangesNothing) {
    Ref<VintarroDoc> doc = newDoc();
    doc->controller()->setNormalizedValue(1, 0.7);
    Ref<Brimvale::FAttributes> empty(new Brimvale::FAttributes);
    EXPECT_FALSE(doc->restoreAttributes(*empty));
    EXPECT_DOUBLE_EQ(doc->normalizedValue(1), 0.7);
}

TEST_F(VintarroDocTest, ResonatorWaveformChangedInItsDocumentMapsBack) {
    Ref<VintarroDoc> doc = newDoc();
    Sonvar::DocumentEditOwner owner(resonator);
    // Resonator parameters 110 and 130 pair with synth parameters 760 and 780. The engine's
    // waveform numbers jump from 3 to 6, while the synth list has six even steps: 6 is entry 4,
    // hence 4 / 5 = 0.8, and 1 is entry 1, hence 0.2.
    ASSERT_EQ(resonator->setParamPlain(&owner, 110, 0, 6), 0);
    EXPECT_NEAR(doc->normalizedValue(760), 4.0 / 5.0, 1e-9) << "engine value 6 is \"S&H1\"";
    ASSERT_FALSE(callbacks.sent.empty());
    EXPECT_EQ(callbacks.sent.back().first, 760) << "a host-side change goes to the processor";

    resonator->setParamPlain(&owner, 130, 0, 1);
    EXPECT_NEAR(doc->normalizedValue(780), 1.0 / 5.0, 1e-9) << "engine value 1 is \"Tri\"";
    const double third = doc->normalizedValue(770);
    resonator->setParamPlain(&owner, 111, 0, 50); // not a waveform
    EXPECT_EQ(doc->normalizedValue(770), third);
}

TEST_F(VintarroDocTest, MatrixInfoOfAnArpControllerTakesItsPolarity) {
    Ref<VintarroDoc> doc = newDoc();
    doc->controller()->setNormalizedValue(1140, 1.0); // "Arp Ctrl2 Polarity" "Bipolar"
    Sonvar::DocumentEditOwner owner(row);
    // Source type 17 makes the string in 0x10002 count as an arpeggio controller number. 110 pairs
    // with the polarity in synth parameter 1139 and 111 with the one in 1140, and that polarity is
    // copied to 0x10003.
    ASSERT_EQ(row->setParamPlain(&owner, 0x10001, 0, 17), 0);
    ASSERT_EQ(row->setParamString(&owner, 0x10002, Brimvale::String("111"), 0), 0);
    EXPECT_DOUBLE_EQ(row->getParamPlain(0x10003), 1.0);

    doc->controller()->setNormalizedValue(1139, 0.0);
    row->setParamString(&owner, 0x10002, Brimvale::String("110"), 0);
    EXPECT_DOUBLE_EQ(row->getParamPlain(0x10003), 0.0);

    // Another source type, or a number that names no arpeggio controller, copies nothing.
    row->setParamPlain(&owner, 0x10003, 0, 1);
    row->setParamString(&owner, 0x10002, Brimvale::String("120"), 0);
    EXPECT_DOUBLE_EQ(row->getParamPlain(0x10003), 1.0);
    // The number is a valid one again, but the source type is not 17. Parameter 1139 is still 0,
    // so a copy would show by turning the 1 set by hand above into 0.
    row->setParamPlain(&owner, 0x10001, 0, 3);
    row->setParamString(&owner, 0x10002, Brimvale::String("110"), 0);
    EXPECT_DOUBLE_EQ(row->getParamPlain(0x10003), 1.0);
}

TEST_F(VintarroDocTest, MissingLinksSkipTheirSteps) {
    callbacks.instance = nullptr;
    Ref<VintarroDoc> unlinked = newDoc();
    Sonvar::DocumentEditOwner owner(resonator);
    resonator->setParamPlain(&owner, 110, 0, 6);
    EXPECT_EQ(unlinked->normalizedValue(760), 0.0) << "nothing watched without a tree";

    callbacks.instance = instance;
    resonator->setName(Brimvale::String("Filter"));
    Ref<VintarroDoc> noResonator = newDoc();
    // 7 and not 6, since the resonator already holds 6 from the edit above and this has to be a
    // real change. Were the insert watched, 760 would become 5 / 5 = 1.
    resonator->setParamPlain(&owner, 110, 0, 7);
    EXPECT_EQ(noResonator->normalizedValue(760), 0.0) << "no insert named \"Resonator\"";
}

TEST_F(VintarroDocTest, AWatchedDocumentThatGoesIsForgotten) {
    Ref<VintarroDoc> doc = newDoc();
    ASSERT_TRUE(resonator->hasObserver(doc.p));
    // The extra reference keeps the resonator alive across its removal from the bus, so that it is
    // given up by the release below while the document is still registered as its observer.
    resonator->retain();
    bus->_removeInsert(1);
    resonator->release(); // gone while watched
    program->_removeZone(program, 0);
    doc->release();
    // The reference was given up by hand just above, so the pointer is cleared to leave the Ref
    // nothing to release a second time.
    doc.p = nullptr; // destruction does not touch the documents that went
}

} // namespace
