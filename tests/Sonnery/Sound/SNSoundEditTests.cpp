/*
 * Edits ranges of a sound through SNSound::editRange and checks the audio data on disk, the length
 * the sound reports and the names left in the folder. Most tests write a WAV file with a known
 * signal, open it as an SNSound, edit it, and read the file back through platform::AudioFile, so
 * the sound's own reading code does not vouch for itself. Expected results are built from the same
 * signal function that filled the source file. Refused, cancelled and failed edits are checked by
 * comparing whole files byte for byte. The last test calls the steps of SNSoundEditor directly.
 */
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "Sonnery/Sound/SNAudioFileTempo.h"
#include "Sonnery/Sound/SNSound.h"
#include "Sonnery/Sound/SNSoundEditor.h"
#include "platform/AudioFile.h"
#include "platform/FileSystem.h"
#include "platform/NamedException.h"
#include "tests/Sonnery/Sound/TestWavFiles.h"
#include "tests/support/TempHome.h"

namespace {

namespace stdfs = std::filesystem;
using namespace tonaro;
using tonaro::testing::WavLayout;
using tonaro::testing::writeWav;

constexpr uint64_t kFrames = 50000;

// A distinct 16-bit value for every frame and channel (never 0, so inserted silence shows).
int16_t valueAt(uint64_t frame, uint32_t channel) {
    // Values run from 1 to 20000, so they fit int16_t. Frame 3 of channel 1 gives 1 + (21 + 1000)
    // % 20000 = 1022.
    return int16_t(1 + (frame * 7 + channel * 1000) % 20000);
}

// The tests compare the written samples with valueAt itself, so writeWav has to turn this fraction
// back into exactly the same integer.
double int16Signal(uint64_t frame, uint32_t channel) {
    return valueAt(frame, channel) / 32767.0;
}

std::vector<uint8_t> readAll(const stdfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The audio data of a WAV file.
std::vector<uint8_t> dataOf(const stdfs::path& p) {
    platform::OSStatus status;
    auto file = platform::AudioFile::open(p, status);
    // A file that cannot be opened gives the same empty result as a file without audio data.
    if (!file) return {};
    std::vector<uint8_t> bytes(file->dataByteCount());
    uint32_t count = uint32_t(bytes.size());
    if (!bytes.empty()) file->readBytes(0, count, bytes.data());
    bytes.resize(count);
    return bytes;
}

template <typename T> std::vector<T> samplesOf(const stdfs::path& p) {
    const auto bytes = dataOf(p);
    // The division drops trailing bytes that do not fill a whole T. The bytes are copied rather
    // than cast because a byte buffer may not be read through a pointer to T.
    std::vector<T> samples(bytes.size() / sizeof(T));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(T));
    return samples;
}

// The "SNSoundEditException" reason that `call` raises; empty when it raises none.
template <typename Fn> std::string editFailure(Fn call) {
    try {
        call();
    } catch (const platform::NamedException& e) {
        // A NamedException of another kind comes back with its name, so a comparison with the
        // expected reason fails and shows what was raised. Other exception types pass through to
        // the test.
        return e.name() == "SNSoundEditException" ? e.reason() : "other: " + e.name();
    }
    return {};
}

class SNSoundEditTest : public ::testing::Test {
protected:
    std::string file(const char* name) const { return (home_.path() / name).string(); }

    // A stereo 16-bit sound of kFrames frames of valueAt.
    std::unique_ptr<SNSound> stereoSound(uint64_t frames = kFrames) {
        writeWav(file("Take.wav"), {2, 16, false, 44100}, frames, int16Signal);
        return open(file("Take.wav"));
    }

    // A mono float sound of a constant value.
    std::unique_ptr<SNSound> constantSound(uint64_t frames, float value) {
        writeWav(file("Tone.wav"), {1, 32, true, 44100}, frames,
                 [value](uint64_t, uint32_t) { return value; });
        return open(file("Tone.wav"));
    }

    std::unique_ptr<SNSound> open(const std::string& path) {
        auto s = std::make_unique<SNSound>();
        // EXPECT is needed here because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(s->setAudioFile(path));
        return s;
    }

    // Names in the test folder, hidden ones included.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(home_.path()))
            names.push_back(entry.path().filename().string());
        // The directory iterator gives names in no fixed order. Sorting makes lists comparable and
        // puts names with a leading dot before those that start with a letter.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The fixture is built anew for each test, so the folder holds just what that test wrote and
    // whole listings can be compared.
    tonaro::testing::TempHome home_;
};

// Interleaved stereo frames [from, to) of the original signal.
std::vector<int16_t> original(uint64_t from, uint64_t to) {
    std::vector<int16_t> v;
    for (uint64_t f = from; f < to; ++f)
        for (uint32_t ch = 0; ch < 2; ++ch)
            v.push_back(valueAt(f, ch));
    return v;
}

// Joins sample lists, so an expected file reads as a sum of its parts. The left operand is taken
// by value and extended, which leaves the caller's vector unchanged.
std::vector<int16_t> operator+(std::vector<int16_t> a, const std::vector<int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int16_t> silence(uint64_t frames) {
    return std::vector<int16_t>(frames * 2, 0);
}

// Swaps whole frames from both ends inward and keeps left and right in place within each frame.
// With three frames, 0 and 2 change places and 1 stays. The vector must hold at least one frame,
// since the last index is computed as the frame count minus one.
std::vector<int16_t> reversed(std::vector<int16_t> v) {
    for (size_t i = 0, j = v.size() / 2 - 1; i < j; ++i, --j)
        for (size_t ch = 0; ch < 2; ++ch)
            std::swap(v[2 * i + ch], v[2 * j + ch]);
    return v;
}

TEST_F(SNSoundEditTest, StructuralEditsRewriteTheFileAndTheLength) {
    const uint64_t L = kFrames;
    struct Case {
        const char* name;
        int action;
        // A range is a start and a length, not a start and an end: {100, 300} covers frames 100 to
        // 399. For inserted silence the length is the number of new frames, placed before the
        // start frame.
        SNFrameRange range;
        std::vector<int16_t> expected;
    };
    const Case cases[] = {
        {"trim", kSNEditTrim, {100, 300}, original(100, 400)},
        {"erase", kSNEditErase, {100, 300}, original(0, 100) + original(400, L)},
        {"erase the start", kSNEditErase, {0, 20000}, original(20000, L)},
        {"erase all", kSNEditErase, {0, L}, {}},
        {"insert at the last frame",
         kSNEditInsertSilence,
         {L - 1, 5},
         original(0, L - 1) + silence(5) + original(L - 1, L)},
        {"insert past the end",
         kSNEditInsertSilence,
         {200, 60000},
         original(0, 200) + silence(60000) + original(200, L)},
        {"reverse in three chunks",
         kSNEditReverse,
         {5000, 40000},
         original(0, 5000) + reversed(original(5000, 45000)) + original(45000, L)},
        {"reverse one frame", kSNEditReverse, {7, 1}, original(0, L)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = stereoSound();
        ASSERT_TRUE(s->editRange(c.range, c.action, 0));
        EXPECT_EQ(samplesOf<int16_t>(s->path()), c.expected);
        // The expected list holds two samples per frame and two bytes per sample. Trimming to 300
        // frames leaves 600 samples, hence a length of 300 and a size of 1200 bytes.
        EXPECT_EQ(s->bufferLength(), c.expected.size() / 2);
        EXPECT_EQ(s->bufferByteSize(), c.expected.size() * 2);
        EXPECT_EQ(s->progressValue(), 1);
        // The sound reads the new file.
        std::vector<int16_t> firstFrame(2, -1);
        // The buffer starts at -1, which neither valueAt nor silence produces, so a read that
        // delivers nothing is noticed. After erasing everything there is no first frame to
        // compare.
        s->fillBuffer(firstFrame.data(), 0, 1);
        if (!c.expected.empty()) {
            EXPECT_EQ(firstFrame[0], c.expected[0]);
        }
    }
}

TEST_F(SNSoundEditTest, GainNormaliseAndFadesScaleTheRange) {
    struct Case {
        const char* name;
        int action;
        float parameter;
        uint64_t frames;          // of a sound of constant 0.5; the range is frames 2..2+4
        std::vector<float> gains; // of the range's frames
    };
    // The limiter is expected to pass the amplified sample through an arc tangent: 0.5 * 3 = 1.5
    // becomes about 0.983. The table lists twice that value because the check multiplies each gain
    // by the constant 0.5.
    const float limited = std::atan(0.5f * 3);
    // Gains are the effective ones after clipping: 0.5 * 4 would be 2, is cut to 1, and so counts
    // as a gain of 2. The linear fade in uses i / 4 for frame i of the range, starting at 0. The
    // squared one uses ((i + 1) / 4)², so it starts at 0.0625 and reaches 1 on its last frame.
    const Case cases[] = {
        {"normalise to full scale", kSNEditNormalize, 1, 10, {2, 2, 2, 2}},
        {"normalise to half scale", kSNEditNormalize, 0.5f, 10, {1, 1, 1, 1}},
        {"gain", kSNEditGain, 0.5f, 10, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"gain clips", kSNEditGain, 4, 10, {2, 2, 2, 2}},
        {"gain with limiter",
         kSNEditGainLimited,
         3,
         10,
         {2 * limited, 2 * limited, 2 * limited, 2 * limited}},
        {"fade in linear", kSNEditFadeIn, 1, 10, {0, 0.25f, 0.5f, 0.75f}},
        {"fade in squared", kSNEditFadeIn, 2, 10, {0.0625f, 0.25f, 0.5625f, 1}},
        {"fade out linear", kSNEditFadeOut, 1, 10, {1, 0.75f, 0.5f, 0.25f}},
        {"fade out squared", kSNEditFadeOut, 2, 10, {0.5625f, 0.25f, 0.0625f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = constantSound(c.frames, 0.5f);
        ASSERT_TRUE(s->editRange({2, 4}, c.action, c.parameter));
        const auto samples = samplesOf<float>(s->path());
        ASSERT_EQ(samples.size(), c.frames);
        for (uint64_t f = 0; f < c.frames; ++f) {
            // Frames 0, 1 and 6 to 9 lie outside the range and must keep a gain of 1, which
            // catches an edit that spills over either edge.
            const float gain = f >= 2 && f < 6 ? c.gains[f - 2] : 1;
            EXPECT_FLOAT_EQ(samples[f], 0.5f * gain) << "frame " << f;
        }
    }
}

TEST_F(SNSoundEditTest, LongFadesRunAcrossChunksAndNormaliseFindsThePeakOfTheRangeOnly) {
    const uint64_t n = 40000;
    auto s = constantSound(n, 1);
    ASSERT_TRUE(s->editRange({0, n}, kSNEditFadeIn, 1));
    const auto faded = samplesOf<float>(s->path());
    // The probes sit at both ends and around multiples of 16384. A fade that started over at a
    // chunk border would be far from f / n there; frame 16384 should give 0.4096.
    for (uint64_t f : {uint64_t(0), uint64_t(16383), uint64_t(16384), uint64_t(32768), n - 1})
        EXPECT_NEAR(faded[f], double(f) / double(n), 1e-6) << f;

    // 16-bit stereo: the range's peak decides the gain, the frames around it stay.
    writeWav(file("Take.wav"), {2, 16, false, 44100}, 100,
             [](uint64_t f, uint32_t) { return f < 50 ? 0.25 : (f == 60 ? -0.5 : 0.125); });
    auto t = open(file("Take.wav"));
    // The peak at frame 60 is negative, so it has to be found by magnitude. Its gain of 2 takes
    // -16384 to -32768, the lowest value a 16-bit sample can hold.
    ASSERT_TRUE(t->editRange({50, 50}, kSNEditNormalize, 1));
    const auto samples = samplesOf<int16_t>(t->path());
    EXPECT_EQ(samples[0], 8192);          // before the range
    EXPECT_EQ(samples[2 * 60], -32768);   // the peak -16384 becomes full scale
    EXPECT_EQ(samples[2 * 70 + 1], 8192); // 4096 doubled
}

TEST_F(SNSoundEditTest, EditsThatChangeNothingLeaveTheFileAlone) {
    // A silent range has a peak of 0, and no gain can raise that to full scale. The edit still
    // reports success.
    auto silent = constantSound(1000, 0);
    const auto before = readAll(silent->path());
    EXPECT_TRUE(silent->editRange({0, 1000}, kSNEditNormalize, 1));
    EXPECT_EQ(readAll(silent->path()), before);

    auto s = stereoSound();
    const auto take = readAll(s->path());
    EXPECT_TRUE(s->editRange({10, 100}, kSNEditGain, 1));
    EXPECT_EQ(readAll(s->path()), take);
    // The listing also shows that neither edit left a temporary file behind.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"Take.wav", "Tone.wav"}));
}

TEST_F(SNSoundEditTest, RefusedEditsTouchNothing) {
    auto s = stereoSound(100);
    const auto before = readAll(s->path());
    SNSound sample;
    sample.setChannels(2);
    // Makes the sound a byte range inside a file, as an instrument's sample is. Such a sound
    // refuses to be edited, even for an action and range that would otherwise be valid.
    sample.setInstrFile(s->path(), 4096, 400);
    EXPECT_FALSE(sample.editRange({0, 10}, kSNEditReverse, 0));
    struct Case {
        SNFrameRange range;
        int action;
    };
    // The sound has frames 0 to 99. An empty range, an action code outside the known ones, an
    // insertion at frame 100 and ranges ending at frame 101 are all refused.
    const Case cases[] = {
        {{0, 0}, kSNEditErase},
        {{0, 10}, 9},
        {{0, 10}, -1},
        {{100, 1}, kSNEditInsertSilence},
        {{90, 11}, kSNEditErase},
        {{90, 11}, kSNEditFadeIn},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(s->editRange(c.range, c.action, 1)) << c.action;
        EXPECT_EQ(s->bufferLength(), 100u);
    }
    EXPECT_EQ(readAll(s->path()), before);
    EXPECT_TRUE(s->editRange({90, 11}, kSNEditInsertSilence, 1)); // insertion may reach past the end
    EXPECT_EQ(s->bufferLength(), 111u);
}

TEST_F(SNSoundEditTest, AnEditIntoAnotherFileLeavesTheSoundAsItIs) {
    auto s = stereoSound();
    const auto before = readAll(s->path());
    // With a target path as fourth argument the result goes to that file, and the sound keeps its
    // own file and length.
    ASSERT_TRUE(s->editRange({100, 300}, kSNEditTrim, 0, file("Trimmed.wav")));
    EXPECT_EQ(samplesOf<int16_t>(file("Trimmed.wav")), original(100, 400));
    EXPECT_EQ(readAll(s->path()), before);
    EXPECT_EQ(s->bufferLength(), kFrames);

    // Unity gain into another file is a copy.
    ASSERT_TRUE(s->editRange({0, 10}, kSNEditGain, 1, file("Copy.wav")));
    // Compares the audio data, not the whole files, so the check does not depend on the chunks
    // around it.
    EXPECT_EQ(dataOf(file("Copy.wav")), dataOf(s->path()));
}

TEST_F(SNSoundEditTest, CancellingAnInPlaceNormaliseLeavesTheFileByteIdentical) {
    // Three million stereo 16-bit frames make 12 MB of data, which gives the test time to cancel
    // while the edit runs. The signal peaks at 99 / 400, so normalising has a real gain to apply.
    const uint64_t frames = 3'000'000;
    writeWav(file("Long.wav"), {2, 16, false, 44100}, frames,
             [](uint64_t f, uint32_t) { return (f % 100) / 400.0; });
    auto s = open(file("Long.wav"));
    const auto before = readAll(s->path());
    s->setProgressValue(0); // left at the end by the overview
    // Starts as true, so the false expected below can come from nowhere but editRange. It is
    // atomic because the editing thread writes it.
    std::atomic<bool> result{true};
    std::thread editing([&] { result = s->editRange({0, frames}, kSNEditNormalize, 1); });
    // Waits until a tenth of the work is reported, so the abort meets a running edit and not one
    // that has yet to start.
    while (s->progressValue() < 0.1f)
        std::this_thread::yield();
    s->setAbortEditing(true);
    // The result and the file may be looked at only once the editing thread has ended.
    editing.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(readAll(s->path()), before);
    EXPECT_EQ(s->bufferLength(), frames);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"Long.wav"});
}

TEST_F(SNSoundEditTest, AReadErrorFailsTheEditAndLeavesTheFile) {
    auto s = stereoSound();
    // The file becomes shorter behind the sound's back.
    writeWav(s->path(), {2, 16, false, 44100}, 1000, int16Signal);
    const auto before = readAll(s->path());
    // The range passes the length check because the sound still remembers 50000 frames. The
    // failure comes later, when reading runs past the 1000 frames now in the file.
    EXPECT_FALSE(s->editRange({0, 40000}, kSNEditReverse, 0));
    EXPECT_TRUE(s->abortEditing());
    EXPECT_EQ(readAll(s->path()), before);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"Take.wav"});
}

TEST_F(SNSoundEditTest, FilesThatCannotBeOpenedRaiseAndReleaseTheLock) {
    auto s = stereoSound(100);
    EXPECT_EQ(editFailure([&] {
                  s->editRange({0, 10}, kSNEditTrim, 0, file("missing/Out.wav"));
              }),
              "Cannot create target audio file.");
    // The file lock was released: the next edit runs.
    EXPECT_TRUE(s->editRange({0, 10}, kSNEditErase, 0));

    // The sound keeps its path after the file is gone, so the edit gets as far as opening the
    // source. The empty folder below shows that no new file stays behind.
    stdfs::remove(s->path());
    EXPECT_EQ(editFailure([&] { s->editRange({0, 10}, kSNEditTrim, 0); }), "Cannot open source audio file.");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{});
}

TEST_F(SNSoundEditTest, TheTempoChunkIsWrittenIntoTheEditedFile) {
    auto s = stereoSound(1000);
    s->setTempo(128);
    ASSERT_EQ(SNAudioFileTempo().getTempoFromFile(s->path()), 128);
    // The edit produces a new file, so the tempo has to be written into it again. The data check
    // below shows that the extra chunk does not disturb the samples.
    ASSERT_TRUE(s->editRange({0, 500}, kSNEditErase, 0));
    EXPECT_EQ(SNAudioFileTempo().getTempoFromFile(s->path()), 128);
    EXPECT_EQ(samplesOf<int16_t>(s->path()), original(500, 1000));

    s->setAutoReadWriteTempo(false);
    ASSERT_TRUE(s->editRange({0, 100}, kSNEditErase, 0));
    // With automatic tempo handling off, the rewritten file carries no tempo, which reads back as
    // 0.
    EXPECT_EQ(SNAudioFileTempo().getTempoFromFile(s->path()), 0);
}

TEST_F(SNSoundEditTest, TheTemporaryFileIsAHiddenUniqueFileBesideTheSound) {
    auto s = stereoSound(100);
    const stdfs::path a = s->getTempFilePath(), b = s->getTempFilePath();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), stdfs::path(s->path()).parent_path());
    // The writers' marked form, which the start's sweep removes and no user's file has.
    const std::string marked = stdfs::path(platform::fs::tempFileTemplate(s->path())).filename().string();
    EXPECT_EQ(a.filename().string().size(), marked.size());
    // The last six characters differ from file to file, so the comparison stops before them.
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(a.filename().string().rfind(marked.substr(0, marked.size() - 6), 0), 0u) << a;
    EXPECT_EQ(SNSound().getTempFilePath(), "");
}

TEST_F(SNSoundEditTest, AFailedReplacementKeepsTheOriginal) {
    auto s = stereoSound(100);
    const auto before = readAll(s->path());
    EXPECT_FALSE(s->replaceOriginalWithTempFile()); // no temporary file yet

    ASSERT_NE(s->createTempFile(), nullptr);
    const auto temps = folderEntries();
    ASSERT_EQ(temps.size(), 2u);
    // Make the rename fail: a folder cannot replace a file.
    const stdfs::path temp = home_.path() / temps[0];
    stdfs::remove(temp);
    stdfs::create_directory(temp);
    EXPECT_FALSE(s->replaceOriginalWithTempFile());
    EXPECT_EQ(readAll(s->path()), before);
    // The folder standing in for the temporary file is removed as well, so a failed replacement
    // leaves nothing behind.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"Take.wav"});
}

TEST(SNSoundEditorTest, StepsRefuseEmptyRangesAndAbortedEdits) {
    tonaro::testing::TempHome home;
    const auto path = home.path() / "In.wav";
    writeWav(path, {1, 16, false, 44100}, 10, int16Signal);
    SNSound sound;
    ASSERT_TRUE(sound.setAudioFile(path.string()));
    platform::OSStatus status;
    auto source = platform::AudioFile::open(path, status);
    auto target = sound.createWavFile((home.path() / "Out.wav").string());
    // The editor works on this sound and sees its abort flag even when it is set later, as happens
    // below.
    SNSoundEditor editor(sound);
    EXPECT_FALSE(editor.copySampleRange({0, 0}, source.get(), *target, 0));
    EXPECT_EQ(editor.getPeakValueFromFile(*source, {0, 0}), 0);
    // Shows that the signal has a peak above 0. Without this, the zeros for the empty range and
    // for the aborted search would prove nothing.
    EXPECT_GT(editor.getPeakValueFromFile(*source, {0, 10}), 0);
    sound.setAbortEditing(true);
    EXPECT_FALSE(editor.reverseSampleRange({0, 10}, *source, *target, 0));
    EXPECT_FALSE(editor.fadeIn(true, 1, {0, 10}, *source, *target, 0));
    EXPECT_FALSE(editor.multiplyGain(2, false, {0, 10}, *source, *target, 0));
    EXPECT_EQ(editor.getPeakValueFromFile(*source, {0, 10}), 0);
}

} // namespace
