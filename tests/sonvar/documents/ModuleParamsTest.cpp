/*
 * Checks how parameter values pass between controllers and attribute trees, and how a MIDI module
 * document behaves while its controller cannot be created. The parameter tests set values on a
 * controller, write them with writeParamAttributes() as one text state or as an entry per
 * parameter, and read or compare them on another controller. ForeignController covers the case of
 * a controller for which only entries work. The module tests switch the factory's refusal on and
 * off, so that a document first keeps its stored sets and later turns them into a live controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FObject.h"
#include "brimvale/base/FUIDAttribute.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/documents/ObjectContext.h"
#include "tests/sonvar/documents/DocumentTesting.h"

namespace {

using Brimvale::FAttributes;
using Sonvar::ModuleController;
using SonvarTesting::Ref;

/** An edit controller of another maker: two continuous parameters (ids 3 and 4, plain = 2 ×
    normalised), no module-controller interface. */
class ForeignController final : public Brimvale::FObject, public Brimvale::Kmx::IEditController {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (iid == Brimvale::Kmx::IEditController::iid)
            return answerInterface(static_cast<Brimvale::Kmx::IEditController*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult initialize(Brimvale::FUnknown*) override { return 0; }
    Brimvale::tresult terminate() override { return 0; }
    Brimvale::tresult applyComponentState(Brimvale::IBStream*) override { return 0; }
    Brimvale::tresult loadState(Brimvale::IBStream*) override { return 0; }
    Brimvale::tresult saveState(Brimvale::IBStream*) override { return 0; }
    int32_t parameterCount() override { return 2; }
    Brimvale::tresult describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) override {
        // Index and id differ: index 0 describes id 3 and index 1 describes id 4. Other indexes
        // are refused.
        if (index < 0 || index > 1) return Brimvale::kInvalidArgument;
        info = {};
        info.id = Brimvale::Kmx::ParamId(3 + index);
        return 0;
    }
    // Succeeds with an empty text, so the entries "0.5" and "1" expected further down have to come
    // from normalizedToPlain().
    Brimvale::tresult valueToText(Brimvale::Kmx::ParamId, double, char16_t text[128]) override {
        text[0] = 0;
        return 0;
    }
    Brimvale::tresult textToValue(Brimvale::Kmx::ParamId, const char16_t*, double&) override { return -1; }
    double normalizedToPlain(Brimvale::Kmx::ParamId, double value) override { return value * 2; }
    double plainToNormalized(Brimvale::Kmx::ParamId, double plain) override { return plain / 2; }
    // The id is turned straight into an array index, so callers must pass 3 or 4.
    double normalizedValue(Brimvale::Kmx::ParamId id) override { return values[id - 3]; }
    Brimvale::tresult setNormalizedValue(Brimvale::Kmx::ParamId id, double value) override {
        values[id - 3] = value;
        return 0;
    }
    Brimvale::tresult setEditHandler(Brimvale::Kmx::IEditHandler*) override { return 0; }
    void* createView(const char*) override { return nullptr; }
    // With plain = 2 × normalised these start values are written as "0.5" for id 3 and "1" for id
    // 4.
    double values[2] = {0.25, 0.5};
};

struct ParamsFixture : SonvarTesting::ModuleClassesFixture {
    Ref<ModuleController> controller{SonvarTesting::newTestController()};
    void setValues() {
        controller->setNormalizedValue(0x1F, 0.7);
        controller->setNormalizedValue(2, 1.0);
        const std::u16string text = u"Lead";
        // The size is in bytes and includes the terminator: (4 + 1) * 2 = 10 for "Lead". A later
        // test reads the data back as a zero-terminated string and needs that last character. The
        // cast is there because c_str() gives a const pointer.
        Brimvale::FMemoryStream data(const_cast<char16_t*>(text.c_str()), int32_t((text.size() + 1) * 2));
        controller->setParamData(0x30, &data);
    }
};

TEST_F(ParamsFixture, TheTextStateIsWrittenUnlessOptionBitZeroOrAUnitAsksForEntries) {
    setValues();
    // Gives parameter 5 a value, so that its missing entry below shows it is left out when writing
    // and not merely unset.
    controller->setNormalizedValue(5, 0.9);
    struct Case {
        const char* name;
        int32_t unitFilter;
        int32_t options;
        bool blob;
    };
    // Unit filter -1 together with options 0 is the one combination here that gives "plainblob".
    // Setting the option bit or naming a unit is each enough to get entries instead.
    const Case cases[] = {
        {"default", -1, 0, true},
        {"option bit 0", -1, Sonvar::kParamsPerParameter, false},
        {"one unit", 0, 0, false},
    };
    for (const Case& c : cases) {
        Ref<FAttributes> params(Sonvar::writeParamAttributes(controller.p, c.unitFilter, -1, nullptr, c.options, nullptr, nullptr));
        ASSERT_NE(params.p, nullptr) << c.name;
        EXPECT_EQ(params->hasAttribute("plainblob"), c.blob) << c.name;
        if (c.blob) continue;
        // Has to be fatal, because the next line builds a std::string from this pointer and that
        // must not be null.
        ASSERT_NE(params->getString8("1F"), nullptr) << c.name;
        // The normalised 0.7 is stored as plain 7, under the id in hexadecimal without a prefix.
        EXPECT_EQ(std::string(params->getString8("1F")), "7") << c.name << ": the plain value";
        EXPECT_NE(params->getString16("2"), nullptr) << c.name << ": a stepped value as text";
        EXPECT_GT(params->getBinarySize("30"), 0u) << c.name << ": data as bytes";
        EXPECT_FALSE(params->hasAttribute("5")) << c.name << ": not saved";
    }
}

TEST_F(ParamsFixture, EveryFormReadsBackTheValues) {
    setValues();
    // Options 0 gives the text state and kParamsPerParameter the entries; both must restore the
    // same values.
    for (int32_t options : {0, Sonvar::kParamsPerParameter}) {
        Ref<FAttributes> params(Sonvar::writeParamAttributes(controller.p, -1, -1, nullptr, options, nullptr, nullptr));
        // A new controller per round, so values read in the first form cannot make the second one
        // pass.
        Ref<ModuleController> copy(SonvarTesting::newTestController());
        ASSERT_TRUE(Sonvar::readParamAttributes(copy.p, *params, nullptr)) << options;
        EXPECT_NEAR(copy->normalizedValue(0x1F), 0.7, 1e-9) << options;
        EXPECT_EQ(copy->normalizedValue(2), 1.0) << options;
        EXPECT_TRUE(Sonvar::compareParamValues(controller.p, copy.p)) << options;
        Brimvale::FMemoryStream data;
        ASSERT_EQ(copy->getParamData(0x30, &data), 0);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(data.getData())), u"Lead") << options;
    }
}

TEST_F(ParamsFixture, EntryNamesAreHexadecimalNowAndDecimalInTheOldForm) {
    struct Case {
        const char* name;
        int32_t loadOptions;
        bool nested;
        const char* entry;
        double expected;
    };
    // "1F" and "31" name the same parameter, since 0x1F = 1 * 16 + 15 = 31. An entry that is read
    // gives plain 6, hence 0.6; where the name or form does not fit the load options, the
    // controller stays at its initial 0.5.
    const Case cases[] = {
        {"current form", 0x20000003, false, "1F", 0.6},
        {"current form ignores decimal names", 0x20000003, false, "31", 0.5},
        {"old form", 0x20000000, true, "31", 0.6},
        {"old form ignores the current entries", 0x20000000, false, "1F", 0.5},
    };
    for (const Case& c : cases) {
        Ref<ModuleController> target(SonvarTesting::newTestController());
        Ref<FAttributes> params(new FAttributes);
        if (c.nested) {
            auto* nested = new FAttributes;
            nested->setString16("value", u"6");
            // kOwned hands the creating reference of nested to params, so there is no release
            // here.
            params->setObject(c.entry, nested, FAttributes::kOwned);
        } else {
            params->setString8(c.entry, "6");
        }
        // Not a number in either base; the read must pass over it and still return true.
        params->setString8("zz", "9");
        Ref<Sonvar::ObjectContext> context(new Sonvar::ObjectContext);
        // No root is needed here: the context only carries the load options that choose between
        // the two entry forms.
        context->beginLoad(nullptr, &c.loadOptions);
        ASSERT_TRUE(Sonvar::readParamAttributes(target.p, *params, context.p)) << c.name;
        EXPECT_NEAR(target->normalizedValue(0x1F), c.expected, 1e-9) << c.name;
    }
}

TEST_F(ParamsFixture, ForeignControllersUseEntriesOnly) {
    Ref<ForeignController> foreign(new ForeignController);
    // The same arguments make the test controller write "plainblob", so the difference below comes
    // from the controller alone.
    Ref<FAttributes> params(Sonvar::writeParamAttributes(foreign.p, -1, -1, nullptr, 0, nullptr, nullptr));
    ASSERT_NE(params.p, nullptr);
    EXPECT_FALSE(params->hasAttribute("plainblob"));
    EXPECT_EQ(std::string(params->getString8("3")), "0.5");
    EXPECT_EQ(std::string(params->getString8("4")), "1");

    Ref<ForeignController> target(new ForeignController);
    // Moves the target away from the stored 0.25, which is also the start value of a new
    // ForeignController; otherwise a read that did nothing would pass.
    target->values[0] = 0.0;
    EXPECT_TRUE(Sonvar::readParamAttributes(target.p, *params, nullptr));
    EXPECT_DOUBLE_EQ(target->values[0], 0.25);

    Ref<FAttributes> blob(Sonvar::writeParamAttributes(controller.p, -1, -1, nullptr, 0, nullptr, nullptr));
    // A value that is neither the start value nor a stored one, so any write to it would show. The
    // read reports success although it restores nothing.
    target->values[0] = 0.125;
    EXPECT_TRUE(Sonvar::readParamAttributes(target.p, *blob, nullptr)) << "a state it cannot read restores nothing";
    EXPECT_DOUBLE_EQ(target->values[0], 0.125);
}

TEST_F(ParamsFixture, ComparisonsSkipUncopiedParametersAndTolerateEqualPlainValues) {
    // The plain range is only 1e-6 wide, so normalised 0.1 and 0.6 are just 5e-7 apart as plain
    // values and count as equal. The type and the table are static, so they outlive the
    // controllers made over them.
    static Sonvar::ParameterTypeFloat tiny(u"", u"", 9, 0.0, 1e-6, 0.0f);
    static std::vector<Sonvar::ParameterDef> tinyRows(1);
    tinyRows[0].set(1, u"Tiny", "tiny", &tiny, 0, 0, 0.0, 0.0);
    const std::vector<Sonvar::ParameterDef>* tinyTable = &tinyRows;
    const Brimvale::FUID tinyClass(0xD0C70010, 1, 2, 3);
    struct Case {
        const char* name;
        bool tinyTable;
        int32_t id;
        double a;
        double b;
        bool equal;
    };
    // For 0x1F, 0.1 and 0.1001 are plain 1 and 1.001 and count as different, while a normalised
    // difference of 1e-6 is tolerated. Parameters 6 and 7 are left out of the comparison, so even
    // 0.1 against 0.9 is equal.
    const Case cases[] = {
        {"plain values within the tolerance", true, 1, 0.1, 0.6, true},
        {"plain values apart", false, 0x1F, 0.1, 0.1001, false},
        {"normalised values within the tolerance", false, 0x1F, 0.1, 0.100001, true},
        {"read-only", false, 6, 0.1, 0.9, true},
        {"never copied", false, 7, 0.1, 0.9, true},
    };
    for (const Case& c : cases) {
        const std::vector<Sonvar::ParameterDef>& table = c.tinyTable ? *tinyTable : SonvarTesting::testModuleTable();
        const Brimvale::FUID& classId = c.tinyTable ? tinyClass : SonvarTesting::kTestModuleClassId;
        Ref<ModuleController> a(SonvarTesting::newTestController(table, classId));
        Ref<ModuleController> b(SonvarTesting::newTestController(table, classId));
        a->setNormalizedValue(Brimvale::Kmx::ParamId(c.id), c.a);
        b->setNormalizedValue(Brimvale::Kmx::ParamId(c.id), c.b);
        EXPECT_EQ(Sonvar::compareParamValues(a.p, b.p), c.equal) << c.name;
        // Copies from a to b and returns true even where the parameter is one that is skipped.
        EXPECT_TRUE(Sonvar::copyParamValues(a.p, b.p)) << c.name;
        const bool copied = c.id != 6 && c.id != 7;
        // The check is exact, and a and b differ in every case, so b can only hold c.a if the
        // value was really copied. The tiny parameter is copied too, although the comparison calls
        // it equal.
        EXPECT_EQ(b->normalizedValue(Brimvale::Kmx::ParamId(c.id)) == c.a, copied) << c.name;
    }
}

TEST_F(ParamsFixture, StoredSetsCompareOnlyTheirEntriesAndNoSetMeansDefaults) {
    // Without a set the controller is compared with its defaults: a new one matches, and changing
    // one parameter is enough to differ.
    EXPECT_TRUE(Sonvar::compareParamsWithAttributes(controller.p, nullptr));
    controller->setNormalizedValue(0x1F, 0.7);
    EXPECT_FALSE(Sonvar::compareParamsWithAttributes(controller.p, nullptr));
    Ref<FAttributes> params(new FAttributes);
    params->setString8("77", "x");
    EXPECT_TRUE(Sonvar::compareParamsWithAttributes(controller.p, params.p)) << "0x1F has no entry";
    // Parameter 2 was not touched in this test, so the controller still has its default, which
    // does not read "On".
    params->setString16("2", u"On");
    EXPECT_FALSE(Sonvar::compareParamsWithAttributes(controller.p, params.p)) << "a stepped value by its text";
    // Takes away the entry that differs, so that "1F" alone decides the next two results: "7" is
    // the plain value of 0.7 and "7.5" is not.
    params->removeAttribute("2");
    params->setString8("1F", "7");
    EXPECT_TRUE(Sonvar::compareParamsWithAttributes(controller.p, params.p));
    params->setString8("1F", "7.5");
    EXPECT_FALSE(Sonvar::compareParamsWithAttributes(controller.p, params.p));
    // The text state is accepted by the comparison as well, not only entries.
    Ref<FAttributes> blob(Sonvar::writeParamAttributes(controller.p, -1, -1, nullptr, 0, nullptr, nullptr));
    EXPECT_TRUE(Sonvar::compareParamsWithAttributes(controller.p, blob.p));
}

struct ModuleStateFixture : SonvarTesting::ModuleClassesFixture {
    Ref<Sonvar::MidiModuleDoc> doc{new Sonvar::MidiModuleDoc};
    bool create() { return doc->createModule(SonvarTesting::kTestModuleClassId, SonvarTesting::kTestModuleControllerClassId); }
};

TEST_F(ModuleStateFixture, CreateModuleRefusals) {
    EXPECT_EQ(doc->getChannelWidthA(), -1);
    EXPECT_EQ(doc->getChannelWidthB(), -1);
    EXPECT_FALSE(doc->createModule(Brimvale::FUID(), SonvarTesting::kTestModuleControllerClassId));
    // The refused call leaves the ids in the document but no controller, which is why create() can
    // still succeed afterwards.
    EXPECT_FALSE(doc->createModule(SonvarTesting::kTestModuleClassId, SonvarTesting::kUnknownModuleClassId));
    EXPECT_EQ(doc->getModuleController(), nullptr);
    EXPECT_EQ(doc->getControllerClassId(), SonvarTesting::kUnknownModuleClassId) << "the ids are kept";
    ASSERT_TRUE(create());
    EXPECT_NE(doc->getModuleController(), nullptr);
    EXPECT_FALSE(create()) << "a controller exists already";
    EXPECT_EQ(doc->getChannelWidthA(), -1) << "the controller reports no widths";
    EXPECT_FALSE(doc->createModuleByName("Nothing", "TestModule Controller"));
    // Uses new documents for the name checks, because doc already has a controller and would
    // refuse for that reason.
    Ref<Sonvar::MidiModuleDoc> byName(new Sonvar::MidiModuleDoc);
    EXPECT_FALSE(byName->createModuleByName("TestModule", nullptr)) << "both names are needed";
    Ref<Sonvar::MidiModuleDoc> both(new Sonvar::MidiModuleDoc);
    EXPECT_TRUE(both->createModuleByName("TestModule", "TestModule Controller"));
}

TEST_F(ModuleStateFixture, AHeldModuleStoresItsKeptSetsUnchangedAndBecomesLiveWhenItCan) {
    ASSERT_TRUE(create());
    doc->getModuleController()->setNormalizedValue(0x1F, 0.9);
    Ref<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(doc->storeAttributes(*stored));
    ASSERT_TRUE(stored->hasAttribute("params"));

    // Set only after doc has its controller and has been stored; from here new documents cannot
    // get one and have to keep the stored sets.
    factory->refusesControllers = true;
    Ref<Sonvar::MidiModuleDoc> held(new Sonvar::MidiModuleDoc);
    ASSERT_TRUE(held->restoreAttributes(*stored)) << "a class that cannot be created still restores";
    EXPECT_EQ(held->getModuleController(), nullptr);
    EXPECT_EQ(held->getProcessorClassId(), SonvarTesting::kTestModuleClassId);
    Ref<FAttributes> again(new FAttributes);
    ASSERT_TRUE(held->storeAttributes(*again));
    // Storing without a controller must write the kept set back as it was read, so loading and
    // saving loses no values while the class is unavailable.
    EXPECT_TRUE(FAttributes::equalAttributes(stored->getAttributes("params"), again->getAttributes("params")));
    EXPECT_TRUE(held->isEqual(doc.p)) << "kept sets against live values";

    // The clone is made while controllers are refused, so it cannot hold live values and gets them
    // from doc as a kept set.
    Ref<Sonvar::MidiModuleDoc> copy(static_cast<Sonvar::MidiModuleDoc*>(doc->clone(nullptr)));
    EXPECT_EQ(copy->getModuleController(), nullptr);
    ASSERT_NE(copy->keptParams(), nullptr) << "the source's values as kept sets";
    EXPECT_TRUE(Sonvar::compareParamsWithAttributes(doc->getModuleController(), copy->keptParams()));

    factory->refusesControllers = false;
    Ref<Sonvar::ObjectContext> context(new Sonvar::ObjectContext);
    held->setObjectContext(context.p);
    ASSERT_NE(held->getModuleController(), nullptr) << "created when it joins a context";
    // Once the controller is live it holds the values, and the kept set is gone; the 0.9 checked
    // next was carried over from it.
    EXPECT_EQ(held->keptParams(), nullptr);
    EXPECT_NEAR(held->getModuleController()->normalizedValue(0x1F), 0.9, 1e-9);
    EXPECT_TRUE(held->isEqual(doc.p));
    // context is declared after held and is released first, so the document is detached before
    // that happens.
    held->setObjectContext(nullptr);
}

TEST_F(ModuleStateFixture, ARestoreNeverReusesTheController) {
    ASSERT_TRUE(create());
    ModuleController* first = doc->getModuleController();
    // The extra reference keeps the old controller alive for the check of its host context. It
    // also keeps its address from being used again, which could make a new controller look like
    // the old one.
    first->retain();
    Ref<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(doc->storeAttributes(*stored));
    ASSERT_TRUE(doc->restoreAttributes(*stored));
    EXPECT_NE(doc->getModuleController(), first);
    EXPECT_EQ(first->hostContext(), nullptr) << "the old one was terminated";
    first->release();
    // Restoring an empty set is a success and clears both the controller and the class id that
    // were there before.
    Ref<FAttributes> bare(new FAttributes);
    ASSERT_TRUE(doc->restoreAttributes(*bare));
    EXPECT_EQ(doc->getModuleController(), nullptr) << "no ids: a document without module";
    EXPECT_FALSE(doc->getProcessorClassId().isValid());
}

} // namespace
