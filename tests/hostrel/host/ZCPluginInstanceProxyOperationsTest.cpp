// The instance proxy's window, event, meter, code and resource operations against the real
// equaliser: each operation must hand the plug-in's own answer back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "hostrel/host/ZCCallBackNative.h"
#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "hostrel/host/ZCProcessMemoryNative.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/QuarviMidiEvent.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/params/meters/QuarviMeterInfo.h"
#include "quarvilib/runtime/ZPAPI_1_LocateInfo.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"
#include "quarvilib/scan/CProcessCodeManager.h"
#include "quarvilib/scan/SDSPReqRes.h"
#include "quarvilib/scan/ZCNativeProcessFunc.h"
#include "tests/hostrel/host/ZCPluginInstanceProxyTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
using qr::ZCPluginInstanceProxy;
using tonaro::testing::EqwellInfo;

constexpr int32_t kNoGUI = qr::cALGORITHM::kNoPrimaryGUI;
constexpr int32_t kNativeHardware = 3504;

// Sets up the resource manager afresh for each test. Tests that need no loaded equaliser, or that
// load their own copy, use this fixture directly.
class ProxyOperationsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(qr::RM::Init(0, "Tests"), 0); }
    void TearDown() override { qr::RM::Dispose(); }
};

// Gives each test a proxy whose library is loaded and whose algorithm exists, but which is not yet
// bound to hardware, located or completed. Tests that need one of those steps take it themselves.
class EqwellOperationsTest : public ProxyOperationsTest {
protected:
    void SetUp() override {
        TONARO_REQUIRE_EQWELL();
        ProxyOperationsTest::SetUp();
        // The name must be in the info before the proxy is built from it; InitNativeProcessFunc
        // later looks for this function.
        info.compProcCodeDesc.ProcessFunctionName = "Eqw2Sproc";
        proxy = std::make_unique<ZCPluginInstanceProxy>(info);
        // The library comes before the algorithm, because the algorithm is created by the
        // library's code. TearDown goes the opposite way.
        ASSERT_EQ(proxy->LoadPluginDLL(), 0);
        ASSERT_EQ(proxy->CreateAlg(), 0);
    }
    void TearDown() override {
        // gtest runs TearDown even if SetUp stopped early, so there may be no proxy yet. The proxy
        // is gone before the base class disposes of the resource manager.
        if (proxy != nullptr) {
            proxy->DisposeAlg();
            proxy->UnloadPluginDLL();
            proxy.reset();
        }
        ProxyOperationsTest::TearDown();
    }
    /** Places the DSP code on a native processor, as the shell's locate step does. */
    void LocateOnNativeHardware() {
        // The operation takes the record as plain bytes; fields other than the hardware type are
        // zero. A failed ASSERT in here leaves only this helper, not the test that called it.
        qr::ZPAPI_1::LocateInfo where{};
        where.hardwareType = kNativeHardware;
        ASSERT_EQ(proxy->LocateDSP(reinterpret_cast<char*>(&where), nullptr, nullptr), 0);
    }

    // Initialised with the fixture, so SetUp can still add to it. Tests that change it later must
    // pass it on with SetComponentInfo or build a new proxy from it.
    qr::QuarviComponentInfo info = EqwellInfo("EQ2S");
    std::unique_ptr<ZCPluginInstanceProxy> proxy;
};

// Runs without the equaliser's library, since the refusal has to come before any loading.
TEST_F(ProxyOperationsTest, ResourcesAreRefusedBeforeTheLibraryIsLoaded) {
    ZCPluginInstanceProxy proxy(EqwellInfo("EQ2S"));
    qr::Utils::ZCStMemObj out;
    EXPECT_EQ(proxy.GetResourceFromPlugin(qr::ZCFourCC("PXML"), 1000, out), ZCPluginInstanceProxy::kErrLibraryNotLoaded);
    EXPECT_EQ(proxy.GetPageTableResource(out), ZCPluginInstanceProxy::kErrLibraryNotLoaded);
    EXPECT_TRUE(out.Empty());
}

TEST_F(EqwellOperationsTest, AResourceTheLibraryLacksAnswersAnErrorAndNoBytes) {
    qr::Utils::ZCStMemObj out;
    EXPECT_NE(proxy->GetResourceFromPlugin(qr::ZCFourCC("None"), 1, out), 0);
    EXPECT_NE(proxy->GetPageTableResource(out), 0); // the equaliser has no page table
    EXPECT_TRUE(out.Empty());
}

TEST_F(ProxyOperationsTest, ResourcesAreReadStraightOutOfTheLibrarysBundle) {
    TONARO_REQUIRE_EQWELL();
    // A copy of the equaliser's bundle with a resource of a four-character type and a page table.
    namespace fs = std::filesystem;
    // The process ID keeps test processes that run side by side out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("proxy-resources-" + std::to_string(::getpid()));
    const fs::path bundle = folder / "Eqwell.framework";
    // A failed ASSERT further down skips the removal at the end, so a folder may remain from an
    // earlier run.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The test adds files to the bundle, so it works on a copy and leaves the built one as it was.
    fs::copy(TONARO_EQWELL_FRAMEWORK, bundle, fs::copy_options::recursive);
    // Replaces the file unless told to append, and makes its folder first. The stream is a
    // temporary that closes at the end of the statement, so the text is on disk before the library
    // is loaded.
    const auto write = [&](const fs::path& file, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::out | mode) << text;
    };
    // Appended, so that the types the bundle already lists stay. Each line ties a type to a file
    // extension: with TEXT mapped to .txt, resource 7 is read from TEXT/7.txt.
    write(bundle / "TheResources" / "resource_config.yaml", "  TEXT: .txt\n  PageTable: .xml\n", std::ios::app);
    write(bundle / "TheResources" / "TEXT" / "7.txt", "seven");
    write(bundle / "TheResources" / "PageTable" / "3950.xml", "<PageTable/>");

    qr::QuarviComponentInfo info = EqwellInfo("EQ2S");
    info.pluginFilePath = qr::FM::ZCStPath(bundle.c_str());
    {
        // The inner scope ends the proxy's life before its bundle is deleted from disk.
        ZCPluginInstanceProxy proxy(info);
        ASSERT_EQ(proxy.LoadPluginDLL(), 0);
        qr::Utils::ZCStMemObj text, table;
        ASSERT_EQ(proxy.GetResourceFromPlugin(qr::ZCFourCC("TEXT"), 7, text), 0);
        // The string is built from pointer and size, so the resource need not end in a null byte.
        EXPECT_EQ(std::string(static_cast<const char*>(text.GetPtr()), std::size_t(text.GetPtrSize())), "seven");
        ASSERT_EQ(proxy.GetPageTableResource(table), 0);
        EXPECT_EQ(std::string(static_cast<const char*>(table.GetPtr()), std::size_t(table.GetPtrSize())), "<PageTable/>");
        // The type is listed but there is no 8.txt, so a known type alone is not enough.
        EXPECT_NE(proxy.GetResourceFromPlugin(qr::ZCFourCC("TEXT"), 8, text), 0);
    }
    fs::remove_all(folder);
}

TEST_F(EqwellOperationsTest, HardwareBindingAsksTheHostBothVersionsEvenWhenTheCallFails) {
    // -1 is the value before the host has been asked.
    EXPECT_EQ(proxy->GethostAutomationVersion(), -1);
    EXPECT_EQ(proxy->GethostEventDataVersion(), -1);
    // No process memory is allocated here: binding needs just the callback, its RefCon and a
    // sample rate.
    qr::ProcessMemory::ZCProcessMemoryNative memory;
    qr::ZCCallBackNative callback(memory);
    EXPECT_EQ(proxy->InitAlgToHardware(&qr::CommonCallBack, long(callback.RefCon()), 48000), 0);
    EXPECT_EQ(proxy->GethostAutomationVersion(), 11);
    EXPECT_EQ(proxy->GethostEventDataVersion(), 3);

    // A proxy that never loaded has no C function to call: its failure comes back, the host is
    // asked all the same, and the last error is not touched.
    ZCPluginInstanceProxy unloaded(info);
    EXPECT_EQ(unloaded.InitAlgToHardware(&qr::CommonCallBack, long(callback.RefCon()), 48000), qr::eGenericErr);
    EXPECT_EQ(unloaded.GethostAutomationVersion(), 11);
    EXPECT_EQ(unloaded.GethostEventDataVersion(), 3);
    EXPECT_EQ(unloaded.GetLastError(), 0);
}

TEST_F(EqwellOperationsTest, TheNativeProcessFunctionLoadsOnceTheCodeIsPlaced) {
    qr::ZCNativeProcessFunc function;
    // The algorithm exists but its code has not been placed yet, so the call is refused and the
    // holder stays without a function.
    EXPECT_EQ(proxy->InitNativeProcessFunc(function), qr::cALGORITHM::kNoNativeProcessDLL);
    EXPECT_EQ(function.GetMainProcessFunc(), nullptr);

    LocateOnNativeHardware();
    ASSERT_EQ(proxy->InitNativeProcessFunc(function), 0);
    EXPECT_NE(function.GetMainProcessFunc(), nullptr);

    // A name the library does not export: the holder's own error comes back.
    info.compProcCodeDesc.ProcessFunctionName = "NoSuchProc";
    // Passes the changed name on to the proxy, which was built while the info still held the
    // earlier one.
    proxy->SetComponentInfo(info);
    // A fresh holder, because the first one already has a function and could not show that nothing
    // was loaded.
    qr::ZCNativeProcessFunc missing;
    EXPECT_EQ(proxy->InitNativeProcessFunc(missing), -2003);
    EXPECT_EQ(missing.GetMainProcessFunc(), nullptr);
}

TEST_F(EqwellOperationsTest, ProcessCodeDescriptionsAndResourceRecordComeFromThePlugin) {
    qr::CProcessCodeManager manager;
    EXPECT_EQ(proxy->GetProcessCodeManagerXML(manager), 0);
    // The same descriptions by a second route, read directly from the algorithm object behind the
    // proxy. The sizes must agree first, because the loop indexes both lists by the length of this
    // one.
    const auto& ours = proxy->GetPluginInstance()->m_algorithm->ProcessCodeManager().GetDescriptions();
    ASSERT_EQ(manager.GetDescriptions().size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_STREQ(manager.GetDescriptions()[i].ProcessFunctionName.c_str(), ours[i].ProcessFunctionName.c_str()) << i;

    qr::ProcessMemory::ZCProcessMemoryNative memory;
    qr::ZCCallBackNative callback(memory);
    // Binding picks the process code, and with it the sizes that the record reports, so it has to
    // come before GetReqRes.
    ASSERT_EQ(proxy->InitAlgToHardware(&qr::CommonCallBack, long(callback.RefCon()), 48000), 0);
    // Starts zeroed, so the non-zero figures below must come from the call.
    qr::ProcessMemory::SDSPReqRes record{};
    EXPECT_EQ(proxy->GetReqRes(record), 0);
    const qr::ProcessMemory::SDSPReqRes& own = proxy->GetPluginInstance()->m_algorithm->DSPReqRes();
    EXPECT_EQ(record.NumOutputs, 2u);
    EXPECT_EQ(record.internalX, own.internalX);
    EXPECT_EQ(record.internalY, own.internalY);
    // Rules out a match of two zeros in the comparison above.
    EXPECT_GT(record.internalY, 0u);
}

TEST_F(EqwellOperationsTest, WindowAndEventOperationsWithoutAGUIHandBackThePluginsNoGUIAnswers) {
    // Creating and disposing of the GUI first shows that the proxy tracks both steps. Everything
    // after this runs with the GUI gone.
    EXPECT_EQ(proxy->CreateGUI(), 0);
    EXPECT_TRUE(proxy->IsGUICreated());
    EXPECT_EQ(proxy->DisposeGUI(), 0);
    EXPECT_FALSE(proxy->IsGUICreated());
    // Without a GUI the deactivation is refused: the last error (none) comes back.
    EXPECT_EQ(proxy->DeactivateWindowForGui("Primary"), 0);
    // DeactivateWindowForGui comes first and ActivateWindow second, and the two checks after them
    // show that neither left an error behind or cost the proxy its algorithm.
    EXPECT_EQ(proxy->ActivateWindow(nullptr), 0); // recorded: the proxy is usable again
    EXPECT_EQ(proxy->GetLastError(), 0);
    EXPECT_TRUE(proxy->IsAlgCreated());

    // Shared by all the cases; the draw operations are refused, so the stream must still be empty
    // after the loop.
    qr::Utils::ZCStMemObj stream;
    qr::ZURect<short> rect{};
    // Each case is a lambda without captures, which converts to the plain function pointer in run.
    // Whatever an operation needs must therefore come in as an argument. Mouse moves, the drag
    // operations and the parent-window activation answer 0 without a GUI; the other cases answer
    // kNoGUI.
    struct Case {
        const char* name;
        int32_t (*run)(ZCPluginInstanceProxy&, qr::Utils::ZCStMemObj&, qr::ZURect<short>&);
        int32_t expected;
    } const cases[] = {
        {"ActivateWithParentWindow", [](auto& p, auto&, auto&) { return p.ActivateWithParentWindow(qr::ZCPluginViewParentWin()); }, 0},
        {"GetViewRect", [](auto& p, auto&, auto& r) { return p.GetViewRect(&r, "Primary"); }, kNoGUI},
        {"GetViewRectForGui", [](auto& p, auto&, auto& r) { return p.GetViewRectForGui("Primary", &r); }, kNoGUI},
        {"GetDrawInstructionsForGui", [](auto& p, auto& s, auto&) { return p.GetDrawInstructionsForGui("Primary", s); }, kNoGUI},
        {"GetDrawInstructionsForControl", [](auto& p, auto& s, auto&) { return p.GetDrawInstructionsForControl(0, s, "Primary"); }, kNoGUI},
        {"ClearTouchEventsMap", [](auto& p, auto&, auto&) { return p.ClearTouchEventsMap(); }, kNoGUI},
        {"ClearTouchEventsMapForGui", [](auto& p, auto&, auto&) { return p.ClearTouchEventsMapForGui("Primary"); }, kNoGUI},
        {"DoMouseDown", [](auto& p, auto&, auto&) { return p.DoMouseDown(nullptr); }, kNoGUI},
        {"DoMouseMove", [](auto& p, auto&, auto&) { return p.DoMouseMove(nullptr); }, 0},
        {"DoMouseUp", [](auto& p, auto&, auto&) { return p.DoMouseUp(nullptr); }, kNoGUI},
        {"DoMouseWheel", [](auto& p, auto&, auto&) { return p.DoMouseWheel(nullptr); }, kNoGUI},
        {"DoMouseDownForGui", [](auto& p, auto&, auto&) { return p.DoMouseDownForGui("Primary", nullptr); }, kNoGUI},
        {"DoMouseMoveForGui", [](auto& p, auto&, auto&) { return p.DoMouseMoveForGui("Primary", nullptr); }, 0},
        {"DoMouseUpForGui", [](auto& p, auto&, auto&) { return p.DoMouseUpForGui("Primary", nullptr); }, kNoGUI},
        {"DoMouseWheelForGui", [](auto& p, auto&, auto&) { return p.DoMouseWheelForGui("Primary", nullptr); }, kNoGUI},
        {"DragDropStart", [](auto& p, auto&, auto&) { return p.DragDropStart(nullptr); }, 0},
        {"DragDropMove", [](auto& p, auto&, auto&) { return p.DragDropMove(nullptr); }, 0},
        {"DragDropStop", [](auto& p, auto&, auto&) { return p.DragDropStop(nullptr); }, 0},
    };
    // The cases run in order on one proxy, so a new one must not leave a state that changes the
    // answers of those after it. The name tells which one failed.
    for (const Case& c : cases) EXPECT_EQ(c.run(*proxy, stream, rect), c.expected) << c.name;
    EXPECT_TRUE(stream.Empty());

    // The key and touch answers: not handled; the key-up export takes no flag and leaves it.
    bool handled = true;
    // The flag is set to true before each call, so a false afterwards was written by the call, and
    // a true after DoKeyUp shows that it was left alone.
    EXPECT_EQ(proxy->DoKeyDown(nullptr, handled), 0);
    EXPECT_FALSE(handled);
    handled = true;
    EXPECT_EQ(proxy->DoKeyDownForGui("Primary", nullptr, handled), 0);
    EXPECT_FALSE(handled);
    handled = true;
    EXPECT_EQ(proxy->DoKeyUp(nullptr, handled), 0);
    EXPECT_TRUE(handled);
    handled = true;
    EXPECT_EQ(proxy->DoTouch(stream, handled), 0);
    EXPECT_FALSE(handled);
    handled = true;
    EXPECT_EQ(proxy->DoTouchForGui("Primary", stream, handled), 0);
    EXPECT_FALSE(handled);
    // Typed text needs the GUI: refused, and the answer byte says so.
    int ret = 7;
    // The answer starts at 7, so the 0 checked next was written by the refused call.
    EXPECT_EQ(proxy->SetControllerValueFromText(0, qr::ZCFixedString<63>("1000"), ret), kNoGUI);
    EXPECT_EQ(ret, 0);
}

TEST_F(EqwellOperationsTest, MetersAreDescribedAndReadAndTheDSPReadWaitsForTheCompleteInstance) {
    unsigned count = 0;
    ASSERT_EQ(proxy->GetPluginInfo(qr::kGetPluginInfoType_GetNumMeters, count), 0);
    // With no meters the loop would pass without testing anything.
    ASSERT_GT(count, 0u);
    for (unsigned meter = 0; meter < count; ++meter) {
        qr::QuarviMeterInfo meterInfo;
        EXPECT_EQ(proxy->MetersGetInfo(meter, meterInfo), 0) << meter;
        EXPECT_EQ(meterInfo.index, int32_t(meter)) << meter;
        double value = -1;
        // Starts at -1, so the 0 expected below shows that the call wrote it. The meter's value is
        // read too, but only the return code is checked for it.
        int clip = -1;
        EXPECT_EQ(proxy->MetersGetValue(meter, &value, &clip), 0) << meter;
        EXPECT_EQ(clip, 0) << meter; // nothing has played
        // The reset is tried only on meters that say they have a clip indicator.
        if (meterInfo.hasClip != 0) EXPECT_EQ(proxy->MetersResetClip(meter), 0) << meter;
    }
    qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = nullptr;
    // InitComplete has not been called here, unlike in the MIDI test. The read then still answers
    // 0 but hands out no chain, so there is nothing to send or free.
    EXPECT_EQ(proxy->ReadMetersSend(&chain), 0);
    EXPECT_EQ(chain, nullptr);
}

TEST_F(EqwellOperationsTest, ControlOperationsReachTheAutomatedControlsAndHandBackThePluginsErrors) {
    // The automated controls come from the plug-in's GUI description, with or without a GUI.
    constexpr int32_t kBadControl = -5016, kNoGUI = -4003;
    // The old text makes it visible whether a call replaced it: the valid control must write
    // something else, and the bad index must clear it.
    qr::ZCFixedString<255> text("stale");
    EXPECT_EQ(proxy->TranslateController(0, 0.5, text), 0);
    EXPECT_NE(std::string(text.c_str()), "stale");
    text = "stale";
    // The index is far beyond the controls, so the plug-in's own error must come back unchanged.
    EXPECT_EQ(proxy->TranslateController(100000, 0.5, text), kBadControl);
    EXPECT_TRUE(text.empty()); // the plug-in's empty text, not what was there
    // kNoGUI is the local constant here, -4003, which hides the one of the same name at the top of
    // the file.
    EXPECT_EQ(proxy->SetControlHighlightInfo(0, true, false), kNoGUI) << "highlighting needs the GUI";
}

TEST_F(EqwellOperationsTest, MidiRunsOnTheRenderThreadWithoutAllocating) {
    // Completes the instance before any event reaches it.
    proxy->InitComplete();
    // A MIDI control change on the first channel: controller 7 set to 100. The fourth byte is
    // unused by this three-byte message.
    const uint8_t controlChange[4] = {0xB0, 7, 100, 0};
    qr::qrMIDI::QuarviMidiEvent event(1, 0, 0, 0, controlChange, nullptr);
    // Both start at values that fail the checks, so the test cannot pass unless the thread's body
    // has run.
    std::size_t allocations = 1;
    int32_t result = -1;
    std::thread render([&] {
        // Built on the render thread and read there right after the call, so the work of starting
        // and joining the thread is not counted.
        const tonaro::testing::ThreadAllocationCount count;
        result = proxy->ProcessMidi(event);
        allocations = count.total();
    });
    // The join makes the thread's plain writes to both variables visible here, so they need not be
    // atomic.
    render.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(result, 0);
}

TEST_F(EqwellOperationsTest, TheSubTypeStepsAndReachesTheRecord) {
    // One step up from EQ2S lands on FR3T. The proxy and the plug-in's own record must both
    // change, or the two would disagree on which component is running.
    EXPECT_EQ(proxy->OffsetSubComponentTypeAlphanumerically(1), 0);
    EXPECT_EQ(proxy->SubComponentType(), qr::ZCFourCC("FR3T"));
    EXPECT_EQ(proxy->GetPluginInstance()->m_component.componentSubType, qr::ZCFourCC("FR3T"));
    EXPECT_FALSE(proxy->IsFarhost());
    // The fixture's proxy was built with the old type, so a new one is made from the changed info.
    // It is never loaded: the answer comes from the component type alone.
    info.componentType = qr::kFarhostCompType4CC;
    EXPECT_TRUE(ZCPluginInstanceProxy(info).IsFarhost());
}

} // namespace
