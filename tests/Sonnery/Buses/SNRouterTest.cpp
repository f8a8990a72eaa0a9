/*
 * Checks how a router orders, mixes, removes and broadcasts to buses, using small signals worked
 * out by hand. The usual path is to connect buses with sends, add them to the router, clear the
 * bus buffers, fill a source bus, render, and read an output channel. Clearing comes before
 * filling, or the samples would be lost. Output buses are numbered from 1, their channels from 0.
 * The finite sample values are binary fractions such as 0.375, so exact float comparison holds.
 * Removal tests read shared_ptr use counts, and the effects defined here report what reached them.
 */
#include "Sonnery/Buses/SNRouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/SNBufferFunctions.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/Sonnery/SonneryDoubles.h"
#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

// Block length shared by the renders, fills and device buffers. The literal sample lists in the
// clipping test have four entries to match it.
constexpr uint32_t kFrames = 4;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::shared_ptr<SNBus> busWithOrder(uint8_t order) {
    auto bus = std::make_shared<SNBus>();
    bus->setRenderOrder(order);
    return bus;
}

// Call this between clearBusBuffers and render. Both channels go in at gain 1, so expected values
// follow from the send levels alone.
void fill(SNBus& bus, const std::vector<float>& left, const std::vector<float>& right) {
    bus.addBuffer(left.data(), uint32_t(left.size()), 1.0f, 0);
    bus.addBuffer(right.data(), uint32_t(right.size()), 1.0f, 1);
}

// The -9 prefill marks samples the router did not write, which tells an untouched buffer from one
// filled with silence.
std::vector<float> outputChannel(const SNRouter& router, uint32_t c) {
    std::vector<float> out(kFrames, -9.0f);
    router.copyOutputChannel(c, out.data(), kFrames);
    return out;
}

/** A device buffer list of `channels` float buffers of kFrames frames. */
struct DeviceBuffers {
    // Owned from constructor to destructor. The channels are not interleaved: channel(k) reads
    // kFrames floats in a row from buffer k.
    platform::AudioBufferList* abl = nullptr;
    explicit DeviceBuffers(uint8_t channels) { allocateABL(&abl, channels, sizeof(float), false, kFrames); }
    ~DeviceBuffers() { freeABL(&abl); }
    std::vector<float> channel(uint32_t k) const {
        const auto* data = static_cast<const float*>(abl->mBuffers[k].mData);
        return {data, data + kFrames};
    }
};

// Left arrives as 0.5 through group plus 0.5 * 0.5 through send, 0.75 in all; right as 0.25 +
// 0.125 = 0.375. Track and group share render order 0, so the send between them is what decides
// which goes first. Were group rendered before track, its share would be missing and left would
// read 0.25.
TEST(SNRouter, RendersFeedersBeforeTheirTargetsWhateverTheAddOrder) {
    // track -> group -> master -> output 1; track -> send (order 1) -> master (order 2).
    const int addOrders[][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}, {1, 3, 0, 2}};
    for (const auto& order : addOrders) {
        SNRouter router;
        router.setOutputBusCount(1);
        auto track = busWithOrder(0), group = busWithOrder(0), send = busWithOrder(1),
             master = busWithOrder(2);
        track->addOutputBus(group);
        track->addOutputBus(send)->level = 0.5f;
        group->addOutputBus(master);
        send->addOutputBus(master);
        master->addOutputBus(router.getOutputBusNumber(1));
        const std::shared_ptr<SNBus> buses[] = {track, group, send, master};
        // The sends exist before the buses are added, so a bus may arrive after the one it feeds,
        // as in 3, 2, 1, 0.
        for (int i : order)
            router.addBus(buses[i]);

        router.clearBusBuffers();
        fill(*track, std::vector<float>(kFrames, 0.5f), std::vector<float>(kFrames, 0.25f));
        router.render(kFrames);
        EXPECT_EQ(outputChannel(router, 0), std::vector<float>(kFrames, 0.75f)) << order[0] << order[1];
        EXPECT_EQ(outputChannel(router, 1), std::vector<float>(kFrames, 0.375f)) << order[0] << order[1];
    }
}

// Batches nest, and sends may change while one is open. Group and track share render order 0 and
// group is added first, so once track feeds group their added order is the wrong one and the sort
// at the batch's end has to swap them.
TEST(SNRouter, ABatchOfAddedBusesIsSortedAtItsEndWithSendsMadeMeanwhile) {
    SNRouter router;
    router.setOutputBusCount(1);
    auto master = busWithOrder(2), send = busWithOrder(1), group = busWithOrder(0), track = busWithOrder(0);
    master->addOutputBus(router.getOutputBusNumber(1));
    send->addOutputBus(master);
    track->addOutputBus(send);
    // Clears first, so the second call does not add to the samples of the first. The signal takes
    // a single path at full level both times, hence 0.5 in both checks.
    const auto renderTrack = [&] {
        router.clearBusBuffers();
        fill(*track, std::vector<float>(kFrames, 0.5f), std::vector<float>(kFrames, 0.5f));
        router.render(kFrames);
        return outputChannel(router, 0);
    };
    {
        SNRouter::BusBatch batch(router);
        {
            SNRouter::BusBatch nested(router);
            for (auto& bus : {master, send, group, track})
                router.addBus(bus);
        }
        // Render orders hold inside the batch: track, send, master.
        EXPECT_EQ(renderTrack(), std::vector<float>(kFrames, 0.5f));
        // Rerouted after the nested batch has closed but while the outer one is open, so the sort
        // must look at the sends as they stand when the outer batch ends. If group still rendered
        // before track, it would have nothing to pass on and the output would be 0.
        track->removeAllOutputs();
        track->addOutputBus(group);
        group->addOutputBus(master); // group was added before track
        EXPECT_EQ(router.busCount(), 4);
    }
    EXPECT_EQ(renderTrack(), std::vector<float>(kFrames, 0.5f));
}

// The chain a, b, c lies within one render order and is added back to front, so the sends alone
// give the right sequence. Taking out d, which also feeds c, must not disturb it: 0.125 reaches
// the output only if a renders before b and b before c.
TEST(SNRouter, FeedChainsWithinOneRenderOrderKeepTheirOrderAfterRemovals) {
    SNRouter router;
    router.setOutputBusCount(1);
    auto a = busWithOrder(0), b = busWithOrder(0), c = busWithOrder(0), d = busWithOrder(0);
    a->addOutputBus(b);
    b->addOutputBus(c);
    c->addOutputBus(router.getOutputBusNumber(1));
    d->addOutputBus(c);
    for (auto& bus : {c, d, b, a})
        router.addBus(bus);
    router.removeBus(d.get());
    EXPECT_EQ(router.busCount(), 3);
    router.sortBuses();

    router.clearBusBuffers();
    fill(*a, std::vector<float>(kFrames, 0.125f), std::vector<float>(kFrames, 0.125f));
    router.render(kFrames);
    EXPECT_EQ(outputChannel(router, 0), std::vector<float>(kFrames, 0.125f));
}

/** A ringing insert that notes its bus's number in a shared list whenever it runs. */
class RenderLog final : public testing::SpyEffect {
public:
    RenderLog(std::vector<int>& log, int bus) : log_(log), bus_(bus) {
        silent = false;
        setEnabled(true);
    }
    void renderBuffer(float**, uint32_t) override { log_.push_back(bus_); }

private:
    // Held by reference, so the list must be alive whenever the bus renders.
    std::vector<int>& log_;
    int bus_;
};

// Three rules are checked together. A lower render order goes first, whatever the sends say;
// within one render order, a bus goes before those it reaches through sends; buses not tied in
// this way keep the order in which they were added.
TEST(SNRouter, BusesKeepTheirAddedOrderWithinARenderOrderUnlessOneReachesAnother) {
    struct Case {
        const char* name;
        std::vector<uint8_t> renderOrders; // of bus i
        // Pairs of bus numbers, from and to. A path counts even when it leaves the render order:
        // with 2 -> 1 -> 0 and bus 1 in the later order, bus 2 must precede bus 0, yet bus 1 still
        // renders last, which gives 2, 0, 1.
        std::vector<std::pair<int, int>> sends;
        std::vector<int> added;
        bool batch;
        // In "tracks into sends", the added order 3, 1, 4, 2, 0 splits by render order into 1, 0
        // then 3, 2 then 4, and no send changes the sequence inside a group.
        std::vector<int> rendered;
    } cases[] = {
        {"sends into the master",
         {1, 1, 1, 1, 2},
         {{0, 4}, {1, 4}, {2, 4}, {3, 4}},
         {2, 0, 4, 3, 1},
         true,
         {2, 0, 3, 1, 4}},
        {"sends into the master, one by one",
         {1, 1, 1, 1, 2},
         {{0, 4}, {1, 4}, {2, 4}, {3, 4}},
         {2, 0, 4, 3, 1},
         false,
         {2, 0, 3, 1, 4}},
        {"tracks into sends",
         {0, 0, 1, 1, 2},
         {{0, 2}, {1, 3}, {2, 4}, {3, 4}},
         {3, 1, 4, 2, 0},
         false,
         {1, 0, 3, 2, 4}},
        {"a feed within one render order", {0, 0, 0}, {{2, 0}}, {0, 1, 2}, true, {1, 2, 0}},
        {"a feed through a later render order", {0, 1, 0}, {{2, 1}, {1, 0}}, {0, 1, 2}, true, {2, 0, 1}},
        {"a feed through a later render order, added last",
         {0, 1, 0},
         {{0, 1}, {1, 2}},
         {2, 1, 0},
         true,
         {0, 2, 1}},
    };
    for (const Case& c : cases) {
        SNRouter router;
        std::vector<int> log;
        std::vector<std::shared_ptr<SNBus>> buses;
        for (size_t i = 0; i < c.renderOrders.size(); ++i) {
            buses.push_back(busWithOrder(c.renderOrders[i]));
            buses.back()->addEffect(std::make_shared<RenderLog>(log, int(i)));
        }
        for (const auto& [from, to] : c.sends)
            buses[size_t(from)]->addOutputBus(buses[size_t(to)]);
        {
            // The optional lets both ways of adding share one loop. An open batch ends with this
            // block, before the render below.
            std::optional<SNRouter::BusBatch> batch;
            if (c.batch) batch.emplace(router);
            for (int i : c.added)
                router.addBus(buses[size_t(i)]);
        }
        router.clearBusBuffers();
        router.render(kFrames);
        EXPECT_EQ(log, c.rendered) << c.name;
    }
}

// Covers the step from output buses to device buffers, where the sample values and the number of
// channels may both need adapting.
TEST(SNRouter, OutputBusesAreClippedScrubbedAndFoldedForAMonoDevice) {
    SNRouter router;
    router.setOutputBusCount(2);
    auto bus = busWithOrder(0);
    bus->addOutputBus(router.getOutputBusNumber(1));
    router.addBus(bus);
    router.clearBusBuffers();
    // For a mono device, clipping comes before the fold: frame 0 gives (1 + 0.5) / 2 = 0.75, while
    // folding first would give 1.25, clipped to 1. Frame 1 gives (-1 + 0.5) / 2 = -0.25. In frame
    // 2 the NaN survives the sum and the whole frame becomes 0, not the 0.25 that the right
    // channel alone would leave.
    fill(*bus, {2.0f, -3.0f, kNaN, 0.5f}, {0.5f, 0.5f, 0.5f, -0.25f});
    router.render(kFrames);

    struct Case {
        // Two output buses make four channels. With four or more device channels, the second bus,
        // which nothing feeds, is written as zeros; buffers beyond the fourth keep the 9 they were
        // filled with.
        uint8_t deviceChannels;
        std::vector<std::vector<float>> expected;
    } cases[] = {
        {1, {{0.75f, -0.25f, 0.0f, 0.125f}}}, // NaN + R is scrubbed after the fold
        {2, {{1.0f, -1.0f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f, -0.25f}}},
        {4, {{1.0f, -1.0f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f, -0.25f}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {6,
         {{1.0f, -1.0f, 0.0f, 0.5f},
          {0.5f, 0.5f, 0.5f, -0.25f},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {9, 9, 9, 9},
          {9, 9, 9, 9}}},
    };
    for (const Case& c : cases) {
        DeviceBuffers device(c.deviceChannels);
        for (uint32_t k = 0; k < c.deviceChannels; ++k) {
            auto* data = static_cast<float*>(device.abl->mBuffers[k].mData);
            std::fill(data, data + kFrames, 9.0f);
        }
        router.copyOutputBuffersToABL(device.abl, kFrames);
        for (uint32_t k = 0; k < c.deviceChannels; ++k)
            EXPECT_EQ(device.channel(k), c.expected[k]) << int(c.deviceChannels) << " channels, #" << k;
    }
    // The NaN stays in the bus; only the device copy is scrubbed.
    EXPECT_TRUE(std::isnan(router.getOutputBufferForChannel(0)[2]));

    // A muted output bus still writes its channel, as zeros; the -9 prefill would show through if
    // the copy were skipped.
    router.getOutputBusNumber(1)->setMute(true);
    EXPECT_EQ(outputChannel(router, 0), std::vector<float>(kFrames, 0.0f));
    EXPECT_EQ(outputChannel(router, 4), std::vector<float>(kFrames, -9.0f)); // beyond the count: untouched
}

TEST(SNRouter, OutputBusCountIsAtMostTwelveAndNumbersAreOneBased) {
    platform::waitUntilGlobalQueuesIdleForTesting(); // notices of earlier tests' routers are delivered
    std::atomic<int> changes{0};
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().observe(
        "SNAudioOutputsChanged", nullptr, [&](const platform::Notification&) { ++changes; });
    SNRouter router;
    // One more than the limit is cut to 12 rather than refused. Twelve stereo buses give channels
    // 0 to 23, so 24 is the first index without a buffer.
    router.setOutputBusCount(13);
    EXPECT_EQ(router.outputBusCount(), 12);
    EXPECT_EQ(router.getOutputBusNumber(0), nullptr);
    EXPECT_EQ(router.getOutputBusNumber(13), nullptr);
    std::shared_ptr<SNBus> last = router.getOutputBusNumber(12);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(router.getNumberOfOutputBus(last.get()), 12);
    // Since numbering starts at 1, 0 is free to mean that the bus is not an output bus.
    EXPECT_EQ(router.getNumberOfOutputBus(busWithOrder(0).get()), 0);
    EXPECT_NE(router.getOutputBufferForChannel(23), nullptr);
    EXPECT_EQ(router.getOutputBufferForChannel(24), nullptr);

    std::shared_ptr<SNBus> first = router.getOutputBusNumber(1);
    router.setOutputBusCount(12); // unchanged: no notice
    router.setOutputBusCount(1);
    // Shrinking drops buses from the end and keeps the same object as bus 1, so sends already
    // pointing to it stay valid.
    EXPECT_EQ(router.getOutputBusNumber(1), first);
    EXPECT_EQ(router.getOutputBusNumber(2), nullptr);
    // Waits up to 200 * 5 ms for the two expected notices, one for 0 to 12 and one for 12 to 1.
    // The further 20 ms give a wrong third notice time to show up.
    for (int i = 0; i < 200 && changes < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(changes, 2);
}

// Sends hold shared references to their targets, so taking a bus off the list is not enough: the
// sends of a and b must go as well. A use count of 1 means the local pointer is the last owner.
TEST(SNRouter, RemoveBusLeavesNoReferenceToIt) {
    SNRouter router;
    auto target = busWithOrder(1);
    auto a = busWithOrder(0), b = busWithOrder(0);
    a->addOutputBus(target);
    b->addOutputBus(target);
    // The braced list holds copies of the pointers, but they die with the loop and do not affect
    // the use counts checked below.
    for (auto& bus : {a, b, target})
        router.addBus(bus);
    router.removeBus(target.get());
    router.removeBus(nullptr);
    EXPECT_EQ(target.use_count(), 1);
    EXPECT_EQ(router.busCount(), 2);
    EXPECT_EQ(a->getOutputCount(), 0);

    router.removeAllBuses();
    EXPECT_EQ(router.busCount(), 0);
    EXPECT_EQ(a.use_count(), 1);
}

TEST(SNRouter, RemoveBusesDropsSeveralAndTheSendsToThemInOnePass) {
    SNRouter router;
    router.setOutputBusCount(1);
    auto master = busWithOrder(2), kept = busWithOrder(1), gone1 = busWithOrder(1), gone2 = busWithOrder(1),
         track = busWithOrder(0);
    for (auto& send : {kept, gone1, gone2})
        send->addOutputBus(master);
    track->addOutputBus(gone1);
    track->addOutputBus(kept);
    gone1->addOutputBus(gone2);
    master->addOutputBus(router.getOutputBusNumber(1));
    for (auto& bus : {master, kept, gone1, gone2, track})
        router.addBus(bus);
    // The list may hold a null, and its order need not match the order of adding or feeding.
    router.removeBuses({gone2.get(), nullptr, gone1.get()});
    EXPECT_EQ(router.busCount(), 3);
    EXPECT_EQ(gone1.use_count(), 1);
    EXPECT_EQ(gone2.use_count(), 1);
    EXPECT_EQ(gone1->getOutputCount(), 1); // the send between them went, the one to the master stays
    EXPECT_EQ(track->getOutputCount(), 1);
    EXPECT_EQ(kept->getOutputCount(), 1);

    router.clearBusBuffers();
    fill(*track, std::vector<float>(kFrames, 0.5f), std::vector<float>(kFrames, 0.25f));
    router.render(kFrames);
    // Before the removal, kept, gone1 and gone2 would each have brought 0.5 to the master, 1.5 in
    // all.
    EXPECT_EQ(outputChannel(router, 0), std::vector<float>(kFrames, 0.5f)); // through `kept` alone
}

/** An insert whose teardown waits for another thread that reads the router's buses, as a hosted
    unit's waits for the main thread, whose views read them. */
class TeardownWaitingEffect : public SNEffectTemplate {
public:
    explicit TeardownWaitingEffect(SNRouter& router) : router_(router) {}
    // Runs on the thread that drops the last reference. If that thread still held the lock that
    // busCount needs, the reader could not finish and the wait would time out, leaving the inner
    // optional empty.
    ~TeardownWaitingEffect() override {
        // The reader is left to end on its own if the buses stay locked.
        auto count = std::make_shared<std::promise<uint16_t>>();
        std::future<uint16_t> read = count->get_future();
        std::thread([&router = router_, count] { count->set_value(router.busCount()); }).detach();
        if (read.wait_for(testing::scaledSeconds(5)) == std::future_status::ready)
            readWhileTornDown = std::optional<uint16_t>(read.get());
        else
            readWhileTornDown = std::optional<uint16_t>();
    }
    // Static because the effect is gone by the time the test looks. The outer optional tells
    // whether a teardown ran, the inner one whether the read finished in time.
    static inline std::optional<std::optional<uint16_t>> readWhileTornDown; // empty: no teardown yet

private:
    SNRouter& router_;
};

TEST(SNRouter, RemovingAllBusesLetsTheirInsertsGoOutsideItsLocks) {
    SNRouter router;
    auto bus = busWithOrder(0);
    bus->addEffect(std::make_shared<TeardownWaitingEffect>(router));
    router.addBus(bus);
    // Leaves the router as the last owner, so the insert is destroyed inside removeAllBuses and
    // not at the end of the test.
    bus.reset();
    TeardownWaitingEffect::readWhileTornDown.reset();
    router.removeAllBuses();
    ASSERT_TRUE(TeardownWaitingEffect::readWhileTornDown.has_value()) << "the insert was not let go of";
    ASSERT_TRUE(TeardownWaitingEffect::readWhileTornDown->has_value())
        << "the other thread could not read the buses while the insert went";
    // The other thread must see an empty list: the buses are taken off before their inserts are
    // let go.
    EXPECT_EQ(**TeardownWaitingEffect::readWhileTornDown, 0);
}

/** Records the tempo and beat it is given. */
class TempoEffect : public SNEffectTemplate {
public:
    float tempo = 0;
    // Starts at a value the router refuses, so -1 after setBeat(-0.5) shows that nothing was
    // passed on.
    double beat = -1;
    void setTempo(float t) override { tempo = t; }
    void setBeat(double b) override { beat = b; }
};

TEST(SNRouter, BroadcastsReachListedBusesAndRefuseBadTempoAndBeat) {
    SNRouter router;
    auto bus = busWithOrder(0);
    auto fx = std::make_shared<TempoEffect>();
    bus->addEffect(fx);
    router.addBus(bus);
    EXPECT_EQ(router.getBusOfEffect(fx.get()), bus);
    EXPECT_EQ(router.getBusOfEffect(nullptr), nullptr);

    // The rows run in sequence on one effect, so a refused tempo shows as the previous value: -1
    // and 1000.5 leave 120 in place. The upper bound itself, 1000, is accepted.
    struct Case {
        float tempo;
        float expected;
    } tempos[] = {{120.0f, 120.0f}, {-1.0f, 120.0f}, {1000.5f, 120.0f}, {1000.0f, 1000.0f}};
    for (const Case& c : tempos) {
        router.setTempo(c.tempo);
        EXPECT_EQ(fx->tempo, c.expected) << c.tempo;
    }
    router.setBeat(-0.5);
    EXPECT_EQ(fx->beat, -1.0);
    router.setBeat(3.5);
    EXPECT_EQ(fx->beat, 3.5);

    router.setSampleRate(48000.0f);
    EXPECT_EQ(bus->sampleRate(), 48000.0f);
    EXPECT_EQ(fx->sampleRate(), 48000.0f);
    // The router remembers the rate: an output bus created later and a bus added later both
    // receive the 48000 set before they were there.
    router.setOutputBusCount(1);
    EXPECT_EQ(router.getOutputBusNumber(1)->sampleRate(), 48000.0f);
    auto late = busWithOrder(0);
    router.addBus(late);
    EXPECT_EQ(late->sampleRate(), 48000.0f);
}

// The same ringing insert sits first on an output bus, where it does not count, and then on a
// listed bus, where it turns the answer to false. A router without buses is silent.
TEST(SNRouter, IsSilentAsksListedBusesOnly) {
    SNRouter router;
    EXPECT_TRUE(router.isSilent());
    router.setOutputBusCount(1);
    auto ringing = std::make_shared<testing::SpyEffect>();
    ringing->silent = false;
    router.getOutputBusNumber(1)->addEffect(ringing);
    EXPECT_TRUE(router.isSilent());
    auto bus = busWithOrder(0);
    router.addBus(bus);
    EXPECT_TRUE(router.isSilent());
    bus->addEffect(ringing);
    EXPECT_FALSE(router.isSilent());
}

} // namespace
} // namespace tonaro
