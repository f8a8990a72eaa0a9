// The typed information selectors: own cases, private and hook routing, the extra argument's
// meanings, and the answers for what an instance lacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "plugins/common/ZP_PluginInfo.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/runtime/CPublicAlg.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "quarvilib/runtime/values/ZCExportItemsContainer.h"
#include "quarvilib/scan/PlugInCategory_type.h"
#include "quarvilib/scan/ZSProcessMemoryRequest.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/SilentAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** Records which hook each selector reached and with what extra; the hooks answer as the base's
    do except where a test sets its own answer. */
class SelectorAlgorithm final : public tonaro::testing::SilentAlgorithm {
public:
    explicit SelectorAlgorithm(qr::ZTResContainerType*& container)
        : SilentAlgorithm(tonaro::testing::TestAlgorithmComponent(), container) {}
    // Mutable because the const getters record here too. Tests look at the last entry, or clear
    // the list and compare all of it.
    mutable std::vector<std::string> hooks;

    // Does not ask the base: the status 3 is this class's own, so a test that sees 3 knows that
    // the dispatcher handed the hook's answer back unchanged.
    int GetPluginInfo_int32_t(uint32_t selector, int32_t& value, long extra) const override {
        heard("int32", selector, extra);
        value = 77;
        return 3;
    }
    // Answers 4 and writes true, so a caller that started from false can check both the status and
    // the value.
    int GetPluginInfo_bool_Private(bool& value, long extra) const override {
        heardPrivate("bool private", extra);
        value = true;
        return 4;
    }
    // The value becomes part of the record, as a setter has no output to check: true with extra 7
    // gives "set bool private true 7".
    int SetPluginInfo_bool_Private(bool value, long extra) override {
        heardPrivate(std::string("set bool private ") + (value ? "true" : "false"), extra);
        return 5;
    }

    // The base call is an argument of heard, so it runs first and the entry is added after it. The
    // base's status then passes through heard to the dispatcher; the forwarding hooks below work
    // the same way.
    int GetPluginInfo_bool(uint32_t s, bool& v, long e) const override {
        return heard("bool", s, e, cALGORITHM::GetPluginInfo_bool(s, v, e));
    }
    int GetPluginInfo_double(uint32_t s, double& v, long e) const override {
        return heard("double", s, e, cALGORITHM::GetPluginInfo_double(s, v, e));
    }
    int GetPluginInfo_float(uint32_t s, float& v, long e) const override {
        return heard("float", s, e, cALGORITHM::GetPluginInfo_float(s, v, e));
    }
    int GetPluginInfo_size_t(uint32_t s, std::size_t& v, long e) const override {
        return heard("size", s, e, cALGORITHM::GetPluginInfo_size_t(s, v, e));
    }
    int GetPluginInfo_struct(uint32_t s, void* v, long e) const override {
        return heard("struct", s, e, cALGORITHM::GetPluginInfo_struct(s, v, e));
    }
    int GetPluginInfo_uint32_t(uint32_t s, uint32_t& v, long e) const override {
        return heard("uint32", s, e, cALGORITHM::GetPluginInfo_uint32_t(s, v, e));
    }
    int GetPluginInfo_ZCFixedString(uint32_t s, qr::ZCFixedStringBase& v, long e) const override {
        return heard("text", s, e, cALGORITHM::GetPluginInfo_ZCFixedString(s, v, e));
    }
    int GetPluginInfo_ZCStMemObj(uint32_t s, qr::Utils::ZCStMemObj& v, long e) const override {
        return heard("memory", s, e, cALGORITHM::GetPluginInfo_ZCStMemObj(s, v, e));
    }
    int SetPluginInfo_bool(uint32_t s, bool v, long e) override {
        return heard("set bool", s, e, cALGORITHM::SetPluginInfo_bool(s, v, e));
    }
    int SetPluginInfo_c_str(uint32_t s, const char* v, long e) override {
        return heard("set text", s, e, cALGORITHM::SetPluginInfo_c_str(s, v, e));
    }
    int SetPluginInfo_double(uint32_t s, double v, long e) override {
        return heard("set double", s, e, cALGORITHM::SetPluginInfo_double(s, v, e));
    }
    int SetPluginInfo_int32_t(uint32_t s, int32_t v, long e) override {
        return heard("set int32", s, e, cALGORITHM::SetPluginInfo_int32_t(s, v, e));
    }
    int SetPluginInfo_size_t(uint32_t s, std::size_t v, long e) override {
        return heard("set size", s, e, cALGORITHM::SetPluginInfo_size_t(s, v, e));
    }
    int SetPluginInfo_struct(uint32_t s, const void* v, long e) override {
        return heard("set struct", s, e, cALGORITHM::SetPluginInfo_struct(s, v, e));
    }
    int SetPluginInfo_uint32_t(uint32_t s, uint32_t v, long e) override {
        return heard("set uint32", s, e, cALGORITHM::SetPluginInfo_uint32_t(s, v, e));
    }
    // A private hook receives no selector, so its entry holds just the hook's name and the extra.
    int GetPluginInfo_double_Private(double& v, long e) const override {
        return heardPrivate("double private", e, cALGORITHM::GetPluginInfo_double_Private(v, e));
    }
    int GetPluginInfo_float_Private(float& v, long e) const override {
        return heardPrivate("float private", e, cALGORITHM::GetPluginInfo_float_Private(v, e));
    }
    int GetPluginInfo_int32_t_Private(int32_t& v, long e) const override {
        return heardPrivate("int32 private", e, cALGORITHM::GetPluginInfo_int32_t_Private(v, e));
    }
    int GetPluginInfo_size_t_Private(std::size_t& v, long e) const override {
        return heardPrivate("size private", e, cALGORITHM::GetPluginInfo_size_t_Private(v, e));
    }
    int GetPluginInfo_struct_Private(void* v, long e) const override {
        return heardPrivate("struct private", e, cALGORITHM::GetPluginInfo_struct_Private(v, e));
    }
    int GetPluginInfo_uint32_t_Private(uint32_t& v, long e) const override {
        return heardPrivate("uint32 private", e, cALGORITHM::GetPluginInfo_uint32_t_Private(v, e));
    }
    int GetPluginInfo_ZCFixedString_Private(qr::ZCFixedStringBase& v, long e) const override {
        return heardPrivate("text private", e, cALGORITHM::GetPluginInfo_ZCFixedString_Private(v, e));
    }
    int GetPluginInfo_ZCStMemObj_Private(qr::Utils::ZCStMemObj& v, long e) const override {
        return heardPrivate("memory private", e, cALGORITHM::GetPluginInfo_ZCStMemObj_Private(v, e));
    }
    int SetPluginInfo_struct_Private(const void* v, long e) override {
        return heardPrivate("set struct private", e, cALGORITHM::SetPluginInfo_struct_Private(v, e));
    }
    int SetPluginInfo_int32_t_Private(int32_t v, long e) override {
        return heardPrivate("set int32 private", e, cALGORITHM::SetPluginInfo_int32_t_Private(v, e));
    }
    int SetPluginInfo_size_t_Private(std::size_t v, long e) override {
        return heardPrivate("set size private", e, cALGORITHM::SetPluginInfo_size_t_Private(v, e));
    }
    int SetPluginInfo_uint32_t_Private(uint32_t v, long e) override {
        return heardPrivate("set uint32 private", e, cALGORITHM::SetPluginInfo_uint32_t_Private(v, e));
    }

private:
    /** "hook code extra" for a public hook; the answer passes through. */
    int heard(const std::string& hook, uint32_t selector, long extra, int answer = 0) const {
        // Turns the number back into its four characters, so entries can be compared as text: hook
        // "float" with selector "zzzz" and extra 0 is recorded as "float zzzz 0".
        hooks.push_back(hook + " " + qr::ZCFourCC(selector).GetString().c_str() + " " +
                        std::to_string(extra));
        return answer;
    }
    /** "hook extra" for a private hook. */
    int heardPrivate(const std::string& hook, long extra, int answer = 0) const {
        hooks.push_back(hook + " " + std::to_string(extra));
        return answer;
    }
};

// The extra argument of the dispatchers is a long, and some selectors read it as an address. This
// needs a long as wide as a pointer, and the object pointed to must live until the call returns.
long addressOf(const void* p) {
    return reinterpret_cast<long>(p);
}
unsigned code4(const char* text) { return qr::ZCFourCC(text); }

} // namespace

// Fixture for the selectors of an algorithm that has no GUI. It adds page table and category
// resources to the bundle, opens it, and offers one instance with an algorithm and one without.
class PluginInfoSelectorsTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    void SetUp() override {
        AlgorithmBundleTest::SetUp();
        const auto resources = bundle_ / "TheResources";
        // Append mode keeps what the configuration already holds. The two added types must be
        // listed before the container is opened below, and each maps to the extension of the files
        // written for it.
        std::ofstream(resources / "resource_config.yaml", std::ios::app) << "  PageTable: .xml\n  DAEFlags: .xml\n";
        std::filesystem::create_directories(resources / "PageTable");
        // The page table test asks with extra 2 and gets this file, so the number is 1000 plus the
        // extra: 1000 + 2 = 1002. No 1003 is written, which makes extra 3 fail.
        std::ofstream(resources / "PageTable" / "1002.xml", std::ios::binary) << "<PageTable/>";
        std::filesystem::create_directories(resources / "DAEFlags");
        // Three entries for the category test: one for the sub-component the instance starts with,
        // one for another that must not appear in the answer, and one without a SubComp attribute
        // that applies to any sub-component.
        std::ofstream(resources / "DAEFlags" / "1000.xml", std::ios::binary)
            << "<DAEFlags><SubComponent SubComp=\"TsAl\"><DAECategory>ePlugInCategory_EQ</DAECategory></SubComponent>"
               "<SubComponent SubComp=\"Othr\"><DAECategory>ePlugInCategory_Reverb</DAECategory></SubComponent>"
               "<SubComponent><DAECategory>ePlugInCategory_Dynamics</DAECategory></SubComponent></DAEFlags>";
        ASSERT_EQ(qr::RM::OpenResContainer(qr::FM::ZCStPath(bundle_.c_str()), 0, container_, 0), 0);
        algorithm = std::make_unique<SelectorAlgorithm>(container_);
        algorithm->FinishCreate();
        // A plain pointer; the unique_ptr keeps ownership. The member "empty" is deliberately
        // given no algorithm.
        instance.m_algorithm = algorithm.get();
        instance.m_component = tonaro::testing::TestAlgorithmComponent();
    }
    void TearDown() override {
        // The algorithm was built on the container, so it is destroyed before the base fixture is
        // torn down.
        algorithm.reset();
        AlgorithmBundleTest::TearDown();
    }
    // Starts from false, so a true answer must have been written by the dispatcher. The status is
    // checked here too, which is why selectors expected to fail are called directly in the tests.
    bool getBool(const char* code, long extra = 0) {
        bool value = false;
        EXPECT_EQ(qr::ZP_GetPluginInfo_bool(instance, code4(code), value, extra), 0) << code;
        return value;
    }

    /** A value of every dispatcher's type. */
    struct Values {
        bool b = false;
        double d = 0;
        float f = 0;
        int i = 0;
        std::size_t z = 0;
        unsigned u = 0;
        // Stands for the untyped record of the struct dispatchers. It is handed only to codes that
        // end in a hook, never to a selector that fills a real structure.
        char record[8] = {};
        qr::ZCFixedString<7> text;
        qr::Utils::ZCStMemObj memory;
    };

    std::unique_ptr<SelectorAlgorithm> algorithm;
    // A member rather than a local, so the tables of lambdas can all write through one reference,
    // and the GUI test can check afterwards that refused queries wrote nothing.
    Values values;
    qr::PluginInstance instance;
    // Has no algorithm, for the tests of what the dispatchers answer in that case.
    qr::PluginInstance empty;
};

TEST_F(PluginInfoSelectorsTest, BooleanFlagsReadTheirPluginValues) {
    // Pairs each selector with the key of the plugin value it reads, so a code wired to the wrong
    // key fails under its own name.
    const struct {
        const char* code;
        const char* key;
    } flags[] = {{"istl", "IsTempoListener"}, {"ismb", "IsMidiBroadcaster"}, {"isml", "IsMidiListener"},
                 {"ismr", "IsMidiRealtime"}, {"iStT", "IsStickyTouch"}, {"isti", "IsTrackInfoListener"},
                 {"isbe", "IsBeatInfoListener"}, {"PVio", "CanProcessVarIO"}, {"deFP", "DoesntExportFactoryPresets"},
                 {"gpst", "HasGlobalDataInPreset"}, {"dade", "IsDragAndDropEnabled"}, {"isnk", "IsNKSSupport"},
                 {"issb", "IsSampleBased"}, {"nath", "NeedOwnAutomationThread"}, {"isbp", "IsNotBypassable"},
                 {"capr", "ConstraintAlwaysProcess"}};
    for (const auto& f : flags) {
        // False is stored explicitly before true, so both answers follow the stored value and
        // neither depends on the default for a missing key.
        algorithm->SetPluginValue_bool(f.key, false);
        EXPECT_FALSE(getBool(f.code)) << f.code;
        algorithm->SetPluginValue_bool(f.key, true);
        EXPECT_TRUE(getBool(f.code)) << f.code;
    }
    // This selector answers the opposite of its key: with DontSuspendProcess missing the answer is
    // true, and once the key is true the answer is false.
    EXPECT_TRUE(getBool("susp")); // absent: suspend
    algorithm->SetPluginValue_bool("DontSuspendProcess", true);
    EXPECT_FALSE(getBool("susp"));
}

TEST_F(PluginInfoSelectorsTest, BooleanStateOfTheAlgorithm) {
    EXPECT_FALSE(getBool("byps"));
    algorithm->SetBypass(true);
    EXPECT_TRUE(getBool("byps"));
    algorithm->SetProcessActive(true);
    EXPECT_TRUE(getBool("pact"));
    // A round trip through two codes: what "stsm" stores is what "issm" reports.
    EXPECT_EQ(qr::ZP_SetPluginInfo_bool(instance, code4("stsm"), true, 0), 0);
    EXPECT_TRUE(getBool("issm"));
}

TEST_F(PluginInfoSelectorsTest, PointQueriesReadTheKeyOfThePackedPoint) {
    // The high half 0x012C is 256 + 44 = 300. The low half 0xFFFB is 65531, which as a signed
    // 16-bit number is 65531 - 65536 = -5. The keys below put x first, hence "-5:300"; reading the
    // low half as unsigned would look up another key.
    const uint32_t point = 0x012CFFFB; // x -5, y 300
    algorithm->SetPluginValue_bool("GUI:get_value:GUI_is_toolbar_under_point:Primary:-5:300", true);
    // The extra carries the address of the packed point, not the point itself, so the variable has
    // to outlive the call.
    EXPECT_TRUE(getBool("tupt", addressOf(&point)));
    algorithm->SetPluginValue_int32_t("GUI:get_value:GUI_inside_which_control:Primary:-5:300", 6);
    int value = 0;
    EXPECT_EQ(qr::ZP_GetPluginInfo_int32_t(instance, code4("upnt"), value, addressOf(&point)), 0);
    EXPECT_EQ(value, 6);
    // The point (1, 1), for which no value was stored. A missing key is not an error, so the
    // status stays 0.
    const uint32_t elsewhere = 0x00010001;
    EXPECT_EQ(qr::ZP_GetPluginInfo_int32_t(instance, code4("upnt"), value, addressOf(&elsewhere)), 0); // absent: 0
}

TEST_F(PluginInfoSelectorsTest, ExportItemSupportIsAnsweredWithItsStatus) {
    // Starts at true, so the check below proves that false is written even though the status is an
    // error.
    bool supported = true;
    EXPECT_EQ(qr::ZP_GetPluginInfo_bool(instance, code4("sgpv"), supported, addressOf("no:such:item")), -25);
    EXPECT_FALSE(supported);
}

TEST_F(PluginInfoSelectorsTest, NumbersOfParametersAndTheirConversions) {
    double value = 0;
    // Index 99 names no parameter, yet the answer is the same 1000 with status 0. This selector
    // does not refuse an index, unlike the conversions further down.
    for (const long index : {0L, 2L, 99L}) {
        EXPECT_EQ(qr::ZP_GetPluginInfo_double(instance, code4("pnst"), value, index), 0);
        EXPECT_EQ(value, 1000.0);
    }
    // The argument works in both directions: the caller puts in a real-world value, and the
    // dispatcher replaces it with the matching state of the parameter named by the extra.
    value = 12.0;
    EXPECT_EQ(qr::ZP_GetPluginInfo_double(instance, code4("psfr"), value, 0), 0);
    EXPECT_DOUBLE_EQ(value, algorithm->RealWorldToState(0, 12.0));
    // The reverse conversion: state 250 goes in and its real-world value comes out.
    value = 250.0;
    EXPECT_EQ(qr::ZP_GetPluginInfo_double(instance, code4("prfs"), value, 0), 0);
    EXPECT_DOUBLE_EQ(value, algorithm->StateToRealWorld(0, 250.0));
    // No conversion of the number handed in this time: the answer is the present real-world value
    // of parameter 0.
    EXPECT_EQ(qr::ZP_GetPluginInfo_double(instance, code4("prwv"), value, 0), 0);
    EXPECT_DOUBLE_EQ(value, algorithm->GetParamRealWorld(0));
    for (const char* code : {"prwv", "psfr", "prfs"}) // a parameter index from the host is checked
        EXPECT_EQ(qr::ZP_GetPluginInfo_double(instance, code4(code), value, 99), qr::cALGORITHM::kOutOfRangeNumber) << code;

    std::size_t size = 0;
    EXPECT_EQ(qr::ZP_GetPluginInfo_size_t(instance, code4("cais"), size, 0), 0);
    EXPECT_EQ(size, 312u);
    // The extra is the address of a parameter name, and the answer is that parameter's index. The
    // name is taken from parameter 1, so 1 must come back. The text belongs to the algorithm and
    // outlives the call.
    const char* name = algorithm->GetParam(1).m_sName.c_str();
    EXPECT_EQ(qr::ZP_GetPluginInfo_size_t(instance, code4("pifn"), size, addressOf(name)), 0);
    EXPECT_EQ(size, 1u);
}

TEST_F(PluginInfoSelectorsTest, IntegerValuesComeFromTheExportItems) {
    // The expected numbers are asked from the algorithm itself, so the test follows its
    // description instead of fixing the counts.
    qr::ProcessMemory::SDSPReqRes resources;
    ASSERT_EQ(algorithm->GetDSPReqRes(resources), 0);
    int value = -1;
    EXPECT_EQ(qr::ZP_GetPluginInfo_int32_t(instance, code4("inpu"), value, 0), 0);
    EXPECT_EQ(value, int(resources.NumInputs));
    EXPECT_EQ(qr::ZP_GetPluginInfo_int32_t(instance, code4("outp"), value, 0), 0);
    EXPECT_EQ(value, int(resources.NumOutputs));
    algorithm->SetPluginValue_int32_t("GUI:get_value:GUI_inside_which_control:Primary:0:0", 4);
    // Reset to a value that neither the stored 4 nor a missing key would give.
    value = -1;
    EXPECT_EQ(qr::ZP_GetPluginInfo_int32_t(instance, code4("upnt"), value, 0), 0); // no point: (0, 0)
    EXPECT_EQ(value, 4);
}

// The same four characters are separate selectors in separate dispatchers: "byps" read as a
// boolean is the bypass state, while read as an unsigned number it is the index of the meter named
// by the extra.
TEST_F(PluginInfoSelectorsTest, OneCodeMeansWhatItsDispatcherSays) {
    algorithm->SetBypass(true);
    unsigned meter = 99;
    EXPECT_EQ(qr::ZP_GetPluginInfo_uint32_t(instance, code4("byps"), meter, 1), 0);
    EXPECT_EQ(int(meter), algorithm->MeterManager().GetMeterIndex(1));
    EXPECT_TRUE(getBool("byps"));
}

TEST_F(PluginInfoSelectorsTest, CountsNamesAndResources) {
    unsigned count = 0;
    EXPECT_EQ(qr::ZP_GetPluginInfo_uint32_t(instance, code4("Orrt"), count, 0), 0);
    EXPECT_EQ(count, 80u);
    EXPECT_EQ(qr::ZP_GetPluginInfo_uint32_t(instance, code4("cont"), count, 0), 0);
    EXPECT_EQ(count, algorithm->GetNumAutomationControllers());
    // The count of registered parameters needs a GUI, and this fixture attaches none.
    EXPECT_EQ(qr::ZP_GetPluginInfo_uint32_t(instance, code4("rgpr"), count, 0), qr::kGUINotInitialised);

    // Room for three characters, while the type's code has four. The text is cut to fit and the
    // status is still 0, so a caller cannot learn from the status that something was lost.
    qr::ZCFixedString<3> cut;
    EXPECT_EQ(qr::ZP_GetPluginInfo_ZCFixedString(instance, code4("algT"), cut, 0), 0);
    EXPECT_EQ(std::string(cut.c_str()), std::string(algorithm->GetAlgType().GetString().c_str()).substr(0, 3));
    qr::ZCFixedString<127> name;
    EXPECT_EQ(qr::ZP_GetPluginInfo_ZCFixedString(instance, code4("sAlN"), name, 0), 0);
    EXPECT_STREQ(name.c_str(), algorithm->GetAlgName().c_str());

    qr::Utils::ZCStMemObj table;
    EXPECT_EQ(qr::ZP_GetPluginInfo_ZCStMemObj(instance, code4("XPGT"), table, 2), 0);
    // Compared by size because the block holds the bytes of the file, with no terminating zero to
    // rely on.
    EXPECT_EQ(std::string(static_cast<const char*>(table.GetPtr()), table.GetPtrSize()), "<PageTable/>");
    // There is no page table for extra 3. Only a failure is required, not a particular status.
    EXPECT_NE(qr::ZP_GetPluginInfo_ZCStMemObj(instance, code4("XPGT"), table, 3), 0);
}

TEST_F(PluginInfoSelectorsTest, CategoriesAreThoseOfTheInstancesSubComponentAndOfEveryOne) {
    qr::Utils::ZCStMemObj categories;
    ASSERT_EQ(qr::ZP_GetPluginInfo_ZCStMemObj(instance, code4("pcat"), categories, 0), 0);
    // Two categories of four bytes each, 8 bytes in all: the instance's own entry and the shared
    // one. The entry of the other sub-component is left out.
    ASSERT_EQ(categories.GetPtrSize(), 2 * sizeof(uint32_t));
    const auto* values = static_cast<const uint32_t*>(categories.GetPtr());
    // The answer keeps the order of the resource, with EQ before Dynamics. The lookup takes the
    // name without the prefix it has in the XML.
    EXPECT_EQ(values[0], qr::PlugInCategory_type::GetCategoryFromName(qr::ZCFixedString<31>("EQ")));
    EXPECT_EQ(values[1], qr::PlugInCategory_type::GetCategoryFromName(qr::ZCFixedString<31>("Dynamics")));

    instance.m_component.componentSubType = qr::ZCFourCC("Nobd"); // only the shared entry is left
    // The first answer is released, so the four bytes checked below can only come from the second
    // call.
    categories.DisposePtr();
    ASSERT_EQ(qr::ZP_GetPluginInfo_ZCStMemObj(instance, code4("pcat"), categories, 0), 0);
    EXPECT_EQ(categories.GetPtrSize(), sizeof(uint32_t));
}

TEST_F(PluginInfoSelectorsTest, OtherSelectorsReachTheHooksWithTheirExtraRules) {
    int value = 0;
    // A code the dispatcher does not know goes to the public hook with the extra untouched, and
    // the hook's 3 comes back as the result.
    EXPECT_EQ(qr::ZP_GetPluginInfo_int32_t(instance, code4("zzzz"), value, 7), 3);
    EXPECT_EQ(algorithm->hooks.back(), "int32 zzzz 7");
    bool flag = false;
    // The code "prvt" leads to the private hook instead, which answers 4 and sets the flag.
    EXPECT_EQ(qr::ZP_GetPluginInfo_bool(instance, code4("prvt"), flag, 7), 4);
    EXPECT_TRUE(flag);
    EXPECT_EQ(qr::ZP_SetPluginInfo_bool(instance, code4("prvt"), true, 0), 5);
    // Reaches the same private hook as "prvt" on the line above, but that hook's 5 does not come
    // back. The recorded entry is therefore the only proof that it was called.
    EXPECT_EQ(qr::ZP_SetPluginInfo_bool(instance, code4("sofp"), false, 0), 0); // the private status is dropped
    EXPECT_EQ(algorithm->hooks.back(), "set bool private false 0");

    // The base hooks: -25 for public ones, -1 for private ones; the double and text setters have no
    // private case.
    float f = 0;
    double d = 0;
    std::size_t z = 0;
    unsigned u = 0;
    char record[8] = {};
    qr::ZCFixedString<7> text;
    qr::Utils::ZCStMemObj memory;
    const unsigned unknown = code4("zzzz");
    const unsigned priv = code4("prvt");
    // Runs each dispatcher once towards its public hook and once towards its private one. The
    // int32 getter and the boolean dispatchers are tested above, with the answers 3, 4 and 5 that
    // SelectorAlgorithm gives itself.
    for (const unsigned selector : {unknown, priv}) {
        const int base = selector == priv ? -1 : -25;
        EXPECT_EQ(qr::ZP_GetPluginInfo_float(instance, selector, f, 0), base);
        EXPECT_EQ(qr::ZP_GetPluginInfo_double(instance, selector, d, 0), base);
        EXPECT_EQ(qr::ZP_GetPluginInfo_size_t(instance, selector, z, 0), base);
        EXPECT_EQ(qr::ZP_GetPluginInfo_struct(instance, selector, record, 0), base);
        EXPECT_EQ(qr::ZP_GetPluginInfo_uint32_t(instance, selector, u, 0), base);
        EXPECT_EQ(qr::ZP_GetPluginInfo_ZCFixedString(instance, selector, text, 0), base);
        EXPECT_EQ(qr::ZP_GetPluginInfo_ZCStMemObj(instance, selector, memory, 0), base);
        EXPECT_EQ(qr::ZP_SetPluginInfo_int32_t(instance, selector, 1, 0), base);
        EXPECT_EQ(qr::ZP_SetPluginInfo_size_t(instance, selector, 1, 0), base);
        EXPECT_EQ(qr::ZP_SetPluginInfo_struct(instance, selector, record, 0), base);
        EXPECT_EQ(qr::ZP_SetPluginInfo_uint32_t(instance, selector, 1, 0), base);
        // Expects -25 for both selectors: here "prvt" is just another unknown code and ends in the
        // public hook.
        EXPECT_EQ(qr::ZP_SetPluginInfo_double(instance, selector, 1, 0), -25);
        EXPECT_EQ(qr::ZP_SetPluginInfo_c_str(instance, selector, "x", 0), -25);
    }
}

TEST_F(PluginInfoSelectorsTest, SettersChangeTheAlgorithmAndItsValues) {
    EXPECT_EQ(qr::ZP_SetPluginInfo_bool(instance, code4("hufp"), true, 0), 0);
    // The second argument is the answer for a missing key. It is false, so true shows that the
    // setter stored the value.
    EXPECT_TRUE(algorithm->GetPluginValue_bool("HostUsesFirstPreset", false));
    // Each code sets one of the three fields checked next.
    for (const char* code : {"utfm", "spcl", "rsip"}) EXPECT_EQ(qr::ZP_SetPluginInfo_bool(instance, code4(code), true, 0), 0);
    EXPECT_TRUE(algorithm->fUseTouchFriendlyMenu);
    EXPECT_TRUE(algorithm->fStartingPresetChunkLoad);
    EXPECT_TRUE(algorithm->fResizeInProgress);

    // A copy taken before the change. Setting the tempo must replace one field and keep the
    // others, so the time signature and fFirst are compared with it afterwards.
    const qr::ZCMusicInfo before = algorithm->GetMusicInfo();
    EXPECT_EQ(qr::ZP_SetPluginInfo_double(instance, code4("temp"), 96.0, 0), 0);
    EXPECT_EQ(algorithm->GetMusicInfo().fTempo, 96.0);
    EXPECT_EQ(algorithm->GetMusicInfo().fTimeSigNumerator, before.fTimeSigNumerator);
    EXPECT_EQ(algorithm->GetMusicInfo().fFirst, before.fFirst);

    // Two different numbers, so offsets stored the wrong way round would be noticed.
    EXPECT_EQ(qr::ZP_SetPluginInfo_int32_t(instance, code4("sofs"), 12, 0), 0);
    EXPECT_EQ(qr::ZP_SetPluginInfo_int32_t(instance, code4("cofs"), 34, 0), 0);
    EXPECT_EQ(algorithm->Memory().GetStatesOfs(), 12);
    EXPECT_EQ(algorithm->Memory().GetCoefsOfs(), 34);
    EXPECT_EQ(qr::ZP_SetPluginInfo_c_str(instance, code4("dskn"), "Night", 0), 0);
    EXPECT_STREQ(algorithm->GetDefaultSkin().c_str(), "Night");
    EXPECT_EQ(qr::ZP_SetPluginInfo_uint32_t(instance, code4("side"), 2, 0), 0);
}

// Without an algorithm these four setters report success, so a host that sends them early sees no
// error. The struct setter and the boolean getter report -4003 instead.
TEST_F(PluginInfoSelectorsTest, AnInstanceWithoutAnAlgorithmIsRefusedButTheFlagSettersDoNothing) {
    for (const char* code : {"sofp", "utfm", "nlpc", "spcl"})
        EXPECT_EQ(qr::ZP_SetPluginInfo_bool(empty, code4(code), true, 0), 0) << code;
    char record[8] = {};
    EXPECT_EQ(qr::ZP_SetPluginInfo_struct(empty, code4("musp"), record, 0), -4003);
    bool flag = false;
    EXPECT_EQ(qr::ZP_GetPluginInfo_bool(empty, code4("byps"), flag, 0), -4003);
}

TEST_F(PluginInfoSelectorsTest, EveryHookHearsTheExtraItsDispatcherPasses) {
    Values& v = values;
    // Each row passes extra 7, but not every hook hears it. The public float getter and the public
    // setters, except the text one, receive 0, while the private hooks receive 7. The text and
    // double setters have no private case, so their last column names the public hook again with
    // the code "prvt".
    const struct {
        // The code is a parameter so that one row can be run twice, first with the unknown code
        // and then with the private one.
        std::function<int(unsigned)> call; // with extra 7
        const char* publicHook;            // what an unknown code reaches
        const char* privateHook;           // what "prvt" reaches
    } cases[] = {
        {[&](unsigned c) { return qr::ZP_GetPluginInfo_bool(instance, c, v.b, 7); }, "bool zzzz 7",
         "bool private 7"},
        {[&](unsigned c) { return qr::ZP_GetPluginInfo_double(instance, c, v.d, 7); }, "double zzzz 7",
         "double private 7"},
        {[&](unsigned c) { return qr::ZP_GetPluginInfo_float(instance, c, v.f, 7); }, "float zzzz 0",
         "float private 7"},
        {[&](unsigned c) { return qr::ZP_GetPluginInfo_int32_t(instance, c, v.i, 7); }, "int32 zzzz 7",
         "int32 private 7"},
        {[&](unsigned c) { return qr::ZP_GetPluginInfo_size_t(instance, c, v.z, 7); }, "size zzzz 7",
         "size private 7"},
        {[&](unsigned c) { return qr::ZP_GetPluginInfo_struct(instance, c, v.record, 7); }, "struct zzzz 7",
         "struct private 7"},
        {[&](unsigned c) { return qr::ZP_GetPluginInfo_uint32_t(instance, c, v.u, 7); }, "uint32 zzzz 7",
         "uint32 private 7"},
        {[&](unsigned c) { return qr::ZP_GetPluginInfo_ZCFixedString(instance, c, v.text, 7); }, "text zzzz 7",
         "text private 7"},
        {[&](unsigned c) { return qr::ZP_GetPluginInfo_ZCStMemObj(instance, c, v.memory, 7); }, "memory zzzz 7",
         "memory private 7"},
        {[&](unsigned c) { return qr::ZP_SetPluginInfo_bool(instance, c, true, 7); }, "set bool zzzz 0",
         "set bool private true 7"},
        {[&](unsigned c) { return qr::ZP_SetPluginInfo_c_str(instance, c, "x", 7); }, "set text zzzz 7",
         "set text prvt 7"},
        {[&](unsigned c) { return qr::ZP_SetPluginInfo_double(instance, c, 1, 7); }, "set double zzzz 0",
         "set double prvt 0"},
        {[&](unsigned c) { return qr::ZP_SetPluginInfo_int32_t(instance, c, 1, 7); }, "set int32 zzzz 0",
         "set int32 private 7"},
        {[&](unsigned c) { return qr::ZP_SetPluginInfo_size_t(instance, c, 1, 7); }, "set size zzzz 0",
         "set size private 7"},
        {[&](unsigned c) { return qr::ZP_SetPluginInfo_struct(instance, c, v.record, 7); }, "set struct zzzz 0",
         "set struct private 7"},
        {[&](unsigned c) { return qr::ZP_SetPluginInfo_uint32_t(instance, c, 1, 7); }, "set uint32 zzzz 0",
         "set uint32 private 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.publicHook);
        // The comparison covers the whole list, so entries from the previous row or from SetUp
        // have to go first.
        algorithm->hooks.clear();
        c.call(code4("zzzz"));
        c.call(code4("prvt"));
        // Equality of the full list also fixes the order and shows that no further hook was
        // reached on the way.
        EXPECT_EQ(algorithm->hooks, (std::vector<std::string>{c.publicHook, c.privateHook}));
    }
}

// No GUI is attached in this fixture. Queries for the selection and the counts answer
// kGUINotInitialised; the other codes in the table answer kNoPrimaryGUI. The dispatchers decide
// this themselves, the edit mode codes included, as the list of hooks stays empty.
TEST_F(PluginInfoSelectorsTest, SelectorsOfTheGUIAnswerWithoutAGUIAndTheEditModesReachTheHook) {
    Values& v = values;
    // Markers that are checked again at the end: a refused query must leave the caller's number
    // alone.
    v.i = 5;
    v.u = 6;
    const struct {
        const char* code;
        std::function<int(unsigned)> call;
        int expected;
    } cases[] = {
        {"PrCh", [&](unsigned c) { return qr::ZP_GetPluginInfo_bool(instance, c, v.b, 0); }, qr::cALGORITHM::kNoPrimaryGUI},
        {"Ctrl", [&](unsigned c) { return qr::ZP_GetPluginInfo_int32_t(instance, c, v.i, 0); }, qr::kGUINotInitialised},
        {"gCon", [&](unsigned c) { return qr::ZP_GetPluginInfo_uint32_t(instance, c, v.u, 0); }, qr::kGUINotInitialised},
        {"selc", [&](unsigned c) { return qr::ZP_GetPluginInfo_uint32_t(instance, c, v.u, 0); }, qr::kGUINotInitialised},
        {"icnf", [&](unsigned c) { return qr::ZP_GetPluginInfo_ZCFixedString(instance, c, v.text, 0); },
         qr::cALGORITHM::kNoPrimaryGUI},
        {"sctr", [&](unsigned c) { return qr::ZP_SetPluginInfo_uint32_t(instance, c, 2, 0); }, qr::cALGORITHM::kNoPrimaryGUI},
        {"stxt", [&](unsigned c) { return qr::ZP_SetPluginInfo_bool(instance, c, true, 0); }, qr::cALGORITHM::kNoPrimaryGUI},
        {"ghom", [&](unsigned c) { return qr::ZP_SetPluginInfo_bool(instance, c, true, 0); }, qr::cALGORITHM::kNoPrimaryGUI},
        {"dsac", [&](unsigned c) { return qr::ZP_SetPluginInfo_bool(instance, c, true, 0); }, qr::cALGORITHM::kNoPrimaryGUI},
        {"gemc", [&](unsigned c) { return qr::ZP_SetPluginInfo_bool(instance, c, true, 0); }, qr::cALGORITHM::kNoPrimaryGUI},
        {"gerc", [&](unsigned c) { return qr::ZP_SetPluginInfo_bool(instance, c, true, 0); }, qr::cALGORITHM::kNoPrimaryGUI},
        {"gued", [&](unsigned c) { return qr::ZP_SetPluginInfo_bool(instance, c, true, 0); }, qr::cALGORITHM::kNoPrimaryGUI},
    };
    // Removes whatever building the algorithm may have recorded, so an empty list afterwards
    // speaks for these calls alone.
    algorithm->hooks.clear();
    for (const auto& c : cases) EXPECT_EQ(c.call(code4(c.code)), c.expected) << c.code;
    EXPECT_EQ(algorithm->hooks, std::vector<std::string>{}) << "own cases, none reaches a hook";
    EXPECT_EQ(v.i, 5);
    EXPECT_EQ(v.u, 6u);
}

TEST_F(PluginInfoSelectorsTest, ProcessSideRecordsAndHostInterruptAddresses) {
    qr::ProcessMemory::ZSProcessMemoryRequest expected;
    ASSERT_EQ(algorithm->GetProcessMemoryRequest(expected), 0);
    qr::ProcessMemory::ZSProcessMemoryRequest request;
    // Filled with a value of its own first, so the match with the expected record proves that the
    // selector overwrote it.
    request.numCoefs = 12345;
    ASSERT_EQ(qr::ZP_GetPluginInfo_struct(instance, code4("PmRq"), &request, 0), 0);
    EXPECT_EQ(request.numCoefs, expected.numCoefs);
    EXPECT_EQ(request.numStates, expected.numStates);
    EXPECT_EQ(request.extBuffs.size(), expected.extBuffs.size());
    // A null record is refused with the same status that an instance without an algorithm gets.
    EXPECT_EQ(qr::ZP_GetPluginInfo_struct(instance, code4("PmRq"), nullptr, 0), -4003);

    // The same XML is fetched twice, through the selector and straight from the algorithm, and
    // compared byte for byte.
    qr::Utils::ZCStMemObj xml;
    qr::Utils::ZCStMemObj direct;
    ASSERT_EQ(qr::ZP_GetPluginInfo_ZCStMemObj(instance, code4("pcmX"), xml, 0), 0);
    ASSERT_EQ(algorithm->GetProcessCodeManagerMemObj(direct), 0);
    // Two empty blocks would also be equal, so the comparison means something only when there is
    // content.
    ASSERT_GT(xml.GetPtrSize(), 0u);
    EXPECT_EQ(std::string(static_cast<const char*>(xml.GetPtr()), xml.GetPtrSize()),
              std::string(static_cast<const char*>(direct.GetPtr()), direct.GetPtrSize()));
    EXPECT_NE(
        std::string(static_cast<const char*>(xml.GetPtr()), xml.GetPtrSize()).find("ProcessCodeManager"),
        std::string::npos);

    // The two addresses differ, so a mix-up of the enable and disable pointers would show. They
    // are only stored and read back here, never followed.
    EXPECT_EQ(qr::ZP_SetPluginInfo_int32_t(instance, code4("ehip"), 0x1200, 0), 0);
    EXPECT_EQ(qr::ZP_SetPluginInfo_int32_t(instance, code4("dhip"), 0x3400, 0), 0);
    EXPECT_EQ(algorithm->GetEnableHostInterruptPtr(), 0x1200);
    EXPECT_EQ(algorithm->GetDisableHostInterruptPtr(), 0x3400);
}

TEST_F(PluginInfoSelectorsTest, ProcessFunctionNameAndChunkCodes) {
    qr::ZCFixedString<127> text("kept");
    // An empty function name is a valid answer: the status is 0 and the earlier text "kept" is
    // replaced by an empty one.
    instance.m_component.compProcCodeDesc.ProcessFunctionName = "";
    EXPECT_EQ(qr::ZP_GetPluginInfo_ZCFixedString(instance, code4("sPFN"), text, 0), 0);
    EXPECT_STREQ(text.c_str(), "");
    instance.m_component.compProcCodeDesc.ProcessFunctionName = "TestProcessFunction";
    // Seven characters of room, so "TestProcessFunction" arrives as "TestPro", again with status
    // 0.
    qr::ZCFixedString<7> cut;
    EXPECT_EQ(qr::ZP_GetPluginInfo_ZCFixedString(instance, code4("sPFN"), cut, 0), 0);
    EXPECT_STREQ(cut.c_str(), "TestPro");

    // The extra chooses the chunk: 0 finds one, and 1 fails below.
    EXPECT_EQ(qr::ZP_GetPluginInfo_ZCFixedString(instance, code4("cost"), text, 0), 0);
    EXPECT_STREQ(text.c_str(), "XPst");
    // Set again because the successful call replaced it; otherwise the last check could not tell
    // an untouched text from an old answer.
    text = "kept";
    EXPECT_NE(qr::ZP_GetPluginInfo_ZCFixedString(instance, code4("cost"), text, 1), 0);
    EXPECT_STREQ(text.c_str(), "kept") << "a failed chunk lookup leaves the text";
}

/** The preset selectors over factory presets read from a file in the test's home. */
class PresetSelectorsTest : public PluginInfoSelectorsTest {
protected:
    void SetUp() override {
        PluginInfoSelectorsTest::SetUp();
        // The type is set before the presets are written, so writing and reading them happen under
        // the same type.
        algorithm->SetAlgType(qr::ZCFourCC("Tst1"));
        file_ = qr::FM::ZCStPath((home_.path() / "Factory.xps").c_str());
        // The file has to exist before writePreset adds to it.
        ASSERT_EQ(qr::Preset::CPresetAPI::CreatePresetFile(file_), 0);
        // The order of writing gives the indexes used below: "Low" is 0 and "High" is 1.
        writePreset("Low", 0);
        writePreset("High", 1000);
        // A state that belongs to neither preset, so loading one of them is visible as a change to
        // 0 or 1000.
        setState(500);
    }
    // The preset is taken from the algorithm's present state, so the state is set first and stays
    // changed afterwards. The function returns nothing because the ASSERT macros need that.
    void writePreset(const char* name, double state) {
        setState(state);
        qr::Preset::CPresetInfo preset;
        ASSERT_EQ(algorithm->SaveToPreset(preset, false, false, false, false, false), 0);
        preset.name = name;
        ASSERT_EQ(qr::Preset::CPresetAPI::WritePresetInfo_XML(qr::CPublicAlg(algorithm.get()), preset, file_),
                  0);
    }
    // Writes the state and its real-world value together for the active setup. Both are stored
    // separately, and changing only one would leave the parameter contradicting itself.
    void setState(double state) {
        const int setup = algorithm->GetActiveSetup();
        algorithm->GetParam(0).dState[setup] = state;
        algorithm->GetParam(0).dRealWorld[setup] = algorithm->StateToRealWorld(0, state);
    }
    double state() const { return algorithm->GetParamState(0); }
    // Starts at 99, so a count of 0 must have been written by the selector.
    std::size_t factoryCount() {
        std::size_t count = 99;
        EXPECT_EQ(qr::ZP_GetPluginInfo_size_t(instance, code4("FcPC"), count, 0), 0);
        return count;
    }
    // The extra is the address of the flag that says whether the present list is dropped first.
    // The flag is this function's own parameter and so lives through the call.
    int readFactory(bool clearFirst) {
        return qr::ZP_SetPluginInfo_c_str(instance, code4("rfcp"), file_.c_str(), addressOf(&clearFirst));
    }

    qr::FM::ZCStPath file_;
};

TEST_F(PresetSelectorsTest, FactoryPresetsAreReadCountedNamedAndLoaded) {
    EXPECT_EQ(factoryCount(), 0u);
    ASSERT_EQ(readFactory(true), 0);
    EXPECT_EQ(factoryCount(), 2u);
    // The same file read twice without clearing gives 2 + 2 = 4 entries; duplicates by name are
    // kept.
    ASSERT_EQ(readFactory(false), 0);
    EXPECT_EQ(factoryCount(), 4u) << "without clearing, the file's presets are added";
    ASSERT_EQ(readFactory(true), 0);
    EXPECT_EQ(factoryCount(), 2u);
    // The suffix makes a path that does not exist. The extra is 0 here, so no flag is passed.
    EXPECT_NE(qr::ZP_SetPluginInfo_c_str(instance, code4("rfcp"),
                                         (file_.c_str() + std::string(".none")).c_str(), 0),
              0);
    EXPECT_EQ(qr::ZP_SetPluginInfo_c_str(instance, code4("rfcp"), nullptr, 0), qr::eMemNullPointer);
    EXPECT_EQ(factoryCount(), 2u) << "a file that cannot be read leaves the list";

    qr::ZCFixedString<127> name;
    EXPECT_EQ(qr::ZP_GetPluginInfo_ZCFixedString(instance, code4("FcPN"), name, 1), 0);
    EXPECT_STREQ(name.c_str(), "High");
    // With two presets the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(qr::ZP_GetPluginInfo_ZCFixedString(instance, code4("FcPN"), name, 2),
              qr::eFactoryPresetNotFound);

    // One row for each way of loading, with the status, the state of parameter 0 afterwards and
    // how far the update counter must move.
    struct Load {
        const char* how;
        std::function<int()> call;
        int status;
        double state;
        uint64_t updates; // of the algorithm's process side
    };
    // The rows depend on their order. "High" brings the state to 1000, index 0 then brings it to
    // 0, and the refused loads must leave that 0. Names are compared with case, so "high" is
    // unknown.
    const Load loads[] = {
        {"by name", [&] { return qr::ZP_SetPluginInfo_c_str(instance, code4("lfps"), "High", 0); }, 0, 1000, 1},
        {"by index", [&] { return qr::ZP_SetPluginInfo_size_t(instance, code4("lfpi"), 0, 0); }, 0, 0, 1},
        {"unknown name", [&] { return qr::ZP_SetPluginInfo_c_str(instance, code4("lfps"), "high", 0); },
         qr::eFactoryPresetNotFound, 0, 0},
        {"no name", [&] { return qr::ZP_SetPluginInfo_c_str(instance, code4("lfps"), nullptr, 0); },
         qr::eFactoryPresetNotFound, 0, 0},
        {"index past the list", [&] { return qr::ZP_SetPluginInfo_size_t(instance, code4("lfpi"), 2, 0); },
         qr::eFactoryPresetNumOutOfRange, 0, 0},
    };
    for (const Load& load : loads) {
        // The counter runs on from row to row, so only the difference counts: 1 for a load that
        // worked and 0 for a refused one.
        const uint64_t updates = algorithm->UpdateAlgCalls();
        EXPECT_EQ(load.call(), load.status) << load.how;
        // Compared with a tolerance because the state has been through the preset file.
        EXPECT_NEAR(state(), load.state, 1e-6) << load.how;
        EXPECT_EQ(algorithm->UpdateAlgCalls() - updates, load.updates) << load.how;
    }
}

TEST(StemConversion, ConvertiblePairsWorkBothWays) {
    // Each pair is listed in one direction only; the loop asks for both.
    const std::pair<int, int> pairs[] = {{105, 111}, {105, 121}, {111, 121}, {106, 112}, {106, 122}, {106, 123},
                                         {112, 122}, {112, 123}, {122, 123}, {107, 117}, {108, 118}, {115, 119},
                                         {110, 116}, {110, 124}, {110, 132}, {116, 120}, {116, 124}, {120, 124}};
    for (const auto& [a, b] : pairs) {
        EXPECT_TRUE(qr::QuarviCanConvertStem(a, b)) << a << " " << b;
        EXPECT_TRUE(qr::QuarviCanConvertStem(b, a)) << a << " " << b;
    }
    // A format converts to itself, though no such pair is in the table. The refused pairs below
    // show that neighbouring numbers say nothing about whether two formats are related.
    EXPECT_TRUE(qr::QuarviCanConvertStem(101, 101));
    EXPECT_FALSE(qr::QuarviCanConvertStem(105, 106));
    EXPECT_FALSE(qr::QuarviCanConvertStem(110, 111));
}

TEST(StemConversion, ChannelsMapByTheTablesAndBackAgain) {
    // Channel 1 of format 105 is channel 4 of format 121, and the next line takes the same step
    // back.
    EXPECT_EQ(qr::ConvertInternalStem(105, 121, 1), 4);
    EXPECT_EQ(qr::ConvertInternalStem(121, 105, 4), 1);
    EXPECT_EQ(qr::ConvertInternalStem(107, 107, 5), 5);
    // Channel 7 of format 110 becomes channel 3 of format 124, and from there it becomes channel 7
    // of format 116.
    EXPECT_EQ(qr::ConvertInternalStem(110, 124, 7), 3);
    EXPECT_EQ(qr::ConvertInternalStem(124, 116, 3), 7);
    // These two formats count as convertible in the test above, yet this channel has no
    // counterpart. A convertible pair therefore does not promise a channel, and callers must
    // expect -1.
    EXPECT_EQ(qr::ConvertInternalStem(116, 120, 0), -1);
    // Formats that cannot be converted give the same -1 as a channel without a counterpart.
    EXPECT_EQ(qr::ConvertInternalStem(105, 106, 0), -1);
    EXPECT_EQ(qr::ConvertInternalStem(105, 111, 5), -1); // format 105 has five channels
    // Each pair with a mapping both ways returns every channel to where it started.
    const struct {
        // The last number is how many channels are tried, from 0 up to one less. The convertible
        // pairs 110 and 124, 116 and 120, 116 and 124, and 120 and 124 are not in this table.
        int a, b, channels;
    } inverse[] = {{105, 111, 5}, {105, 121, 5}, {111, 121, 5}, {106, 112, 6}, {106, 122, 6}, {106, 123, 6},
                   {112, 122, 6}, {112, 123, 6}, {122, 123, 6}, {107, 117, 6}, {108, 118, 7}, {115, 119, 7},
                   {110, 116, 8}, {110, 132, 8}};
    for (const auto& p : inverse)
        for (int channel = 0; channel < p.channels; ++channel) {
            const int there = qr::ConvertInternalStem(p.a, p.b, channel);
            // For 105 and 121, channel 1 goes to 4 and 4 must lead back to 1. Two channels sent to
            // the same place would fail here, as only one of them could return.
            EXPECT_EQ(qr::ConvertInternalStem(p.b, p.a, there), channel) << p.a << " " << p.b << " " << channel;
        }
}
