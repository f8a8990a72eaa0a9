// The instance proxy's life cycle and routing, against the real equaliser bundle. A proxy whose
// library is not loaded has an empty function table, so a step that does call answers -1 (the
// empty slot's answer) where a refused step answers the last error.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "quarvilib/foundation/resources/RM.h"
#include "tests/hostrel/host/ZCPluginInstanceProxyTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
using qr::ZCPluginInstanceProxy;
using tonaro::testing::EqwellInfo;

// Tells a call that reached the empty table from a refused step, which on a fresh proxy answers
// the last error, 0.
constexpr int32_t kEmptySlot = qr::eGenericErr;

// Brackets each test with RM::Init and RM::Dispose. Proxies local to a test body are destroyed
// before TearDown runs.
class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(qr::RM::Init(0, "Tests"), 0); }
    void TearDown() override { qr::RM::Dispose(); }

    /** A loaded equaliser proxy with its algorithm created (and the instance complete if asked). */
    static void Start(ZCPluginInstanceProxy& proxy, bool complete = true) {
        // The order is fixed: CreateAlg needs a loaded library, and completion comes last. A
        // failed ASSERT returns from this helper only, not from the calling test.
        ASSERT_EQ(proxy.LoadPluginDLL(), 0);
        ASSERT_EQ(proxy.CreateAlg(), 0);
        if (complete) proxy.InitComplete();
    }
    // Undoes Start in reverse: the algorithm goes while the library holding its code is still
    // loaded.
    static void Stop(ZCPluginInstanceProxy& proxy) {
        proxy.DisposeAlg();
        proxy.UnloadPluginDLL();
    }
};

/** The tests that drive the real equaliser. */
class EqwellProxyTest : public ProxyTest {
protected:
    void SetUp() override {
        // A skip returns from SetUp at this point, and gtest then leaves out the test body.
        TONARO_REQUIRE_EQWELL();
        ProxyTest::SetUp();
    }
};

// The four state queries as one value, so a test compares them together; the initialiser order is
// loaded, created, gui, complete.
struct Queries {
    bool loaded, created, gui, complete;
    bool operator==(const Queries&) const = default;
};

Queries QueriesOf(const ZCPluginInstanceProxy& proxy) {
    return {proxy.IsPluginDLLLoaded(), proxy.IsAlgCreated(), proxy.IsGUICreated(), proxy.IsInitComplete()};
}

TEST_F(ProxyTest, TheNameQueriesAnswerTheComponentInfoAndFollowItsReplacement) {
    qr::QuarviComponentInfo info = EqwellInfo("EQ2S");
    info.vendorName = "Eqworks";
    info.categoryName = "EQ";
    ZCPluginInstanceProxy proxy(info);
    EXPECT_STREQ(proxy.GetShortName().c_str(), "Eqwell");
    EXPECT_STREQ(proxy.GetVendorName().c_str(), "Eqworks");
    EXPECT_STREQ(proxy.GetCategoryName().c_str(), "EQ");

    info.shortName = "Eqwell 5";
    info.vendorName = "Quarvi";
    info.categoryName = "Dynamics";
    EXPECT_EQ(proxy.SetComponentInfo(info), 0);
    EXPECT_STREQ(proxy.GetShortName().c_str(), "Eqwell 5");
    EXPECT_STREQ(proxy.GetVendorName().c_str(), "Quarvi");
    EXPECT_STREQ(proxy.GetCategoryName().c_str(), "Dynamics");
    // The replacement must also reach the instance record, not just the proxy's own getters.
    EXPECT_STREQ(proxy.GetPluginInstance()->m_component.categoryName.c_str(), "Dynamics");
}

// Each step runs on the same unloaded proxy, so it must leave flags and last error at 0 for the
// next one.
TEST_F(ProxyTest, RefusedStepsAnswerTheLastErrorAndCallNothing) {
    ZCPluginInstanceProxy proxy;
    struct Step {
        const char* name;
        int32_t (*run)(ZCPluginInstanceProxy&);
    } const steps[] = {
        {"CreateAlg", [](ZCPluginInstanceProxy& p) { return p.CreateAlg(); }},
        {"DisposeAlg", [](ZCPluginInstanceProxy& p) { return p.DisposeAlg(); }},
        {"CreateGUI", [](ZCPluginInstanceProxy& p) { return p.CreateGUI(); }},
        {"DisposeGUI", [](ZCPluginInstanceProxy& p) { return p.DisposeGUI(); }},
        {"UnloadPluginDLL", [](ZCPluginInstanceProxy& p) { return p.UnloadPluginDLL(); }},
        {"DoIdleAlg", [](ZCPluginInstanceProxy& p) { return p.DoIdleAlg(); }},
        {"ProcessFunctionLock", [](ZCPluginInstanceProxy& p) { return p.ProcessFunctionLock(true); }},
        {"MetersReadFromDSP", [](ZCPluginInstanceProxy& p) { return p.MetersReadFromDSP(); }},
        {"ReadMetersReceive", [](ZCPluginInstanceProxy& p) { return p.ReadMetersReceive(); }},
    };
    for (const Step& step : steps) {
        // 0 is the last error of a fresh proxy. A step that got through to the empty table would
        // answer -1 instead.
        EXPECT_EQ(step.run(proxy), 0) << step.name;
        EXPECT_EQ(proxy.GetStateFlags(), 0u) << step.name;
        EXPECT_EQ(proxy.GetLastError(), 0) << step.name;
    }
    // Once the instance is complete the process lock does reach the (empty) table.
    proxy.InitComplete();
    // The same two calls answered 0 in the loop above; completion alone opens the way to the
    // table, even with no library loaded.
    EXPECT_EQ(proxy.ProcessFunctionLock(true), kEmptySlot);
    EXPECT_EQ(proxy.MetersReadFromDSP(), kEmptySlot);
}

TEST_F(ProxyTest, ALoadFailureIsRecordedAndRefusesLaterSteps) {
    qr::QuarviComponentInfo info = EqwellInfo("EQ2S");
    // A path that does not exist makes the load fail without the real bundle, so this test is not
    // skipped where the equaliser is refused.
    info.pluginFilePath = qr::FM::ZCStPath("/nonexistent/Absent.framework");
    ZCPluginInstanceProxy proxy(info);
    EXPECT_NE(proxy.LoadPluginDLL(), 0);
    const int32_t error = proxy.GetLastError();
    EXPECT_NE(error, 0);
    // CreateAlg repeats the stored load error, which shows that it was refused and did not run
    // into the empty slot.
    EXPECT_EQ(proxy.CreateAlg(), error);
    EXPECT_EQ(QueriesOf(proxy), (Queries{false, false, false, false}));
}

TEST_F(EqwellProxyTest, AFailedInstanceCreationLeavesEveryQueryFalse) {
    ZCPluginInstanceProxy proxy(EqwellInfo("EQ5M"));
    ASSERT_EQ(proxy.LoadPluginDLL(), 0);
    EXPECT_EQ(QueriesOf(proxy), (Queries{true, false, false, false}));
    // The library loads, but it has no component of this sub-type, so the failure comes only when
    // the instance is created.
    const int32_t result = proxy.CreateAlg();
    EXPECT_EQ(result, qr::ePluginSubComponentNotFound);
    EXPECT_EQ(proxy.GetLastError(), result);
    // Completing after a failed creation must not make the instance count as complete.
    proxy.InitComplete();
    // The flag still says loaded while IsPluginDLLLoaded answers false: after an error the queries
    // cannot be derived from the flags alone. Code that needs the raw state has to read
    // GetStateFlags.
    EXPECT_NE(proxy.GetStateFlags() & ZCPluginInstanceProxy::kLibraryLoaded, 0u);
    EXPECT_EQ(proxy.GetStateFlags() & ZCPluginInstanceProxy::kAlgCreated, 0u);
    EXPECT_EQ(QueriesOf(proxy), (Queries{false, false, false, false}));
    // Answers 0, not the stored error, unlike DisposeAlg below.
    EXPECT_EQ(proxy.ProcessFunctionLock(true), 0);
    EXPECT_EQ(proxy.DisposeAlg(), result); // refused: nothing was created
    // Unloading still goes through with an error stored, so a failed creation does not keep the
    // library from being released.
    EXPECT_EQ(proxy.UnloadPluginDLL(), 0);
}

TEST_F(EqwellProxyTest, TheLifeCycleSetsAndClearsItsFlags) {
    ZCPluginInstanceProxy proxy(EqwellInfo("EQ2S"));
    // Stops short of completion so that the created but incomplete state can be seen.
    Start(proxy, false);
    EXPECT_EQ(QueriesOf(proxy), (Queries{true, true, false, false}));
    EXPECT_EQ(proxy.GetPluginInstance()->m_component.componentSubType, qr::ZCFourCC("EQ2S"));
    // Kept to show that the second CreateAlg, which also answers 0, leaves the first algorithm in
    // place.
    qr::cALGORITHM* const algorithm = proxy.GetPluginInstance()->m_algorithm;
    ASSERT_NE(algorithm, nullptr);
    EXPECT_EQ(proxy.CreateAlg(), 0); // again: refused, no second instance
    EXPECT_EQ(proxy.GetPluginInstance()->m_algorithm, algorithm);
    EXPECT_FALSE(proxy.GetMethodList().empty());

    proxy.InitComplete();
    EXPECT_EQ(QueriesOf(proxy), (Queries{true, true, false, true}));
    EXPECT_EQ(proxy.ProcessFunctionLock(true), 0);
    EXPECT_EQ(proxy.ProcessFunctionLock(false), 0);

    EXPECT_EQ(proxy.DisposeAlg(), 0);
    // Disposing the algorithm clears complete along with created; loaded stays until the unload.
    EXPECT_EQ(QueriesOf(proxy), (Queries{true, false, false, false}));
    EXPECT_EQ(proxy.GetPluginInstance()->m_algorithm, nullptr);
    EXPECT_EQ(proxy.UnloadPluginDLL(), 0);
    EXPECT_EQ(QueriesOf(proxy), (Queries{false, false, false, false}));
}

TEST_F(EqwellProxyTest, ABorrowedLoaderIsNeverUnloaded) {
    qr::ZCPluginLoader loader;
    ASSERT_EQ(loader.LoadPlugin(qr::FM::ZCStPath(TONARO_EQWELL_FRAMEWORK)), 0);
    {
        // Built on a loader the test owns: the proxy counts as loaded from the start, with no
        // LoadPluginDLL call.
        ZCPluginInstanceProxy proxy(loader);
        EXPECT_TRUE(proxy.IsPluginDLLLoaded());
        EXPECT_EQ(proxy.GetLoader(), &loader);
        EXPECT_EQ(proxy.GetPluginInstance()->m_plugin_file, loader.GetNativeDLLRef());
        // Answers success but does nothing to the borrowed library, as the next check shows.
        EXPECT_EQ(proxy.UnloadPluginDLL(), 0);
        EXPECT_TRUE(proxy.IsPluginDLLLoaded());
    }
    // Runs after the inner scope, so it covers the proxy's destructor as well as the explicit
    // unload.
    EXPECT_TRUE(loader.IsLoaded());
}

TEST_F(EqwellProxyTest, RenderThreadOperationsCallTheCFunctionWithoutAllocating) {
    ZCPluginInstanceProxy proxy(EqwellInfo("EQ2S"));
    Start(proxy);
    // The plug-in offers this method by request too, and a request builds JSON, so zero
    // allocations below mean that the direct call was taken.
    ASSERT_TRUE(proxy.IsQuarviAPI3FuncSupported("TransportChange"));
    // Starts at 1 so that a 0 can only come from the render thread's own count.
    std::size_t allocations = 1;
    std::vector<int32_t> results;
    // Room for all three results is made here; otherwise push_back would allocate inside the
    // counted stretch.
    results.reserve(3);
    std::thread render([&] {
        // Counts for the thread it is created on, so it has to live inside the lambda, and its
        // total is read there as well.
        const tonaro::testing::ThreadAllocationCount count;
        results.push_back(proxy.ProcessFunctionLock(true));
        results.push_back(proxy.TransportChange(true, true, false, 0, 0));
        results.push_back(proxy.ProcessFunctionLock(false));
        allocations = count.total();
    });
    // The join makes the thread's writes to both locals visible before they are read.
    render.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0}));
    Stop(proxy);
}

TEST_F(EqwellProxyTest, ListedMethodsGoThroughRequestsAndTheOthersStraightToTheCFunction) {
    ZCPluginInstanceProxy proxy(EqwellInfo("EQ2S"));
    Start(proxy);
    struct Case {
        const char* method;
        int32_t (*run)(ZCPluginInstanceProxy&);
    } const cases[] = {
        {"GetActiveSetupType", [](ZCPluginInstanceProxy& p) { unsigned s = 0; return p.GetActiveSetupType(s); }},
        {"GetNumChunks", [](ZCPluginInstanceProxy& p) { int n = 0; return p.GetNumChunks(n); }},
        {"GetParamState", [](ZCPluginInstanceProxy& p) { double v = 0; return p.GetParamState(0, &v); }},
        {"CopySetup", [](ZCPluginInstanceProxy& p) { return p.CopySetup(); }},
    };
    for (const Case& c : cases) {
        // A new count for each case, so allocations of one method do not carry over to the next.
        const tonaro::testing::ThreadAllocationCount count;
        EXPECT_EQ(c.run(proxy), 0) << c.method;
        // A request builds JSON; a direct call allocates nothing in the proxy.
        if (proxy.IsQuarviAPI3FuncSupported(c.method))
            EXPECT_GT(count.total(), 0u) << c.method;
    }
    // A method no plug-in lists is always the C function.
    EXPECT_FALSE(proxy.IsQuarviAPI3FuncSupported("UpdateAlgBuf"));
    Stop(proxy);
}

TEST_F(EqwellProxyTest, ValuesSelectorsAndControlsByName) {
    ZCPluginInstanceProxy proxy(EqwellInfo("EQ2S"));
    std::vector<qr::ControllerAutomationInfoVer11> list;
    EXPECT_EQ(proxy.GetAutomatableControlsList(list), -1); // before the library is loaded
    Start(proxy);

    // An unknown name gets an error code of its own, so a caller can tell it from a failing
    // plug-in call.
    EXPECT_EQ(proxy.SetControllerValue(qr::ZCFixedString<63>("no such control"), 0.5),
              ZCPluginInstanceProxy::kErrUnknownControlName);

    // Unknown keys give each getter its default back, whatever its width.
    EXPECT_EQ(proxy.GetPluginValue_bool("no.such.key", true), true);
    EXPECT_EQ(proxy.GetPluginValue_int32_t("no.such.key", -7), -7);
    // Above the signed 32-bit range, so a detour through int32_t would turn it into -16.
    EXPECT_EQ(proxy.GetPluginValue_uint32_t("no.such.key", 0xFFFFFFF0u), 0xFFFFFFF0u);
    EXPECT_EQ(proxy.GetPluginValue_int64_t("no.such.key", INT64_MIN), INT64_MIN);
    // A double has 53 bits of precision and would round this to 2^64; getting it back exactly
    // shows that 64-bit defaults are not passed through floating point.
    EXPECT_EQ(proxy.GetPluginValue_uint64_t("no.such.key", UINT64_MAX), UINT64_MAX);
    EXPECT_EQ(proxy.GetPluginValue_float("no.such.key", 2.5f), 2.5f);
    // Far outside the range of float, so narrowing on the way would lose it.
    EXPECT_EQ(proxy.GetPluginValue_double("no.such.key", -1e300), -1e300);

    ASSERT_EQ(proxy.GetAutomatableControlsList(list), 0);
    // Each entry is automatable, and the control indices rise strictly, so none appears twice. An
    // empty list passes as well.
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_NE(list[i].automatable, 0) << i;
        if (i > 0) EXPECT_GT(list[i].controlIndex, list[i - 1].controlIndex) << i;
    }
    // The list is appended to, not replaced.
    const std::size_t first = list.size();
    ASSERT_EQ(proxy.GetAutomatableControlsList(list), 0);
    // A second call doubles the size, so a caller who reuses a vector must clear it first.
    EXPECT_EQ(list.size(), 2 * first);
    Stop(proxy);
}

} // namespace
