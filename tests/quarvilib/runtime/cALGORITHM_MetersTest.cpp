// The algorithm's meters over the test host: reads per run and through the kept chain, the
// display of meter values in their parameters, ballistics and the idle refresh.
#include "quarvilib/runtime/cALGORITHM.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "quarvilib/foundation/utils/ClockServices.h"
#include "quarvilib/params/meters/ZCParamExtensionMeterWithClip.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/SteppedClock.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"
#include "tests/support/TwoThreadsAtOnce.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::TestAlgorithm;
using tonaro::testing::TestProcessHost;

namespace {

// The size of the host's state area in words; the offsets and words used below have to stay under
// it.
constexpr int kStateWords = 64;

/** A meter parameter in decibels, read at `offset`; `extra` goes inside "ExtensionClass". */
std::string MeterParameter(const std::string& name, int offset, const std::string& extra = "",
                           const char* type = "Meter") {
    // An offset of -1 stands for a meter with no word in the host's memory. The extra text follows
    // the Dsp element that holds the offset, so ResetsTo() adds a second Dsp element beside it.
    return "<Parameter Name=\"" + name +
           "\"><Scale><Minimum>-144</Minimum><Maximum>6</Maximum><ScaleType>linear</ScaleType></Scale>"
           "<ExtensionClass Type=\"" + type + "\"><Dsp><StateOffset>" + std::to_string(offset) +
           "</StateOffset></Dsp>" + extra + "</ExtensionClass></Parameter>";
}

// A parameter without an extension class, used to check that the meter code passes over it.
const std::string kPlainParameter =
    "<Parameter Name=\"Mix\"><Scale><Minimum>0</Minimum><Maximum>100</Maximum><ScaleType>linear</ScaleType></Scale>"
    "</Parameter>";

// std::to_string writes six decimals, which is exact for the values used here, such as 0.125.
std::string ResetsTo(double native) {
    return "<Dsp><ReadResetVal Type=\"Native\">" + std::to_string(native) + "</ReadResetVal></Dsp>";
}

// Tests write words into the host's state area, run a meter read and compare the meter's value
// with the word. The host also records the executed chains and counts the live buffers, so the
// tests can check how the words were fetched and that nothing leaked.
class cALGORITHM_MetersTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    /** The algorithm over these parameters, bound to the host and processing. */
    TestAlgorithm& bound(const std::vector<std::string>& parameters, bool active = true) {
        std::string xml = "<ParamXML>";
        for (const std::string& parameter : parameters) xml += parameter;
        // Has to come before make(), so that the algorithm is built from these parameters.
        writeParamXML(xml + "</ParamXML>");
        TestAlgorithm& algorithm = make();
        algorithm.FinishCreate();
        EXPECT_EQ(algorithm.SetExecCallBack(TestProcessHost::Callback, host_.RefCon()), 0);
        // The meters are put in order of offset here, and the reads rely on that order to join
        // neighbouring words into runs.
        EXPECT_EQ(algorithm.InitData(), 0);
        algorithm.SetProcessActive(active);
        // Last, so that exchanges made while binding and starting do not count in the test.
        host_.operations.clear();
        return algorithm;
    }
    // Takes a word index, not a byte offset, and does not check it against the size of the area.
    void setWord(int word, float value) { std::memcpy(host_.fStates.data() + word * 4, &value, 4); }
    // Use it only on meter parameters: for a plain one the cast gives null, which is then
    // dereferenced.
    qr::ZCParamExtensionMeter& meter(TestAlgorithm& algorithm, unsigned long param) {
        return *dynamic_cast<qr::ZCParamExtensionMeter*>(algorithm.Params()[param].GetParamExtension());
    }
    /** The host executes the chain as it does on its own schedule. */
    void execute(qr::cALGORITHM::Buffer* chain) { TestProcessHost::Callback(1, host_.RefCon(), chain, nullptr, nullptr); }

    TestProcessHost host_{kStateWords, 16};
    tonaro::testing::SteppedClock clock_;
};

TEST_F(cALGORITHM_MetersTest, MetersAreSortedByOffsetWhenDataIsInitialised) {
    TestAlgorithm& algorithm = bound({MeterParameter("B", 20), kPlainParameter, MeterParameter("A", 10),
                                      MeterParameter("Self", -1)});
    std::vector<unsigned long> order;
    for (const auto& entry : algorithm.MeterManager().GetMeters()) order.push_back(entry.paramIndex);
    // Parameter 2 reads offset 10 and parameter 0 offset 20; parameter 3 has no offset and goes
    // last. The plain parameter 1 is not listed.
    EXPECT_EQ(order, (std::vector<unsigned long>{2, 0, 3}));
    // A valid parameter that is no meter is accepted with 0, whereas an index past the last
    // parameter gives -1 below.
    EXPECT_EQ(algorithm.SetMeterReadOffset(1, 5), 0) << "no extension";
    EXPECT_EQ(algorithm.SetMeterReadOffset(2, 30), 0);
    EXPECT_EQ(meter(algorithm, 2).GetStatesReadOffset(), 30);
    EXPECT_EQ(algorithm.SetMeterReadOffset(9, 5), -1);
    EXPECT_EQ(algorithm.GetMeterReadResetValue(0), -1.0) << "the native value: the test algorithm is native";
    // An index outside the parameters yields 0.0, not the -1.0 that a meter without a reset value
    // of its own reports.
    EXPECT_EQ(algorithm.GetMeterReadResetValue(7), 0.0);
}

// Offsets 10 and 11 are adjacent and share one buffer of 2 words. The gap at 12 starts a second
// run for 13, so three meters cost two exchanges.
TEST_F(cALGORITHM_MetersTest, ReadsOneExchangePerRunAndNothingWhileInactive) {
    TestAlgorithm& algorithm = bound({MeterParameter("A", 10), MeterParameter("B", 11), MeterParameter("C", 13)});
    setWord(10, 0.25f);
    setWord(11, 0.5f);
    setWord(13, 0.75f);
    // Reads are tied to processing: while it is off the host must not be called at all.
    algorithm.SetProcessActive(false);
    algorithm.MeterManager().ReadFromDSP();
    EXPECT_TRUE(host_.operations.empty());
    algorithm.SetProcessActive(true);
    algorithm.MeterManager().ReadFromDSP();
    EXPECT_EQ(host_.Count(1), 2) << "runs 10-11 and 13";
    EXPECT_EQ(host_.executedChains[0].size(), 1u);
    EXPECT_EQ(host_.executedChains[0][0].count, 2);
    // The test values are exact in binary, so the float from the host equals the double literal.
    EXPECT_EQ(meter(algorithm, 0).GetStateValue(), 0.25);
    EXPECT_EQ(meter(algorithm, 1).GetStateValue(), 0.5);
    EXPECT_EQ(meter(algorithm, 2).GetStateValue(), 0.75);
    EXPECT_EQ(host_.liveBuffers, 0);
}

// Both words of the run have a reset value, so a single read-write buffer can carry the reset
// values in and the meter values out.
TEST_F(cALGORITHM_MetersTest, ReadResetRunsSwapTheResetValuesIn) {
    TestAlgorithm& algorithm = bound({MeterParameter("A", 4, ResetsTo(0.125)), MeterParameter("B", 5, ResetsTo(0.0))});
    setWord(4, 0.5f);
    setWord(5, -3.0f);
    algorithm.MeterManager().ReadFromDSP();
    EXPECT_EQ(host_.Count(1), 1);
    EXPECT_EQ(host_.executedChains[0][0].operation, 2) << "read-write";
    EXPECT_EQ(host_.StateFloat(4), 0.125f);
    EXPECT_EQ(host_.StateFloat(5), 0.0f);
    EXPECT_EQ(meter(algorithm, 0).GetStateValue(), 0.5);
    // The host held -3.0, which is no legal meter value, so the meter shows 0.0 although the word
    // itself was reset.
    EXPECT_EQ(meter(algorithm, 1).GetStateValue(), 0.0) << "native code takes only legal values";
    EXPECT_EQ(host_.liveBuffers, 0);
}

// Word 5 has no reset value and must survive, so the run cannot be swapped as a whole. Both words
// are read, then only word 4 is written.
TEST_F(cALGORITHM_MetersTest, AMixedRunReadsAndWritesBackTheResetValuesSeparately) {
    TestAlgorithm& algorithm = bound({MeterParameter("A", 4, ResetsTo(0.125)), MeterParameter("B", 5)});
    setWord(4, 0.5f);
    setWord(5, 0.25f);
    algorithm.MeterManager().ReadFromDSP();
    ASSERT_EQ(host_.executedChains.size(), 1u);
    ASSERT_EQ(host_.executedChains[0].size(), 2u);
    // The read has to come first in the chain, or the meter would get the reset value 0.125
    // instead of 0.5.
    EXPECT_EQ(host_.executedChains[0][0].operation, 1) << "read";
    EXPECT_EQ(host_.executedChains[0][1].operation, 0) << "one-word write";
    EXPECT_EQ(host_.executedChains[0][1].address, 4);
    EXPECT_EQ(host_.StateFloat(4), 0.125f);
    EXPECT_EQ(host_.StateFloat(5), 0.25f);
    EXPECT_EQ(meter(algorithm, 0).GetStateValue(), 0.5);
    EXPECT_EQ(meter(algorithm, 1).GetStateValue(), 0.25);
    EXPECT_EQ(host_.liveBuffers, 0);
}

// Each pass refuses one host operation, so the read stops at a different point. The meter must
// keep its 0.0 and not take over a half-finished result.
TEST_F(cALGORITHM_MetersTest, RefusedBuffersLeaveTheMetersAndNoBufferBehind) {
    for (const int refused : {5, 3, 1}) {
        TestAlgorithm& algorithm = bound({MeterParameter("A", 4, ResetsTo(0.125)), MeterParameter("B", 5)});
        setWord(4, 0.5f);
        host_.refused = {refused};
        algorithm.MeterManager().ReadFromDSP();
        EXPECT_EQ(meter(algorithm, 0).GetStateValue(), 0.0) << "operation " << refused;
        // Refusing operation 1 stops the execution of a chain but not its building, so only that
        // pass gets a chain back. The cast is needed because the call takes a mutable list and
        // GetMeters() gives a const one.
        EXPECT_EQ(algorithm.ReadMetersSend(const_cast<std::vector<qr::ZCMeterManager::sMeter>&>(
                      algorithm.MeterManager().GetMeters())) != nullptr,
                  refused == 1)
            << "operation " << refused;
        // A chain built above is kept by the algorithm and freed by its destructor, so the buffers
        // can be counted only after this.
        algorithm_.reset();
        EXPECT_EQ(host_.liveBuffers, 0) << "operation " << refused;
        // The host serves each pass, and the next bound() needs one that refuses nothing.
        host_.refused.clear();
    }
}

// Send gives out a chain that the host runs on its own schedule, and receive takes the values from
// its buffers. The chain is kept between rounds, so receive also has to prepare it for the next
// execution.
TEST_F(cALGORITHM_MetersTest, TheSendChainIsBuiltOnceAndReusedUntilARefreshIsAsked) {
    TestAlgorithm& algorithm = bound({MeterParameter("A", 10), MeterParameter("B", 11), MeterParameter("R", 12, ResetsTo(0.0)),
                                      MeterParameter("C", 13), MeterParameter("Self", -1)});
    qr::ZCMeterManager& meters = algorithm.MeterManager();
    qr::cALGORITHM::Buffer* chain = meters.ReadMetersSend();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(meters.ReadMetersSend(), chain);
    std::vector<int> runs;
    for (qr::cALGORITHM::Buffer* buffer = chain; buffer != nullptr; buffer = buffer->next) runs.push_back(buffer->count);
    // Words 10 to 13 are contiguous, but the resetting meter splits them into 10-11, 12 and 13.
    // The meter without an offset gets no buffer.
    EXPECT_EQ(runs, (std::vector<int>{2, 1, 1})) << "the resetting meter at 12 runs alone";
    EXPECT_EQ(host_.liveBuffers, 3);

    setWord(10, 0.1f);
    setWord(11, 0.2f);
    setWord(12, 0.3f);
    setWord(13, 0.4f);
    execute(chain);
    EXPECT_EQ(host_.StateFloat(12), 0.0f) << "the chain resets the word it reads";
    // Changed after the execution, so receive must still deliver 0.3 from the buffer and not this
    // newer value.
    setWord(12, 0.6f);
    EXPECT_EQ(meters.ReadMetersReceive(), 0);
    // Compared with a float literal because 0.1f widened to double is not equal to 0.1.
    EXPECT_EQ(meter(algorithm, 0).GetStateValue(), 0.1f);
    EXPECT_EQ(meter(algorithm, 2).GetStateValue(), 0.3f);
    EXPECT_EQ(meter(algorithm, 3).GetStateValue(), 0.4f);
    // The first execution left the old 0.3 in the buffer of word 12. Unless receive puts the reset
    // value back, this run would write 0.3 to the host instead of 0.
    execute(chain);
    EXPECT_EQ(host_.StateFloat(12), 0.0f) << "the reset value was written back for the next execution";
    meters.ReadMetersReceive();
    EXPECT_EQ(meter(algorithm, 2).GetStateValue(), 0.6f);

    // Only a request: the kept chain is freed by the next receive, and the next send builds a new
    // one with three buffers.
    algorithm.RequestRefreshMetersBuffers();
    meters.ReadMetersReceive();
    EXPECT_EQ(algorithm.GetMeterChain(), nullptr);
    EXPECT_EQ(host_.liveBuffers, 0);
    EXPECT_NE(meters.ReadMetersSend(), nullptr);
    EXPECT_EQ(host_.liveBuffers, 3);
    algorithm_.reset();
    EXPECT_EQ(host_.liveBuffers, 0) << "the destructor frees the kept chain";
}

TEST_F(cALGORITHM_MetersTest, ASendWhileInactiveGivesNoChain) {
    TestAlgorithm& algorithm = bound({MeterParameter("A", 10)}, false);
    EXPECT_EQ(algorithm.MeterManager().ReadMetersSend(), nullptr);
    EXPECT_EQ(host_.liveBuffers, 0);
}

// The hook is asked about each meter in offset order, so parameter 1 comes before parameter 0, and
// it gets the value already read from the host.
TEST_F(cALGORITHM_MetersTest, ThePlugInSuppliesTheValuesOfMetersWithoutOffset) {
    TestAlgorithm& algorithm = bound({MeterParameter("Self", -1), MeterParameter("A", 3)});
    std::vector<unsigned long> asked;
    algorithm.onReadMeter = [&asked](unsigned long index, double& value) {
        asked.push_back(index);
        // Replaces only a zero, so meter A keeps its 0.25 and the meter without an offset gets
        // 0.5.
        if (value == 0.0) value = 0.5;
    };
    setWord(3, 0.25f);
    algorithm.MeterManager().ReadFromDSP();
    EXPECT_EQ(asked, (std::vector<unsigned long>{1, 0}));
    EXPECT_EQ(meter(algorithm, 0).GetStateValue(), 0.5);
    EXPECT_EQ(meter(algorithm, 1).GetStateValue(), 0.25);
    asked.clear();
    // The kept chain must consult the hook in the same way as the direct read, even though no
    // execution takes place in between.
    algorithm.MeterManager().ReadMetersSend();
    algorithm.MeterManager().ReadMetersReceive();
    EXPECT_EQ(asked, (std::vector<unsigned long>{1, 0}));

    algorithm.preDrawResult = 9;
    EXPECT_EQ(algorithm.DoIdle(3), 9) << "the pre-draw hook's answer first";
}

TEST_F(cALGORITHM_MetersTest, MeterValuesShowInDecibelsAboveTheFloor) {
    TestAlgorithm& algorithm = bound({MeterParameter("A", 1), MeterParameter("Clip", 2, "", "MeterWithClip")});
    // The floor is the parameter's minimum of -144 dB as a linear value, 10^-7.2 or about 6.3e-8.
    // It spares the display the logarithm of 0.
    EXPECT_DOUBLE_EQ(algorithm.GetMeterFloor(), std::pow(10.0, -144.0 / 20.0));
    qr::ZCParamExtensionMeter& level = meter(algorithm, 0);
    algorithm.UpdateMeterDisplay(0, &level);
    EXPECT_NEAR(algorithm.GetParamRealWorld(0), -144.0, 1e-9) << "0 shows as -144 dB";
    EXPECT_NEAR(algorithm.GetParamState(0), 0.0, 1e-9);
    // Showing the meter marks the parameter at level 3, which is what later makes DoIdle redraw
    // its text.
    EXPECT_EQ(algorithm.Params()[0].ToUpdate, 3);

    level.SetValue(0.5);
    algorithm.UpdateMeterDisplay(0, &level);
    // About -6.02 dB. The state is expected to follow this value after the parameter has limited
    // it in place, while the real-world value keeps the peak as it is.
    double limited = 20 * std::log10(0.5);
    algorithm.Params()[0].LimitRealWorld(limited);
    EXPECT_NEAR(algorithm.GetParamState(0), algorithm.RealWorldToState(0, limited), 1e-9) << "through the scale";
    EXPECT_NEAR(algorithm.GetParamRealWorld(0), 20 * std::log10(0.5), 1e-9) << "the peak";
    EXPECT_FALSE(level.GetNeedsUpdate());
    // A level of 8 is about +18 dB, above the maximum of 6 dB, so the state stops at 1000.
    level.SetValue(8.0);
    algorithm.UpdateMeterDisplay(0, &level);
    EXPECT_NEAR(algorithm.GetParamState(0), 1000.0, 1e-9) << "limited to the range";

    qr::ZCParamExtensionMeter& clip = meter(algorithm, 1);
    // A value above 1.0 sets the clip: the first image index turns to 1 and the second stays at
    // -1. ResetAllClip() below has to clear it again.
    clip.SetValue(1.5);
    algorithm.UpdateMeterDisplay(1, &clip);
    EXPECT_EQ(algorithm.Params()[1].m_CurrentImageIndex[0], 1);
    EXPECT_EQ(algorithm.Params()[1].m_CurrentImageIndex[1], -1);

    algorithm.ResetAllClip();
    EXPECT_FALSE(dynamic_cast<qr::ZCParamExtensionMeterWithClip&>(clip).GetClip());
    EXPECT_EQ(host_.Count(30), 1) << "the host clears its clips too";
    EXPECT_EQ(algorithm.ResetPeak(0), 0);
    EXPECT_EQ(level.GetPeak(), 0.0);
    // Only two meters exist, so index 5 is refused.
    EXPECT_EQ(algorithm.ResetPeak(5), -1) << "a bad meter index";
}

// The second argument chooses the exchange: 0 only reads the word, 1 returns the old word and
// stores the third argument in its place.
TEST_F(cALGORITHM_MetersTest, ReadVUReadsOrSwapsOneWord) {
    TestAlgorithm& algorithm = bound({kPlainParameter});
    setWord(7, 0.75f);
    EXPECT_EQ(algorithm.ReadVU(7, 0, 0.0), 0.75);
    EXPECT_EQ(algorithm.ReadVU(7, 1, 0.25), 0.75);
    EXPECT_EQ(host_.StateFloat(7), 0.25f);
    int32_t word = 42;
    std::memcpy(host_.fStates.data() + 8 * 4, &word, 4);
    // An int32_t argument exchanges the word as an integer, so 42 comes back as 42 and not as the
    // tiny float with the same bits.
    EXPECT_EQ(algorithm.ReadVU(8, 1, int32_t(5)), 42);
    EXPECT_EQ(host_.StateInt(8), 5);
    host_.refused = {1};
    // When the exchange fails, the caller gets its own value back, here 0.5 and not the word's
    // 0.25.
    EXPECT_EQ(algorithm.ReadVU(7, 0, 0.5), 0.5) << "no word read";
    host_.refused.clear();
    algorithm.SetProcessActive(false);
    // While inactive the value is handed back in the same way, and the word must stay at 0.25 even
    // though a swap was asked for.
    EXPECT_EQ(algorithm.ReadVU(7, 1, 0.125), 0.125);
    EXPECT_EQ(host_.StateFloat(7), 0.25f);
    EXPECT_EQ(host_.liveBuffers, 0);
}

// The distance between the new and the old value shrinks by the base once per tick: result = new +
// (old - new) * base^ticks. The first base serves falling values and the second rising ones.
TEST_F(cALGORITHM_MetersTest, BallisticsMovePerTickAndNeverOvershootWhenTheClockGoesBack) {
    double last = qr::Utils::GetTickCount() - 1;
    // The difference of 0.00005 is small enough to jump straight to the new value. The stored tick
    // is left alone, since the next call still sees one tick.
    EXPECT_EQ(qr::cALGORITHM::ReleaseVU(0.5, 0.50005, last, 0.9, 0.9), 0.5) << "a small change at once";
    EXPECT_NEAR(qr::cALGORITHM::ReleaseVU(0.0, 1.0, last, 0.9, 0.5), 0.9, 1e-12) << "one tick of release";
    // The call stores the current tick, so the next one measures from here.
    EXPECT_EQ(last, qr::Utils::GetTickCount());
    last -= 2;
    // Two ticks at base 0.5 leave 0.5^2 = 0.25 of the way from 0 to 1, which gives 0.75.
    EXPECT_NEAR(qr::cALGORITHM::ReleaseVU(1.0, 0.0, last, 0.9, 0.5), 1.0 - 0.25, 1e-12) << "two ticks of attack";
    EXPECT_NEAR(qr::cALGORITHM::ReleaseVU(0.2, 0.8, last, 0.0, 0.0), 0.2, 1e-12) << "no base follows at once";
    // The elapsed time is now -100 ticks. Used as it is, 0.9^-100 would multiply the distance more
    // than 37,000 times, so the result has to be held between the new value and the old one.
    last = qr::Utils::GetTickCount() + 100; // the clock went back since
    const double released = qr::cALGORITHM::ReleaseVU(0.0, 0.6, last, 0.9, 0.9);
    EXPECT_LE(released, 0.6);
    EXPECT_GE(released, 0.0);
}

// DoIdle(3) redraws texts marked with level 3 or higher. Parameters 1 and 3 qualify with 3 and 4,
// and parameter 2 with level 1 is left out. Meter 0 starts unmarked but is raised when its display
// is refreshed.
TEST_F(cALGORITHM_MetersTest, DoIdleRefreshesMeterDisplaysAndParametersAtTheLevel) {
    TestAlgorithm& algorithm = bound({MeterParameter("A", 1), kPlainParameter, kPlainParameter, kPlainParameter});
    std::vector<unsigned long> displayed;
    for (unsigned long index = 0; index < algorithm.GetNumParams(); ++index) {
        qr::sCONTROL_PARAM& param = algorithm.Params()[index];
        param.SetDisplayFunc([&displayed, index](double, double realWorld, qr::ZCFixedStringBase& text) {
            displayed.push_back(index);
            // Appends instead of assigning, so the result shows whether the old text was cleared
            // before the call.
            text << "+" << int(realWorld);
        });
        param.ToUpdate = 0;
        param.mValueString = "old";
    }
    algorithm.Params()[1].ToUpdate = 3;
    algorithm.Params()[2].ToUpdate = 1;
    algorithm.Params()[3].ToUpdate = 4;
    qr::ZTParamFlags keep = algorithm.Params()[3].GetFlags();
    // Set on a copy of the current flags, so the parameter's other flags are kept.
    keep.set(qr::eFlagKeepValueText, true);
    algorithm.Params()[3].SetFlags(keep);

    EXPECT_EQ(algorithm.DoIdle(3), 0);
    EXPECT_EQ(displayed, (std::vector<unsigned long>{0, 1, 3})) << "the meter was marked by its display refresh";
    EXPECT_EQ(algorithm.DoIdleCalls(), 1u);
    EXPECT_STREQ(algorithm.Params()[1].mValueString.c_str(), "+0");
    EXPECT_STREQ(algorithm.Params()[3].mValueString.c_str(), "old+0") << "DisplayTheSame keeps the text";

    qr::ZTParamFlags none = algorithm.Params()[1].GetFlags();
    none.set(qr::eFlagNoDisplay, true);
    algorithm.Params()[1].SetFlags(none);
    displayed.clear();
    // A parameter flagged for no display still reports success, but its display function is not
    // called.
    EXPECT_EQ(algorithm.UpdateDisplay(1), 0);
    EXPECT_TRUE(displayed.empty());
    // There are four parameters, so 4 is the first index out of range.
    EXPECT_EQ(algorithm.UpdateDisplay(4), qr::cALGORITHM::kParamIndexOutOfRange);

    // Another thread holds the parameter lock while the idle calls run. A call that waited for it
    // would hang the test, as done is set only after they return.
    std::atomic<bool> held{false}, done{false};
    std::thread holder([&] {
        algorithm.ParamLock().obtain();
        held = true;
        while (!done) std::this_thread::yield();
        algorithm.ParamLock().release();
    });
    while (!held) std::this_thread::yield();
    displayed.clear();
    EXPECT_EQ(algorithm.UpdateDisplay(2), -28) << "busy: the idle call never waits";
    EXPECT_EQ(algorithm.DoIdle(3), -28);
    EXPECT_TRUE(displayed.empty());
    done = true;
    holder.join();
    // The same call succeeds once the lock is free, so the refusal left nothing behind that blocks
    // a later refresh.
    EXPECT_EQ(algorithm.UpdateDisplay(2), 0);
    EXPECT_EQ(displayed, std::vector<unsigned long>{2});
}

TEST_F(cALGORITHM_MetersTest, TheIdleShowsMetersAndParametersWhileAHostThreadSetsThemAndSavesTheState) {
    // The host's parameter thread sets a parameter, reads states and saves the chunk (which
    // reads the meter's shown value) while the editor's idle shows the meter and the parameters.
    TestAlgorithm& algorithm = bound({MeterParameter("A", 1), kPlainParameter});
    qr::ZCParamExtensionMeter& level = meter(algorithm, 0);
    const double states[] = {250.0, 750.0};
    const double initial = algorithm.GetParamState(1);
    // Thread 1 plays the host and the other the editor, 300 rounds each. Only thread 1 sets
    // parameter 1 and only the other feeds the meter, so the possible values of both are known.
    tonaro::test::runOnTwoThreadsAtOnce(300, [&](int thread, int round) {
        if (thread == 1) {
            EXPECT_EQ(algorithm.UpdateParamState(1, states[round % 2], true), nullptr);
            qr::Utils::ZCStMemObj chunk;
            EXPECT_EQ(algorithm.GetChunk(qr::ZCFourCC("XPst"), chunk, false), 0);
            EXPECT_LE(algorithm.GetParamState(0), qr::cALGORITHM::kMaxState);
        } else {
            level.SetValue(round % 2 == 0 ? 0.5 : 0.25);
            const int idle = algorithm.DoIdle(1);
            // The idle may find the lock taken by the host thread, so giving up is an accepted
            // answer.
            EXPECT_TRUE(idle == 0 || idle == qr::cALGORITHM::kFailedToLockAlg) << idle;
            const double shown = algorithm.GetParamState(1);
            // Any other number would be a state mixed from two writes.
            EXPECT_TRUE(shown == initial || shown == states[0] || shown == states[1]) << shown;
        }
    });
    // The last round is 299, an odd number, so the final state is 750.
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(1), states[1]) << "the host's last state";
    // Both threads have finished, so nothing holds the lock and this call has to succeed.
    EXPECT_EQ(algorithm.DoIdle(1), 0);
    const double meterState = algorithm.GetParamState(0);
    // On 150 dB over 1000 states, 0.5 and 0.25 are about 6 dB or 40 states apart, so a tolerance
    // of one state cannot confuse them.
    const auto shows = [&](double level) {  // within a state of the level's
        return std::abs(meterState - algorithm.RealWorldToState(0, 20 * std::log10(level))) <= 1.0;
    };
    EXPECT_TRUE(shows(0.5) || shows(0.25)) << "the meter shows one of its values: " << meterState;
}

TEST_F(cALGORITHM_MetersTest, StartingOrStoppingProcessingResetsTheMeterValues) {
    TestAlgorithm& algorithm = bound({MeterParameter("A", 1)});
    // Set directly on the meter without any host read, so the 0.0 below can come only from the
    // change of the processing state.
    meter(algorithm, 0).SetValue(0.8);
    algorithm.SetProcessActive(false);
    EXPECT_EQ(meter(algorithm, 0).GetStateValue(), 0.0);
}

} // namespace
