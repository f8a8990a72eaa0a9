/*
 * Checks SNSoundCache against generated WAV files whose samples can be computed from frame and
 * channel, so a block read back can be compared value by value. The path under test is: precache
 * fills the first page at the cache's home, fillNextPage fills later ones, and getBuffer copies
 * out of filled pages without filling itself. A read outside the pages leaves a jump request that
 * the next fill serves. The time-stretch kit comes from a replaceable factory, so tests put in
 * kits that pass frames through, fail, or note their calls. The remaining tests cover clamping of
 * settings, page sizes, and the render, filler and set-up threads working at once.
 */
#include "Sonnery/Sound/SNSoundCache.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Dispatch.h"
#include "platform/NamedException.h"
#include "platform/TimeStretch.h"
#include "tests/Sonnery/Sound/TestWavFiles.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempHome.h"
#include "tests/support/Watchdog.h"

namespace {

using namespace tonaro;
using tonaro::testing::WavLayout;
using tonaro::testing::writeWav;

constexpr uint64_t kFrames = 200000;

// A distinct 16-bit value for every frame and channel.
double signal(uint64_t frame, uint32_t channel) {
    // The sample value n runs from 1 to 30000 and is never 0, so sound can't be mistaken for the
    // silence of an underrun. Frame 0 gives 1 on the left and 3002 on the right. The pattern
    // repeats after 30000 frames, so positions that a test must tell apart should not differ by a
    // multiple of that.
    return double(1 + (frame * 7 + channel * 3001) % 30000) / 32767.0;
}

// Frames as the cache delivers them: 16-bit samples scaled by 2^-15.
float expected(uint64_t frame, uint32_t channel) {
    // Must stay in step with signal: the same n, but over 32768. Left frame 1 is written as 8 /
    // 32767 and expected back as 8 / 32768.
    return float(1 + (frame * 7 + channel * 3001) % 30000) / 32768.f;
}

const SNStretchParams kPitchOnly{1.5f, 1, 1, 128, 2}; // through the kit, frames unchanged in time

/** Block buffers of a reader: two channels of `frames` frames. */
struct Block {
    // -9 is neither silence nor a value of the signal, so samples that getBuffer left untouched
    // fail both kinds of check.
    explicit Block(uint32_t frames) : left(frames, -9.f), right(frames, -9.f) {}
    float* const* arrays() { return ptrs; }
    std::vector<float> left, right;
    // Has to follow the vectors, since members are initialized in order of declaration. A copied
    // Block would still point into the vectors of its source.
    float* ptrs[2] = {left.data(), right.data()};
};

class SNSoundCacheTest : public ::testing::Test {
protected:
    void SetUp() override { platform::TimeStretch::setFactory(&platform::createPassThroughTimeStretch); }
    // Also undoes the factories that single tests put in place of the pass-through one.
    void TearDown() override { platform::TimeStretch::setFactory(nullptr); }

    // A streamed stereo 16-bit sound of `frames` frames of `signal`.
    SNSound& stereoSound(uint64_t frames = kFrames) {
        const std::string path = (home_.path() / "Take.wav").string();
        writeWav(path, {2, 16, false, 44100}, frames, signal);
        sound_.setCachingRequired(true);
        EXPECT_TRUE(sound_.setAudioFile(path));
        return sound_;
    }

    // Expects `block` (frames from cache frame `pos` on) to hold the sound's frames.
    static void expectSoundFrames(const Block& block, uint64_t pos, uint32_t frames) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        for (uint32_t i = 0; i < frames; ++i) {
            ASSERT_EQ(block.left[i], expected(pos + i, 0)) << "frame " << pos + i;
            ASSERT_EQ(block.right[i], expected(pos + i, 1)) << "frame " << pos + i;
        }
    }

    // Declared before the sound so that it is destroyed after it: the directory holds the file the
    // sound streams from.
    tonaro::testing::TempHome home_;
    SNSound sound_;
};

TEST(SNSoundCacheSettings, EqualityWeighsTheFormantsOnlyForPitchChangesInModeZero) {
    struct Equal {
        SNStretchParams a, b;
        bool equal;
    };
    // In the first pair only the formant order differs, 128 against 64, and that is enough in mode
    // 0 with pitch 1.5. In the last pair shift, order and mode all differ but don't count, because
    // neither side is in force.
    const Equal equal[] = {
        {{1.5f, 1, 1, 128, 0}, {1.5f, 1, 1, 64, 0}, false},
        {{1, 2, 1, 128, 0}, {1, 2, 2, 64, 0}, true}, // no pitch change: formants unused
        {{1, 2, 1, 128, 1}, {1, 2, 1, 128, 2}, false},
        {{1, 2, 1, 128, 2}, {1, 3, 1, 128, 2}, false},
        {{0, 0, 1, 128, 0}, {1, 1, 2, 64, 1}, true}, // both neutral
    };
    for (const auto& c : equal) {
        EXPECT_EQ(SNSoundCache::areElastiqueParamPtrs(&c.a, &c.b), c.equal);
        // The arguments are swapped, so symmetry is tested along with the agreement of the two
        // forms.
        EXPECT_EQ(SNSoundCache::areElastiqueParams(c.b, c.a), c.equal);
    }
    // A zero stretch turns the settings off even beside a pitch of 2.
    const SNStretchParams stretchZero{2, 0, 1, 128, 2};
    EXPECT_FALSE(SNSoundCache::areElastiqueParamsEnabled(&stretchZero));
}

TEST_F(SNSoundCacheTest, SettingsAreClampedWhenApplied) {
    SNSound& s = stereoSound(1000);
    struct Case {
        SNStretchParams in, stored;
    };
    // The limits are 0.25 to 4 for pitch and formant shift, 0.1 to 10 for stretch and 8 to 512 for
    // the formant order. Formants are clamped in mode 0 or when the pitch changes. So {1, 2, 9, 2}
    // keeps its shift of 9 and order of 2 in mode 1, but becomes {1, 2, 4, 8} in mode 0.
    const Case cases[] = {
        {{8, 1, 1, 128, 2}, {4, 1, 1, 128, 2}},
        {{1, 0.05f, 1, 128, 2}, {1, 0.1f, 1, 128, 2}},
        {{0.1f, 20, 9, 2, 2}, {0.25f, 10, 4, 8, 2}}, // pitch change: formants clamped
        {{1, 2, 9, 2, 0}, {1, 2, 4, 8, 0}},          // mode 0: formants clamped
        {{1, 2, 9, 2, 1}, {1, 2, 9, 2, 1}},          // neither: formants kept
        {{1.5f, 1, 0.1f, 1000, 0}, {1.5f, 1, 0.25f, 512, 0}},
    };
    for (const auto& c : cases) {
        SNSoundCache cache(&s, 0, nullptr);
        // A copy, because setElastiqueParams writes the clamped values back into the caller's
        // struct.
        SNStretchParams p = c.in;
        EXPECT_TRUE(cache.setElastiqueParams(&p, false));
        const SNStretchParams& got = cache.elastiqueParams();
        EXPECT_FLOAT_EQ(got.pitch, c.stored.pitch);
        EXPECT_FLOAT_EQ(got.stretch, c.stored.stretch);
        EXPECT_FLOAT_EQ(got.formantShift, c.stored.formantShift);
        EXPECT_EQ(got.formantOrder, c.stored.formantOrder);
        EXPECT_FLOAT_EQ(p.pitch, c.stored.pitch); // written back
        EXPECT_FLOAT_EQ(cache.getStretchFactor(), c.stored.stretch);
    }
    // Settings not in force drop the processing.
    SNSoundCache cache(&s, 0, &kPitchOnly);
    SNStretchParams none{1, 1, 1, 128, 2};
    EXPECT_TRUE(cache.setElastiqueParams(&none, false));
    EXPECT_FLOAT_EQ(cache.getStretchFactor(), 1);
}

TEST_F(SNSoundCacheTest, PagesHoldAbout128KiBOfFileDataPerFormat) {
    struct Case {
        WavLayout layout;
        bool stretched;
        uint8_t pages;
        uint32_t length;
    };
    // Stereo 16 bit takes 4 bytes a frame, so eight stretched pages of 4096 frames are 8 * 4096 *
    // 4 = 131072 bytes. Plain stereo pages hold 64 KiB rounded down to whole frames, at 24 bit
    // 65536 / 6 = 10922, and there are three of them, which goes beyond 128 KiB. No page here is
    // longer than 16384 frames, so plain mono 16 bit has pages of 32 KiB and uses four.
    const Case cases[] = {
        {{2, 16, false, 44100}, false, 3, 16384}, {{2, 16, false, 44100}, true, 8, 4096},
        {{2, 24, false, 44100}, false, 3, 10922}, {{2, 24, false, 44100}, true, 5, 4096},
        {{1, 16, false, 44100}, false, 4, 16384}, {{1, 16, false, 44100}, true, 8, 8192},
        {{2, 32, true, 44100}, false, 3, 8192},   {{2, 32, true, 44100}, true, 4, 4096},
        {{1, 32, true, 44100}, false, 3, 16384},  {{1, 24, false, 44100}, true, 8, 5120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layout.channels << " ch " << c.layout.bits << " bit "
                                          << (c.stretched ? "stretched" : "plain"));
        const std::string path = (home_.path() / "Format.wav").string();
        writeWav(path, c.layout, 1000, signal);
        SNSound s;
        ASSERT_TRUE(s.setAudioFile(path));
        SNSoundCache cache(&s, 0, c.stretched ? &kPitchOnly : nullptr);
        ASSERT_TRUE(cache.precache());
        EXPECT_EQ(cache.pageCount(), c.pages);
        EXPECT_EQ(cache.pageLength(), c.length);
        // However many pages there are, precache fills just the first.
        EXPECT_EQ(cache.filledPageCount(), 1);
    }
}

TEST_F(SNSoundCacheTest, SequentialReadsAdvanceThroughTheFilledPages) {
    SNSound& s = stereoSound();
    SNSoundCache cache(&s, 1000, nullptr);
    ASSERT_TRUE(cache.precache());
    EXPECT_FALSE(cache.precache()); // the first page is ready
    cache.setInUse(true);
    Block block(512);
    ASSERT_TRUE(cache.getBuffer(block.arrays(), 1000, 512, 0));
    expectSoundFrames(block, 1000, 512);
    // The position is that of the next frame to read: 1000 + 512.
    EXPECT_EQ(cache.lastReadFrame(), 1512u);

    // Page by page with the filler ahead: 3 pages of 16384 frames.
    while (cache.fillNextPage()) {
    }
    EXPECT_TRUE(cache.isFull());
    uint64_t pos = 1512;
    // 100 blocks of 512 frames run from 1512 to 52712. The three pages filled at first end at 1000
    // + 3 * 16384 = 50152, so the loop only succeeds if pages already read are filled anew.
    for (int i = 0; i < 100; ++i, pos += 512) {
        // One fill per block at most, as a filler that keeps pace with the reader would do.
        if (!cache.isFull()) cache.fillNextPage();
        ASSERT_TRUE(cache.getBuffer(block.arrays(), pos, 512, 0)) << pos;
        expectSoundFrames(block, pos, 512);
    }
    EXPECT_GT(cache.getCachedFrameCount(), 16384u);
}

TEST_F(SNSoundCacheTest, AnUnderrunGivesSilenceAndSaysSo) {
    SNSound& s = stereoSound();
    SNSoundCache cache(&s, 0, nullptr);
    cache.precache();
    cache.setInUse(true);
    Block block(1000);
    // The first page ends at 16384; nothing after it is filled.
    EXPECT_FALSE(cache.getBuffer(block.arrays(), 15884, 1000, 0));
    // The block starts 500 frames before the end of the page: 16384 - 15884. These frames are
    // still delivered, although the call returns false.
    expectSoundFrames(block, 15884, 500);
    for (uint32_t i = 500; i < 1000; ++i)
        ASSERT_EQ(block.left[i], 0) << i;
    // The position moves on by the whole block, 15884 + 1000, so a voice keeps its time through an
    // underrun.
    EXPECT_EQ(cache.lastReadFrame(), 16884u);

    // Without pages nothing is delivered either.
    SNSoundCache empty(&s, 0, nullptr);
    Block none(256);
    // No precache was called, so there are no pages. The block is still written, with zeros in
    // place of its -9.
    EXPECT_FALSE(empty.getBuffer(none.arrays(), 0, 256, 0));
    EXPECT_EQ(none.left[0], 0);
}

TEST_F(SNSoundCacheTest, AFarReadRequestsAJumpThatTheNextFillServes) {
    SNSound& s = stereoSound();
    SNSoundCache cache(&s, 0, nullptr);
    cache.precache();
    cache.setInUse(true);
    Block block(256);
    // Three pages from 0 reach only to 49152, so frame 100000 can't be served by filling on. The
    // read answers with silence and false, and the pages count as empty until a fill has moved
    // there.
    EXPECT_FALSE(cache.getBuffer(block.arrays(), 100000, 256, 0));
    EXPECT_EQ(block.left[0], 0);
    EXPECT_TRUE(cache.isEmpty());
    ASSERT_TRUE(cache.fillNextPage());
    ASSERT_TRUE(cache.getBuffer(block.arrays(), 100000, 256, 0));
    expectSoundFrames(block, 100000, 256);

    // A request entirely before the cache jumps back, too.
    EXPECT_FALSE(cache.getBuffer(block.arrays(), 10, 256, 0));
    ASSERT_TRUE(cache.fillNextPage());
    ASSERT_TRUE(cache.getBuffer(block.arrays(), 10, 256, 0));
    expectSoundFrames(block, 10, 256);
}

TEST_F(SNSoundCacheTest, ReadsAtTheRenderThreadAllocateNothing) {
    SNSound& s = stereoSound();
    SNSoundCache cache(&s, 0, &kPitchOnly);
    cache.precache();
    cache.setInUse(true);
    Block block(256);
    // Created after the cache, its first page and the block, so that only the reads are counted.
    tonaro::testing::ThreadAllocationCount counter;
    // 4096 frames are exactly one page of a stretched 16-bit stereo cache, so these reads stay
    // within the page that precache filled. The results don't matter here.
    for (uint64_t pos = 0; pos < 4096; pos += 256)
        cache.getBuffer(block.arrays(), pos, 256, 0);
    cache.getBuffer(block.arrays(), 90000, 256, 0); // a jump request
    EXPECT_EQ(counter.total(), 0u);
}

TEST_F(SNSoundCacheTest, StretchedPagesMapCacheFramesToSoundFramesByTheStretch) {
    const std::string path = (home_.path() / "Ramp.wav").string();
    // A straight ramp makes positions between two frames computable: halfway between two frames
    // the value is halfway too. The divisor is 2^20, so the samples are exact in a float.
    writeWav(path, {1, 32, true, 44100}, kFrames, [](uint64_t f, uint32_t) { return double(f) / 1048576; });
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    const SNStretchParams twice{1, 2, 1, 128, 2};
    SNSoundCache cache(&s, 20000, &twice);
    EXPECT_FLOAT_EQ(cache.getStretchFactor(), 2);
    ASSERT_TRUE(cache.precache());
    cache.setInUse(true);
    Block block(2048);
    ASSERT_TRUE(cache.getBuffer(block.arrays(), 20000, 2048, 0));
    // With stretch 2, cache frame 20000 is sound frame 10000 and cache frame 20001 falls at
    // 10000.5. The home given to the constructor thus counts in stretched frames, not in frames of
    // the file.
    for (uint32_t i = 0; i < 2048; ++i)
        ASSERT_FLOAT_EQ(block.left[i], float((20000 + i) / 2.0 / 1048576)) << i;

    cache.jumpToPos(60000);
    cache.fillNextPage();
    ASSERT_TRUE(cache.getBuffer(block.arrays(), 60000, 16, 0));
    EXPECT_FLOAT_EQ(block.left[0], float(30000.0 / 1048576));
}

// A pass-through kit that test kits wrap to fail or to note calls.
class WrappedKit : public platform::TimeStretch {
public:
    explicit WrappedKit(std::unique_ptr<platform::TimeStretch> inner) : inner_(std::move(inner)) {}
    platform::TimeStretchStatus reset() override { return inner_->reset(); }
    int32_t getFramesNeeded(uint32_t frames) override { return inner_->getFramesNeeded(frames); }
    platform::TimeStretchStatus processData(const float* const* in, uint32_t n, float* const* out) override {
        return inner_->processData(in, n, out);
    }
    platform::TimeStretchStatus setFactors(float s, float p) override { return inner_->setStretchPitchQFactor(s, p); }
    platform::TimeStretchStatus setEnvelopeFactor(float f) override { return inner_->setEnvelopeFactor(f); }
    platform::TimeStretchStatus setEnvelopeOrder(int32_t o) override { return inner_->setEnvelopeOrder(o); }

    // Puts a Kit around a new pass-through kit. The kit is handed over whatever the status says,
    // so a caller has to look at the status first. Kit needs the constructor of WrappedKit, which
    // the derived kits inherit with their using line.
    template <typename Kit>
    static platform::TimeStretchStatus wrap(std::unique_ptr<platform::TimeStretch>& kit,
                                            const platform::TimeStretchSetup& setup) {
        std::unique_ptr<platform::TimeStretch> inner;
        const auto status = platform::createPassThroughTimeStretch(inner, setup);
        kit = std::make_unique<Kit>(std::move(inner));
        return status;
    }

private:
    std::unique_ptr<platform::TimeStretch> inner_;
};

// Kits that fail in one of their calls.
enum class Failure { Create, FramesNeeded, Process };
// A global, because create is a static function and has no object to take the choice from. The
// kits read it at the time of a call, so changing it affects kits already made.
Failure gFailure = Failure::Create;

class FailingKit final : public WrappedKit {
public:
    using WrappedKit::WrappedKit;
    int32_t getFramesNeeded(uint32_t frames) override {
        return gFailure == Failure::FramesNeeded ? -1 : WrappedKit::getFramesNeeded(frames);
    }
    platform::TimeStretchStatus processData(const float* const* in, uint32_t n, float* const* out) override {
        if (gFailure == Failure::Process) return platform::kTimeStretchInvalidArgument;
        return WrappedKit::processData(in, n, out);
    }

    static platform::TimeStretchStatus create(std::unique_ptr<platform::TimeStretch>& kit,
                                              const platform::TimeStretchSetup& setup) {
        if (gFailure == Failure::Create) return platform::kTimeStretchUnavailable;
        return wrap<FailingKit>(kit, setup);
    }
};

TEST_F(SNSoundCacheTest, AKitErrorFallsBackToPlainReading) {
    SNSound& s = stereoSound();
    platform::TimeStretch::setFactory(&FailingKit::create);
    struct Case {
        Failure failure;
        uint32_t silentFrames; // at the start of the first page
    };
    // A kit that can't be made, or that fails when asked for its frames, costs no sound. One that
    // fails while processing has already begun the page: 1024 frames stay silent and the rest of
    // the page is read plainly.
    const Case cases[] = {{Failure::Create, 0}, {Failure::FramesNeeded, 0}, {Failure::Process, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.failure));
        gFailure = c.failure;
        SNSoundCache cache(&s, 0, nullptr);
        SNStretchParams p = kPitchOnly;
        // Only a failure to make the kit shows at once. The other two come up in the first fill,
        // after the settings were accepted.
        EXPECT_EQ(cache.setElastiqueParams(&p, false), c.failure != Failure::Create);
        // The page counts as filled in spite of the kit's error, and the stretch factor is back at
        // 1 afterwards.
        ASSERT_TRUE(cache.precache());
        EXPECT_FLOAT_EQ(cache.getStretchFactor(), 1);
        cache.setInUse(true);
        Block block(4096);
        ASSERT_TRUE(cache.getBuffer(block.arrays(), 0, 4096, 0));
        for (uint32_t i = 0; i < c.silentFrames; ++i)
            ASSERT_EQ(block.left[i], 0) << i;
        for (uint32_t i = c.silentFrames; i < 4096; ++i)
            ASSERT_EQ(block.left[i], expected(i, 0)) << i;
    }
}

// A kit that notes the factors it is given.
std::vector<float> gEnvelopeFactors;
// Both lists grow until a test clears them, so clear them right before the calls to be looked at.
std::vector<float> gStretchFactors;

class NotingKit final : public WrappedKit {
public:
    using WrappedKit::WrappedKit;
    platform::TimeStretchStatus setFactors(float s, float p) override {
        gStretchFactors.push_back(s);
        return WrappedKit::setFactors(s, p);
    }
    platform::TimeStretchStatus setEnvelopeFactor(float f) override {
        gEnvelopeFactors.push_back(f);
        return WrappedKit::setEnvelopeFactor(f);
    }

    static platform::TimeStretchStatus create(std::unique_ptr<platform::TimeStretch>& kit,
                                              const platform::TimeStretchSetup& setup) {
        return wrap<NotingKit>(kit, setup);
    }
};

// The formant shift, not the pitch, is the kit's envelope factor, and a change of it alone
// reaches the kit, also while a voice reads the cache.
TEST_F(SNSoundCacheTest, TheFormantShiftIsTheKitsEnvelopeFactorInModeZero) {
    SNSound& s = stereoSound();
    platform::TimeStretch::setFactory(&NotingKit::create);
    struct Step {
        SNStretchParams params; // pitch, stretch, formant shift, order, mode
        std::vector<float> factors;
    };
    // The factors listed are those a single step sends. With the pitch kept at 2, shifts of 2 and
    // then 0.8 send one factor each. A cache stretched by 1.5 without a pitch sends none; once
    // pitch 2 is added it sends the shift of 1, although that value itself did not change.
    const struct Case {
        const char* name;
        bool inUse;
        std::vector<Step> steps;
    } cases[] = {
        {"made with a shift", false, {{{2, 1, 1.5f, 128, 0}, {1.5f}}}},
        {"the shift alone changes", false, {{{2, 1, 2, 128, 0}, {2}}, {{2, 1, 0.8f, 128, 0}, {0.8f}}}},
        {"the shift alone changes in use", true, {{{2, 1, 2, 128, 0}, {2}}, {{2, 1, 1, 128, 0}, {1}}}},
        {"a pitch comes to a stretched cache in use", true, {{{1, 1.5f, 1, 128, 0}, {}}, {{2, 1.5f, 1, 128, 0}, {1}}}},
        {"other modes have no envelope", false, {{{2, 1, 1.5f, 128, 1}, {}}, {{2, 1, 0.5f, 128, 2}, {}}}},
        {"no pitch, no envelope", false, {{{1, 1.5f, 1.5f, 128, 0}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cache starts out plain with its first page filled, so the first step has to bring a
        // kit to a cache that is already set up.
        SNSoundCache cache(&s, 0, nullptr);
        ASSERT_TRUE(cache.precache());
        cache.setInUse(c.inUse);
        for (const Step& step : c.steps) {
            gEnvelopeFactors.clear();
            SNStretchParams p = step.params;
            EXPECT_TRUE(cache.setElastiqueParams(&p, false));
            // The comparison comes after a fill because new settings may reach the kit only then.
            cache.fillNextPage();
            EXPECT_EQ(gEnvelopeFactors, step.factors);
        }
    }
}

// Settings changed while the cache may not fill (a tempo change on many regions) reach the
// kit with the next fill, once, and that fill is stretched by them.
TEST_F(SNSoundCacheTest, NewSettingsReachTheKitWithTheNextFill) {
    SNSound& s = stereoSound();
    platform::TimeStretch::setFactory(&NotingKit::create);
    SNStretchParams p{1, 2, 1, 128, 2};
    SNSoundCache cache(&s, 0, &p);
    ASSERT_TRUE(cache.precache());
    // Forgets the factor of 2 from setting the cache up.
    gStretchFactors.clear();
    cache.setAllowFilling(false);
    // The cache reports the newest stretch at once, while the kit hears of none of the three until
    // filling is allowed. The fill then passes on 1.2 alone; 1.5 and 1.25 are skipped.
    for (float stretch : {1.5f, 1.25f, 1.2f}) {
        p.stretch = stretch;
        EXPECT_TRUE(cache.setElastiqueParams(&p, false));
    }
    EXPECT_TRUE(gStretchFactors.empty());
    EXPECT_FLOAT_EQ(cache.getStretchFactor(), 1.2f);
    cache.setAllowFilling(true);
    ASSERT_TRUE(cache.fillNextPage());
    EXPECT_EQ(gStretchFactors, std::vector<float>{1.2f});
    cache.setInUse(true);
    Block block(2048);
    ASSERT_TRUE(cache.getBuffer(block.arrays(), 0, 2048, 0));
    // The pass-through kit interpolates: cache frame 1200 is sound frame 1000.
    EXPECT_NEAR(block.left[1200], expected(1000, 0), 1e-6);
    cache.fillNextPage();
    // Still one entry: unchanged settings are not sent again.
    EXPECT_EQ(gStretchFactors.size(), 1u);
}

TEST_F(SNSoundCacheTest, FreeingIdleMemoryKeepsTheFirstPageAndRefillsTheRest) {
    SNSound& s = stereoSound();
    SNSoundCache cache(&s, 0, nullptr);
    cache.precache();
    while (cache.fillNextPage()) {
    }
    cache.freeUnusedMem();
    EXPECT_EQ(cache.filledPageCount(), 1);
    EXPECT_FALSE(cache.precache()); // still ready at home
    cache.setInUse(true);
    Block block(1024);
    // Runs through the length of all three pages, 49152 frames, so the two given up must have been
    // filled again in time. A page lasts 16 blocks, and at most one fill is made per block.
    for (uint64_t pos = 0; pos < 3 * 16384; pos += 1024) {
        if (!cache.isFull()) cache.fillNextPage();
        ASSERT_TRUE(cache.getBuffer(block.arrays(), pos, 1024, 0)) << pos;
        expectSoundFrames(block, pos, 1024);
    }
}

TEST_F(SNSoundCacheTest, MovingTheHomeRefillsThereAndAGoneSoundFillsNothing) {
    SNSound& s = stereoSound();
    SNSoundCache cache(&s, 0, nullptr);
    cache.precache();
    cache.setPosition(50000);
    EXPECT_TRUE(cache.isRewind());
    // No fill was asked for here: setPosition itself replaced the first page with one at the new
    // home.
    EXPECT_EQ(cache.filledPageCount(), 1);
    cache.setInUse(true);
    Block block(256);
    ASSERT_TRUE(cache.getBuffer(block.arrays(), 50000, 256, 0));
    expectSoundFrames(block, 50000, 256);

    cache.invalidateSound();
    EXPECT_FALSE(cache.fillNextPage());
    // Frame 50256 lies in the page filled from 50000, yet it is no longer delivered: losing the
    // sound also ends reading from filled pages.
    EXPECT_FALSE(cache.getBuffer(block.arrays(), 50256, 256, 0));
    EXPECT_EQ(cache.getChannelCount(), 0);
}

TEST_F(SNSoundCacheTest, AVoicesCacheComesWithItsFirstTwoPagesFilled) {
    SNSound& s = stereoSound(400000);
    // The cast gives both list entries one pointer type; a bare nullptr would leave the type of
    // the list undeducible.
    for (const SNStretchParams* params : {static_cast<const SNStretchParams*>(nullptr), &kPitchOnly}) {
        SCOPED_TRACE(params ? "stretched" : "plain");
        for (uint64_t pos : {uint64_t(0), uint64_t(100000)}) { // a new cache, then the idle one moved
            SNSoundCache* cache = s.useCacheForPos(pos, params, 3);
            EXPECT_EQ(cache->filledPageCount(), 2) << pos;
            Block block(256);
            // Reads both pages to their end without a fill in between: 2 * 16384 frames plain, 2 *
            // 4096 through the kit. A voice can therefore start before a filler has run.
            for (uint64_t at = pos; at < pos + 2 * cache->pageLength(); at += 256) {
                ASSERT_TRUE(cache->getBuffer(block.arrays(), at, 256, 0)) << at;
                expectSoundFrames(block, at, 256);
            }
            // Leaves the cache idle with owner 3, which is what the next position relies on.
            s.unuseCache(cache);
        }
    }
}

// A new cache's first page is made on the set-up thread under the cache's write lock while
// another thread gives the cache settings whose kit is made there too: the settings' caller
// holds no lock of the cache while it waits for the kit, so neither waits for the other.
TEST_F(SNSoundCacheTest, ANewCachesFirstPageAndANewKitForItAreSetUpAtOnce) {
    SNSound& s = stereoSound();
    // Two threads waiting for each other would hang the test run; the watchdog ends that after 60
    // seconds with this message.
    tonaro::testing::Watchdog watchdog(60, "SNSoundCacheTest: a cache's first page and its new kit waited "
                                           "for each other on the set-up thread");
    // Whether the two calls overlap depends on timing, hence the many rounds.
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        SNSoundCache cache(&s, 0, &kPitchOnly);
        SNStretchParams otherMode = kPitchOnly; // a kit of another mode is a new kit
        // Alternates between modes 0 and 1, both different from the mode 2 the cache was made
        // with.
        otherMode.algo = round % 2;
        std::atomic<int> started{0};
        // Both threads spin until the second has arrived, so that the two calls start as close
        // together as possible.
        const auto startTogether = [&] {
            started.fetch_add(1);
            while (started.load() < 2) {
            }
        };
        std::thread settings([&] {
            startTogether();
            EXPECT_TRUE(cache.setElastiqueParams(&otherMode, false));
        });
        startTogether();
        EXPECT_TRUE(cache.precache());
        // The thread uses the cache and the settings by reference, so it must have ended before
        // the round does.
        settings.join();
        // Holds whichever call came first: the new mode must not be lost to the page being made.
        EXPECT_EQ(cache.elastiqueParams().algo, otherMode.algo);
    }
    watchdog.finished();
}

// A reader on a render-like thread against the filler on "soundCacheQueue", with jumps: every
// block the cache says it delivered is the sound's own frames.
class SNSoundCacheStress : public SNSoundCacheTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SNSoundCacheStress, ReaderAndFillerAgreeWithTheSound) {
    SNSound& s = stereoSound(400000);
    const SNStretchParams* params = GetParam() ? &kPitchOnly : nullptr;
    SNSoundCache* cache = s.useCacheForPos(0, params, 7);
    // With a stretch of 1 cache frames are sound frames in both variants, so the reader can
    // compare with the same positions.
    ASSERT_EQ(cache->getStretchFactor(), 1);

    std::atomic<bool> running{true};
    platform::DispatchQueue queue("soundCacheQueue");
    // One task that holds the queue until running becomes false. It sleeps only when there was
    // nothing to fill.
    queue.async([&] {
        while (running.load()) {
            if (!cache->fillNextPage()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    std::atomic<int> delivered{0}, mismatches{0}, blocks{0};
    std::thread render([&] {
        // The fixed seed gives the same jumps in each run; only the timing of the threads varies.
        std::mt19937 random(5);
        Block block(256);
        uint64_t pos = 0;
        for (int i = 0; i < 6000; ++i, pos += 256) {
            // Jumps at blocks 399, 799 and so on, 15 times in 6000 blocks. A jump may land as late
            // as 379999, and 400 blocks then cover up to 102400 frames, so the next line starts
            // over at the sound's end.
            if (i % 400 == 399) pos = random() % 380000; // a jump
            if (pos + 256 > 400000) pos = 0;
            ++blocks;
            // Blocks reported as not delivered are left out, since they may be silent in part.
            if (cache->getBuffer(block.arrays(), pos, 256, 0)) {
                ++delivered;
                for (uint32_t f = 0; f < 256; ++f)
                    if (block.left[f] != expected(pos + f, 0) || block.right[f] != expected(pos + f, 1)) {
                        ++mismatches;
                        break;
                    }
            }
            // A block of 256 frames lasts about 5.8 ms at 44100 Hz. The pause is far shorter, so
            // the filler is pressed harder than by a real voice.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    render.join();
    running = false;
    // Waits until the fill loop has left the queue, because it uses the cache and the flag.
    queue.sync([] {});
    EXPECT_EQ(mismatches.load(), 0);
    // Without this the test would also pass if no block were ever delivered.
    EXPECT_GT(delivered.load(), blocks.load() / 2);
}

// Threads on which kits were made and ran.
std::vector<std::thread::id> gKitMakers, gKitRunners;

// Notes the thread of each creation and each processing call. No lock guards the two lists, so a
// test with this kit must not fill from two threads at once.
class ThreadNotingKit final : public WrappedKit {
public:
    using WrappedKit::WrappedKit;
    platform::TimeStretchStatus processData(const float* const* in, uint32_t n, float* const* out) override {
        gKitRunners.push_back(std::this_thread::get_id());
        return WrappedKit::processData(in, n, out);
    }

    static platform::TimeStretchStatus create(std::unique_ptr<platform::TimeStretch>& kit,
                                              const platform::TimeStretchSetup& setup) {
        gKitMakers.push_back(std::this_thread::get_id());
        return wrap<ThreadNotingKit>(kit, setup);
    }
};

// The kit and the first page are made on another thread while the caller waits: the call
// returns with them ready, and an error of the first fill reaches the caller.
TEST_F(SNSoundCacheTest, KitsAndFirstPagesAreMadeElsewhereForTheWaitingCaller) {
    SNSound& s = stereoSound();
    platform::TimeStretch::setFactory(&ThreadNotingKit::create);
    gKitMakers.clear(); // a repeated run starts afresh
    gKitRunners.clear();
    const auto caller = std::this_thread::get_id();
    SNSoundCache cache(&s, 0, &kPitchOnly);
    // The constructor alone has made the kit; precache finds it ready.
    ASSERT_EQ(gKitMakers.size(), 1u);
    EXPECT_NE(gKitMakers[0], caller);
    ASSERT_TRUE(cache.precache());
    EXPECT_EQ(cache.filledPageCount(), 1);
    ASSERT_FALSE(gKitRunners.empty());
    EXPECT_NE(gKitRunners.back(), caller) << "the first page";
    // Only the first page goes to the other thread. A later fill runs on the thread that calls it,
    // which in playback is the filler's own.
    ASSERT_TRUE(cache.fillNextPage());
    EXPECT_EQ(gKitRunners.back(), caller) << "a later page";
    cache.setInUse(true);
    Block block(2048);
    ASSERT_TRUE(cache.getBuffer(block.arrays(), 0, 2048, 0));
    expectSoundFrames(block, 0, 2048);

    // The file does not exist, and this comes to light only in the first fill. The exception
    // arises on the other thread and has to be carried over to the caller of precache.
    SNSound missing;
    missing.setInstrFile((home_.path() / "none.tqi").string(), 0, 4000);
    SNSoundCache unreadable(&missing, 0, nullptr);
    try {
        unreadable.precache();
        ADD_FAILURE() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.name(), "SNSoundFillBufferException");
    }
}

// Bool runs the stress test twice: false reads plainly, true goes through the kit with kPitchOnly.
INSTANTIATE_TEST_SUITE_P(PlainAndThroughTheKit, SNSoundCacheStress, ::testing::Bool());

} // namespace
