// The reverb's processor and accessor in both builds: allocation failure, record states, the
// interfaces it offers, the rate message with every new accessor and the host's process mode.

#include "brimvale/effects/pluginset/ChambraKmx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "brimvale/base/FDynamicMemoryStream.h"
#include "brimvale/effects/pluginset/Chambra.h"
#include "brimvale/effects/pluginset/ChambraAcc.h"
#include "brimvale/effects/pluginset/ChambraSEKmx.h"
#include "brimvale/effects/pluginset/ChambraTables.h"
#include "brimvale/sdk/host/IConnectionPoint.h"
#include "brimvale/sdk/host/IIdleHandler.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"
#include "brimvale/sdk/kmx/IComponent.h"
#include "brimvale/sdk/kmx/IProgramListData.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "brimvale/sdk/pluginset/ISuspendable.h"
#include "tests/brimvale/effects/pluginset/ChambraTestSupport.h"
#include "tests/brimvale/effects/pluginset/EffectPluginHarness.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Brimvale::PluginSet::ChambraPlugin;
using namespace Brimvale::Kmx;
using Brimvale::FDynamicMemoryStream;
using Brimvale::kResultFalse;
using Brimvale::kResultOk;
using Brimvale::tresult;

constexpr int32_t kFrames = 512;
constexpr double kRate = 48000.0;
// Size of the ring in bytes, taken from the planner so that it follows any change there. The
// allocation test hands it to its guard, so the request that gets refused is the ring's.
const size_t kRingBytes = sizeof(float) * size_t(Planner::largestRingFor(float(kRate))); // the ring at the rate
// Process mode for an offline run, passed in place of the default kRealtime.
constexpr int32_t kOffline = 2;

// Leaves the processor uninitialized, so each test decides when to initialize it and with which
// block size, rate and mode. The accessor exists only after a successful set-up, so tests that
// read entries must prepare first.
class ChambraProcessorTest : public ::testing::Test {
protected:
    ChambraProcessorTest() {
        if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host));
    }
    ~ChambraProcessorTest() override {
        // The processor is released before the peer and the host, since a test may end with both
        // still in its hands.
        kmx->terminate();
        kmx->release();
        peer->release();
        if constexpr (!kAppSide) exitModuleContext();
        host->release();
    }
    // Stands for one set-up call by the host. Tests repeat it on the same processor to see what a
    // changed block size, rate or mode rebuilds.
    tresult prepare(int32_t block, double rate, int32_t mode = kRealtime) {
        ProcessSetup setup{mode, kSample32, block, rate};
        return kmx->setupProcessing(setup);
    }
    // The length field is passed apart from the records, so a test can announce more or fewer than
    // it writes. The stream is released on success and failure alike, and the result is returned
    // afterwards.
    tresult load(int32_t countField, const std::vector<std::pair<int32_t, double>>& records) {
        auto* stream = new FDynamicMemoryStream();
        effecttest::writeState(*stream, countField, records);
        const tresult result = kmx->setState(stream);
        stream->release();
        return result;
    }
    // Needs a prepared processor, because the accessor is null before that. The id serves directly
    // as the index into the entries.
    double entry(int32_t id) const { return kmx->chambraAccessor()->getParameterEntries()[id].value; }
    double defaultOf(int32_t id) const { return chambratest::normalizedDefault(id); }

    AudioHost* host = new AudioHost();
    effecttest::RecordingPeer* peer = new effecttest::RecordingPeer();
    ChambraSEKmx* kmx = new ChambraSEKmx();
};

TEST_F(ChambraProcessorTest, PreparationAndStateLoadingFailCleanlyWithoutTheRingsMemory) {
    if (!tonaro::testing::kAllocationsCanBeRefused) GTEST_SKIP() << tonaro::testing::kAllocationsCannotBeRefused;
    ASSERT_EQ(kmx->initialize(static_cast<IHostApplication*>(host)), kResultOk);
    {
        // The guard lasts to the end of this block, so the same set-up can succeed right after it.
        const tonaro::testing::FailingLargeAllocations noRing(kRingBytes);
        EXPECT_EQ(prepare(kFrames, kRate), kResultFalse);
        EXPECT_EQ(kmx->chambraAccessor(), nullptr);
        // A state has no table to go to while there is no accessor, so loading has to report
        // failure instead of dropping the values silently.
        EXPECT_EQ(load(3744, {{0, 0.5}}), kResultFalse);
    }
    // The retry needs no second initialize: a failed set-up must leave the processor ready for
    // another one.
    EXPECT_EQ(prepare(kFrames, kRate), kResultOk);
    ASSERT_NE(kmx->chambraAccessor(), nullptr);
    EXPECT_EQ(load(3744, {{0, 0.5}}), kResultOk);
    EXPECT_EQ(entry(0), 0.5);
}

// One state and the entries it should leave. The text in `what` goes into the failure message, so
// a failing case can be told from the others.
struct RecordCase {
    const char* what;
    int32_t countField;
    std::vector<std::pair<int32_t, double>> records;
    std::vector<std::pair<int32_t, double>> expected; // id, value; -1 for the row's default
};

class ChambraRecordTest : public ChambraProcessorTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ChambraRecordTest, RecordsAreMatchedByIdClampedAndSkippedWhenUnusable) {
    const RecordCase& c = GetParam();
    ASSERT_EQ(kmx->initialize(static_cast<IHostApplication*>(host)), kResultOk);
    ASSERT_EQ(prepare(kFrames, kRate), kResultOk);
    // Loading reports success in every case, even when single records or the whole table are
    // passed over, so the entries are what tells the cases apart.
    ASSERT_EQ(load(c.countField, c.records), kResultOk);
    // Entries lie between 0 and 1, which leaves negative numbers free to stand for the row's
    // default.
    for (const auto& [id, value] : c.expected)
        EXPECT_DOUBLE_EQ(entry(id), value < 0.0 ? defaultOf(id) : value) << c.what << ", id " << id;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The id picks the row, not the position: in the case with 25 records the second record sets row
// 25, and row 24 keeps its default. The last case announces 27 records for a table of 26, so even
// its valid first record is not taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChambraRecordTest,
    ::testing::Values(RecordCase{"clamped", 3744, {{0, 2.0}, {1, -1.0}, {99, 0.3}}, {{0, 1.0}, {1, 0.0}}},
                      RecordCase{"repeated id",
                                 3744,
                                 {{7, 0.2}, {7, 0.9}},
                                 {{7, ChambraAcc::kSkipsRepeatedRecordIds ? 0.2 : 0.9}}},
                      RecordCase{"not a number", 3744, {{8, kNaN}, {9, 0.25}}, {{8, -1.0}, {9, 0.25}}},
                      RecordCase{
                          "25 records", 3500, {{0, 0.1}, {25, 1.0}}, {{0, 0.1}, {25, 1.0}, {24, -1.0}}},
                      RecordCase{"too many records", 27 * 144, {{0, 0.9}}, {{0, -1.0}}}));

TEST_F(ChambraProcessorTest, TheAccessorReadsAShortLengthAsTheWholeTableOnlyInTheAppBuild) {
    ASSERT_EQ(kmx->initialize(static_cast<IHostApplication*>(host)), kResultOk);
    ASSERT_EQ(prepare(kFrames, kRate), kResultOk);
    std::vector<std::pair<int32_t, double>> records;
    // Every row gets 1.0, so an entry that still holds its default shows that its record was not
    // read.
    for (int32_t id = 0; id < ChambraTables::kParameterCount; ++id)
        records.emplace_back(id, 1.0);
    auto* stream = new FDynamicMemoryStream();
    effecttest::writeState(*stream, 0, records);
    // Steps over the 4-byte length field, because readState takes the length as an argument and
    // must start at the first record.
    stream->seek(4, 0, nullptr);
    kmx->chambraAccessor()->readState(stream, ChambraAcc::kShortStateLength);
    stream->release();
    // Row 24 is the last that the short length covers in either build; row 25 is set only where
    // that length is taken as the full table.
    EXPECT_EQ(entry(24), 1.0);
    EXPECT_EQ(entry(25), ChambraAcc::kTakesShortLengthAsFull ? 1.0 : defaultOf(25));
}

TEST_F(ChambraProcessorTest, OffersTheInterfacesOfItsBuild) {
    ASSERT_EQ(kmx->initialize(static_cast<IHostApplication*>(host)), kResultOk);
    auto offers = [&](const Brimvale::FUID& iid) {
        void* obj = nullptr;
        const bool found = kmx->findInterface(iid, &obj) == kResultOk && obj != nullptr;
        if (found) static_cast<Brimvale::FUnknown*>(obj)->release();
        return found;
    };
    // These three are offered in both builds; the three after them depend on the build's
    // constants.
    EXPECT_TRUE(offers(IAudioProcessor::iid));
    EXPECT_TRUE(offers(IComponent::iid));
    EXPECT_TRUE(offers(IConnectionPoint::iid));
    EXPECT_EQ(offers(IProgramListData::iid), ChambraKmx::kReadsOlderPresets);
    EXPECT_EQ(offers(ISuspendable::iid), ChambraKmx::kOffersIdleAndSuspend);
    EXPECT_EQ(offers(IIdleHandler::iid), ChambraKmx::kOffersIdleAndSuspend);
}

TEST_F(ChambraProcessorTest, EveryNewAccessorTellsTheRateAndAnUnchangedSetUpNothing) {
    ASSERT_EQ(kmx->initialize(static_cast<IHostApplication*>(host)), kResultOk);
    kmx->connect(peer);
    ASSERT_EQ(prepare(kFrames, kRate), kResultOk);
    EXPECT_EQ(peer->count("sampleRate"), 1);
    // Kept to tell a reused reverb from a new one: after an identical set-up the pointer must be
    // the same.
    Chambra* first = kmx->chambraAccessor()->chambra();
    // Counts messages of every kind, so the repeated set-up must send nothing at all, not just no
    // rate.
    const size_t messages = peer->received.size();
    ASSERT_EQ(prepare(kFrames, kRate), kResultOk);
    EXPECT_EQ(kmx->chambraAccessor()->chambra(), first);
    EXPECT_EQ(peer->received.size(), messages);
    // The rate is the same, yet it is sent again: the message goes with the new accessor, not with
    // a change of rate.
    ASSERT_EQ(prepare(256, kRate), kResultOk); // the block size alone
    EXPECT_EQ(peer->count("sampleRate"), 2);
    ASSERT_EQ(prepare(256, 44100.0), kResultOk);
    EXPECT_EQ(peer->count("sampleRate"), 3);
    kmx->disconnect(peer);
}

TEST_F(ChambraProcessorTest, HostValuesReachTheReverbNormalizedAndTheBypassStartsItsFade) {
    effecttest::prepare(*kmx, host, peer, kRate, kFrames);
    EXPECT_EQ(peer->count("channelSetup"), 1);
    EXPECT_FALSE(kmx->hasSurroundBuses());
    effecttest::Block block(kFrames, 0.1f);
    // The entry keeps the normalized 0.25, while the network gets the mapped time: 100 x 200^0.25,
    // about 376 ms.
    block.change(1, 0.25);
    block.change(24, 1.0);
    ASSERT_EQ(kmx->process(block.data), kResultOk);
    EXPECT_EQ(entry(1), 0.25);
    EXPECT_EQ(entry(24), 1.0);
    EXPECT_TRUE(kmx->isBypassed());
    EXPECT_NEAR(kmx->chambraAccessor()->chambra()->network().getDecayTime(), 100.0 * std::pow(200.0, 0.25),
                0.05);
    kmx->disconnect(peer);
}

TEST_F(ChambraProcessorTest, ProcessingWithChangesReplansAndMetersAllocatesNothing) {
    effecttest::prepare(*kmx, host, peer, kRate, kFrames);
    effecttest::Block block(kFrames, 0.2f);
    size_t allocations = 0;
    // The changes repeat every 2, 3 and 5 blocks, so all 30 combinations come up within 30 blocks
    // and 80 blocks run each at least twice.
    for (int32_t b = 0; b < 80; ++b) {
        block.clearChanges();
        block.change(1, b % 2 == 0 ? 0.3 : 0.6); // time, and with it the size: a re-plan
        block.change(7, b % 3 == 0 ? 0.0 : 0.5); // efficiency: the line count
        block.change(9, 0.1 * double(b % 5));    // pre-delay cross-fades
        // Created after the changes are queued, so the test's own allocations stay out of the
        // count and only process is measured.
        const tonaro::testing::ThreadAllocationCount count;
        ASSERT_EQ(kmx->process(block.data), kResultOk);
        allocations += count.total();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST_F(ChambraProcessorTest, AnOfflineRunGetsAllLinesAndTheEditionItsDefaultsBack) {
    effecttest::prepare(*kmx, host, nullptr, kRate, kFrames);
    // Only the mode differs from the set-up before, and that alone must bring in all 64 lines.
    ASSERT_EQ(prepare(kFrames, kRate, kOffline), kResultOk);
    ASSERT_NE(kmx->chambraAccessor(), nullptr);
    effecttest::Block block(kFrames, 0.1f);
    ASSERT_EQ(kmx->process(block.data), kResultOk);
    EXPECT_EQ(kmx->chambraAccessor()->chambra()->network().getDensity(), 64);
    // Processing is stopped and the processor deactivated before it is set up again for real time.
    kmx->setProcessing(false);
    kmx->setActive(false);
    ASSERT_EQ(prepare(kFrames, kRate, kRealtime), kResultOk);
    // The efficiency setting counts again after the offline run, so the line count falls from 64
    // to 58.
    EXPECT_EQ(kmx->chambraAccessor()->chambra()->network().getDensity(), 58); // efficiency 10 %
    EXPECT_EQ(kmx->chambraAccessor()->chambra()->edition(), Chambra::kEditionSE);
}

} // namespace
