// The shell unit's bring-up over the real equaliser, its failures, teardown and a second
// bring-up, the render path racing a teardown, and a reset that starts the plug-in afresh.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "hostrel/audiounit/AudioUnitViewController.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/audiounit/ShellAudioTypes.h"
#include "platform/RunLoop.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "tests/hostrel/audiounit/EqwellUnitAccess.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"

namespace {

using namespace tonaro::shellaudio;

using tonaro::QuarviAudioUnit;
using tonaro::testing::RenderDriver;
using tonaro::testing::ShellUnitTest;
using tonaro::testing::Sine;

using QuarviAudioUnitLifeCycle = ShellUnitTest;

// Nothing here sets a rate or a frame limit, so 44100 and 512 are what a unit reports straight
// after its bring-up.
TEST_F(QuarviAudioUnitLifeCycle, BringsTheEqualiserUpWithItsDescription) {
    // Starts as a failure value, so the 0 expected below must have been stored by the bring-up
    // itself.
    OSStatus error = -1;
    auto unit = make("EQ2S", &error);
    ASSERT_NE(unit, nullptr) << error;
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(unit->isHostrelInitialized());
    EXPECT_EQ(unit->initializationState(), 0);
    EXPECT_STREQ(unit->getPluginName().c_str(), "Eqwell");
    EXPECT_EQ(unit->channelCapabilities(), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(unit->getSampleRate(), 44100);
    EXPECT_EQ(unit->maximumFramesToRender(), 512u);
    EXPECT_TRUE(unit->kernel.m_pluginProxy.IsInitComplete());
    EXPECT_NE(unit->kernel.m_ProceesObj.GetMainProcessFunc(), nullptr);
    EXPECT_EQ(unit->kernel.m_inputStemFormat, 101);
    ASSERT_NE(unit->parameterTree(), nullptr);
    // Tree and automation tables are filled separately but must agree in number, since a control's
    // entry in one is looked up through the other.
    EXPECT_EQ(unit->parameterTree()->allParameters().size(), unit->automationData().parameterCount());
}

// Whatever goes wrong underneath, a caller of make sees a null unit and the one general code; the
// next test reaches the finer codes by calling quarviInitialize itself.
TEST_F(QuarviAudioUnitLifeCycle, AFailedBringUpGivesNoUnitAndInitialisationFailed) {
    struct Case {
        const char* name;
        const char* subType;
        std::function<void(tonaro::testing::ShellBundle&)> prepare;
    };
    const Case cases[] = {
        {"sub-type the library does not declare", "ZZZZ", [](auto& b) { b.write("ZZZZ", {}); }},
        {"missing sub-component file", "EQ2S", [](auto& b) { b.remove("EQ2S"); }},
        {"library path elsewhere", "EQ2S", [](auto& b) { b.write("EQ2S", {{"PluginFile", "../Nowhere.framework"}}); }},
    };
    for (const Case& c : cases) {
        // Each case damages a bundle of its own, so the removed or rewritten component file of one
        // case can't decide the outcome of the next.
        tonaro::testing::ShellBundle local;
        // The path is static and therefore holds for every unit made afterwards. It has to be set
        // before make; the files may still change until then, which is why prepare can follow it.
        QuarviAudioUnit::SetShellBundlePath(local.path());
        c.prepare(local);
        // Starts as the success code, the reverse of the test above, so a null unit returned
        // without a stored error is caught too.
        OSStatus error = 0;
        EXPECT_EQ(make(c.subType, &error), nullptr) << c.name;
        EXPECT_EQ(error, QuarviAudioUnit::kInitializationFailed) << c.name;
    }
    // The last local bundle has gone out of scope, so the path is set again, this time to a
    // directory that was never created.
    QuarviAudioUnit::SetShellBundlePath(bundle.path() / "absent");
    OSStatus error = 0;
    EXPECT_EQ(make("EQ2S", &error), nullptr);
    EXPECT_EQ(error, QuarviAudioUnit::kInitializationFailed);
}

TEST_F(QuarviAudioUnitLifeCycle, TheComponentLookUpAnswersItsOwnCode) {
    struct Case {
        const char* subType;
        const char* library;
        int32_t expected;
    };
    const Case cases[] = {
        {"ZZZZ", TONARO_EQWELL_FRAMEWORK, QuarviAudioUnit::kComponentNotFound},
        {"EQ4S", "/nowhere/Eqwell.framework", -1012},
    };
    for (const Case& c : cases) {
        // Built directly instead of through make, which leaves room to choose the library path
        // before the bring-up is run by hand.
        QuarviAudioUnit unit(tonaro::testing::EqwellDescription(c.subType));
        unit.kernel.m_plugInPath = qrQuarviV12_6_0_140::FM::ZCStPath(c.library);
        // The call returns the specific cause, such as -1012 for a library path that leads
        // nowhere, while retValFromQuarviInitialize keeps only the general failure. Code that
        // needs the cause must take it from this return value.
        EXPECT_EQ(unit.quarviInitialize(), c.expected) << c.subType << " " << c.library;
        EXPECT_EQ(unit.retValFromQuarviInitialize(), QuarviAudioUnit::kInitializationFailed);
        EXPECT_EQ(unit.initializationState(), QuarviAudioUnit::kNotInitialized);
        // A failed bring-up must not leave the library loaded, whichever step it stopped at.
        EXPECT_FALSE(unit.kernel.m_pluginProxy.IsPluginDLLLoaded());
    }
}

TEST_F(QuarviAudioUnitLifeCycle, TeardownStopsTheRenderAndTheNextAllocationBringsItUpAgain) {
    auto unit = running("EQ2S");
    ASSERT_NE(unit, nullptr);
    RenderDriver driver(*unit, 2);
    const auto signal = Sine(2, 48000, 1000.0, 0.05);
    std::vector<std::vector<float>> out;
    EXPECT_EQ(driver.cycle(signal, 0, 256, out), 0);
    // The teardown is only queued here. It takes effect when the main run loop runs, so the state
    // can't be checked until the loop has been turned below.
    unit->hostrelDeinit();
    unit->hostrelDeinit(); // the second queued teardown finds nothing left
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !unit->isHostrelInitialized(); }, platform::Seconds(5)));
    // The predicate is never true, so the loop runs for the whole 0.05 seconds and gives the
    // second queued teardown its turn.
    platform::RunLoop::main().runUntil([] { return false; }, platform::Seconds(0.05));
    // The driver still refers to the same unit object, which must answer with a status although
    // its plug-in and busses are gone.
    EXPECT_EQ(driver.cycle(signal, 256, 256, out), QuarviAudioUnit::kNotInitialized);
    EXPECT_TRUE(unit->inputBusses().empty());
    EXPECT_FALSE(unit->kernel.m_pluginProxy.IsPluginDLLLoaded());

    // The order matters: resources are released, the input format is given again, then the
    // allocation brings the plug-in up. No initialise call is made by hand.
    unit->deallocateRenderResources();
    unit->setBusFormat(true, 0, 48000, 2);
    ASSERT_TRUE(unit->allocateRenderResources());
    EXPECT_TRUE(unit->isHostrelInitialized());
    EXPECT_EQ(driver.cycle(signal, 512, 256, out), 0);
    // The tables start afresh; the tree keeps its parameters.
    EXPECT_EQ(unit->automationData().parameterCount(), unit->parameterTree()->allParameters().size());
}

TEST_F(QuarviAudioUnitLifeCycle, RenderingDuringTeardownAndRebuildNeverTouchesFreedBusses) {
    auto unit = running("EQ2S");
    ASSERT_NE(unit, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> rendered{0};
    // The driver and its buffers live on the render thread alone; the unit and the two atomics are
    // what the threads share.
    std::thread render([&] {
        RenderDriver driver(*unit, 2);
        const auto signal = Sine(2, 48000, 1000.0, 0.01);
        std::vector<std::vector<float>> out;
        while (!stop) {
            const OSStatus status = driver.cycle(signal, 0, 128, out);
            // A cycle that meets a torn-down unit may return an error, which is no failure here.
            // Just the successful ones are counted.
            if (status == 0) ++rendered;
        }
    });
    for (int round = 0; round < 20; ++round) {
        // Torn down directly on this thread, not through the queued hostrelDeinit, so each round
        // overlaps the running render loop without waiting for the run loop.
        unit->teardown();
        unit->deallocateRenderResources();
        ASSERT_TRUE(unit->allocateRenderResources()) << round;
    }
    // However the threads interleaved, the rebuilt unit renders again.
    const int before = rendered.load();
    // The count was taken after the last rebuild, so one more success is proof enough. The
    // deadline turns a render that never recovers into a failed expectation instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rendered.load() == before && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    stop = true;
    render.join();
    EXPECT_GT(rendered.load(), before);
}

TEST_F(QuarviAudioUnitLifeCycle, TheViewControllerOwnsItsUnit) {
    tonaro::AudioUnitViewController controller;
    EXPECT_EQ(controller.preferredContentSize(), (std::pair<double, double>{1024, 335}));
    EXPECT_NE(controller.createAudioUnitWithComponentDescription(tonaro::testing::EqwellDescription("EQ1S")), nullptr);
    EXPECT_EQ(controller.audioUnit->getSubType(), platform::fourCharCode("EQ1S"));
    // A failed creation also drops the unit made before it, so the controller never keeps an EQ1S
    // unit after being asked for something else.
    EXPECT_EQ(controller.createAudioUnitWithComponentDescription(tonaro::testing::EqwellDescription("QQQQ")), nullptr);
    EXPECT_EQ(controller.audioUnit, nullptr);
}

TEST_F(QuarviAudioUnitLifeCycle, ABandChangedAtRestThenAResetRendersAsAFreshUnitFromTheFirstSample) {
    namespace P = qrQuarviV12_6_0_140::EqwnParams;
    // Channel 0, band 3. One band on one channel is enough to make the outputs differ.
    const unsigned long gain = P::Band(0, 3, P::kGain);
    const auto signal = Sine(2, 48000, 700.0, 0.2);
    auto fresh = running("EQAS");
    ASSERT_NE(fresh, nullptr);
    // Set before the first cycle, so the reference has the full 9 dB from its first sample with no
    // earlier playback behind it.
    tonaro::testing::SetState(*fresh, gain, 9.0);
    const auto expected = RenderDriver(*fresh, 2).run(signal, 256);

    auto edited = running("EQAS");
    ASSERT_NE(edited, nullptr);
    RenderDriver driver(*edited, 2);
    driver.run(signal, 256); // histories and meters of an earlier playback
    tonaro::testing::SetState(*edited, gain, 9.0); // changed while nothing renders
    const auto glided = driver.run(signal, 256);
    // This guards the final comparison: if a change at rest already matched the fresh unit, the
    // last expectation would pass even with a reset that did nothing.
    EXPECT_NE(glided, expected) << "without a reset the change glides in";

    // Playing the signal at 0 first makes the second change start from the old gain again, as the
    // first one did.
    tonaro::testing::SetState(*edited, gain, 0.0);
    driver.run(signal, 256);
    tonaro::testing::SetState(*edited, gain, 9.0);
    // The reset comes after the change, so it must take up the new gain at once and clear the
    // histories. The outputs are then compared sample for sample, without tolerance.
    edited->reset();
    EXPECT_EQ(driver.run(signal, 256), expected);
}

} // namespace
