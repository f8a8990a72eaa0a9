/*
 * Checks a mixer bus: its fader, effect chain, sends, meters and buffer handling. A block goes
 * through a bus in a fixed order: the buffer is cleared, sources are added into it, and render
 * runs pre-fader effects, the fader, post-fader effects and then mixes the result into the output
 * buses. The cycle helper does this for one bus only, so a test that reads a target bus clears
 * that target itself. Spy effects record what they are given and how often they run, which shows
 * whether the bus skipped them.
 */
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/SNBufferFunctions.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "tests/Sonnery/SonneryDoubles.h"

namespace tonaro {
namespace {

using testing::SpyEffect;
using testing::SpyEffectOf;

// Four frames make a ramp's steps quarters of the change, which floats hold exactly, so the tests
// can compare with EXPECT_EQ.
constexpr uint32_t kFrames = 4;

// Reads from a copy, so looking at a channel leaves the bus as it was.
std::vector<float> channel(SNBus& bus, uint32_t c, uint32_t n = kFrames) {
    std::vector<float> out(n);
    bus.copyBufferChannel(c, out.data(), n);
    return out;
}

/** One cycle: clear, add a constant into both channels, render. */
void cycle(SNBus& bus, float left, float right) {
    bus.clearBuffer();
    const std::vector<float> l(kFrames, left), r(kFrames, right);
    // With both values zero nothing is added at all, so the bus stays marked empty. Adding a block
    // of zeros would be a different case from the silent bus that several tests need.
    if (left != 0.0f || right != 0.0f) {
        bus.addBuffer(l.data(), kFrames, 1.0f, 0);
        bus.addBuffer(r.data(), kFrames, 1.0f, 1);
    }
    bus.render(kFrames);
}

TEST(SNBus, FaderChangesRampWithinOneBlockThenHoldFlat) {
    // Ramps start at the old gain and reach the new one only with the next block: from 1 to 0.5 in
    // four frames gives 1, 0.875, 0.75, 0.625. Pan lowers the opposite side only. At gain 0.5 and
    // pan 0.5 the left target is 0.5 × 0.5 = 0.25, a step of 0.1875, while the right target stays
    // 0.5.
    struct Case {
        const char* name;
        float gain, pan;
        std::vector<float> rampL, rampR, flatL, flatR;
    } cases[] = {
        {"gain 0.5",
         0.5f,
         0.0f,
         {1, 0.875f, 0.75f, 0.625f},
         {1, 0.875f, 0.75f, 0.625f},
         {0.5f, 0.5f, 0.5f, 0.5f},
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"full left", 1.0f, -1.0f, {1, 1, 1, 1}, {1, 0.75f, 0.5f, 0.25f}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {"half right at 0.5",
         0.5f,
         0.5f,
         {1, 0.8125f, 0.625f, 0.4375f},
         {1, 0.875f, 0.75f, 0.625f},
         {0.25f, 0.25f, 0.25f, 0.25f},
         {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        // A new bus per case, because the ramps are worked out from a starting gain of 1 on both
        // sides.
        SNBus bus;
        bus.setGain(c.gain);
        bus.setPan(c.pan);
        cycle(bus, 1.0f, 1.0f);
        EXPECT_EQ(channel(bus, 0), c.rampL) << c.name;
        EXPECT_EQ(channel(bus, 1), c.rampR) << c.name;
        cycle(bus, 1.0f, 1.0f);
        EXPECT_EQ(channel(bus, 0), c.flatL) << c.name;
        EXPECT_EQ(channel(bus, 1), c.flatR) << c.name;
    }
}

TEST(SNBus, ApplyBusGainChangesSkipsTheRamp) {
    SNBus bus;
    bus.setGain(0.5f);
    bus.setPan(1.0f);
    // Makes the targets current at once, so the first block is flat already: nothing on the left
    // at full right pan, 0.5 on the right.
    bus.applyBusGainChanges();
    cycle(bus, 1.0f, 1.0f);
    EXPECT_EQ(channel(bus, 0), std::vector<float>(kFrames, 0.0f));
    EXPECT_EQ(channel(bus, 1), std::vector<float>(kFrames, 0.5f));
}

TEST(SNBus, MutedBusFadesOutOnceThenStaysEmptyAndSendsNothing) {
    auto bus = std::make_shared<SNBus>();
    auto target = std::make_shared<SNBus>();
    ASSERT_NE(bus->addOutputBus(target), nullptr);
    bus->setMute(true);

    // The bus mixes into its target, so without this clear the target would still hold the
    // previous block.
    target->clearBuffer();
    cycle(*bus, 1.0f, 1.0f);
    EXPECT_EQ(channel(*target, 0), (std::vector<float>{1, 0.75f, 0.5f, 0.25f}));

    target->clearBuffer();
    // The fade is done, so input added to the muted bus is dropped: its own buffer reads as zero
    // and the target receives nothing.
    cycle(*bus, 1.0f, 1.0f);
    EXPECT_TRUE(bus->bufferEmpty());
    EXPECT_TRUE(target->bufferEmpty());
    EXPECT_EQ(channel(*bus, 0), std::vector<float>(kFrames, 0.0f));

    // clipTo leaves a muted bus alone.
    const std::vector<float> loud(kFrames, 3.0f);
    bus->addBuffer(loud.data(), kFrames, 1.0f, 0);
    bus->clipTo(1.0f, kFrames);
    EXPECT_EQ(channel(*bus, 0), loud);

    // Muting doesn't overwrite the gain, so unmuting gives back the old setting.
    bus->setMute(false);
    EXPECT_EQ(bus->gain(), 1.0f);
}

TEST(SNBus, PreFaderEffectsSeeTheSignalBeforeTheFaderAndPostFaderAfterIt) {
    SNBus bus;
    auto pre = std::make_shared<SpyEffect>();
    auto post = std::make_shared<SpyEffect>();
    for (auto& fx : {pre, post}) {
        fx->setEnabled(true);
        fx->setChannels(2);
    }
    post->setPreFader(false);
    // Added in the opposite order to show that the pre-fader flag, not the place in the chain,
    // decides which effect hears the signal first.
    bus.addEffect(post);
    bus.addEffect(pre);
    bus.countPrePostFaderEffects();
    bus.setGain(0.25f);
    bus.applyBusGainChanges();

    // Before the fader the effect sees 1 and 0.5, after it a quarter of each: 0.25 and 0.125. The
    // spy notes one value per channel for the block.
    cycle(bus, 1.0f, 0.5f);
    EXPECT_EQ(pre->seenLeft, std::vector<float>{1.0f});
    EXPECT_EQ(pre->seenRight, std::vector<float>{0.5f});
    EXPECT_EQ(post->seenLeft, std::vector<float>{0.25f});
    EXPECT_EQ(post->seenRight, std::vector<float>{0.125f});
}

TEST(SNBus, MonoEffectGetsTheMixInTheLeftChannelAndFillsBoth) {
    SNBus bus;
    // Without a setChannels call the spy takes one channel. It gets the mean of both sides, (1 +
    // 0.5)/2 = 0.75, and its result goes to both channels.
    auto mono = std::make_shared<SpyEffect>();
    mono->setEnabled(true);
    mono->writeValue = 0.0f;
    bus.addEffect(mono);
    cycle(bus, 1.0f, 0.5f);
    EXPECT_EQ(mono->seenLeft, std::vector<float>{0.75f});
    EXPECT_EQ(channel(bus, 0), std::vector<float>(kFrames, 0.75f));
    EXPECT_EQ(channel(bus, 1), std::vector<float>(kFrames, 0.75f));
}

TEST(SNBus, EffectTailKeepsAnEmptyBusAliveUntilItIsSilent) {
    auto bus = std::make_shared<SNBus>();
    auto target = std::make_shared<SNBus>();
    bus->addOutputBus(target);
    auto reverb = std::make_shared<SpyEffect>();
    reverb->setEnabled(true);
    reverb->setChannels(2);
    // An effect that isn't silent still has sound to give, so the bus must run it even when
    // nothing was added.
    reverb->silent = false;
    reverb->writeValue = 0.125f;
    bus->addEffect(reverb);

    target->clearBuffer();
    cycle(*bus, 0.0f, 0.0f); // nothing added: only the tail sounds
    EXPECT_FALSE(bus->bufferEmpty());
    EXPECT_EQ(channel(*target, 1), std::vector<float>(kFrames, 0.125f));

    // Once the effect reports silence the empty bus skips it. The count of 1 below comes from the
    // first cycle alone.
    reverb->silent = true;
    target->clearBuffer();
    cycle(*bus, 0.0f, 0.0f);
    EXPECT_TRUE(bus->bufferEmpty());
    EXPECT_TRUE(target->bufferEmpty());
    EXPECT_EQ(reverb->processed(), 1);
}

TEST(SNBus, InsertsThatMustRunOnASilentBus) {
    // An enabled inter-app insert runs even on a silent bus; a disabled one gets a null-buffer
    // call instead. A hosted unit runs only while idling is not allowed, and a plain effect is
    // skipped.
    struct Case {
        const char* name;
        int kind; // 0 plain, 1 inter-app, 2 hosted unit
        bool enabled, idleAllowed;
        int processed, nullBufferCalls;
    } cases[] = {
        {"inter-app insert", 1, true, true, 1, 0},
        {"disabled inter-app insert", 1, false, true, 0, 1},
        {"hosted unit while idling is allowed", 2, true, true, 0, 0},
        {"hosted unit while idling is not allowed", 2, true, false, 1, 0},
        {"plain effect", 0, true, false, 0, 0},
    };
    // Every way of reaching a slot, next to a plain effect that stays silent.
    using Effect = std::shared_ptr<SNEffectTemplate>;
    using Place = void (*)(SNBus&, const Effect&);
    // Each edit leaves the effect in the bus's chain by a different route. The expected counts are
    // the same for every route, so an edit that changes the chain but not what the bus knows of
    // its inserts shows up here.
    const std::pair<const char*, Place> placements[] = {
        {"added", [](SNBus& bus, const Effect& e) { bus.addEffect(e); }},
        {"inserted before another",
         [](SNBus& bus, const Effect& e) {
             // The neighbours in these edits are separate objects that the counts below don't
             // include.
             bus.addEffect(std::make_shared<SpyEffect>());
             bus.insertEffect(e, 0);
         }},
        {"replacing another",
         [](SNBus& bus, const Effect& e) {
             bus.addEffect(std::make_shared<SpyEffect>());
             bus.setEffect(e, 0, true);
         }},
        {"moved behind another",
         [](SNBus& bus, const Effect& e) {
             bus.addEffect(e);
             bus.addEffect(std::make_shared<SpyEffect>());
             bus.moveEffectFromIndex(0, 1);
         }},
        {"left when the one before is removed",
         [](SNBus& bus, const Effect& e) {
             bus.addEffect(std::make_shared<SpyEffect>());
             bus.addEffect(e);
             bus.removeEffectAtIndex(0);
         }},
        {"copied from another bus",
         [](SNBus& bus, const Effect& e) {
             // This bus is gone when the lambda returns. The effect lives on because the copied
             // chain shares the same objects.
             SNBus other;
             other.addEffect(std::make_shared<SpyEffect>());
             other.addEffect(e);
             bus.copyEffectsFromBus(&other);
         }},
    };
    testing::SpyEngineRoot engine; // the bus reads the root's idle policy
    for (const Case& c : cases)
        for (const auto& [how, place] : placements) {
            engine.root->setIdleAllowed(c.idleAllowed);
            auto plain = std::make_shared<SpyEffect>();
            auto interApp = std::make_shared<SpyEffectOf<SNEffectIAA>>();
            auto hosted = std::make_shared<SpyEffectOf<SNEffectAU>>();
            // The case's kind is an index into this array, so the order must match the numbers in
            // Case.
            const Effect effects[] = {plain, interApp, hosted};
            SNBus bus;
            effects[c.kind]->setEnabled(c.enabled);
            place(bus, effects[c.kind]);
            cycle(bus, 0.0f, 0.0f);
            // Only one of the three is placed on the bus, so the sum is that one's count.
            const int processed = plain->processed() + interApp->processed() + hosted->processed();
            EXPECT_EQ(processed, c.processed) << c.name << ", " << how;
            EXPECT_EQ(interApp->nullBufferCalls, c.nullBufferCalls) << c.name << ", " << how;
            // Running an insert on silence must not mark the bus as holding sound.
            EXPECT_TRUE(bus.bufferEmpty()) << c.name << ", " << how;
        }
}

TEST(SNBus, SendsAddTheirLevelAndSkipDisabledOnes) {
    auto bus = std::make_shared<SNBus>();
    auto a = std::make_shared<SNBus>();
    auto b = std::make_shared<SNBus>();
    SNBusFeed* toA = bus->addOutputBus(a);
    ASSERT_NE(toA, nullptr);
    // The level belongs to this send only: 1 and −1 arrive in a as 0.5 and −0.5.
    toA->level = 0.5f;
    // A disabled send passes nothing on but still counts as an output.
    bus->addOutputBus(b)->enabled = false;
    EXPECT_EQ(bus->addOutputBus(a), bus->getBusFeedOfOutput(a.get())); // existing record
    EXPECT_EQ(bus->getOutputCount(), 2);

    a->clearBuffer();
    b->clearBuffer();
    cycle(*bus, 1.0f, -1.0f);
    EXPECT_EQ(channel(*a, 0), std::vector<float>(kFrames, 0.5f));
    EXPECT_EQ(channel(*a, 1), std::vector<float>(kFrames, -0.5f));
    EXPECT_TRUE(b->bufferEmpty());
}

TEST(SNBus, SendsRefuseNullSelfAndCycles) {
    auto a = std::make_shared<SNBus>();
    auto b = std::make_shared<SNBus>();
    auto c = std::make_shared<SNBus>();
    EXPECT_EQ(a->addOutputBus(nullptr), nullptr);
    EXPECT_EQ(a->addOutputBus(a), nullptr);
    ASSERT_NE(a->addOutputBus(b), nullptr);
    ASSERT_NE(b->addOutputBus(c), nullptr);
    EXPECT_EQ(c->addOutputBus(a), nullptr); // a -> b -> c -> a
    EXPECT_EQ(c->addOutputBus(b), nullptr);
    EXPECT_EQ(c->getOutputCount(), 0);

    // The second argument makes the search follow sends of sends: a reaches c through b, but not
    // directly.
    EXPECT_TRUE(a->hasOutputBus(c.get(), true));
    EXPECT_FALSE(a->hasOutputBus(c.get(), false));
    EXPECT_FALSE(a->hasOutputBus(a.get(), true));
    EXPECT_FALSE(c->hasOutputBus(a.get(), true));

    // Copying b's sends (to c) onto c would send c to itself; copying a's onto c closes a cycle.
    c->copyOutputsFromBus(b.get());
    c->copyOutputsFromBus(a.get());
    EXPECT_EQ(c->getOutputCount(), 0);
    auto d = std::make_shared<SNBus>();
    // Only a's own send is copied. d gets b and reaches c through it, so the count is 1.
    d->copyOutputsFromBus(a.get());
    ASSERT_EQ(d->getOutputCount(), 1);
    EXPECT_TRUE(d->hasOutputBus(b.get(), false));

    // Cutting a -> b breaks the path from a to c, so c -> a no longer closes a loop and is
    // accepted.
    a->removeOutputBus(b.get());
    EXPECT_FALSE(a->hasOutputBus(c.get(), true));
    EXPECT_NE(c->addOutputBus(a), nullptr);
}

TEST(SNBus, SendsAddedFromSeveralThreadsAtOnceMakeOneFeedAndNoCycle) {
    // Two threads add a -> b while two add b -> a, all released together: one feed must come
    // out, once. A doubled feed mixes the signal in twice (6 dB louder).
    constexpr int kRounds = 300;
    constexpr int kThreads = 4;
    std::shared_ptr<SNBus> a, b;
    // One place more than the workers, for the main thread, which makes the buses and checks the
    // result.
    std::barrier sync(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // The first wait holds the workers until the new buses are stored, and the second
                // tells the main thread that the adds are done. The shared pointers a and b have
                // no lock of their own; these two waits order access to them.
                sync.arrive_and_wait(); // the round's buses are made
                if (t % 2 == 0)
                    a->addOutputBus(b);
                else
                    b->addOutputBus(a);
                sync.arrive_and_wait();
            }
        });
    // Counted and not asserted inside the loop, since leaving the test early would destroy threads
    // that are still joinable, which ends the program.
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        a = std::make_shared<SNBus>();
        b = std::make_shared<SNBus>();
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        // Either direction may win, so only the sum is fixed. 2 means a doubled feed or a cycle,
        // and 0 that both were refused.
        if (a->getOutputCount() + b->getOutputCount() != 1) ++failures;
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0) << "rounds with a doubled feed or a cycle, of " << kRounds;
}

TEST(SNBus, MetersHoldThePeakAndTheClipFlagSticks) {
    SNBus bus;
    bus.setLevelMetering(true);
    // The steps run on one bus, so each row depends on those before it. Levels are absolute peaks:
    // −0.25 reads as 0.25, and 0.25 after 0.5 leaves 0.5. A value of 1.5 sets the clip flag on its
    // own side only, and the quieter last step doesn't clear it.
    struct Step {
        float left, right;
        float levelL, levelR;
        bool clipL, clipR;
    } steps[] = {
        {0.5f, -0.25f, 0.5f, 0.25f, false, false},
        {0.25f, 0.125f, 0.5f, 0.25f, false, false},
        {1.5f, 0.75f, 1.5f, 0.75f, true, false},
        {0.1f, 0.1f, 1.5f, 0.75f, true, false},
    };
    for (const Step& s : steps) {
        cycle(bus, s.left, s.right);
        EXPECT_FLOAT_EQ(bus.levels()[0], s.levelL);
        EXPECT_FLOAT_EQ(bus.levels()[1], s.levelR);
        EXPECT_EQ(bus.clipping()[0], s.clipL);
        EXPECT_EQ(bus.clipping()[1], s.clipR);
    }
    // The peaks and the clip flags have separate resets.
    bus.resetLevels();
    bus.resetClipping();
    EXPECT_EQ(bus.levels()[0], 0.0f);
    EXPECT_FALSE(bus.clipping()[0]);

    // Pre-fader metering sees the signal before the gain.
    SNBus pre;
    pre.setLevelMetering(true);
    pre.setLevelMeteringPreFader(true);
    // After the fader the level would be 0.08, so a reading of 0.8 can only come from before it.
    pre.setGain(0.1f);
    pre.applyBusGainChanges();
    cycle(pre, 0.8f, 0.8f);
    EXPECT_FLOAT_EQ(pre.levels()[0], 0.8f);
}

TEST(SNBus, EffectChainEditsFollowTheirIndexRules) {
    SNBus bus;
    auto a = std::make_shared<SpyEffect>(), b = std::make_shared<SpyEffect>(),
         c = std::make_shared<SpyEffect>();
    // Set before any effect is added, to show that an effect takes the bus's rate when it joins.
    bus.setSampleRate(48000.0f);
    bus.addEffect(a);
    bus.insertEffect(b, 0);
    bus.insertEffect(c, 99); // beyond the chain: appended
    bus.addEffect(a);        // already in the chain: ignored
    bus.addEffect(nullptr);
    ASSERT_EQ(bus.getEffectCount(), 3);
    EXPECT_EQ(bus.getIndexOfEffect(b.get()), 0);
    EXPECT_EQ(bus.getIndexOfEffect(a.get()), 1);
    EXPECT_EQ(bus.getIndexOfEffect(c.get()), 2);
    EXPECT_EQ(a->sampleRate(), 48000.0f);

    bus.removeEffectAtIndex(7); // outside: nothing
    // A target outside the chain moves nothing. It isn't clamped to the end, unlike an insertion
    // at 99.
    bus.moveEffectFromIndex(0, 9);
    EXPECT_EQ(bus.getEffectCount(), 3);
    EXPECT_EQ(bus.getEffectAtIndex(3), nullptr);
    EXPECT_EQ(bus.getEffectClassAtIndex(3), nullptr);
    EXPECT_EQ(bus.getIndexOfEffect(nullptr), -1);

    // The target is the index the effect has afterwards, so 2 is the last place in a chain of
    // three.
    bus.moveEffectFromIndex(0, 2); // b to the end: a c b
    EXPECT_EQ(bus.getIndexOfEffect(b.get()), 2);
    auto d = std::make_shared<SpyEffect>();
    // The last argument chooses between replacing the effect at the index (true) and inserting
    // before it (false). Null with true removes the effect there.
    bus.setEffect(d, 1, true); // replaces c: a d b
    EXPECT_FALSE(bus.hasEffect(c.get()));
    EXPECT_EQ(bus.getIndexOfEffect(d.get()), 1);
    bus.setEffect(c, 0, false); // inserts: c a d b
    EXPECT_EQ(bus.getIndexOfEffect(c.get()), 0);
    bus.setEffect(nullptr, 3, true); // removes b
    EXPECT_FALSE(bus.hasEffect(b.get()));
    bus.setEffect(nullptr, 9, true); // outside: nothing
    EXPECT_EQ(bus.getEffectCount(), 3);

    // The chain is c, a, d before this, so b comes in at index 3 as its only post-fader effect.
    b->setPreFader(false);
    bus.addEffect(b);
    EXPECT_FALSE(bus.isEffectPreFaderAtIndex(3));
    EXPECT_TRUE(bus.isEffectPreFaderAtIndex(0));

    SNBus other;
    other.copyEffectsFromBus(&bus);
    EXPECT_EQ(other.getEffectAtIndex(0), c); // the same objects
    bus.moveEffect(c, &other);               // already there: only removed here
    EXPECT_FALSE(bus.hasEffect(c.get()));
    EXPECT_TRUE(other.hasEffect(c.get()));

    // The chain still renders after the edits.
    for (int i = 0; i < 3; ++i)
        bus.getEffectAtIndex(uint16_t(i))->setEnabled(true);
    // The bus's chain is now a, d, b. The other bus shares these objects but is never rendered, so
    // a runs once.
    cycle(bus, 0.5f, 0.5f);
    EXPECT_EQ(a->processed(), 1);
    bus.removeAllEffects();
    EXPECT_EQ(bus.getEffectCount(), 0);
    EXPECT_TRUE(bus.isSilent());
}

TEST(SNBus, BufferCallsIgnoreBadChannelsAndNeverGrowWhileRendering) {
    SNBus bus;
    // The buffer has its full block size from the start, so adding a normal block needs no
    // allocation.
    EXPECT_EQ(bus.bufferAllocated(), kSNMaxFramesPerBlock);
    // The channels are 0 and 1. Asking for 2 gives null, and adding to 2 leaves the bus empty.
    EXPECT_EQ(bus.getBufferForChannel(2), nullptr);
    const std::vector<float> ones(kSNMaxFramesPerBlock + 10, 1.0f);
    bus.addBuffer(ones.data(), 4, 1.0f, 2);
    EXPECT_TRUE(bus.bufferEmpty());
    // The input is ten frames longer than the buffer. The excess is dropped and the capacity stays
    // the same.
    bus.addBuffer(ones.data(), uint32_t(ones.size()), 1.0f, 0); // clamped to the capacity
    EXPECT_EQ(bus.bufferAllocated(), kSNMaxFramesPerBlock);
    EXPECT_EQ(bus.getBufferForChannel(0)[kSNMaxFramesPerBlock - 1], 1.0f);
    bus.clearBuffer();
    EXPECT_EQ(bus.getBufferForChannel(0)[kSNMaxFramesPerBlock - 1], 0.0f);
    EXPECT_TRUE(bus.bufferEmpty());
    bus.addBuffer(ones.data(), 8, 1.0f, 1);
    // Only 8 frames were added, yet the clear below must also reach frame 4000. Handing out the
    // pointer means that the count of added frames no longer tells how much was written.
    bus.getBufferForChannel(1)[4000] = 0.5f; // written directly, beyond what was added
    bus.clearBuffer();
    EXPECT_EQ(bus.getBufferForChannel(1)[4000], 0.0f);
    EXPECT_EQ(bus.getBufferForChannel(1)[7], 0.0f);
    bus.addBuffer(ones.data(), 8, 0.5f, 0); // kept when the buffer grows
    // Growing keeps the 8 frames at 1 × 0.5 = 0.5 and leaves zeros after them in both channels.
    // Pointers taken earlier shouldn't be relied on, so the test asks for them again.
    bus.allocateBufferForLength(8192);
    EXPECT_EQ(bus.bufferAllocated(), 8192u);
    EXPECT_EQ(bus.getBufferForChannel(0)[7], 0.5f);
    EXPECT_EQ(bus.getBufferForChannel(0)[8], 0.0f);
    EXPECT_EQ(bus.getBufferForChannel(1)[8191], 0.0f);
    bus.clearBuffer(); // the grown part is zero already; the written frames are cleared
    EXPECT_EQ(bus.getBufferForChannel(0)[7], 0.0f);
}

TEST(SNBus, DescriptionListsTheFaderAndChain) {
    SNBus bus;
    bus.setRenderOrder(2);
    // No render or applyBusGainChanges follows, so the text shows the new 0.5 with the old 1.0
    // still in brackets.
    bus.setGain(0.5f);
    bus.setMute(true);
    EXPECT_EQ(bus.description(),
              "<SNBus: renderOrder=2 | gain=0.500000 (1.000000) (mute) | pan=0.000000 (0.000000) "
              "| 0 effects | 0 outputs | bufferEmpty=1 | levels=(0.000000,0.000000)>");
}

} // namespace
} // namespace tonaro
