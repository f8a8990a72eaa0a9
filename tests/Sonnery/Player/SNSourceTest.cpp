/*
 * Plays voices block by block into a bus and compares the samples, read cursor, gain and flags
 * with values worked out by hand or by a second voice set up alike. Most tests follow one path:
 * build a sound whose frames have known values, give it to a voice on a bus, set pitch, pan,
 * envelope or loop, then render and read the bus channels back. The return value of a render
 * matters as much as the audio, since false means the voice has ended. State carries over from
 * block to block, so the order and number of renders in a test are part of what it checks.
 */
#include "Sonnery/Player/SNSource.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Sonnery/Sound/SNSoundCache.h"
#include "platform/HostTime.h"
#include "tests/Sonnery/Player/PlayerTestSupport.h"

namespace tonaro {
namespace {

using testing::channel;
using testing::makeBus;
using testing::makeIndexSound;
using testing::makeMemorySound;
using testing::makeStreamedSound;
using testing::makeVoice;
using testing::renderInto;
using testing::WavLayout;

constexpr uint32_t kBlock = 256;
// Frame k of an index sound holds k / frames, so a rendered sample tells which position it was
// read from: 0.1 in a sound of this length means frame 1000. Rate, end and loop tests rest on
// this.
constexpr uint64_t kIndexFrames = 10000;

class SNSourceTest : public ::testing::Test {
protected:
    // Stores the value as 32-bit float, so it comes back exactly and a test can compare without
    // the rounding of 16-bit frames. The default of 44100 frames outlasts the few blocks most
    // callers render.
    std::shared_ptr<SNSound> constantSound(float value, uint64_t frames = 44100) {
        WavLayout layout;
        layout.bits = 32;
        layout.isFloat = true;
        return makeMemorySound(home_, layout, frames, [value](uint64_t, uint32_t) { return value; });
    }
    // Shared by the sounds a test makes. As a member of the fixture it is destroyed after the
    // local sounds and voices of the test body.
    testing::TempHome home_;
};

// One combination of pitch and rates. The expected advance is kBlock * 2^(semitones / 12) *
// soundRate / busRate: an octave up on a 22050 sound in a 44100 bus gives 256 * 2 * 0.5 = 256
// frames.
struct RateCase {
    float semitones;
    double soundRate;
    float busRate;
    double framesPerBlock;
};

TEST_F(SNSourceTest, PitchAndRateSetTheFramesReadPerBlock) {
    const RateCase cases[] = {
        {0, 44100, 44100, kBlock},         {12, 44100, 44100, 2.0 * kBlock},
        {-12, 44100, 44100, 0.5 * kBlock}, {0, 22050, 44100, 0.5 * kBlock},
        {12, 22050, 44100, kBlock},        {0, 48000, 44100, kBlock * 48000.0 / 44100.0},
    };
    for (const RateCase& c : cases) {
        auto bus = makeBus(c.busRate);
        // Starting at frame 1000 leaves ample room: the fastest case reads 3 * 512 frames and
        // stops at 2536 of 10000, so the end of the sound never disturbs the cursor.
        auto voice = makeVoice(makeIndexSound(home_, kIndexFrames, c.soundRate), bus, 1000);
        voice->setPitchSemitones(c.semitones);
        for (int block = 1; block <= 3; ++block) {
            ASSERT_TRUE(renderInto(*voice, *bus, kBlock));
            EXPECT_NEAR(voice->inCursorFloat(), 1000 + block * c.framesPerBlock, 1e-6)
                << c.semitones << " " << c.soundRate;
        }
        // The output walks through the sound at the same speed (frame k holds k / frames).
        const double step = c.framesPerBlock / kBlock;
        // The bus holds the third block when the samples are read, so its first frame lies two
        // blocks past the start: 1000 + 2 * 512 = 2024 for an octave up.
        const double start = 1000 + 2 * c.framesPerBlock;
        const auto left = channel(*bus, 0, kBlock);
        // A stride of 51 checks frames 0, 51, 102, 153, 204 and 255, which takes in both the first
        // and the last frame of the block.
        for (uint32_t i = 0; i < kBlock; i += 51)
            EXPECT_NEAR(left[i], (start + i * step) / kIndexFrames, 2e-6) << c.semitones << " frame " << i;
    }
}

// The bend in effect is (bend - offset) * scale, limited to plus or minus range. With bend 0.75,
// offset 0.25 and scale 12 that is 6 semitones; bend 3 with scale 12 would be 36 but stops at the
// range of 7.
struct BendCase {
    float bend, offset, scale, range;
    double semitones; // in effect
};

TEST_F(SNSourceTest, PitchBendIsScaledAndLimitedToItsRange) {
    const BendCase cases[] = {
        {0.5f, 0, 2, 2, 1}, {5, 0, 2, 2, 2},           {-5, 0, 2, 2, -2},
        {1, 1, 2, 2, 0},    {0.75f, 0.25f, 12, 12, 6}, {3, 0, 12, 7, 7},
    };
    for (const BendCase& c : cases) {
        auto bus = makeBus();
        auto voice = makeVoice(makeIndexSound(home_, kIndexFrames), bus);
        voice->setPitchbendOffset(c.offset);
        voice->setPitchbendScale(c.scale);
        voice->setPitchbendRange(c.range);
        voice->setPitchbend(c.bend);
        ASSERT_TRUE(renderInto(*voice, *bus, kBlock));
        // The cursor starts at 0, so after one block it shows the playing speed directly: 6
        // semitones give 256 * 2^0.5, about 362.04 frames.
        EXPECT_NEAR(voice->inCursorFloat(), kBlock * std::exp2(c.semitones / 12), 1e-6) << c.bend;
    }
}

TEST_F(SNSourceTest, StereoIntegerFramesKeepTheirChannels) {
    WavLayout layout;
    layout.channels = 2;
    layout.bits = 16;
    // The right channel is the left one negated, so swapped or mixed channels show up at once. The
    // ramp repeats after 100 frames, and a read that is off by one frame also fails.
    auto sound = makeMemorySound(home_, layout, 4096, [](uint64_t f, uint32_t ch) {
        return (ch ? -1.0 : 1.0) * double(f % 100) / 128;
    });
    auto bus = makeBus();
    auto voice = makeVoice(sound, bus, 10);
    ASSERT_TRUE(renderInto(*voice, *bus, kBlock));
    const auto left = channel(*bus, 0, kBlock), right = channel(*bus, 1, kBlock);
    for (uint32_t i = 0; i < kBlock; ++i) {
        // Writing scales by 32767 and reading divides by 32768, so the expected value has to
        // follow both steps. Frame 99 becomes round(99 / 128 * 32767) = 25343 and comes back as
        // 25343 / 32768, slightly less than 99 / 128. std::round is symmetric around zero, which
        // is why the right channel can be the exact negation.
        const float expected = std::round(double((10 + i) % 100) / 128 * 32767) / 32768;
        ASSERT_FLOAT_EQ(left[i], expected) << i;
        ASSERT_FLOAT_EQ(right[i], -expected) << i;
    }
}

TEST_F(SNSourceTest, MonoVoicePansWithThePanLaw) {
    struct PanCase {
        float pan, left, right;
    };
    // Pan lowers the side it moves away from and leaves the other at full level. Pan 0.5 gives
    // left 0.5 * (1 - 0.5) = 0.25 and right 0.5; the centre does not attenuate either side.
    const PanCase cases[] = {{0, 0.5f, 0.5f}, {-1, 0.5f, 0}, {1, 0, 0.5f}, {0.5f, 0.25f, 0.5f}};
    for (const PanCase& c : cases) {
        auto bus = makeBus();
        auto voice = makeVoice(constantSound(0.5f), bus);
        voice->setPan(c.pan);
        ASSERT_TRUE(renderInto(*voice, *bus, kBlock));
        EXPECT_FLOAT_EQ(channel(*bus, 0, kBlock)[100], c.left) << c.pan;
        EXPECT_FLOAT_EQ(channel(*bus, 1, kBlock)[100], c.right) << c.pan;
    }
}

TEST_F(SNSourceTest, VoiceAddsIntoABusThatHoldsAudioAlready) {
    auto bus = makeBus();
    auto first = makeVoice(constantSound(0.25f), bus);
    auto second = makeVoice(constantSound(0.5f), bus);
    // Cleared once, before both voices. A clear between the two renders would remove the 0.25 of
    // the first and leave 0.5 instead of the sum 0.75.
    bus->clearBuffer();
    ASSERT_TRUE(first->render(kBlock));  // straight into the empty bus
    ASSERT_TRUE(second->render(kBlock)); // through its own buffer
    EXPECT_FLOAT_EQ(channel(*bus, 0, kBlock)[7], 0.75f);
    EXPECT_FLOAT_EQ(channel(*bus, 1, kBlock)[kBlock - 1], 0.75f);
    EXPECT_FALSE(bus->bufferEmpty());
}

// Two voices share a bus while twins with the same settings each have a bus of their own. All four
// advance in step, one block per turn, so their cursors and attack ramps stay comparable over the
// three blocks.
TEST_F(SNSourceTest, MonoVoicesOnOneBusSumBitForBitToWhatEachRendersAlone) {
    // 16-bit mono voices, one of them panned and both in their attack ramp.
    const auto voiceOn = [&](std::shared_ptr<SNBus> bus, float pan, double hz) {
        auto voice = makeVoice(makeMemorySound(home_, WavLayout{}, 4096,
                                               [hz](uint64_t k, uint32_t) { return 0.6 * std::sin(double(k) * hz); }),
                               std::move(bus));
        voice->setPan(pan);
        voice->setAttackDuration(0.01f);
        voice->setAttacking(true);
        return voice;
    };
    auto shared = makeBus();
    auto a = voiceOn(shared, -0.4f, 0.05), b = voiceOn(shared, 0.7f, 0.11);
    auto aloneA = makeBus(), aloneB = makeBus();
    auto soloA = voiceOn(aloneA, -0.4f, 0.05), soloB = voiceOn(aloneB, 0.7f, 0.11);
    for (int block = 0; block < 3; ++block) {
        shared->clearBuffer();
        ASSERT_TRUE(a->render(kBlock));
        ASSERT_TRUE(b->render(kBlock)); // added to what the first left on the bus
        ASSERT_TRUE(renderInto(*soloA, *aloneA, kBlock));
        ASSERT_TRUE(renderInto(*soloB, *aloneB, kBlock));
        for (uint32_t ch = 0; ch < 2; ++ch) {
            const auto sum = channel(*shared, ch, kBlock), first = channel(*aloneA, ch, kBlock),
                       second = channel(*aloneB, ch, kBlock);
            for (uint32_t i = 0; i < kBlock; ++i) {
                // The sum is stored as a float before the comparison, giving it the same precision
                // as a sample on the bus. Comparing the bytes is stricter than ==: a zero with the
                // other sign fails too.
                const float expected = first[i] + second[i];
                ASSERT_EQ(std::memcmp(&sum[i], &expected, sizeof(float)), 0) << block << " " << ch << " " << i;
            }
        }
    }
}

TEST_F(SNSourceTest, SixteenBitVoicePlaysBitForBitWhatItsFramesInFloatsPlay) {
    // 16-bit frames are read, resampled and spread into the bus in one pass; the same values
    // in a float sound take the separate passes. Each case plays into the end of the sound.
    struct Case {
        uint32_t channels;
        float semitones, pan;
        bool attack, release, busHoldsAudio;
        uint32_t blockFrames;
    } cases[] = {
        {1, 0, 0, false, false, false, 64},   {1, -7, 0, false, false, false, 64},
        {1, 5, 0.3f, true, false, false, 64}, {1, 0, -0.6f, true, false, false, 100},
        {1, -12, 0, false, true, false, 64},  {1, 0, 0, false, true, true, 64},
        {1, -3, 0.8f, true, false, true, 64}, {1, 7, -1, false, false, true, 100},
        {1, 2, 1, false, false, false, 64},   {2, 0, 0, false, false, false, 64},
        {2, -5, 0.5f, true, false, false, 64}, {2, 3, -1, false, true, true, 64},
        {2, 0, 0.4f, false, false, true, 100}, {2, -12, 1, true, false, true, 64},
    };
    // Playback starts at frame 100, so 1400 frames remain. At -12 semitones they last 2800 output
    // frames, or 44 blocks of 64, which stays under the limit of 60 blocks in the loop below.
    constexpr uint64_t kFrames = 1500;
    // Whole numbers of 16-bit size, at most 9000 + 300 * 6 = 10800 in magnitude. Being whole is
    // what lets both sounds hold the same value without rounding apart.
    const auto value = [](uint64_t k, uint32_t ch) {
        return std::round(9000 * std::sin(double(k) * (ch ? 0.05 : 0.07)) + 300 * double(k % 7));
    };
    for (const Case& c : cases) {
        WavLayout integers, floats;
        integers.channels = floats.channels = c.channels;
        floats.bits = 32;
        floats.isFloat = true;
        // The divisors differ on purpose. The 16-bit writer multiplies by 32767, so value / 32767
        // is stored as the whole number itself and read back as value / 32768; the float sound
        // holds that quotient directly. A value of 300 thus plays as 300 / 32768 from both. One
        // common divisor would break the bit comparison.
        auto integer = makeMemorySound(home_, integers, kFrames,
                                       [&](uint64_t k, uint32_t ch) { return value(k, ch) / 32767; });
        auto real = makeMemorySound(home_, floats, kFrames,
                                    [&](uint64_t k, uint32_t ch) { return value(k, ch) / 32768; });
        const auto voiceOn = [&](std::shared_ptr<SNSound> sound, std::shared_ptr<SNBus> bus) {
            auto voice = makeVoice(std::move(sound), std::move(bus), 100);
            voice->setPitchSemitones(c.semitones);
            voice->setPan(c.pan);
            voice->setAttackDuration(0.005f);
            voice->setAttacking(c.attack);
            voice->setReleaseDuration(0.05f);
            if (c.release) voice->setReleasing(true);
            return voice;
        };
        auto integerBus = makeBus(), realBus = makeBus();
        auto fromIntegers = voiceOn(integer, integerBus), fromFloats = voiceOn(real, realBus);
        // These put 0.25 on the buses ahead of the voices under test, and are rendered only in the
        // cases with busHoldsAudio. Both buses need the same content, otherwise the sums could not
        // match.
        auto before = makeVoice(constantSound(0.25f), integerBus),
             beforeReal = makeVoice(constantSound(0.25f), realBus);
        const uint32_t n = c.blockFrames;
        bool alive = true;
        for (int block = 0; alive && block < 60; ++block) {
            integerBus->clearBuffer();
            realBus->clearBuffer();
            if (c.busHoldsAudio) {
                before->render(n);
                beforeReal->render(n);
            }
            // The loop looks at alive before the next block, so the block in which the voices end,
            // with its partly filled tail, is still compared below. Both voices have to end in the
            // same block.
            alive = fromIntegers->render(n);
            ASSERT_EQ(alive, fromFloats->render(n)) << c.channels << " " << c.semitones << " block " << block;
            ASSERT_EQ(fromIntegers->inCursorFloat(), fromFloats->inCursorFloat());
            for (uint32_t ch = 0; ch < 2; ++ch) {
                const auto got = channel(*integerBus, ch, n), want = channel(*realBus, ch, n);
                ASSERT_EQ(std::memcmp(got.data(), want.data(), n * sizeof(float)), 0)
                    << c.channels << " channels, " << c.semitones << " semitones, pan " << c.pan << ", block "
                    << block << ", channel " << ch;
            }
        }
        EXPECT_FALSE(alive) << "the voice plays into the end of its sound";
    }
}

// The gain falls by 441 / 4410 = 0.1 per block: 0.7 after the third, 0.1 after the ninth. The
// tenth reaches zero, and that same render already returns false while still leaving its faded
// audio on the bus.
TEST_F(SNSourceTest, ReleaseEndsWhenTheGainReachesZero) {
    auto bus = makeBus(44100);
    auto voice = makeVoice(constantSound(0.5f), bus);
    voice->setReleaseDuration(0.1f);
    voice->setReleasing(true);
    constexpr uint32_t n = 441; // 4410 frames of release = 10 blocks
    for (int block = 1; block < 10; ++block) {
        ASSERT_TRUE(renderInto(*voice, *bus, n)) << block;
        EXPECT_NEAR(voice->currentGain(), 1 - block * 0.1, 1e-6);
    }
    EXPECT_FALSE(renderInto(*voice, *bus, n));
    EXPECT_EQ(voice->currentGain(), 0);
    const auto left = channel(*bus, 0, n);
    EXPECT_NEAR(left[0], 0.5f * 0.1f, 1e-6); // the ramp of the last block starts at 0.1
    // The last ramp runs from 0.1 to 0 in 441 steps, so its final frame may still be one step
    // above zero: 0.5 * 0.1 / 441, about 0.00011, with one percent added for rounding.
    EXPECT_NEAR(left[n - 1], 0, 0.5f * 0.1f / n * 1.01);
}

TEST_F(SNSourceTest, AttackRisesToTheTargetGain) {
    auto bus = makeBus(44100);
    auto voice = makeVoice(constantSound(1), bus);
    voice->setCurrentGain(0);
    voice->setMaxGain(0.8f);
    voice->setAttackDuration(0.01f); // 441 frames
    voice->setAttacking(true);
    // 220 frames fall short of the 441 of the attack, so the voice is still rising. The next 256
    // bring the total to 476, past the end, and the gain has to stop at the 0.8 of setMaxGain.
    ASSERT_TRUE(renderInto(*voice, *bus, 220));
    EXPECT_TRUE(voice->attacking());
    ASSERT_TRUE(renderInto(*voice, *bus, 256));
    EXPECT_FALSE(voice->attacking());
    EXPECT_FLOAT_EQ(float(voice->currentGain()), 0.8f);
}

// A release of 0 is raised to 0.01 seconds, so a releasing voice keeps a short ramp, while a
// negative attack becomes 0. Two voices alive together have different ids, and taking a synth sets
// the priority to 2.
TEST_F(SNSourceTest, EnvelopeSettersKeepTheirBounds) {
    SNSource voice;
    voice.setReleaseDuration(0);
    EXPECT_FLOAT_EQ(voice.releaseDuration(), 0.01f);
    voice.setAttackDuration(-1);
    EXPECT_EQ(voice.attackDuration(), 0);
    SNSource other;
    EXPECT_NE(voice.sourceId(), other.sourceId());
    voice.setSynth(std::make_shared<testing::SpySynth>());
    EXPECT_EQ(voice.priority(), 2);
}

TEST_F(SNSourceTest, EndOfASoundZeroFillsTheBlockAndEndsTheVoice) {
    for (float semitones : {0.0f, 7.0f}) {
        auto bus = makeBus();
        // 100 frames remain, fewer than one block needs at either pitch, so the first render
        // already meets the end and returns false.
        auto voice = makeVoice(makeIndexSound(home_, 1000), bus, 900);
        voice->setPitchSemitones(semitones);
        EXPECT_FALSE(renderInto(*voice, *bus, kBlock));
        const auto left = channel(*bus, 0, kBlock);
        const double step = std::exp2(semitones / 12);
        // Stops short of the last frame, where interpolation has no following frame to read. At 7
        // semitones the step is about 1.498: frames 0 to 64 are compared with the sound and those
        // from 68 on must be exactly zero. The few in between are left open, as they mix the last
        // samples with the silence after them.
        const auto audible = uint32_t((99 - 1) / step); // frames fed by real samples
        for (uint32_t i = 0; i < audible; ++i)
            ASSERT_NEAR(left[i], (900 + i * step) / 1000, 1e-5) << semitones << " frame " << i;
        for (uint32_t i = uint32_t(100 / step) + 2; i < kBlock; ++i)
            ASSERT_EQ(left[i], 0) << semitones << " frame " << i;
    }
}

TEST_F(SNSourceTest, VoiceEndsWithoutBusOrData) {
    auto bus = makeBus();
    auto sound = constantSound(0.5f, 2048);
    auto voice = makeVoice(sound, bus);
    // The data goes away while the voice still holds the sound. The render then has to report the
    // end rather than read the frames.
    sound->unload();
    EXPECT_FALSE(renderInto(*voice, *bus, kBlock));

    // Without a bus the two kinds of voice differ: one with a sound ends at once, one with a synth
    // stays alive and plays as soon as it is given a bus.
    SNSource busless;
    busless.setSound(constantSound(0.5f, 2048), 0, nullptr, 0);
    EXPECT_FALSE(busless.render(kBlock));
    SNSource synthVoice;
    auto synth = std::make_shared<testing::SpySynth>();
    synthVoice.setSynth(synth);
    EXPECT_TRUE(synthVoice.render(kBlock)); // a synth voice waits for a bus
    synthVoice.setBus(bus);
    EXPECT_TRUE(renderInto(synthVoice, *bus, kBlock));
    EXPECT_FLOAT_EQ(channel(*bus, 1, kBlock)[3], synth->level);
}

// A bus set while another thread renders the voice is let go only after the block in
// progress: the address sanitizer would see a block write into a freed bus.
TEST_F(SNSourceTest, BusChangesHandsWhileTheVoiceRendersOnAnotherThread) {
    auto sound = constantSound(0.5f, 2048);
    // Looping keeps the voice alive for however many blocks the other thread gets through. Without
    // it the 2048 frames would be used up after 32 blocks of 64 and render would return false.
    testing::loopWhole(*sound);
    auto voice = makeVoice(sound, makeBus());
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> blocks{0};
    std::thread renderer([&] {
        while (!stop.load()) {
            EXPECT_TRUE(voice->render(64));
            ++blocks;
        }
    });
    constexpr int kChanges = 300;
    for (int i = 0; i < kChanges; ++i) {
        const uint64_t before = blocks.load();
        // Waiting for the count to move ties each change to at least one finished block. Otherwise
        // all the changes could be over before the renderer got going, and the final check for 300
        // blocks would not hold.
        while (blocks.load() == before) // a block on the current bus first
            std::this_thread::yield();
        voice->setBus(makeBus()); // the voice holds the only reference: the old bus goes here
    }
    // Has to come before the join, since the renderer leaves its loop only on this flag.
    stop = true;
    renderer.join();
    EXPECT_TRUE(voice->bus() != nullptr);
    EXPECT_GE(blocks.load(), uint64_t(kChanges));
}

// The last case loops over just 10 frames at double speed, so the cursor wraps after every 5
// output frames, many times within one block.
struct LoopCase {
    uint64_t inPoint;
    uint64_t outTrigger; // 0: the end of the sound
    float semitones;
};

// Hard loops read on from the in point without a gap, also between blocks.
TEST_F(SNSourceTest, HardLoopGoesOnFromTheInPointWithoutAGap) {
    constexpr uint64_t frames = 1000;
    const LoopCase cases[] = {{100, 0, 0}, {100, 600, 0}, {100, 600, 7}, {250, 0, -5}, {990, 0, 12}};
    for (const LoopCase& c : cases) {
        auto sound = makeIndexSound(home_, frames);
        sound->setSustainInPoint(c.inPoint);
        sound->setSustainInTrigger(c.inPoint + 1);
        sound->setSustainOutTrigger(c.outTrigger);
        sound->setSustainEnabled(true);
        auto bus = makeBus();
        constexpr uint64_t start = 50;
        auto voice = makeVoice(sound, bus, start);
        voice->setPitchSemitones(c.semitones);
        const uint64_t end = c.outTrigger ? c.outTrigger : frames;
        const uint64_t length = end - c.inPoint;
        // Value at position k of the unrolled playback, as if the loop were written out end to
        // end. With in point 100 and end 600 the length is 500: position 599 is frame 599, 600 is
        // frame 100, and 1100 is frame 100 again.
        auto at = [&](uint64_t k) { return double(k < end ? k : c.inPoint + (k - end) % length) / frames; };
        const double step = std::exp2(c.semitones / 12.0);
        uint64_t done = 0;
        for (int block = 0; block < 12; ++block) {
            ASSERT_TRUE(renderInto(*voice, *bus, 128));
            const auto left = channel(*bus, 0, 128);
            for (uint32_t i = 0; i < 128; ++i, ++done) {
                // done counts over all blocks and is not reset, so a frame lost or repeated at a
                // block border shifts everything after it and fails.
                const double u = start + double(done) * step;
                const auto k = uint64_t(u);
                // Interpolates between neighbours in the unrolled order. Halfway between positions
                // 599 and 600 of a loop from 100 to 600, the result mixes frames 599 and 100:
                // (0.599 + 0.1) / 2 = 0.3495. Blending with frame 600 instead would be heard as a
                // jump at the seam.
                const double expected = at(k) + (u - double(k)) * (at(k + 1) - at(k));
                ASSERT_NEAR(left[i], expected, 1e-4)
                    << c.inPoint << "/" << c.outTrigger << "/" << c.semitones << " output frame " << done;
            }
        }
        // The cursor itself wraps into the loop and does not keep growing: after 12 blocks it lies
        // at or after the in point and before the end.
        EXPECT_GE(voice->inCursorInt(), c.inPoint);
        EXPECT_LT(voice->inCursorInt(), end);
    }
}

// Triggers are bounded when the voice takes the sound. The out trigger of 20 rises to the 44
// frames of the fade, the in trigger of 5000 drops to the last frame, 999, and the valid in point
// of 10 stays.
TEST_F(SNSourceTest, LoopPointsOfTheVoiceStayInsideTheSound) {
    auto sound = makeIndexSound(home_, 1000);
    sound->setSustainFadeDuration(0.001f); // 44 frames
    sound->setSustainInPoint(10);
    sound->setSustainInTrigger(5000);
    sound->setSustainOutTrigger(20);
    sound->setSustainEnabled(true);
    SNSource voice;
    voice.setSound(sound, 0, nullptr, 0);
    EXPECT_TRUE(voice.sustainEnabled());
    EXPECT_EQ(voice.sustainInPoint(), 10u);
    EXPECT_EQ(voice.sustainOutTrigger(), 44u); // not before the fade length
    EXPECT_EQ(voice.sustainInTrigger(), 999u); // not beyond the sound
    sound->setSustainEnabled(false);
    voice.setSound(sound, 0, nullptr, 0);
    EXPECT_FALSE(voice.sustainEnabled());
}

TEST_F(SNSourceTest, CrossFadedLoopRequestsTheNextPassAndFadesOut) {
    auto sound = constantSound(1, 2000);
    // At 44100 frames a second the fade lasts 512 frames. The triggers lie on block borders, 1024
    // after the fourth block and 1280 after the fifth, so each render below brings about one
    // change of state.
    sound->setSustainFadeDuration(512 / 44100.0f); // two blocks
    sound->setSustainInPoint(500);
    sound->setSustainInTrigger(1024);
    sound->setSustainOutTrigger(1280);
    sound->setSustainEnabled(true);
    auto bus = makeBus();
    auto voice = makeVoice(sound, bus);
    for (int block = 0; block < 3; ++block) // up to frame 768
        ASSERT_TRUE(renderInto(*voice, *bus, kBlock));
    EXPECT_FALSE(voice->requireSustain());
    ASSERT_TRUE(renderInto(*voice, *bus, kBlock)); // reaches the in trigger
    EXPECT_TRUE(voice->requireSustain());
    EXPECT_TRUE(voice->needsNextSustainPass());
    // Cleared by hand, as a consumer of the request would do. That way the later check can tell
    // that the voice does not raise it again while fading.
    voice->setRequireSustain(false);
    ASSERT_TRUE(renderInto(*voice, *bus, kBlock)); // reaches the out trigger: the fade starts
    EXPECT_TRUE(voice->sustainFadingOut());
    EXPECT_NEAR(voice->sustainGainFactor(), 0.5, 1e-6);
    EXPECT_FALSE(voice->requireSustain());          // asked once only
    EXPECT_FALSE(renderInto(*voice, *bus, kBlock)); // faded out
    const auto left = channel(*bus, 0, kBlock);
    // The fade covers half its way per block: the fifth block leaves the factor at 0.5, and the
    // sixth goes from 0.5 to 0, passing 0.25 at its middle. The sound is a constant 1, so the
    // samples are the factor itself.
    EXPECT_NEAR(left[0], 0.5, 1e-5);
    EXPECT_NEAR(left[kBlock / 2], 0.25, 1e-5);

    SNSource next;
    // The next pass begins at the in point with factor 0 and fades in, on the same bus and with
    // the same track gain, so it can take over from the pass that fades out.
    voice->configureSustainSource(next);
    EXPECT_EQ(next.inCursorInt(), 500u);
    EXPECT_EQ(next.trackGain(), voice->trackGain());
    EXPECT_TRUE(next.sustainFadingIn());
    EXPECT_EQ(next.sustainGainFactor(), 0);
    EXPECT_TRUE(next.isOnBus(bus.get()));
}

TEST_F(SNSourceTest, NextPassIsHandedOverOnceAndFollowsTheVoice) {
    auto sound = constantSound(1, 2000);
    sound->setSustainFadeDuration(0.01f);
    sound->setSustainEnabled(true);
    auto bus = makeBus();
    auto voice = makeVoice(sound, bus);
    ASSERT_TRUE(voice->needsNextSustainPass());

    auto next = std::make_shared<SNSource>();
    voice->configureSustainSource(*next);
    // A null result means the voice has kept the pass and the caller has nothing more to do.
    // Getting the pass back means the caller must add it.
    EXPECT_EQ(voice->offerNextSustainPass(next), nullptr); // kept until asked for
    EXPECT_TRUE(voice->nextSustainPassReady());
    EXPECT_FALSE(voice->needsNextSustainPass());
    // Changed after the pass was configured but before it is taken. The pass must still come out
    // with these values, or the loop would go on at the old gain and pitch.
    voice->setMaxGain(0.3f);
    voice->setPitchbend(1.5f);
    auto taken = voice->takeNextSustainPass();
    ASSERT_EQ(taken, next);
    EXPECT_FLOAT_EQ(taken->maxGain(), 0.3f);
    EXPECT_FLOAT_EQ(taken->pitchbend(), 1.5f);
    EXPECT_EQ(voice->takeNextSustainPass(), nullptr);

    // Asked for before it was ready: the preparer gets it back to add it itself.
    auto late = makeVoice(sound, bus);
    // Taking before anything was offered gives null, yet the voice remembers the request: the
    // later offer returns the pass instead of storing it. Either way no further pass is needed
    // afterwards.
    EXPECT_EQ(late->takeNextSustainPass(), nullptr);
    EXPECT_TRUE(late->needsNextSustainPass());
    auto prepared = std::make_shared<SNSource>();
    late->configureSustainSource(*prepared);
    EXPECT_EQ(late->offerNextSustainPass(prepared), prepared);
    EXPECT_FALSE(late->needsNextSustainPass());
}

TEST_F(SNSourceTest, StreamedVoiceReadsThroughItsCacheAndHandsOverAtTheLoopEnd) {
    auto sound = makeStreamedSound(1000);
    sound->setSustainInPoint(100);
    sound->setSustainInTrigger(300);
    sound->setSustainOutTrigger(700);
    sound->setSustainEnabled(true);
    auto bus = makeBus();
    auto voice = makeVoice(sound, bus, 500);
    // Kept because the voice no longer returns it once it has ended. The last check reads the
    // cache through this pointer, so the cache has to outlive its use by the voice.
    SNSoundCache* cache = voice->getCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->inUse());
    EXPECT_TRUE(voice->requiresCacheFilling());
    EXPECT_TRUE(voice->needsNextSustainPass()); // a hard loop of a streamed voice goes on in a new voice
    ASSERT_TRUE(renderInto(*voice, *bus, 128));
    EXPECT_EQ(voice->inCursorInt(), 628u);
    // From 628 this block would run to 756, past the out trigger. A voice on a loaded sound would
    // wrap to the in point here; the streamed one ends, asks for the next pass and gives its cache
    // back.
    EXPECT_FALSE(renderInto(*voice, *bus, 128)); // the loop end at 700
    EXPECT_TRUE(voice->requireSustain());
    EXPECT_EQ(voice->getCache(), nullptr);
    EXPECT_FALSE(cache->inUse());
}

TEST_F(SNSourceTest, LaggingStreamedVoiceJumpsToTheClockedPosition) {
    platform::ManualClock clock;
    // With a manual clock time passes only when the test advances it, so the lag is exactly one
    // second and does not depend on how fast the test runs.
    platform::setClockForTesting(&clock);
    for (bool shortRelease : {false, true}) {
        auto bus = makeBus(44100);
        auto voice = makeVoice(makeStreamedSound(10 * 44100), bus, 1000);
        if (shortRelease) {
            voice->setReleaseDuration(0.5f);
            voice->setReleasing(true);
            voice->setMaxGain(0.001f); // a slow fall, so that the voice lasts the test
        }
        constexpr uint32_t n = 441; // a check every 20 blocks
        ASSERT_TRUE(renderInto(*voice, *bus, n));
        clock.advanceNanos(1'000'000'000);
        // Blocks 2 to 20 of the voice. The clock is already a second ahead, but no check is due
        // yet, so the cursor keeps to the frames read: 1000 + 20 * 441 = 9820.
        for (int block = 1; block < 20; ++block)
            ASSERT_TRUE(renderInto(*voice, *bus, n));
        EXPECT_EQ(voice->inCursorInt(), 1000u + 20 * n);
        ASSERT_TRUE(renderInto(*voice, *bus, n)); // the 20th block after the first checks
        // The check moves the cursor to the start plus one second of frames, 1000 + 44100, and the
        // block then reads 441 more, ending at 45541. The voice in its half-second release does
        // not jump and just reads on to 1000 + 21 * 441 = 10261.
        EXPECT_EQ(voice->inCursorInt(), shortRelease ? 1000u + 21 * n : 1000u + 44100 + n) << shortRelease;
    }
    platform::setClockForTesting(nullptr);
}

// Compares the whole text, so adding, renaming or reordering a field in description() means
// changing this string as well. Fields the test does not set appear with their defaults, such as
// priority 0 and a gain of 1.
TEST_F(SNSourceTest, DescriptionNamesTheVoice) {
    SNSource voice;
    voice.setTrackId(3);
    voice.setNoteId(4);
    voice.setKey(60);
    EXPECT_EQ(voice.description(),
              "<SNSource | trackId=3 | noteId=4 | instrId=0 | key=60 | priority=0 | "
              "inCursorInt=0.00=0 | gain=1.000000/1.000000 | attacking=0 | releasing=0 | "
              "sustain=0>");
}

} // namespace
} // namespace tonaro
