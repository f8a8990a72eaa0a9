/*
 * Tests how a sound builds, stores, copies and reads back its waveform overview, the minimum and
 * maximum pairs kept per channel, and how fillArray answers pairs or single samples for a range of
 * frames. Typically a test writes a WAV from a known formula, opens it with setAudioFile, which
 * computes the overview on the way, and compares the result with values derived from that formula.
 * The overview() helper copies the pairs out under the sound's cache lock, so comparisons work on
 * a private copy. Later tests cover reads that fail, samples held in memory and a source that
 * changes while another thread reads.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Sonnery/Sound/SNEditAction.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/NamedException.h"
#include "tests/Sonnery/Sound/TestWavFiles.h"
#include "tests/support/TempHome.h"

namespace {

using namespace tonaro;
using tonaro::testing::WavLayout;
using tonaro::testing::writeWav;
namespace stdfs = std::filesystem;

// A silent 16-bit WAV of any length, written sparsely.
void writeSilentWav(const std::string& path, uint32_t channels, uint64_t frames) {
    // Zero frames leave a bare header, whose sizes are patched below. This relies on the platform
    // writer starting the audio data at byte 4096, with the RIFF size at byte 4 and the data size
    // at byte 4092.
    writeWav(path, WavLayout{channels, 16}, 0, [](uint64_t, uint32_t) { return 0.0; });
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // The RIFF size leaves out its own first 8 bytes: 16385 mono frames give data = 32770 and riff
    // = 32770 + 4088 = 36858. Both have to fit in 32 bits.
    const uint32_t data = uint32_t(frames * channels * 2), riff = data + 4096 - 8;
    f.seekp(4);
    f.write(reinterpret_cast<const char*>(&riff), 4);
    f.seekp(4092);
    f.write(reinterpret_cast<const char*>(&data), 4);
    f.close();
    // Growing a file fills it with zeros, which are silence in 16-bit PCM. The stream is closed
    // first, so the patched sizes are written out before the length changes.
    stdfs::resize_file(path, 4096 + data);
}

// Answers the channel's pairs interleaved as min, max, min, max, or an empty vector when there is
// no overview. The lock is held until the copy is made, because the pointer refers to the sound's
// own storage.
std::vector<float> overview(SNSound& s, uint8_t channel) {
    platform::SemaphoreGuard guard(s.waveformCacheLock());
    const float* values = s.getWaveformCacheForChannel(channel);
    if (!values) return {};
    // The cache length counts pairs, so twice as many floats are copied.
    return std::vector<float>(values, values + 2 * s.waveformCacheLength());
}

// Reads raw floats in the machine's byte order; up to three odd bytes at the end are dropped.
std::vector<float> readFloats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

// The stream is a temporary, closed at the end of the statement, so a caller can set the file's
// modification time straight afterwards.
void writeFloats(const std::string& path, const std::vector<float>& values) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * 4));
}

// GoogleTest builds a new fixture for each test, so each one starts with its own home directory
// and file names can repeat between tests.
class SNSoundWaveformTest : public ::testing::Test {
protected:
    std::string file(const char* name) const { return (home_.path() / name).string(); }
    tonaro::testing::TempHome home_;
};

TEST_F(SNSoundWaveformTest, PairCountsAndZoomThresholdFollowTheLength) {
    struct Case {
        uint32_t channels;
        uint64_t frames;
        // A pairs value of 0 means the exact count is not checked, not that no pairs are expected.
        uint32_t pairs, threshold;
    };
    // The cases sit on the edges: 16384 frames still give no overview while 16385 give 8192 pairs,
    // and the threshold goes from 400 to 600 at exactly 3,600,000 frames.
    const Case cases[] = {
        {1, 16384, 0, 400},     {1, 16385, 8192, 400},  {2, 1'000'000, 8064, 400},
        {1, 3'599'999, 0, 400}, {1, 3'600'000, 0, 600}, {1, 10'000'000, 0, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channels << " ch, " << c.frames << " frames");
        writeSilentWav(file("s.wav"), c.channels, c.frames);
        SNSound s;
        ASSERT_TRUE(s.setAudioFile(file("s.wav")));
        EXPECT_EQ(s.waveformZoom1To2SppThreshold(), c.threshold);
        if (c.pairs) {
            EXPECT_EQ(s.waveformCacheLength(), c.pairs);
        }
        if (c.frames <= 16384) {
            EXPECT_EQ(s.waveformCacheLength(), 0u);
            EXPECT_EQ(s.getWaveformCacheForChannel(0), nullptr);
        } else {
            // The limit is on pairs summed over the channels: stereo with 8064 pairs makes 16128,
            // within 16384.
            EXPECT_LT(s.waveformCacheLength() * c.channels, 16385u);
            // Channel indexes start at 0, so the channel count itself is the first index out of
            // range.
            EXPECT_EQ(s.getWaveformCacheForChannel(c.channels), nullptr);
        }
    }
}

TEST_F(SNSoundWaveformTest, PairsHoldTheClippedMinimumAndMaximumOfTheirFrames) {
    // 1,000,000 stereo frames: 124 frames per pair; a spike beyond full scale at frame 1000.
    const std::string path = file("v.wav");
    writeWav(path, WavLayout{2, 32, true}, 1'000'000, [](uint64_t f, uint32_t ch) {
        if (ch == 1) return -0.25;
        // The first frame of each 124-frame pair is -0.5 and the others 0.5, so a pair that starts
        // at the wrong frame could miss its minimum. Frame 1000 is 8 * 124 + 8, inside pair 8.
        return f == 1000 ? 1.5 : (f % 124 == 0 ? -0.5 : 0.5);
    });
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    const auto left = overview(s, 0), right = overview(s, 1);
    ASSERT_EQ(left.size(), 2u * 8064);
    EXPECT_FLOAT_EQ(left[0], -0.5f);
    EXPECT_FLOAT_EQ(left[1], 0.5f);
    EXPECT_FLOAT_EQ(left[2 * 8 + 1], 1.0f); // frame 1000 lies in pair 8, clipped
    // The next pair is back at 0.5, so the spike has not spread past its own pair.
    EXPECT_FLOAT_EQ(left[2 * 9 + 1], 0.5f);
    EXPECT_FLOAT_EQ(right[2 * 100], -0.25f);
    EXPECT_FLOAT_EQ(right[2 * 100 + 1], -0.25f);
}

TEST_F(SNSoundWaveformTest, EveryPairHoldsItsOwnFramesAcrossTheFileReads) {
    // 8 MB of stereo floats, read in runs of many pairs: each pair, those at the seams of
    // the runs too, holds the extremes of exactly its 124 frames.
    const std::string path = file("r.wav");
    // The signal stays within -0.9..0.9, so clipping never alters it, and the two channels have
    // different frequencies, so swapped channels would show.
    auto value = [](uint64_t f, uint32_t ch) { return std::sin(double(f) * (ch ? 0.013 : 0.0071)) * 0.9; };
    writeWav(path, WavLayout{2, 32, true}, 1'000'000, value);
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    for (uint32_t ch = 0; ch < 2; ++ch) {
        const auto values = overview(s, uint8_t(ch));
        ASSERT_EQ(values.size(), 2u * 8064);
        // The last pair is left out: 8064 * 124 = 999,936, which leaves 64 frames over that belong
        // to no full pair of their own.
        for (uint64_t pair = 0; pair + 1 < 8064; ++pair) {
            float lo = 1.0f, hi = -1.0f;
            for (uint64_t f = pair * 124; f < (pair + 1) * 124; ++f) {
                lo = std::min(lo, float(value(f, ch)));
                hi = std::max(hi, float(value(f, ch)));
            }
            // Exact equality holds because the file stores 32-bit floats, made by the same
            // conversion from double as here.
            ASSERT_EQ(values[2 * pair], lo) << "pair " << pair << " channel " << ch;
            ASSERT_EQ(values[2 * pair + 1], hi) << "pair " << pair << " channel " << ch;
        }
    }
}

TEST_F(SNSoundWaveformTest, ChunkBeyondTheLastPairMergesIntoIt) {
    const std::string path = file("m.wav");
    // 8192 pairs of 2 frames cover frames 0 to 16383. The single frame left over, 16384, carries
    // the only -1.0, so it can be seen where it ends up.
    writeWav(path, WavLayout{1, 16}, 16385, [](uint64_t f, uint32_t) { return f == 16384 ? -1.0 : 0.25; });
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    const auto values = overview(s, 0);
    ASSERT_EQ(values.size(), 2u * 8192);
    // writeWav scales by 32767, so -1.0 is stored as -32767 and reads back slightly above -1; the
    // tolerance covers that.
    EXPECT_NEAR(values[2 * 8191], -1.0f, 1e-4);
    EXPECT_NEAR(values[2 * 8191 + 1], 0.25f, 1e-4);
    EXPECT_NEAR(values[2 * 8190], 0.25f, 1e-4);
}

TEST_F(SNSoundWaveformTest, DeferredOverviewIsMadeOnceFromTheEditedFile) {
    const std::string path = file("d.wav");
    writeWav(path, WavLayout{2, 16}, 100'000,
             [](uint64_t f, uint32_t ch) { return ch ? -double(f % 300) / 600 : double(f % 100) / 200; });
    SNSound edited;
    edited.setAutoReadWriteTempo(false);
    edited.setWaveformDeferredUntilEdit(true);
    ASSERT_TRUE(edited.setAudioFile(path));
    // 100,000 frames would normally get an overview on opening; here it has to wait for the edit.
    EXPECT_EQ(edited.waveformCacheLength(), 0u);
    EXPECT_EQ(edited.getWaveformCacheForChannel(0), nullptr);
    ASSERT_TRUE(edited.editRange({0, 60'000}, kSNEditTrim, 0.0f));

    // A second sound opens the trimmed file without deferring and serves as the reference for the
    // overview made after the edit.
    SNSound reopened;
    reopened.setAutoReadWriteTempo(false);
    ASSERT_TRUE(reopened.setAudioFile(path));
    ASSERT_EQ(reopened.bufferLength(), 60'000u);
    // Without this check, two missing overviews would compare as equal below.
    ASSERT_GT(reopened.waveformCacheLength(), 0u);
    EXPECT_EQ(edited.waveformCacheLength(), reopened.waveformCacheLength());
    EXPECT_EQ(overview(edited, 0), overview(reopened, 0));
    EXPECT_EQ(overview(edited, 1), overview(reopened, 1));
}

TEST_F(SNSoundWaveformTest, OverviewFileBesideTheAudioIsReusedWhileNewerAndRecomputedAfterAChange) {
    const std::string path = file("Loop 1.wav");
    const std::string cachePath = file(".Loop 1.cache");
    EXPECT_EQ(SNSound::getWaveformCacheFileNameFor("Loop 1.wav"), ".Loop 1.cache");
    writeWav(path, WavLayout{2, 16}, 40000,
             [](uint64_t f, uint32_t ch) { return ch ? -0.5 : double(f % 100) / 200; });
    SNSound s;
    s.setSaveWaveformCacheToFile(true);
    ASSERT_TRUE(s.setAudioFile(path));
    EXPECT_EQ(s.getWaveformCacheFilePath(), cachePath);
    auto stored = overview(s, 0);
    const auto right = overview(s, 1);
    stored.insert(stored.end(), right.begin(), right.end());
    ASSERT_EQ(readFloats(cachePath), stored); // channel 0's pairs, then channel 1's

    // A newer overview file is read instead of computing.
    std::vector<float> marked(stored.size(), 0.125f);
    writeFloats(cachePath, marked);
    const auto now = stdfs::file_time_type::clock::now();
    // The times are set by hand, an hour apart, since two files written in quick succession could
    // carry the same time.
    stdfs::last_write_time(path, now - std::chrono::hours(1));
    stdfs::last_write_time(cachePath, now);
    SNSound reopened;
    reopened.setSaveWaveformCacheToFile(true);
    ASSERT_TRUE(reopened.setAudioFile(path));
    EXPECT_EQ(overview(reopened, 1), std::vector<float>(right.size(), 0.125f));

    // Touching the audio file makes the next opening recompute and rewrite it.
    stdfs::last_write_time(path, now + std::chrono::hours(1));
    ASSERT_TRUE(reopened.setAudioFile(path));
    EXPECT_EQ(overview(reopened, 1), right);
    EXPECT_EQ(readFloats(cachePath), stored);

    // An overview file of the wrong length is ignored too.
    writeFloats(cachePath, std::vector<float>(100, 0.125f));
    // The overview file is made newer than the audio file, whose time is now + 1 h, so its length
    // is the only reason left to reject it.
    stdfs::last_write_time(cachePath, now + std::chrono::hours(2));
    ASSERT_TRUE(reopened.setAudioFile(path));
    EXPECT_EQ(overview(reopened, 1), right);

    reopened.deleteWaveformCacheFiles();
    EXPECT_FALSE(stdfs::exists(cachePath));
}

TEST_F(SNSoundWaveformTest, ShortSoundRemovesItsOverviewFile) {
    const std::string path = file("short.wav");
    writeWav(path, WavLayout{1, 16}, 1000, [](uint64_t, uint32_t) { return 0.1; });
    // A leftover overview file from earlier: 1000 frames are too few for an overview, so opening
    // the sound has to delete it.
    writeFloats(file(".short.cache"), {1, 2});
    SNSound s;
    s.setSaveWaveformCacheToFile(true);
    ASSERT_TRUE(s.setAudioFile(path));
    EXPECT_FALSE(stdfs::exists(file(".short.cache")));
}

TEST_F(SNSoundWaveformTest, OverviewIsCopiedFromAnotherSound) {
    const std::string path = file("c.wav");
    writeWav(path, WavLayout{2, 16}, 50000,
             [](uint64_t f, uint32_t ch) { return ch ? 0.1 : double(f % 50) / 100; });
    SNSound source, copy;
    ASSERT_TRUE(source.setAudioFile(path));
    // Copying from null or from itself must be harmless and must not spoil the real copy that
    // follows.
    copy.copyWaveformCacheFromSound(nullptr);
    copy.copyWaveformCacheFromSound(&copy);
    copy.copyWaveformCacheFromSound(&source);
    EXPECT_EQ(copy.waveformCacheLength(), source.waveformCacheLength());
    EXPECT_EQ(copy.waveformZoom1To2SppThreshold(), 400u);
    // The copy has opened no file, so its channel count is set by hand before its channels are
    // asked for.
    copy.setChannels(2);
    EXPECT_EQ(overview(copy, 0), overview(source, 0));
    EXPECT_EQ(overview(copy, 1), overview(source, 1));
}

TEST_F(SNSoundWaveformTest, MinMaxValuesOfARangeComeFromTheFile) {
    const std::string path = file("r.wav");
    writeWav(path, WavLayout{2, 32, true}, 100,
             [](uint64_t f, uint32_t ch) { return ch ? -double(f) / 100 : double(f) / 100; });
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    std::vector<float> left(20), right(20);
    float* arrays[2] = {left.data(), right.data()};
    // The argument order picks the overload: count before range answers min/max pairs, two floats
    // each, while range before count answers single samples. Here 100 frames in 10 pairs make 10
    // frames per pair.
    ASSERT_TRUE(s.fillArray(arrays, 10, SNFrameRange{0, 100}));
    for (int i = 0; i < 10; ++i) {
        // Pair 3 covers frames 30 to 39, so the rising left channel gives 0.30 and 0.39. The right
        // channel falls, so its minimum is at the last frame, -0.39.
        EXPECT_FLOAT_EQ(left[2 * i], float(10 * i) / 100) << i;
        EXPECT_FLOAT_EQ(left[2 * i + 1], float(10 * i + 9) / 100) << i;
        EXPECT_FLOAT_EQ(right[2 * i], -float(10 * i + 9) / 100) << i;
    }
    // A range is a start and a length: 50 + 51 = 101 runs past the 100 frames. A bad range, a zero
    // count or null arrays answer false and do not raise.
    EXPECT_FALSE(s.fillArray(arrays, 10, SNFrameRange{50, 51}));
    EXPECT_FALSE(s.fillArray(arrays, 0, SNFrameRange{0, 10}));
    EXPECT_FALSE(s.fillArray(nullptr, 10, SNFrameRange{0, 10}));
}

TEST_F(SNSoundWaveformTest, SamplesAreRepeatedOrDroppedToFitTheCount) {
    const std::string path = file("r.wav");
    writeWav(path, WavLayout{1, 16}, 100, [](uint64_t f, uint32_t) { return double(f) / 100; });
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    // -9 lies outside the sample range, so a slot that was not filled gives a negative frame below
    // and fails.
    std::vector<float> out(25, -9);
    float* arrays[1] = {out.data()};
    ASSERT_TRUE(s.fillArray(arrays, SNFrameRange{10, 10}, 25.f));
    std::vector<int> repeats(10, 0);
    for (float v : out) {
        // Frame f holds f / 100, so the value names the frame it came from: 0.13 gives 13 - 10 =
        // 3, the fourth frame of the range.
        const int frame = int(std::lround(v * 100)) - 10;
        ASSERT_GE(frame, 0);
        ASSERT_LT(frame, 10);
        repeats[size_t(frame)]++;
    }
    // 25 values from 10 frames make 2.5 each, so a frame appears two or three times and none is
    // skipped.
    for (int r : repeats)
        EXPECT_TRUE(r == 2 || r == 3) << r;
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));

    std::vector<float> fewer(4, -9);
    float* few[1] = {fewer.data()};
    ASSERT_TRUE(s.fillArray(few, SNFrameRange{0, 10}, 4.f));
    // Ascending order together with a first value of at least 0 also shows that no slot kept its
    // -9.
    EXPECT_TRUE(std::is_sorted(fewer.begin(), fewer.end()));
    EXPECT_GE(fewer[0], 0.f);
    EXPECT_FALSE(s.fillArray(few, SNFrameRange{95, 10}, 4.f));
}

TEST_F(SNSoundWaveformTest, UnreadableFileRaisesAndLeavesNoLockHeld) {
    const std::string path = file("gone.wav");
    writeWav(path, WavLayout{1, 16}, 20000, [](uint64_t, uint32_t) { return 0.3; });
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    // The sound has already opened the file, so the calls below fail when they open it again by
    // its path, not because of their ranges.
    stdfs::remove(path);
    std::vector<float> values(20);
    float* arrays[1] = {values.data()};
    // A call that has to raise, with the exception name expected from it.
    struct Case {
        std::function<void()> call;
        const char* name;
    };
    const Case cases[] = {
        {[&] { s.calculateWaveformCache(); }, "SNSoundCalcWaveformException"},
        {[&] {
             s.fillArray(arrays, 10, SNFrameRange{0, 100});
         },
         "MinMaxException"},
        {[&] {
             s.fillArray(arrays, SNFrameRange{0, 10}, 20.f);
         },
         "WavReadException"},
    };
    // The second round would hang or fail differently if an exception in the first had left a lock
    // held.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            try {
                c.call();
                ADD_FAILURE() << "no exception from " << c.name;
            } catch (const platform::NamedException& e) {
                EXPECT_EQ(e.name(), c.name);
                EXPECT_EQ(e.reason(), "Cannot open audio file.");
            }
        }
    // The failed calculation also drops the overview that was made on opening; overview() then
    // takes the cache lock once more.
    EXPECT_EQ(s.waveformCacheLength(), 0u);
    EXPECT_EQ(overview(s, 0), std::vector<float>());
}

TEST_F(SNSoundWaveformTest, InstrumentSampleOverviewIsReadFromMemory) {
    const std::string path = file("kit.tqi");
    std::vector<int16_t> samples(20000);
    // Even frames are -8192 / 32768 = -0.25 and odd ones 16384 / 32768 = 0.5, so a pair of 2
    // frames holds exactly these two values.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(i % 2 ? 16384 : -8192);
    std::ofstream(path, std::ios::binary)
        .write("head", 4)
        .write(reinterpret_cast<const char*>(samples.data()), 40000);
    SNSound s;
    s.setSaveWaveformCacheToFile(true);
    // The samples start after the 4 bytes of "head" and take 40000 bytes, that is 20,000 mono
    // frames.
    ASSERT_TRUE(s.setInstrFile(path, 4, 40000));
    s.load();
    s.calculateWaveformCache();
    const auto values = overview(s, 0);
    ASSERT_EQ(values.size(), 2u * 10000);
    EXPECT_FLOAT_EQ(values[0], -0.25f);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
    EXPECT_FALSE(stdfs::exists(file(".kit.cache"))); // no overview file for samples
}

} // namespace

namespace {

// A sound of an instrument file, loaded into memory, turned into a sound of an audio file
// while another thread reads its pairs: each read comes whole from one of the two.
TEST_F(SNSoundWaveformTest, PairsReadWhileTheSoundTurnsFromAnInstrumentIntoAnAudioFileComeWhole) {
    const std::string path = file("tone.wav");
    constexpr uint64_t kFrames = 40000;
    writeWav(path, WavLayout{1, 16}, kFrames, [](uint64_t f, uint32_t) { return f % 2 ? 0.5 : -0.5; });
    // The audio data ends the file, so its start is the file size less 80,000 bytes. The same
    // bytes can then be opened both as an instrument sample and as an audio file.
    const uint32_t dataStart = uint32_t(stdfs::file_size(path) - kFrames * 2);
    SNSound s;
    std::vector<float> values(2 * 20000);
    float* arrays[1] = {values.data()};
    // Where the change falls within a read depends on thread timing, so it is tried repeatedly.
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(s.setInstrFile(path, dataStart, kFrames * 2));
        s.load();
        ASSERT_TRUE(s.loaded());
        std::atomic<bool> reading{true};
        std::atomic<int> reads{0};
        // Reads back to back, so that the change lands inside one; a bounded number, so that
        // the change does not wait on a reader that takes the lock again at once.
        std::thread reader([&] {
            for (int i = 0; i < 8 && reading.load(); ++i) {
                // A read may raise during the change. An exception leaving the thread's function
                // would end the whole program, so it is caught here, and the read still counts, or
                // the wait below might never end.
                try {
                    s.fillArray(arrays, 20000, SNFrameRange{0, kFrames});
                } catch (const platform::NamedException&) {
                }
                ++reads;
            }
        });
        while (reads.load() == 0)
            std::this_thread::yield();
        // The result is kept and asserted only after the join: a failing ASSERT returns at once,
        // and destroying a thread that is still joinable terminates the program.
        const bool changed = s.setAudioFile(path);
        reading = false;
        reader.join();
        ASSERT_TRUE(changed);
        // The reader has been joined, so the shared buffer belongs to this thread again. Each pair
        // now spans 10 frames and holds both -0.5 and 0.5.
        ASSERT_TRUE(s.fillArray(arrays, 4000, SNFrameRange{0, kFrames}));
        EXPECT_NEAR(values[0], -0.5f, 1e-3f);
        EXPECT_NEAR(values[1], 0.5f, 1e-3f);
    }
}

} // namespace
