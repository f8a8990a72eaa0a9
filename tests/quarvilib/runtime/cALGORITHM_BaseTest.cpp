// The algorithm's base members and accessors, its menu items, resources and the process-memory
// request, over the test algorithm bundle and the test host.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/ZSProcessMemoryRequest.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::TestAlgorithm;
using tonaro::testing::TestProcessHost;

namespace {

using cALGORITHMBaseTest = tonaro::testing::HostedAlgorithmTest;

// The accessors are read straight after make(), without the FinishCreate call that other tests
// add, so the values checked here are those that construction alone leaves behind.
TEST_F(cALGORITHMBaseTest, ConstructionGivesTheAudioAndProcessDefaults) {
    TestAlgorithm& algorithm = make();
    EXPECT_FALSE(algorithm.IsChildVariation());
    EXPECT_FALSE(algorithm.IsShowMode());
    EXPECT_EQ(algorithm.GetSetupsNum(), 2);
    // Setups count from zero: with two of them, passive setup 1 means setup 0 is the active one,
    // which the menu item test relies on.
    EXPECT_EQ(algorithm.GetPassiveSetup(), 1);
    EXPECT_TRUE(algorithm.HasStemSupport());
    EXPECT_FALSE(algorithm.GetHasPreScan());
    EXPECT_EQ(algorithm.GetMaxOutInRatio(), 1.0f);
    EXPECT_EQ(algorithm.GetMinOutInRatio(), 1.0f);
    EXPECT_EQ(algorithm.GetSideChainChannel(), 0);
    EXPECT_EQ(algorithm.GetAutoCallBack(), nullptr);
    // A nonzero input size is passed so that the zero result cannot be a mere echo of the
    // argument.
    EXPECT_EQ(algorithm.GetActualOutInSize(64), 0);
    EXPECT_EQ(algorithm.VerifyFilterCoefs(), 1);
}

// Only the affiliation differs from the stock test component, so it alone accounts for the changed
// answer. The child is a local built on the fixture's container_ and is destroyed before the
// fixture is torn down.
TEST_F(cALGORITHMBaseTest, AChildVariationIsKnownByItsAffiliation) {
    qr::QuarviComponentInfo component = tonaro::testing::TestAlgorithmComponent();
    component.componentAffiliation = qr::ZCFourCC("arti");
    make();
    TestAlgorithm child(container_, component);
    EXPECT_TRUE(child.IsChildVariation());
}

TEST_F(cALGORITHMBaseTest, ShowModeIsStoredBeforeItsHookRuns) {
    TestAlgorithm& algorithm = make();
    algorithm.SetShowMode(true);
    algorithm.SetShowMode(false);
    // The order of the entries carries the proof. The mode starts false, so a hook reading it
    // before the store would log off and then on, the reverse of what is expected.
    EXPECT_EQ(algorithm.hooks, (std::vector<std::string>{"SetShowMode_Self on", "SetShowMode_Self off"}));
}

TEST_F(cALGORITHMBaseTest, MenuItemsOfAParameterCarryItsFlagsAndTruncatedState) {
    TestAlgorithm& algorithm = make();
    algorithm.FinishCreate();
    // Drops whatever creation logged, so that the count at the end covers the loop alone.
    algorithm.hooks.clear();
    algorithm.menuItemResult = 9;
    // The state is the value's place in the range, scaled to 1000: (3 + 24) / 48 = 0.5625, hence
    // 562.5. The fraction is cut off, not rounded, which is why the cases expect 562.
    algorithm.GetParam(0).dRealWorld[0] = 3.0;  // Gain -24..24: state 562.5
    // This is the bottom of the range, so reading this setup by mistake would give state 0 instead
    // of 562.
    algorithm.GetParam(0).dRealWorld[1] = -24.0; // the passive setup is not read
    struct Case {
        unsigned long index;
        uint32_t flagsBefore, flagsAfter;
        int64_t userData;
    } const cases[] = {
        {0, 0x0, 0x18, 562},
        {0, 0x1, 0x19, 562},
        {3, 0x1, 0x1, -5}, // past the last parameter: untouched
    };
    // The flags are merged, not assigned: 0x18 is added to what the item already holds, so 0x1
    // becomes 0x19.
    for (const Case& c : cases) {
        qr::PluginViewManager::ZCMenuItemInfo item;
        item.flags = c.flagsBefore;
        // A negative marker lies outside the state scale, so finding it afterwards shows that the
        // field was not written.
        item.userData = -5;
        // The 9 is the value planted in menuItemResult, and it must come back even for index 3,
        // where no parameter exists.
        EXPECT_EQ(algorithm.FillMenuItemInfo(c.index, item), 9) << c.index;
        EXPECT_EQ(item.flags, c.flagsAfter) << c.index;
        EXPECT_EQ(item.userData, c.userData) << c.index;
    }
    EXPECT_EQ(algorithm.hooks.size(), 3u) << "the hook answers every time";
}

TEST_F(cALGORITHMBaseTest, PluginResourcesAreTheContainersRawBytes) {
    TestAlgorithm& algorithm = make();
    // Binary mode keeps line endings as stored; translating them would break the byte comparison
    // on some platforms.
    std::ifstream file(bundle_ / "TheResources" / "ParamXML" / "1000.xml", std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(file), {}};
    qr::Utils::ZCStMemObj data;
    ASSERT_EQ(algorithm.GetPluginResource(qr::ZCResKey("ParamXML", int16_t(1000)), data), 0);
    // The string is built with an explicit length, because resource bytes need not end in a zero.
    EXPECT_EQ(std::string(static_cast<const char*>(data.GetPtr()), data.GetPtrSize()), expected);
    qr::Utils::ZCStMemObj missing;
    EXPECT_NE(algorithm.GetPluginResource(qr::ZCResKey("ParamXML", int16_t(1234)), missing), 0);
}

TEST_F(cALGORITHMBaseTest, ExternalBuffersUseTheOperationCodesOfTheBase) {
    TestAlgorithm& algorithm = make();
    algorithm.SetExecCallBack(TestProcessHost::Callback, host_.RefCon());
    algorithm.SetProcessActive(true);
    // The base is the write code, with read and read-write following it: 10, 11 and 12.
    algorithm.SetMemOperationEnums(10);
    qr::ProcessMemory::sEXT_BUFF external;
    external.MemSpace = qr::ZCFourCC("YMEM");
    external.Count = 4;
    external.Offset = 2;
    external.refCon = 77;
    using Prepare = qr::cALGORITHM::Buffer* (qr::cALGORITHM::*)(const qr::ProcessMemory::sEXT_BUFF*, int, int) const;
    struct Case {
        Prepare prepare;
        int operation;
    } const cases[] = {{&qr::cALGORITHM::PrepareExtWriteBuffer, 10},
                       {&qr::cALGORITHM::PrepareExtReadBuffer, 11},
                       {&qr::cALGORITHM::PrepareExtReadWriteBuffer, 12}};
    for (const Case& c : cases) {
        // Start 1 and count 3 use words 1 to 3 of an external holding 4, so the request just fits.
        // The address adds the external's own offset: 2 + 1 = 3.
        qr::cALGORITHM::Buffer* buffer = (algorithm.*c.prepare)(&external, 1, 3);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->operation, c.operation);
        EXPECT_EQ(buffer->memSpace, 500);
        EXPECT_EQ(buffer->address, 3);
        EXPECT_EQ(buffer->count, 3);
        EXPECT_EQ(buffer->extRefCon, 77);
        // The buffer goes back through the algorithm's memory object in each round, before the
        // refused request is tried.
        algorithm.Memory().FreeBuffers(buffer);
        EXPECT_EQ((algorithm.*c.prepare)(&external, 0, 5), nullptr) << "more words than the external has";
    }
}

TEST_F(cALGORITHMBaseTest, TheProcessMemoryRequestNamesWordsExternalsAndTheReference) {
    TestAlgorithm& algorithm = make();
    algorithm.SetExecCallBack(TestProcessHost::Callback, host_.RefCon());
    algorithm.DSPReqRes().internalX = 8;
    algorithm.DSPReqRes().internalY = 16;
    qr::ProcessMemory::ExtBuffVector externals(2);
    // Each external differs from the default in another field, so a swapped or dropped entry would
    // fail the vector comparison.
    externals[0].Count = 5;
    externals[1].MemSpace = qr::ZCFourCC("LMEM");
    EXPECT_EQ(algorithm.SetExtBuffInfo(externals), 0);
    qr::ProcessMemory::ZSProcessMemoryRequest request;
    EXPECT_EQ(algorithm.GetProcessMemoryRequest(request), 0);
    // States come from internalX and coefficients from internalY; the unequal values 8 and 16
    // expose a mix-up.
    EXPECT_EQ(request.numStates, 8u);
    EXPECT_EQ(request.numCoefs, 16u);
    EXPECT_EQ(request.extBuffs, externals);
    EXPECT_EQ(request.execRefCon, host_.RefCon());
    qr::ProcessMemory::ExtBuffVector copied;
    EXPECT_EQ(algorithm.GetExternalBuffersInfo(copied), 0);
    EXPECT_EQ(copied, externals);
}

TEST_F(cALGORITHMBaseTest, ProcessCodeFieldsAndDescriptionsComeFromTheRequirements) {
    TestAlgorithm& algorithm = make();
    algorithm.FinishCreate();
    algorithm.SetExecCallBack(TestProcessHost::Callback, host_.RefCon());
    ASSERT_EQ(algorithm.InitProcessCode(), 0);
    // This is a reference, so the writes below change the algorithm's own requirements. They come
    // after InitProcessCode and therefore replace whatever it left in these fields.
    qr::ProcessMemory::SDSPReqRes& requirements = algorithm.DSPReqRes();
    requirements.internalP = 6;
    requirements.idleInternalP = 2;
    requirements.idleCodeResID = 1002;
    requirements.MaxSampleRate = 96000;
    EXPECT_EQ(algorithm.GetCodeNum(), 6);
    // The size is in bytes, four for each code word: 6 * 4 = 24.
    EXPECT_EQ(algorithm.GetCodeSize(), 24);
    EXPECT_EQ(algorithm.GetIdleCodeNum(), 2);
    EXPECT_EQ(algorithm.GetIdleCodeResID(), 1002);
    EXPECT_EQ(algorithm.GetMaxSampleRate(), 96000);
    EXPECT_EQ(algorithm.GetCycleCount(), 100) << "from the bundle's process XML";
    qr::Utils::ZCStMemObj text;
    ASSERT_EQ(algorithm.GetProcessCodeManagerMemObj(text), 0);
    const std::string written(static_cast<const char*>(text.GetPtr()), text.GetPtrSize());
    EXPECT_NE(written.find("<ProcessCodeManager"), std::string::npos) << written;
    EXPECT_NE(written.find("DSPc"), std::string::npos) << written;
}

class RedrawCountingGUI final : public qr::CStandardGUI_X {
public:
    using CStandardGUI_X::CStandardGUI_X;
    // Counts the request without calling the base class, so a redraw has no other effect here.
    void SetNeedToRedrawGUI() override { ++redraws; }
    int redraws = 0;
};

TEST_F(cALGORITHMBaseTest, EveryUpdateAsksEachGUIToRedraw) {
    TestAlgorithm& algorithm = make();
    algorithm.FinishCreate();
    algorithm.SetExecCallBack(TestProcessHost::Callback, host_.RefCon());
    auto* primary = new RedrawCountingGUI(container_, "Primary");
    auto* extra = new RedrawCountingGUI(container_, "Extra");
    algorithm.SetGUIPointer("Primary", primary);
    algorithm.SetGUIPointer("Extra", extra);
    algorithm.UpdateAlg();
    algorithm.UpdateDSPCoefs(true);
    // One request comes from UpdateAlg and one from UpdateDSPCoefs, making two for each GUI.
    EXPECT_EQ(primary->redraws, 2);
    EXPECT_EQ(extra->redraws, 2);
    // Stays last because the counters are read through raw pointers, and extra need not outlive
    // this call.
    algorithm.DisposeAdditionalGUIs();
}

} // namespace
