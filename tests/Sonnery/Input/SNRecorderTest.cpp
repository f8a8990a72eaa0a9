/*
 * Feeds audio blocks to the recorder as an audio thread would and compares the files its writers
 * leave behind with what was fed. A block goes through receiveInputType to the writers that match
 * its input; they hold the samples until a disk step or closeFile writes them out, and the tests
 * then read the file back. The order is the same throughout: add writers, set the recorder
 * recording, start or arm the writers, feed, close, read. Tests with a RecorderRig run without the
 * disk loop and call diskWriterStep themselves where they need it, while two others let the real
 * loop run against further threads or the destructor.
 */
#include "Sonnery/Input/SNRecorder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "platform/AudioFile.h"
#include "platform/HostTime.h"
#include "platform/NotificationCenter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

// Frames in each fed block. Expected file lengths are multiples of it.
constexpr uint32_t kFrames = 256;

/** Sample n of a test signal: distinct, exact in float and in range. */
float signal(uint64_t n, float scale = 1.0f) {
    // Dividing by a power of two loses nothing in float, so read-back samples can be compared with
    // ==. At scale 1, n = 0 gives -0.5, 32768 gives 0 and 65535 just under 0.5; then the values
    // repeat, which is every 256 blocks.
    return scale * (float(n % 65536) / 65536.0f - 0.5f);
}

struct Take {
    platform::AudioStreamBasicDescription format;
    std::vector<uint8_t> bytes;
};

// Reads the sample data of a file without its header. ASSERT cannot be used in a function that
// returns a value, so a file that does not open is reported with EXPECT and comes back as an empty
// take.
Take readTake(const std::string& path) {
    platform::OSStatus status;
    auto file = platform::AudioFile::open(path, status);
    EXPECT_TRUE(file) << path << " status " << status;
    if (!file) return {};
    Take t{file->dataFormat(), std::vector<uint8_t>(file->dataByteCount())};
    uint32_t count = uint32_t(t.bytes.size());
    if (count) file->readBytes(0, count, t.bytes.data());
    t.bytes.resize(count);
    return t;
}

// Only meaningful for 32-bit takes, as the bytes are taken as floats without any conversion.
std::vector<float> floats(const Take& t) {
    std::vector<float> f(t.bytes.size() / 4);
    if (!f.empty()) std::memcpy(f.data(), t.bytes.data(), f.size() * 4);
    return f;
}

struct RecorderRig {
    // Declared before the recorder and so destroyed after it: the directory object outlives the
    // writers that have files in it.
    testing::TempHome home;
    // The false leaves out the disk loop, so nothing is written behind a test's back and
    // diskWriterStep can be called by hand.
    SNRecorder recorder{false};
    std::string path(const char* name) const { return (home.path() / name).string(); }
    // The default depth of 32 bits stores floats unchanged, which is what floats() needs to read a
    // take back.
    std::shared_ptr<SNAudioFileWriter> add(const char* name, int type, uint32_t id, bool stereo, uint8_t bits = 32) {
        return recorder.addRecAudioFile(path(name), type, id, stereo, 44100, bits);
    }
    /** One block of two constant channels. */
    void feed(int type, uint32_t id, bool stereo, float left, float right, uint64_t time = 0) {
        std::vector<float> l(kFrames, left), r(kFrames, right);
        float* channels[2] = {l.data(), r.data()};
        // A time of 0 means "now", so a test that needs a certain time has to pass another value
        // than 0.
        recorder.receiveInputType(type, id, stereo, channels, kFrames, time ? time : platform::hostTime());
    }
};

// A stereo block of input 2 covers the channels 2 and 3: the stereo writer of 2 gets both sides,
// the mono writer of 2 the left and the mono writer of 3 the right. Writers with the same id but
// another input type get nothing.
TEST(SNRecorder, BlocksReachOnlyTheWritersOfTheirInput) {
    RecorderRig rig;
    struct Case {
        const char* name;
        int type;
        uint32_t id;
        bool stereo;
        std::vector<float> expected; // first frame of the take
    } cases[] = {
        {"stereo2.wav", SNInputTypeHardware, 2, true, {0.25f, 0.75f}},
        {"left2.wav", SNInputTypeHardware, 2, false, {0.25f}},
        {"right3.wav", SNInputTypeHardware, 3, false, {0.75f}},
        {"port3.wav", SNInputTypeAudiobus, 3, false, {}},
        {"stereo0.wav", SNInputTypeHardware, 0, true, {}},
        {"mono5.wav", SNInputTypeHardware, 5, false, {-0.5f}},
        {"node5.wav", SNInputTypeInterApp, 5, true, {}},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(rig.add(c.name, c.type, c.id, c.stereo, c.type == SNInputTypeAudiobus ? 16 : 32));
    rig.recorder.setRecording(true);
    rig.recorder.armAllRecAudioFiles();
    rig.feed(SNInputTypeHardware, 2, true, 0.25f, 0.75f);
    rig.feed(SNInputTypeHardware, 5, false, -0.5f, 0.0f);
    rig.recorder.setRecording(false); // closes every writer
    for (const Case& c : cases) {
        const auto take = readTake(rig.path(c.name));
        // This take is not stored as floats, so only its emptiness is checked.
        if (c.type == SNInputTypeAudiobus) {
            EXPECT_TRUE(take.bytes.empty()) << c.name;
            continue;
        }
        const auto samples = floats(take);
        // One block was fed to each input, so a take holds 256 samples per expected channel: 512
        // for stereo2.wav and 256 for right3.wav.
        ASSERT_EQ(samples.size(), c.expected.empty() ? 0u : kFrames * c.expected.size()) << c.name;
        for (size_t ch = 0; ch < c.expected.size(); ++ch)
            EXPECT_EQ(samples[ch], c.expected[ch]) << c.name;
    }
}

TEST(SNRecorder, AnArmedWriterStartsWithTheFirstBlockAtItsTime) {
    RecorderRig rig;
    auto w = rig.add("armed.wav", SNInputTypeHardware, 0, false);
    rig.recorder.setRecording(true);
    // The timestamp is the earliest block time that may start the take. The block at 4999 is
    // dropped, and the one at 5000 starts it, because an equal time counts as reached.
    w->setTimestamp(5'000);
    w->setArmed(true);
    rig.feed(SNInputTypeHardware, 0, false, 0.1f, 0, 4'999);
    EXPECT_FALSE(w->recording());
    rig.feed(SNInputTypeHardware, 0, false, 0.2f, 0, 5'000);
    EXPECT_TRUE(w->recording());
    // Starting uses up the arming, so a writer is either armed or recording and not both.
    EXPECT_FALSE(w->armed());
    rig.feed(SNInputTypeHardware, 0, false, 0.3f, 0, 6'000);
    rig.recorder.armRecAudioFile(rig.path("armed.wav")); // recording already: no new arming
    EXPECT_FALSE(w->armed());
    rig.recorder.stopRecAudioFile(rig.path("armed.wav"));
    const auto samples = floats(readTake(rig.path("armed.wav")));
    // The blocks at 5000 and 6000 make up the whole take; the early one with 0.1 left no trace.
    ASSERT_EQ(samples.size(), 2 * kFrames);
    EXPECT_EQ(samples.front(), 0.2f);
    EXPECT_EQ(samples.back(), 0.3f);
}

TEST(SNRecorder, TakesOfEveryDepthReadBackBitExact) {
    // The bits are what is asked for, and fileBits is what the file must have. They differ in the
    // last row: an Audiobus input asked for 24 bits is stored with 16.
    struct Case {
        uint8_t bits;
        bool stereo;
        int type;
        uint32_t fileBits, flags;
    } cases[] = {
        {16, false, SNInputTypeHardware, 16, platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked},
        {16, true, SNInputTypeHardware, 16, platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked},
        {24, false, SNInputTypeHardware, 24, platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked},
        {24, true, SNInputTypeHardware, 24, platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked},
        {32, true, SNInputTypeHardware, 32, platform::kAudioFormatFlagIsFloat | platform::kAudioFormatFlagIsPacked},
        {24, true, SNInputTypeAudiobus, 16, platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked},
    };
    for (const Case& c : cases) {
        RecorderRig rig;
        const uint32_t id = c.type == SNInputTypeAudiobus ? 7 : 0;
        auto w = rig.recorder.addRecAudioFile(rig.path("take.wav"), c.type, id, c.stereo, 48000, c.bits);
        ASSERT_TRUE(w);
        rig.recorder.setRecording(true);
        w->setRecording(true);
        // Blocks of a ramp beyond full scale (clipped) and enough of them to pass a flush.
        std::vector<float> interleaved;
        // 400 blocks are 102400 frames, from 204800 bytes for 16-bit mono up to 819200 for 32-bit
        // stereo.
        const uint32_t blocks = 400;
        for (uint32_t b = 0; b < blocks; ++b) {
            std::vector<float> l(kFrames), r(kFrames);
            for (uint32_t i = 0; i < kFrames; ++i) {
                // At scale 2.4 the ramp runs from -1.2 to just under 1.2. The integer depths clip
                // it, while the 32-bit take must keep the values beyond 1 as they are.
                l[i] = signal(b * kFrames + i, 2.4f);
                // The shift of 999 frames and the other scale make the right channel differ from
                // the left, so swapped or doubled channels would show.
                r[i] = signal(b * kFrames + i + 999, 1.0f);
                interleaved.push_back(l[i]);
                if (c.stereo) interleaved.push_back(r[i]);
            }
            float* channels[2] = {l.data(), r.data()};
            // The block time is of no interest here, because the writer was started directly and
            // not armed.
            rig.recorder.receiveInputType(c.type, id, c.stereo, channels, kFrames, 1);
            uint32_t index = 0;
            // One disk step after each block does the work of the disk loop and keeps the held
            // data small.
            rig.recorder.diskWriterStep(index);
        }
        EXPECT_TRUE(w->closeFile());

        // The expected bytes come from converting the whole signal in one go with the library's
        // own functions. The comparison thus shows that cutting it into blocks and flushes changes
        // nothing; it does not check the conversion itself.
        std::vector<uint8_t> expected(interleaved.size() * c.fileBits / 8);
        std::vector<float> scratch(interleaved.size());
        const auto n = uint32_t(interleaved.size());
        if (c.fileBits == 16)
            convertFloatBufferToInt16(interleaved.data(), scratch.data(), reinterpret_cast<int16_t*>(expected.data()), n);
        else if (c.fileBits == 24)
            convertFloatBufferToInt24(interleaved.data(), scratch.data(), expected.data(), n);
        else
            std::memcpy(expected.data(), interleaved.data(), expected.size());
        const Take take = readTake(rig.path("take.wav"));
        EXPECT_EQ(take.format.mSampleRate, 48000);
        EXPECT_EQ(take.format.mBitsPerChannel, c.fileBits);
        EXPECT_EQ(take.format.mChannelsPerFrame, c.stereo ? 2u : 1u);
        EXPECT_EQ(take.format.mFormatFlags, c.flags);
        // Compared as a bool so that a mismatch does not print two vectors of several hundred
        // thousand bytes.
        EXPECT_EQ(take.bytes == expected, true) << int(c.bits) << " bits, stereo " << c.stereo;
        // With a disk step after each block, the writer never had to enlarge its buffer.
        EXPECT_EQ(w->growthCount(), 0u);
    }
}

TEST(SNRecorder, CloseWritesTheHeldSamplesOnceAndASecondCloseDoesNothing) {
    RecorderRig rig;
    auto w = rig.add("close.wav", SNInputTypeHardware, 0, true, 16);
    rig.recorder.setRecording(true);
    w->setRecording(true);
    rig.feed(SNInputTypeHardware, 0, true, 0.5f, -0.5f);
    // 256 frames x 2 channels x 2 bytes are 1024 bytes. No disk step has run, so all of them are
    // still held and closeFile is what writes them.
    EXPECT_EQ(w->getBytesToWrite(), kFrames * 2 * 2);
    EXPECT_TRUE(w->closeFile());
    EXPECT_FALSE(w->recording());
    EXPECT_FALSE(w->isOpen());
    const auto size = readTake(rig.path("close.wav")).bytes.size();
    EXPECT_EQ(size, kFrames * 2 * 2);
    // Closing again still reports success, and the size check below shows that the held samples
    // were not written a second time.
    EXPECT_TRUE(w->closeFile());
    rig.feed(SNInputTypeHardware, 0, true, 0.5f, -0.5f); // later blocks are ignored
    w->setRecording(true);                               // and a closed writer does not restart
    EXPECT_FALSE(w->recording());
    EXPECT_EQ(readTake(rig.path("close.wav")).bytes.size(), size);

    // The 16-bit stereo take has the filler layout the FLAC encoder expects.
    FILE* f = std::fopen(rig.path("close.wav").c_str(), "rb");
    ASSERT_TRUE(f);
    uint8_t header[44];
    ASSERT_EQ(std::fread(header, 1, 44, f), 44u);
    std::fclose(f);
    EXPECT_EQ(std::memcmp(header + 8, "WAVEfmt ", 8), 0);
    // WAV header numbers are little-endian, so the low byte is enough for small values: byte 16
    // starts the length of the format chunk, 22 the channel count and 34 the bits per sample. Byte
    // 36 is where the next chunk begins.
    EXPECT_EQ(header[16], 16);
    EXPECT_EQ(header[22], 2);
    EXPECT_EQ(header[34], 16);
    EXPECT_EQ(std::memcmp(header + 36, "FLLR", 4), 0);
}

// Covers an unsupported depth, an empty path and a directory that does not exist. Each gives null,
// and the recorder's counts stay at 0, so a refused writer is not left half registered.
TEST(SNRecorder, RefusedWritersAreNotAdded) {
    RecorderRig rig;
    EXPECT_EQ(rig.add("bad.wav", SNInputTypeHardware, 0, false, 8), nullptr);
    EXPECT_EQ(rig.add("bad.wav", SNInputTypeHardware, 0, false, 20), nullptr);
    EXPECT_EQ(rig.recorder.addRecAudioFile("", SNInputTypeHardware, 0, false, 44100, 16), nullptr);
    EXPECT_EQ(rig.recorder.addRecAudioFile(rig.path("missing/dir/a.wav"), 0, 0, false, 44100, 16), nullptr);
    EXPECT_EQ(rig.recorder.recordedFileCount(), 0u);
    EXPECT_EQ(rig.recorder.recordedBytesPerFrame(), 0u);
}

TEST(SNRecorder, WritersAreFoundRemovedAndCountedByPath) {
    RecorderRig rig;
    rig.add("a.wav", SNInputTypeHardware, 0, true, 24); // 6 bytes per frame
    rig.add("b.wav", SNInputTypeHardware, 2, false, 16); // 2
    // Stereo at 3 bytes and mono at 2 bytes a sample: 6 + 2 = 8 bytes per frame over all writers.
    EXPECT_EQ(rig.recorder.recordedBytesPerFrame(), 8u);
    EXPECT_EQ(rig.recorder.getRecAudioFileSampleRate(rig.path("b.wav")), 44100.0f);
    EXPECT_EQ(rig.recorder.getRecAudioFileSampleRate(""), 0.0f);
    EXPECT_EQ(rig.recorder.getRetainedRecAudioFileAtIndex(1)->path(), rig.path("b.wav"));
    // Valid indexes are 0 and 1; the first one past the end gives null.
    EXPECT_EQ(rig.recorder.getRetainedRecAudioFileAtIndex(2), nullptr);

    rig.recorder.setRecording(true);
    // Holding this pointer keeps the writer alive after its removal, so it can still be asked
    // whether a later block reached it.
    auto a = rig.recorder.getRetainedRecAudioFileWithPath(rig.path("a.wav"));
    a->setRecording(true);
    rig.recorder.removeRecAudioFile(rig.path("a.wav"));
    rig.feed(SNInputTypeHardware, 0, true, 0.5f, 0.5f); // no longer reaches it
    EXPECT_EQ(a->getBytesToWrite(), 0u);
    EXPECT_EQ(rig.recorder.recordedBytesPerFrame(), 2u);
    rig.recorder.removeAllRecAudioFiles();
    EXPECT_EQ(rig.recorder.recordedFileCount(), 0u);
}

TEST(SNRecorder, TheDiskLoopPacesItselfByTheDataRateOfAllWriters) {
    // The same as 100000 / (44100 x 2), the time in which one 16-bit mono writer at 44100 Hz
    // gathers 100000 bytes, about 1.13 s.
    const double maxWait = 50000.0 / 44100.0;
    struct Case {
        const char* name;
        int writers;
        bool stereo;
        uint8_t bits;
        float rate;
        // Seconds to wait after successive steps. They come from 100000 bytes divided by the data
        // rate: 16 stereo 24-bit writers make 16 x 6 = 96 bytes per frame, so about 22 ms at 48000
        // Hz; 20 stereo 32-bit writers make 160, so about 6.5 ms at 96000 Hz, taken only on every
        // second step.
        std::vector<double> waits;
    } cases[] = {
        {"no writer", 0, false, 16, 44100, {0.07, 0.07}},
        {"one mono writer", 1, false, 16, 44100, {maxWait}},
        {"16 stereo 24-bit", 16, true, 24, 48000, {100000.0 / (48000.0 * 96), 100000.0 / (48000.0 * 96)}},
        {"fast: every second step waits", 20, true, 32, 96000,
         {0.0, 100000.0 / (96000.0 * 160), 0.0, 100000.0 / (96000.0 * 160)}},
    };
    for (const Case& c : cases) {
        RecorderRig rig;
        for (int i = 0; i < c.writers; ++i) {
            const std::string name = "w" + std::to_string(i) + ".wav";
            // A stereo input takes up two channel numbers, so ids go up in twos and the writers do
            // not overlap.
            ASSERT_TRUE(rig.recorder.addRecAudioFile(rig.path(name.c_str()), 0, uint32_t(2 * i), c.stereo, c.rate, c.bits));
        }
        rig.recorder.setRecording(true);
        // Kept over all steps of a case, because diskWriterStep takes it up again in the next
        // call.
        uint32_t index = 0;
        for (double expected : c.waits)
            EXPECT_NEAR(rig.recorder.diskWriterStep(index), expected, 1e-9) << c.name;
        rig.recorder.setRecording(false);
        // A negative wait is the sign to stop, so it must not be used as a delay.
        EXPECT_LT(rig.recorder.diskWriterStep(index), 0.0) << c.name; // the loop ends
    }
}

TEST(SNRecorder, GoingWhileItsDiskLoopRunsWithoutPausesEndsTheLoopFirst) {
    testing::TempHome home;
    for (int round = 0; round < 40; ++round) {
        // Lives for one round only, so its destructor runs while the loop is still recording.
        // Nothing is asserted afterwards: the test passes if no step touches a recorder that is
        // gone.
        SNRecorder recorder; // with its disk loop
        // Enough data for a loop that queues its next step at once, again and again.
        for (int i = 0; i < 20; ++i) {
            const auto path = (home.path() / ("r" + std::to_string(i) + ".wav")).string();
            ASSERT_TRUE(recorder.addRecAudioFile(path, SNInputTypeHardware, uint32_t(2 * i), true, 96000, 32));
        }
        recorder.setRecording(true);
        // Pauses of 0, 200, 400, 600 and 800 microseconds in turn let the destructor meet the loop
        // at different points.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 5)));
    }
}

TEST(SNRecorder, ClosingWritersWhileTheyAreWrittenKeepsEveryTakeWhole) {
    testing::TempHome home;
    SNRecorder recorder; // with its disk loop
    constexpr int kWriters = 6;
    // The test shares ownership of the writers, so the three threads can use them without asking
    // the recorder.
    std::vector<std::shared_ptr<SNAudioFileWriter>> writers;
    for (int i = 0; i < kWriters; ++i) {
        const auto path = (home.path() / ("s" + std::to_string(i) + ".wav")).string();
        writers.push_back(recorder.addRecAudioFile(path, SNInputTypeHardware, uint32_t(2 * i), true, 44100, 32));
        ASSERT_TRUE(writers.back());
    }
    // Recording starts before the audio thread exists, so block 0 is the first in each file and
    // frame n of a take must equal signal(n).
    recorder.setRecording(true);
    for (auto& w : writers)
        w->setRecording(true);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> l(kFrames), r(kFrames);
        float* channels[2] = {l.data(), r.data()};
        for (uint64_t block = 0; !stop; ++block) {
            for (uint32_t i = 0; i < kFrames; ++i) {
                l[i] = signal(block * kFrames + i);
                // The right channel mirrors the left, so a take in which the two have slipped
                // against each other fails the check at the end.
                r[i] = -l[i];
            }
            for (int w = 0; w < kWriters; ++w)
                recorder.receiveInputType(SNInputTypeHardware, uint32_t(2 * w), true, channels, kFrames, 1);
            // Bursts at about ten times real time: fast enough to race the flushes, slow
            // enough that the buffers never overflow on a loaded machine.
            if (block % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // A second disk thread flushes all the time, as the disk loop does under load.
    std::thread flusher([&] {
        // Goes on over all writers, including those closed in the meantime, so flushing a closed
        // writer is part of the test.
        while (!stop)
            for (auto& w : writers)
                w->writeBufferToDisk();
    });
    // Meanwhile the main thread flushes every open writer, racing the disk loop, and closes
    // them one by one at random moments.
    std::mt19937 random(7);
    // The index open counts the writers closed so far and names the next one to close. Each pass
    // flushes the rest and closes one with a chance of 1 in 50, so at about 1 ms a pass the closes
    // lie some 50 ms apart. The fixed seed repeats the choices but not the thread timing.
    for (size_t open = 0; open < writers.size();) {
        for (size_t i = open; i < writers.size(); ++i)
            writers[i]->writeBufferToDisk();
        if (random() % 50 == 0) {
            EXPECT_TRUE(writers[open++]->closeFile());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Set only when all writers are closed, so blocks and flushes keep coming during every close.
    stop = true;
    audio.join();
    flusher.join();
    recorder.setRecording(false);

    for (auto& w : writers) {
        const auto samples = floats(readTake(w->path()));
        EXPECT_GT(samples.size(), 0u);
        // A close may cut the take between two blocks but not inside one, so the length is a
        // multiple of 512 samples.
        EXPECT_EQ(samples.size() % (2 * kFrames), 0u) << w->path();
        // Stops at the first wrong frame, so a damaged take gives one failure and not thousands.
        // Here i / 2 is the frame number.
        bool whole = true;
        for (size_t i = 0; i + 1 < samples.size() && whole; i += 2)
            whole = samples[i] == signal(i / 2) && samples[i + 1] == -signal(i / 2);
        EXPECT_TRUE(whole) << w->path();
    }
}

TEST(SNRecorder, AFailedWriteStopsTheRecordingAndTellsTheUser) {
    RecorderRig rig;
    std::atomic<int> interrupted{0};
    auto token = platform::NotificationCenter::defaultCenter().observe(
        "SNAudioRecInterrupted", nullptr, [&](const platform::Notification&) { ++interrupted; });
    auto w = rig.add("full.wav", SNInputTypeHardware, 0, true, 16);
    ASSERT_TRUE(w);
    // The file may not grow past its header: the disk is full for it.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit holds for the whole process, so the old one is saved to be put back. With SIGXFSZ
    // ignored, a write past the limit fails with an error and does not kill the process.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the process may raise its limit again
    // later.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    rig.recorder.setRecording(true);
    w->setRecording(true);
    uint32_t index = 0;
    // A block adds 1024 bytes, so eight of them with the header are already more than 8192. The
    // loop ends when the recorder stops itself, and 200 is only a bound in case it does not.
    for (int i = 0; i < 200 && rig.recorder.recording(); ++i) {
        rig.feed(SNInputTypeHardware, 0, true, 0.1f, 0.2f);
        rig.recorder.diskWriterStep(index);
    }
    // Restored before the checks, so that a failing one does not leave the limit in force for the
    // tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(w->failed());
    EXPECT_FALSE(rig.recorder.recording());
    EXPECT_FALSE(w->recording());
    // The failure sticks to the writer: closing it reports false, unlike after a complete take.
    EXPECT_FALSE(w->closeFile());
    // The notice may come later and from another thread, so this waits for it up to 200 x 5 ms,
    // one second.
    for (int i = 0; i < 200 && interrupted == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(interrupted, 1);
}

TEST(SNRecorder, TheAudioThreadAllocatesNothing) {
    RecorderRig rig;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "n" + std::to_string(i) + ".wav";
        rig.recorder.addRecAudioFile(rig.path(name.c_str()), 0, uint32_t(i), i % 2 == 0, 44100, 24);
    }
    rig.recorder.setRecording(true);
    // The writers are armed but not started, so the change from armed to recording falls inside
    // the measured calls.
    rig.recorder.armAllRecAudioFiles();
    std::vector<float> l(kFrames, 0.1f), r(kFrames, 0.2f);
    float* channels[2] = {l.data(), r.data()};
    // Starts after the writers and test vectors have been made, so only the calls to
    // receiveInputType are counted.
    testing::ThreadAllocationCount count;
    // No disk step runs in between: the 24-bit stereo writer has to hold 100 x 256 frames x 6
    // bytes, 153600 bytes, without asking for more memory.
    for (int i = 0; i < 100; ++i)
        rig.recorder.receiveInputType(SNInputTypeHardware, 0, true, channels, kFrames, platform::hostTime());
    EXPECT_EQ(count.total(), 0u);
}

} // namespace
} // namespace tonaro
