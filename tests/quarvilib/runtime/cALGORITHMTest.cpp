// The algorithm base over the test algorithm bundle and the test host's process memory.
#include "quarvilib/runtime/cALGORITHM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <cstring>
#include <thread>

#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/params/CPresetsManager.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/runtime/ComponentTypes.h"
#include "quarvilib/scan/ZCNativeProcessFunc.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::TestAlgorithm;
using tonaro::testing::TestProcessHost;

namespace {

class cALGORITHMTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    /** Made, finished and bound to the host as the plug-in C API does; stops at the first error. */
    int bind(TestAlgorithm& algorithm, TestProcessHost& host, int rate = 48000) {
        // FinishCreate can return a nonzero value on success, 3 in the order test below, so it is
        // not checked like the calls after it.
        algorithm.FinishCreate();
        algorithm.SetSampleRate(rate);
        // A nonzero result ends the binding there, so a caller sees the code of the step that
        // failed, for example kNoNativeProcessDLL, and InitData does not run on a half-bound
        // algorithm.
        if (const int result = algorithm.SetExecCallBack(TestProcessHost::Callback, host.RefCon())) return result;
        if (const int result = algorithm.InitProcessCode()) return result;
        return algorithm.InitData();
    }
};

TEST(ComponentTypesTest, TypesDecideNativeShellAndDefaultProcessor) {
    struct Case {
        const char* type;
        bool native, farhost;
        int family, specific;
    };
    // Each type marked farhost is also native here, but not the reverse: raPI, ofPI and mxNT are
    // native alone. The last two types are unknown and get family 0 with specific -1, where the
    // known ones get specific 0.
    const Case cases[] = {
        {"raPI", true, false, 2, 0}, {"ofPI", true, false, 2, 0}, {"fhPI", true, true, 2, 0},
        {"sigN", false, false, 2, 0}, {"sigD", false, false, 1, 0}, {"pDPI", false, false, 1, 0},
        {"gfTI", true, true, 2, 0},  {"gfDS", true, true, 2, 0},  {"gfNT", true, true, 2, 0},
        {"mxNT", true, false, 2, 0}, {"mxFH", true, true, 2, 0},  {"gfXP", true, true, 2, 0},
        {"KMX3", false, false, 0, -1}, {"aufx", false, false, 0, -1},
    };
    for (const Case& c : cases) {
        const qr::ZCFourCC type(c.type);
        EXPECT_EQ(qr::DecideIsNativeFromComponentType(type), c.native) << c.type;
        EXPECT_EQ(qr::DecideIsFarhostFromComponentType(type), c.farhost) << c.type;
        const qr::SProcessorSpec spec = qr::DefaultProcessorForComponentType(type);
        EXPECT_EQ(int(spec.family), c.family) << c.type;
        EXPECT_EQ(int(spec.specific), c.specific) << c.type;
    }
    EXPECT_EQ(qr::ZCFourCC("raPI"), qr::kNativeCompType4CC);
}

TEST_F(cALGORITHMTest, ConstructionGivesTheDefaults) {
    TestAlgorithm& algorithm = make();
    EXPECT_TRUE(algorithm.IsNative());
    EXPECT_FALSE(algorithm.IsFarhost());
    EXPECT_EQ(algorithm.GetSampleRate(), 44100);
    EXPECT_EQ(algorithm.GetActiveSetup(), 0);
    // -1 stands for no side-chain state yet, as distinct from 0, which is reported to listeners as
    // inactive.
    EXPECT_EQ(algorithm.GetSideChainActive(), -1);
    EXPECT_EQ(algorithm.GetPresetCompatibleSubComps(), std::vector<qr::ZCFourCC>{qr::ZCFourCC("TsAl")});
    EXPECT_EQ(algorithm.Memory().GetDSPWordSize(), 4);
    EXPECT_FALSE(algorithm.GetProcessActive());
    EXPECT_EQ(algorithm.GetNumParams(), 0u);
}

TEST_F(cALGORITHMTest, FinishCreateBuildsParametersLinkGroupsMetersAndListenersInOrder) {
    TestAlgorithm& algorithm = make();
    qr::ZCAlgorithmListener earlier;
    // Joining before FinishCreate shows that creation appends its shell listener and keeps those
    // already present, in their order.
    algorithm.Broadcaster().AddListener(&earlier);
    EXPECT_EQ(algorithm.FinishCreate(), 3);
    // The link functions can be added only once the link group object exists, and FinishCreateSelf
    // comes last, when the algorithm's own setup is done.
    EXPECT_EQ(algorithm.hooks,
              (std::vector<std::string>{"InstantiateSpecificLinkGroupSelf", "AddSpecificLinkFuncs", "FinishCreateSelf"}));
    EXPECT_EQ(algorithm.GetNumParams(), 3u);
    ASSERT_NE(algorithm.GetLinkGroups(), nullptr);
    ASSERT_EQ(algorithm.GetLinkGroups()->GetGroups().count(1), 1u) << "Gain's group is built";
    EXPECT_EQ(algorithm.GetLinkGroups()->GetGroups().at(1).params, std::vector<unsigned long>{0});
    EXPECT_NE(algorithm.GetLinkGroups()->GetFunction("Absolute"), nullptr);
    EXPECT_EQ(algorithm.GetLinkGroups()->GetListener(), &algorithm);
    ASSERT_EQ(algorithm.MeterManager().GetMeters().size(), 1u);
    // The meter belongs to parameter 1, and this index ties the meter back to its place in the
    // list.
    EXPECT_EQ(algorithm.MeterManager().GetMeters()[0].paramIndex, 1u);
    EXPECT_EQ(algorithm.MeterManager().GetListener(), &algorithm);
    EXPECT_EQ(algorithm.Broadcaster().GetListeners(),
              (std::vector<qr::ZCAlgorithmListener*>{&earlier, &algorithm.ShellListener()}));
    EXPECT_TRUE(algorithm.AutomationManager().IsFinished());
    EXPECT_TRUE(algorithm.GetPluginValueBool("FinishCreateWasCalled"));
    for (const qr::EPluginSetup setup : {qr::eSetupA, qr::eSetupB}) {
        // Each setup has a graph data object of its own, but both must point to the one lock of
        // the algorithm. The addresses are compared because an equal but separate lock would
        // protect nothing.
        ASSERT_NE(algorithm.Params()[2].GetGraphDataObject(setup), nullptr);
        EXPECT_EQ(algorithm.Params()[2].GetGraphDataObject(setup)->GetParamLock(), &algorithm.ParamLock())
            << "graph data are guarded by the algorithm's parameter lock";
    }
    // A group whose parameter has no control on the GUI could not be switched there, and this call
    // makes it permanently active.
    algorithm.AdjustLinkGroupsToCurrentGuiControls();
    EXPECT_TRUE(algorithm.GetLinkGroups()->GetGroups().at(1).alwaysActive) << "Gain has no GUI control";
}

TEST_F(cALGORITHMTest, LinkGroupsOnlyWhenAParameterHasGroupsAndTheHookGivesThem) {
    {
        TestAlgorithm& algorithm = make();
        // Here Gain has a group, so the hook is asked, but it hands back nothing.
        // AddSpecificLinkFuncs is then skipped, as there is no object to add functions to.
        algorithm.noLinkGroups = true;
        algorithm.FinishCreate();
        EXPECT_EQ(algorithm.GetLinkGroups(), nullptr);
        EXPECT_EQ(algorithm.hooks, (std::vector<std::string>{"InstantiateSpecificLinkGroupSelf", "FinishCreateSelf"}));
    }
    // The only parameter now belongs to no group, so the link group hook is not even asked, as the
    // hook list below shows.
    writeParamXML(R"(<ParamXML><Parameter Name="Mix"><Scale><Minimum>0</Minimum><Maximum>1</Maximum>
        <ScaleType>linear</ScaleType></Scale></Parameter></ParamXML>)");
    // Closing and clearing the fixture's container keeps the second algorithm off the one opened
    // before the XML was rewritten.
    qr::RM::CloseResContainer(container_);
    container_ = nullptr;
    TestAlgorithm& algorithm = make();
    algorithm.FinishCreate();
    EXPECT_EQ(algorithm.GetNumParams(), 1u);
    EXPECT_EQ(algorithm.GetLinkGroups(), nullptr);
    EXPECT_EQ(algorithm.hooks, std::vector<std::string>{"FinishCreateSelf"});
    algorithm.AdjustLinkGroupsToCurrentGuiControls(); // nothing to adjust
}

// True when a second thread cannot take the lock. The thread releases what it obtained, so a probe
// leaves the lock as it was, and the join makes the result readable here.
bool LockedElsewhere(qr::qrThread::ThreadMutexInited& lock) {
    bool got = false;
    std::thread([&] {
        got = lock.tryobtain();
        if (got) lock.release();
    }).join();
    return !got;
}

TEST_F(cALGORITHMTest, TheProcessLockExistsOnlyWhenAskedFor) {
    for (const bool threadSafe : {false, true}) {
        TestAlgorithm& algorithm = make();
        // The wish is recorded before FinishCreate and is left out on the first pass, where no
        // working lock is expected.
        if (threadSafe) algorithm.SetPluginValueBool("NeedProcessThreadSafe", true);
        algorithm.FinishCreate();
        qr::qrThread::ThreadMutexInited& lock = *algorithm.GetProcessSemaphoreIDPtr();
        // obtain and release return 0 with or without a real lock, so callers need no branch. Only
        // the attempt from another thread shows the difference.
        EXPECT_EQ(lock.obtain(), 0);
        EXPECT_EQ(LockedElsewhere(lock), threadSafe);
        EXPECT_EQ(lock.release(), 0);
    }
}

TEST_F(cALGORITHMTest, ThePresetsManagerIsMadeOnFirstUseAndFreedByDispose) {
    TestAlgorithm& algorithm = make();
    algorithm.FinishCreate();
    // Live() counts the managers of the whole process, so 0 here also means that earlier tests
    // have freed theirs.
    EXPECT_EQ(qr::Preset::CPresetsManager::Live(), 0);
    qr::Preset::CPresetsManager* manager = algorithm.GetPresetsManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetActiveSetup(), algorithm.GetActiveSetup()) << "the manager starts on the algorithm's setup";
    // A second call hands out the same object, which the count of 1 confirms.
    EXPECT_EQ(algorithm.GetPresetsManager(), manager);
    EXPECT_EQ(qr::Preset::CPresetsManager::Live(), 1);
    EXPECT_EQ(algorithm.Dispose(), 0);
    EXPECT_EQ(qr::Preset::CPresetsManager::Live(), 0);
    // DisposeSelf is the last hook to run on disposal.
    EXPECT_EQ(algorithm.hooks.back(), "DisposeSelf");
}

TEST_F(cALGORITHMTest, BindingReadsProcessCodeSizesDataAndSetsStemsFromTheBusCounts) {
    TestAlgorithm& algorithm = make();
    TestProcessHost host(8, 16);
    ASSERT_EQ(bind(algorithm, host), 0);
    EXPECT_EQ(algorithm.hooks, (std::vector<std::string>{"InstantiateSpecificLinkGroupSelf", "AddSpecificLinkFuncs",
                                                         "FinishCreateSelf", "AdjustProcessCodeDescriptionsSelf",
                                                         "InitDataSelf"}));
    const qr::ProcessMemory::SDSPReqRes& requirements = algorithm.DSPReqRes();
    EXPECT_EQ(requirements.internalX, 8u);
    EXPECT_EQ(requirements.internalY, 16u);
    EXPECT_EQ(requirements.MaxSampleRate, 96000u);
    EXPECT_EQ(algorithm.ProcessCodeManager().GetResBase(), 1000);
    // 16 coefficient words of 4 bytes make 64 bytes. There is one image per setup, and the bypass
    // images have the same size.
    EXPECT_EQ(algorithm.CoefImage(0).size(), 64u);
    EXPECT_EQ(algorithm.BypassCoefImage(1).size(), 64u);
    EXPECT_EQ(algorithm.GetInputStem(), 100) << "two inputs, one of them side chain";
    EXPECT_EQ(algorithm.GetOutputStem(), 101);
    EXPECT_EQ(algorithm.GetNativeProcessFunc(), nullptr) << "no process function asked for";
    EXPECT_EQ(algorithm.InitDataCalls(), 1u);
    EXPECT_EQ(algorithm.MeterManager().GetNumMeters(), 1u);
    // Adjusting the descriptions happens once per instance.
    EXPECT_EQ(algorithm.InitProcessCode(), 0);
    // The repeated InitProcessCode succeeds without running the hook again, so descriptions
    // adjusted once are not adjusted a second time.
    EXPECT_EQ(std::count(algorithm.hooks.begin(), algorithm.hooks.end(), "AdjustProcessCodeDescriptionsSelf"), 1);
}

TEST_F(cALGORITHMTest, StemsAlreadySetAreKeptAndUnsetOnesFollowTheCounts) {
    struct Case {
        int inputs, sideChain, outputs, inputStem, outputStem;
        int wantInput, wantOutput;
    };
    // Side-chain inputs are taken off before the input stem is chosen: 2 - 1 = 1 gives 100. Two
    // channels give 101, none gives 131, and the counts 3 and 4 give 0. A stem of 0 or -100 counts
    // as unset, while 5 and 7 are kept.
    const Case cases[] = {
        {2, 1, 0, 0, 0, 100, 131}, {2, 0, 1, 0, 0, 101, 100}, {0, 0, 2, 0, 0, 131, 101},
        {2, 0, 2, 5, 0, 5, 101},   {2, 0, 3, -100, 0, 101, 0},  {4, 0, 2, 0, 7, 0, 7},
    };
    for (const Case& c : cases) {
        TestAlgorithm& algorithm = make();
        algorithm.SetNumInputs(c.inputs);
        algorithm.SetNumSideChainInputs(c.sideChain);
        algorithm.SetNumOutputs(c.outputs);
        algorithm.SetInputStem(c.inputStem);
        algorithm.SetOutputStem(c.outputStem);
        algorithm.InitDefaultStemFormats();
        EXPECT_EQ(algorithm.GetInputStem(), c.wantInput) << c.inputs << "/" << c.sideChain;
        EXPECT_EQ(algorithm.GetOutputStem(), c.wantOutput) << c.outputs;
    }
}

TEST_F(cALGORITHMTest, TheNativeProcessFunctionAndItsCompanionsAreFoundInTheLibrary) {
    TestAlgorithm& algorithm = make();
    // Asking for a process function makes a library mandatory. Without this flag the binding test
    // above succeeds with no function at all.
    algorithm.SetPluginValueBool("UsesProcessFunctionInAlg", true);
    TestProcessHost host(8, 16);
    EXPECT_EQ(bind(algorithm, host), qr::cALGORITHM::kNoNativeProcessDLL) << "the base knows no library";
    TestAlgorithm& located = make();
    located.SetPluginValueBool("UsesProcessFunctionInAlg", true);
    // The test build supplies the library's path as a macro. It must be set before bind, which
    // does the loading.
    located.processLibrary = TONARO_PROCESS_FUNC_LIBRARY;
    ASSERT_EQ(bind(located, host), 0);
    qr::ZCNativeProcessFunc* function = located.GetNativeProcessFunc();
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->GetStatus(), 0);
    EXPECT_NE(function->GetMainProcessFunc(), nullptr);
    EXPECT_NE(function->GetProcessAllocFunc(), nullptr);
    EXPECT_NE(function->GetProcessDeallocFunc(), nullptr);
    EXPECT_NE(std::find(located.hooks.begin(), located.hooks.end(), "InitProcessCodeSelf"), located.hooks.end());
    // Disposal drops the function object, so the pointer taken above must not be used from here
    // on.
    located.Dispose();
    EXPECT_EQ(located.GetNativeProcessFunc(), nullptr);
}

TEST_F(cALGORITHMTest, ChangeSampleRateCallsTheHookOnlyForANewRateWithinTheMaximum) {
    struct Case {
        int rate, hookResult, want, rateAfter, hookCalls;
    };
    // 9 is a result that only the hook can produce. The rate already set returns 0 without it, and
    // 192000 exceeds the 96000 maximum and gives -5026 with the old rate kept. 96000 itself is
    // allowed, and the hook's nonzero result does not undo the new rate.
    const Case cases[] = {{48000, 9, 0, 48000, 0}, {192000, 9, -5026, 48000, 0}, {96000, 9, 9, 96000, 1},
                          {44100, 0, 0, 44100, 1}};
    for (const Case& c : cases) {
        TestAlgorithm& algorithm = make();
        TestProcessHost host(8, 16);
        ASSERT_EQ(bind(algorithm, host, 48000), 0);
        // Binding has filled the hook list, so it is emptied to leave just what ChangeSampleRate
        // adds.
        algorithm.hooks.clear();
        algorithm.sampleRateResult = c.hookResult;
        EXPECT_EQ(algorithm.ChangeSampleRate(c.rate), c.want) << c.rate;
        EXPECT_EQ(algorithm.GetSampleRate(), c.rateAfter) << c.rate;
        EXPECT_EQ(int(algorithm.hooks.size()), c.hookCalls) << c.rate;
    }
}

// Keeps the reported values in order, so that a test can check both what was heard and what was
// left out.
class SideChainListener final : public qr::ZCAlgorithmListener {
public:
    void ActiveSideChainChanged(bool active) override { heard.push_back(active); }
    std::vector<bool> heard;
};

TEST_F(cALGORITHMTest, SideChainStatesAreReportedToTheHostAndTheListeners) {
    TestAlgorithm& algorithm = make();
    TestProcessHost host(8, 16);
    ASSERT_EQ(bind(algorithm, host), 0);
    SideChainListener listener;
    algorithm.Broadcaster().AddListener(&listener);
    host.operations.clear();
    // -1 is the state already held and causes nothing. The other three each reach the host as
    // operation 74, while the listeners hear just 1 and 0 as true and false. -2 is stored and told
    // to the host alone.
    for (const signed char state : {-1, 1, 0, -2}) EXPECT_EQ(algorithm.ChangeSideChainActive(state), 0);
    EXPECT_EQ(host.operations, (std::vector<int>{74, 74, 74}));
    EXPECT_EQ(listener.heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(algorithm.GetSideChainActive(), -2);
}

TEST_F(cALGORITHMTest, PortsAreAssignedAndReleasedAndNoneIsGivenPastTheLast) {
    TestAlgorithm& algorithm = make();
    TestProcessHost host(8, 16);
    ASSERT_EQ(bind(algorithm, host), 0);
    const int channels[] = {3, 4};
    algorithm.RefreshInputPORTInfo(channels);
    algorithm.RefreshOutputPORTInfo(channels);
    EXPECT_EQ(algorithm.GetPointerToInputs(1)->channel, 4);
    // 0x10 is present while a channel is assigned, and an input carries 0x01 besides, so an
    // assigned input reads 0x11 and an assigned output 0x10.
    EXPECT_EQ(algorithm.GetPointerToInputs(1)->flags, 0x11);
    EXPECT_EQ(algorithm.GetPointerToOutputs(0)->flags, 0x10);
    // A null array releases the ports: the channel becomes 0xFFFF and 0x10 is cleared, which
    // leaves 0x01 on an input and 0 on an output.
    algorithm.RefreshInputPORTInfo(nullptr);
    algorithm.RefreshOutputPORTInfo(nullptr);
    EXPECT_EQ(algorithm.GetPointerToInputs(0)->channel, 0xFFFF);
    EXPECT_EQ(algorithm.GetPointerToInputs(0)->flags, 0x01);
    EXPECT_EQ(algorithm.GetPointerToOutputs(1)->flags, 0);
    // There are two ports a side, so index 2 is the first one past the end.
    EXPECT_EQ(algorithm.GetPointerToInputs(2), nullptr);
    EXPECT_EQ(algorithm.GetPointerToOutputs(99), nullptr);
}

// Process memory.

class cALGORITHMMemoryTest : public cALGORITHMTest {
protected:
    TestAlgorithm& bound() {
        TestAlgorithm& algorithm = make();
        EXPECT_EQ(bind(algorithm, host_), 0);
        // Buffers are prepared only while the process is active, so without this line the tests
        // below would get null. Clearing the operations then hides those of the binding.
        algorithm.SetProcessActive(true);
        host_.operations.clear();
        return algorithm;
    }
    // Runs after each test of this fixture, so a buffer that a test neither sends nor frees makes
    // that test fail. The check comes before the base class takes its own things down.
    void TearDown() override {
        EXPECT_EQ(host_.liveBuffers, 0) << "every buffer freed";
        cALGORITHMTest::TearDown();
    }
    TestProcessHost host_{8, 16, 8, 8};
};

TEST_F(cALGORITHMMemoryTest, CoefficientBuffersFollowBypassAndActivity) {
    TestAlgorithm& algorithm = bound();
    const float value = 0.5f;
    // The two images get different values in the same word, 0.5 for normal use and 1.0 for bypass,
    // so the value in a buffer tells which image it came from.
    std::memcpy(algorithm.GetPointerToCoef(0, 1), &value, 4);
    const float bypassValue = 1.0f;
    std::memcpy(algorithm.GetPointerToBypassCoef(0, 1), &bypassValue, 4);
    auto* buffer = algorithm.PrepareCoefBufferWithBypass(1, 1, true);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->address, 1);
    EXPECT_EQ(buffer->coefFlag, 1);
    EXPECT_EQ(*static_cast<float*>(buffer->data), 0.5f);
    // The buffer was never sent, so it has to be freed by hand.
    algorithm.Memory().FreeBuffers(buffer);
    algorithm.SetBypass(true);
    // In bypass the plain call refuses a buffer, since normal coefficients must not replace the
    // bypass ones. The variant with bypass below hands out the bypass image's value.
    EXPECT_EQ(algorithm.PrepareCoefBuffer(1, 1, &value, true), nullptr);
    buffer = algorithm.PrepareCoefBufferWithBypass(1, 1, true);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(*static_cast<float*>(buffer->data), 1.0f);
    algorithm.Memory().FreeBuffers(buffer);
    // With the last argument false, nothing is prepared while bypass is on.
    EXPECT_EQ(algorithm.PrepareCoefBufferWithBypass(1, 1, false), nullptr);
    algorithm.SetProcessActive(false);
    // Inactivity overrides the rest: neither coefficients nor states get a buffer.
    EXPECT_EQ(algorithm.PrepareCoefBufferWithBypass(1, 1, true), nullptr);
    EXPECT_EQ(algorithm.PrepareStatesWriteBuffer(0, 1), nullptr);
}

TEST_F(cALGORITHMMemoryTest, UpdateDSPCoefsSendsAndFreesTheChainItGetsOrMakes) {
    TestAlgorithm& algorithm = bound();
    const float value = 0.25f;
    std::memcpy(algorithm.GetPointerToCoef(0, 3), &value, 4);
    EXPECT_EQ(algorithm.UpdateDSPCoefs(true), nullptr);
    // 5 makes the buffer, 0 executes the chain and 4 frees it. Operation 74, which would carry a
    // side-chain state, is missing because none was set.
    EXPECT_EQ(host_.operations, (std::vector<int>{5, 0, 4})) << "no side-chain state reported yet";
    ASSERT_EQ(host_.executedChains.size(), 1u);
    // The chain carries the whole image of 16 words, although just one of them was changed.
    EXPECT_EQ(host_.executedChains[0][0].count, 16);
    float seen;
    // Word 3 starts at byte 12. The host keeps more than one coefficient image, so the read goes
    // through the active one.
    std::memcpy(&seen, host_.fCoefs[host_.activeCoefImage].data() + 12, 4);
    EXPECT_EQ(seen, 0.25f);
    // Sending clears the mark. Left set, it would announce a change that the host already has.
    EXPECT_FALSE(algorithm.GetChangeMark());
    // The plug-in's own chain is sent as it is.
    algorithm.ownChain = true;
    host_.operations.clear();
    EXPECT_EQ(algorithm.UpdateDSPCoefs(true), nullptr);
    EXPECT_EQ(host_.operations, (std::vector<int>{5, 0, 4}));
    // Byte 8 is word 2, where the plug-in's own chain puts 0.75.
    std::memcpy(&seen, host_.fCoefs[host_.activeCoefImage].data() + 8, 4);
    EXPECT_EQ(seen, 0.75f);
    // Not sent: handed to the caller.
    auto* chain = algorithm.UpdateDSPCoefs(false);
    ASSERT_NE(chain, nullptr);
    // A chain handed out belongs to the caller, who must send or free it. TearDown would otherwise
    // find it alive.
    algorithm.Memory().SendAndFreeBuffers(chain, 0, true);
    EXPECT_EQ(algorithm.UpdateAlgCalls(), 3u);
    // A refused allocation sends nothing.
    algorithm.ownChain = false;
    host_.refused.insert(5);
    host_.operations.clear();
    // Null comes back here just as after a successful send, so the result does not reveal the
    // refusal. The operations do: one attempt to allocate, no execution and nothing to free.
    EXPECT_EQ(algorithm.UpdateDSPCoefs(true), nullptr);
    EXPECT_EQ(host_.operations, std::vector<int>{5});
    // A reported side-chain state is told again on every update.
    algorithm.ChangeSideChainActive(1);
    host_.refused.clear();
    host_.operations.clear();
    EXPECT_EQ(algorithm.UpdateDSPCoefs(true), nullptr);
    // The side-chain state goes out ahead of the allocation and the coefficients.
    EXPECT_EQ(host_.operations, (std::vector<int>{74, 5, 0, 4}));
}

// Makes an external with a fixed refCon of 55, which buffers must carry along, and two accesses
// per sample, which GetExtAccessCount adds up.
qr::ProcessMemory::sEXT_BUFF External(const char* space, int count, int offset) {
    qr::ProcessMemory::sEXT_BUFF external;
    external.MemSpace = qr::ZCFourCC(space);
    external.Count = count;
    external.Offset = offset;
    external.refCon = 55;
    external.lNumAccessesPerSample = 2;
    return external;
}

TEST_F(cALGORITHMMemoryTest, ExternalsAreInitialisedPerMemorySpace) {
    TestAlgorithm& algorithm = bound();
    algorithm.DSPReqRes().extBuffs = {External("XMEM", 4, 0), External("YMEM", 4, 0), External("LMEM", 4, 4),
                                      External("ZMEM", 4, 0)};
    // Four externals with two accesses each. The ZMEM one counts too, although no buffer is made
    // for it below.
    EXPECT_EQ(algorithm.GetExtAccessCount(), 8);
    struct Case {
        int number;
        std::vector<int> spaces;
    };
    // 100 is the X space and 500 the Y space. An LMEM external lies in both and gives a chain of
    // two buffers, while an unsupported space and a number past the list give none.
    for (const Case& c : {Case{0, {100}}, Case{1, {500}}, Case{2, {100, 500}}, Case{3, {}}, Case{9, {}}}) {
        // Five values for externals of four words: 9.0 must be cut off, and the doubles arrive in
        // the buffers as floats.
        const std::vector<double> values = {0.5, 0.25, -1.0, 0.125, 9.0};
        auto* chain = algorithm.InitExternalFromArray(c.number, std::span<const double>(values));
        std::vector<int> spaces;
        for (auto* buffer = chain; buffer != nullptr; buffer = buffer->next) {
            spaces.push_back(buffer->memSpace);
            EXPECT_EQ(buffer->count, 4) << "cut at the external's count";
            EXPECT_EQ(buffer->extRefCon, 55);
            EXPECT_EQ(static_cast<float*>(buffer->data)[3], 0.125f);
        }
        EXPECT_EQ(spaces, c.spaces) << c.number;
        // For numbers 3 and 9 the chain is null, and it goes through the same call.
        algorithm.Memory().SendAndFreeBuffers(chain, 0, true);
    }
    float word;
    // The external starts at word 4, which is byte 16, and its first value is 0.5. The YMEM
    // external written before it covers words 0 to 3, so the two do not mix.
    std::memcpy(&word, host_.fY.data() + 16, 4);
    EXPECT_EQ(word, 0.5f) << "the L external's Y half at its offset";
    const std::vector<int32_t> none;
    // An empty array still gives a buffer, with a count of 0 and not null, so the caller has to
    // free it like any other.
    auto* empty = algorithm.InitExternalFromArray(0, std::span<const int32_t>(none));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count, 0);
    algorithm.Memory().FreeBuffers(empty);
}

TEST_F(cALGORITHMMemoryTest, OneExternalValueFillsOnlyTheFirstWord) {
    TestAlgorithm& algorithm = bound();
    algorithm.DSPReqRes().extBuffs = {External("LMEM", 4, 0)};
    auto* chain = algorithm.InitOneExternal(0, 0.5);
    ASSERT_NE(chain, nullptr);
    // The LMEM external needs a buffer for each of its halves, so a second one must be linked to
    // the first.
    ASSERT_NE(chain->next, nullptr);
    EXPECT_EQ(chain->operation, 4);
    // The buffer spans the external's four words, although one value was given.
    EXPECT_EQ(chain->count, 4);
    algorithm.Memory().SendAndFreeBuffers(chain, 0, true);
    EXPECT_EQ(algorithm.InitOneExternal(1, 0.5), nullptr);
}

TEST_F(cALGORITHMMemoryTest, RefusalsLeaveNoBufferBehind) {
    TestAlgorithm& algorithm = bound();
    algorithm.DSPReqRes().extBuffs = {External("LMEM", 4, 0)};
    const std::vector<float> values = {1, 2};
    // Operation 3 joins two buffers into a chain. Refusing it leaves both halves made but not
    // linked, the point where one could be lost.
    host_.refused = {3};
    EXPECT_EQ(algorithm.InitOneExternal(0, 0.5), nullptr);
    EXPECT_EQ(algorithm.InitExternalFromArray(0, std::span<const float>(values)), nullptr);
    // Two failed calls with two halves each make four frees.
    EXPECT_EQ(host_.Count(4), 4) << "both halves of both refused joins freed";
    host_.refused = {5};
    EXPECT_EQ(algorithm.InitOneExternal(0, 0.5), nullptr);
    // With allocation refused the words cannot be read back, and the answer is then not
    // initialised.
    EXPECT_FALSE(algorithm.IsSharedExternalInitialized(0));
}

TEST_F(cALGORITHMMemoryTest, ASharedExternalIsInitialisedOnceItsFreshTextIsGone) {
    TestAlgorithm& algorithm = bound();
    // Both externals start at word 0 of the X space, so they look at the same memory through
    // windows of 8 and 2 words.
    algorithm.DSPReqRes().extBuffs = {External("XMEM", 8, 0), External("XMEM", 2, 0)};
    EXPECT_FALSE(algorithm.IsSharedExternalInitialized(0));
    EXPECT_FALSE(algorithm.IsSharedExternalInitialized(1)) << "a short external reads only its words";
    EXPECT_FALSE(algorithm.IsSharedExternalInitialized(2));
    ASSERT_FALSE(host_.executedChains.empty());
    // The last execution read two words, so it came from external 1. The query for number 2, which
    // does not exist, reached no process memory.
    EXPECT_EQ(host_.executedChains.back()[0].count, 2);
    // Four values cover just half of the first external, but they overwrite its beginning, and
    // that is enough to count as initialised.
    const std::vector<float> values = {1, 2, 3, 4};
    auto* chain = algorithm.InitExternalFromArray(0, std::span<const float>(values));
    algorithm.Memory().SendAndFreeBuffers(chain, 0, true);
    EXPECT_TRUE(algorithm.IsSharedExternalInitialized(0));
    // External 1 was never written through its own number. It counts as initialised because it
    // shares its words with external 0.
    EXPECT_TRUE(algorithm.IsSharedExternalInitialized(1));
}

TEST_F(cALGORITHMTest, EachAlgorithmHasItsOwnRandomGenerator) {
    TestAlgorithm& first = make();
    std::srand(1);
    const int before = std::rand();
    auto second = std::make_unique<TestAlgorithm>(container_);
    std::srand(1);
    EXPECT_EQ(std::rand(), before) << "the C library's generator is not reseeded";
    // Different addresses mean that numbers drawn by one algorithm do not advance the sequence of
    // the other.
    EXPECT_NE(&first.RandomGenerator(), &second->RandomGenerator());
}

} // namespace

namespace {

TEST_F(cALGORITHMMemoryTest, WithoutAProcessLockTheProcessCodeSeesOnlyWholeCoefficientSets) {
    TestAlgorithm& algorithm = bound();
    // States the premise of the test: no process lock does the work here, so whole sets must come
    // from how the host takes over a chain.
    ASSERT_FALSE(algorithm.GetPluginValueBool("NeedProcessThreadSafe"));
    std::atomic<bool> done{false};
    // Both threads touch these, so they are atomic. torn counts words that differ from the first
    // word of their block.
    std::atomic<int> torn{0}, blocks{0};
    std::thread render([&] {
        while (!done.load()) {
            host_.Render([&](const std::vector<uint8_t>& coefs) {
                float first, word;
                std::memcpy(&first, coefs.data(), 4);
                // Each update gives all 16 words the same number, so a set that mixes two updates
                // shows itself as a word unlike the first. The update numbers are small integers,
                // which a float holds exactly, so the comparison with != is reliable.
                for (std::size_t at = 4; at < coefs.size(); at += 4) {
                    std::memcpy(&word, coefs.data() + at, 4);
                    if (word != first) ++torn;
                }
            });
            ++blocks;
        }
    });
    // Updates start at 1, so the first one already differs from zeroed memory.
    for (int update = 1; update <= 200; ++update) {
        // The plug-in's parameter side writes only the algorithm's own image...
        for (int index = 0; index < 16; ++index) {
            const float value = float(update);
            std::memcpy(algorithm.GetPointerToCoef(0, index), &value, 4);
        }
        // ...and process memory changes only when the host executes the chain.
        EXPECT_EQ(algorithm.UpdateDSPCoefs(true), nullptr);
    }
    while (blocks.load() < 10) std::this_thread::yield();
    done = true;
    render.join();
    EXPECT_EQ(torn.load(), 0);
    float last;
    // Byte 60 is word 15, the last of the image, so this also shows that the final update arrived
    // whole.
    std::memcpy(&last, host_.fCoefs[host_.activeCoefImage].data() + 60, 4);
    EXPECT_EQ(last, 200.0f);
}

} // namespace

namespace {

TEST_F(cALGORITHMTest, InstanceDataLoadsTheDefaultPresetsUnlessToldNotTo) {
    struct Case {
        bool dontLoad;
        int selfResult;
        const char* presetName; // of the preset in the default preset file
        bool loaded;
        std::vector<std::string> hooks;
    };
    // Presets load only when the plug-in's own step returns 0 and loading is not turned off. The
    // name My Default Preset adds the UpdateLoadedInitPreset hook. The setup copy and the factory
    // rescan run in every case, even after the result 4.
    const Case cases[] = {
        {false, 0, "Other", true, {"InitInstanceDataSelf", "CopySetupSelf", "DBRescanFactoryPresets"}},
        {false, 0, "My Default Preset", true,
         {"InitInstanceDataSelf", "UpdateLoadedInitPreset", "CopySetupSelf", "DBRescanFactoryPresets"}},
        {false, 4, "My Default Preset", false, {"InitInstanceDataSelf", "CopySetupSelf", "DBRescanFactoryPresets"}},
        {true, 0, "My Default Preset", false, {"InitInstanceDataSelf", "CopySetupSelf", "DBRescanFactoryPresets"}},
    };
    for (const Case& c : cases) {
        TestAlgorithm& algorithm = make();
        TestProcessHost host(8, 16);
        ASSERT_EQ(bind(algorithm, host), 0);
        // The default preset file holds the algorithm's state with Gain at its top.
        const qr::CPublicAlg facade(&algorithm);
        // Gain is put at 1000 for the saved preset and back to 0 before InitInstanceData, so a
        // final state of 1000 can only come from the file.
        qr::cALGORITHM::SetStateAndRealWorld(algorithm.GetParam(0), 0, 1000);
        qr::Preset::CPresetInfo preset;
        ASSERT_EQ(algorithm.SaveToPreset(preset, false, false, false, false, false), 0);
        preset.name = c.presetName;
        const qr::FM::ZCStPath& file = algorithm.GetPresetsManager()->GetDefaultPresetFile();
        // The file of the previous case has to go first, so that each case finds one preset under
        // its own name.
        std::filesystem::remove(file.c_str());
        ASSERT_EQ(qr::Preset::CPresetAPI::CreatePresetFile(file), 0);
        ASSERT_EQ(qr::Preset::CPresetAPI::WritePresetInfo_XML(facade, preset, file), 0);
        qr::cALGORITHM::SetStateAndRealWorld(algorithm.GetParam(0), 0, 0);

        algorithm.SetPluginValueBool("DontLoadDefaultPreset", c.dontLoad);
        algorithm.instanceDataResult = c.selfResult;
        const float value = 0.5f;
        // Changes one coefficient in setup 0 alone. Without it the two images could be equal from
        // the start, and the comparison below would prove nothing about the copy.
        std::memcpy(algorithm.GetPointerToCoef(0, 0), &value, 4);
        algorithm.hooks.clear();
        // The result of the plug-in's own step is passed on unchanged, although the later steps
        // still run.
        EXPECT_EQ(algorithm.InitInstanceData(), c.selfResult);
        EXPECT_EQ(algorithm.hooks, c.hooks);
        EXPECT_EQ(algorithm.GetParamState(0), c.loaded ? 1000 : 0) << c.presetName;
        EXPECT_EQ(algorithm.CoefImage(1), algorithm.CoefImage(0)) << "the active setup copied into the other";
    }
}

TEST_F(cALGORITHMTest, TheNetworkShellProcessorIsNamedFromTheHostsAnswers) {
    struct Case {
        int processor, kind;
        const char* name;
    };
    // Both answers must fit. Kinds 2 and 4 are accepted, while kind 3 gives Error even for
    // processor 10, and so does processor -1. A processor without a name of its own, such as 3,
    // becomes Generic.
    const Case cases[] = {{-1, 2, "Error"}, {10, 2, "GenericMultiCore"}, {11, 4, "AVX"}, {12, 2, "AVX512"},
                          {3, 2, "Generic"}, {10, 3, "Error"}};
    for (const Case& c : cases) {
        TestAlgorithm& algorithm = make();
        TestProcessHost host(8, 16);
        host.farhostProcessor = c.processor;
        host.farhostKind = c.kind;
        // The name is worked out from the host's answers, so the callback is needed, but
        // FinishCreate and the process code are not.
        algorithm.SetExecCallBack(TestProcessHost::Callback, host.RefCon());
        EXPECT_STREQ(algorithm.GetFarhostProcessorName().c_str(), c.name) << c.processor << "/" << c.kind;
    }
}

TEST(cALGORITHMStaticTest, ProcessCodeResourceNamesByProcessorAndSystem) {
    struct Case {
        int processor, os;
        const char* name;
    };
    // The system decides the style of the name: system 4 uses four letters, as in XLAV, while 1
    // and 3 use long names. System 2 has none and gives an empty string, not an error.
    const Case cases[] = {{11, 4, "XLAV"}, {10, 4, "XLMC"}, {10, 1, "GenericMultiCoreProcessor"},
                          {11, 3, "AVXProcessor"}, {12, 1, "AVX512Processor"}, {2, 3, "GenericWinProcess"},
                          {10, 2, ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(qr::cALGORITHM::ObtainProcessCodeResourceType(c.processor, c.os).c_str(), c.name);
}

TEST_F(cALGORITHMTest, TheHostHearsTheSideChainStateAsItsArgument) {
    TestAlgorithm& algorithm = make();
    TestProcessHost host(8, 16);
    ASSERT_EQ(bind(algorithm, host), 0);
    algorithm.ChangeSideChainActive(3);
    // The host receives the number itself, not reduced to true or false as it is for the
    // listeners.
    EXPECT_EQ(host.lastSideChainState, 3);
    qr::ProcessMemory::SDSPReqRes record;
    // The flags go in with the record, so they are set before the call. The other fields come back
    // from the algorithm.
    record.DSPReqResFlags = 3;
    EXPECT_EQ(algorithm.GetDSPReqRes(record), 0);
    EXPECT_EQ(record.internalY, 16u);
    EXPECT_EQ(record.procSpec, algorithm.DSPReqRes().procSpec);
}

} // namespace

namespace {

TEST_F(cALGORITHMTest, NetworkShellCodeIsReadFromTheBundleWithItsFallbacks) {
    const auto folder = bundle_ / "Contents" / "Linux64";
    std::filesystem::create_directories(folder);
    // The text is 12 bytes without a terminator, which is the size expected below.
    std::ofstream(folder / "XLMC", std::ios::binary) << "generic code";
    TestAlgorithm& algorithm = make();
    struct Case {
        int processor, os;
        bool withSize;
        int want;
        unsigned long size;
    };
    // Processors 11 and 12 both fall back to the code of 10. The last case asks for neither the
    // code nor its size, and gets -18001 although the file is there.
    const Case cases[] = {{10, 4, true, 0, 12}, {11, 4, true, 0, 12} /* no "XLAV": falls back to 10 */,
                          {12, 4, true, 0, 12}, {10, 1, true, -18001, 0}, {10, 4, false, -18001, 0}};
    for (const Case& c : cases) {
        // Starting at 99 shows that a failed call writes 0 and does not leave the caller's old
        // number standing.
        unsigned long size = 99;
        EXPECT_EQ(algorithm.GetFHProcess(c.processor, c.os, nullptr, c.withSize ? &size : nullptr), c.want)
            << c.processor << "/" << c.os;
        if (c.withSize) EXPECT_EQ(size, c.size) << c.processor;
    }
    // Exactly as large as the code, with no room for a terminator, so the string below is built
    // with an explicit length.
    char code[12] = {};
    EXPECT_EQ(algorithm.RetrieveFHProcessCode(11, 4, code), 0);
    EXPECT_EQ(std::string(code, sizeof code), "generic code");
    std::filesystem::remove(folder / "XLMC");
    // With the file gone the fallback finds nothing either. The code becomes -1, and the size
    // query reports 0.
    EXPECT_EQ(algorithm.GetFHProcess(12, 4, code, nullptr), -1);
    EXPECT_EQ(algorithm.GetFHProcessSize(10, 4), 0u);
}

} // namespace

namespace {

TEST_F(cALGORITHMMemoryTest, ExternalBuffersAreMadeOnlyForTheirSpacesAndCounts) {
    TestAlgorithm& algorithm = bound();
    const qr::ProcessMemory::sEXT_BUFF x = External("XMEM", 4, 2), y = External("YMEM", 4, 1),
                                       other = External("LMEM", 4, 0);
    struct Case {
        const qr::ProcessMemory::sEXT_BUFF* external;
        int count;
        int space, address; // space 0: no buffer
    };
    // The address is the external's offset plus the requested start of 1: 2 + 1 = 3 for X and 1 +
    // 1 = 2 for Y. A count of 5 exceeds the external's 4, and an LMEM external gets no single
    // buffer, although InitExternalFromArray builds a pair for it.
    const Case cases[] = {{&x, 4, 100, 3}, {&y, 2, 500, 2}, {&x, 5, 0, 0}, {&other, 1, 0, 0}, {nullptr, 1, 0, 0}};
    for (const Case& c : cases) {
        auto* buffer = algorithm.PrepareExtBuffer(c.external, algorithm.Memory().ReadOperation(), 1, c.count);
        if (c.space == 0) {
            EXPECT_EQ(buffer, nullptr) << c.count;
            continue;
        }
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->memSpace, c.space);
        EXPECT_EQ(buffer->address, c.address);
        EXPECT_EQ(buffer->extRefCon, 55);
        EXPECT_EQ(buffer->operation, 1);
        algorithm.Memory().FreeBuffers(buffer);
    }
    algorithm.SetProcessActive(false);
    // Even a valid external and count give nothing while the process is inactive.
    EXPECT_EQ(algorithm.PrepareExtBuffer(&x, 0, 0, 1), nullptr);
}

} // namespace

namespace {

TEST_F(cALGORITHMTest, AProcessorWithoutCodeIsRefused) {
    TestAlgorithm& algorithm = make();
    TestProcessHost host(8, 16);
    ASSERT_EQ(bind(algorithm, host), 0);
    // The refusal must leave the algorithm usable with its earlier processor, so the requirements
    // read at binding have to survive it.
    EXPECT_EQ(algorithm.SetCurrentProcessor(qr::SProcessorSpec(qr::kProcessorFamily56k, qr::kProcessorSpecificGeneric)), -1);
    EXPECT_EQ(algorithm.DSPReqRes().internalY, 16u) << "the requirements stay";
    // This processor is accepted, and the code resource is still 1000, the base number found at
    // binding.
    EXPECT_EQ(algorithm.SetCurrentProcessor(qr::SProcessorSpec(qr::kProcessorFamilyPPC, qr::kProcessorSpecificGeneric)), 0);
    EXPECT_EQ(algorithm.GetCodeResID(), 1000) << "native code";
}

} // namespace
