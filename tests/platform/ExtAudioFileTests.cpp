/*
 * Writes short sine files through ExtAudioFile and reads them back, checking that a file keeps its
 * own format while samples are converted to and from the client format. writeFile closes its file
 * before a test opens the same path again, so the reader meets a finished file. The last test
 * gathers the refusals and the status that goes with them.
 */
#include "platform/ExtAudioFile.h"

#include <cmath>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

using namespace platform;

AudioStreamBasicDescription pcm(double rate, uint32_t channels, uint32_t bits, bool isFloat) {
    return packedLinearPcm(rate, channels, bits, isFloat);
}

std::vector<float> sine(uint32_t frames, uint32_t channels) {
    // Samples are interleaved and each channel carries the same value: with 2 channels, frame 3
    // fills v[6] and v[7]. Widening to size_t before the multiplication keeps the product out of
    // 32-bit arithmetic.
    std::vector<float> v(size_t(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c) v[size_t(i) * channels + c] = 0.5f * std::sin(0.05f * float(i));
    return v;
}

// Writes float frames at `clientRate` into a new file of `type` and `format`.
void writeFile(const std::filesystem::path& path, ExtAudioFileType type, const AudioStreamBasicDescription& format,
               double clientRate, uint32_t frames) {
    OSStatus status;
    auto file = ExtAudioFile::create(path, type, format, true, status);
    // A failed ASSERT leaves only this helper, so the calling test carries on with its own checks.
    ASSERT_EQ(status, kNoErr);
    // The client side is 32-bit float whatever the file stores, which is why the float samples can
    // be handed to write directly.
    ASSERT_EQ(file->setClientFormat(pcm(clientRate, format.mChannelsPerFrame, 32, true)), kNoErr);
    const auto samples = sine(frames, format.mChannelsPerFrame);
    ASSERT_EQ(file->write(frames, samples.data()), kNoErr);
    ASSERT_EQ(file->close(), kNoErr);
}

// The count passed to read goes in as the room available and comes out as the frames delivered,
// with 0 marking the end. The buffer is sized from the client format, so that format has to be set
// before this call.
int64_t readAllFrames(ExtAudioFile& file) {
    std::vector<uint8_t> buffer(4096 * file.clientFormat().mBytesPerFrame);
    int64_t total = 0;
    for (;;) {
        uint32_t frames = 4096;
        EXPECT_EQ(file.read(frames, buffer.data()), kNoErr);
        if (frames == 0) return total;
        total += frames;
    }
}

TEST(ExtAudioFile, WavWrittenAtOneRateReadsBackAtAnother) {
    tonaro::testing::TempHome home;
    const auto path = home.path() / "a.wav";
    writeFile(path, ExtAudioFileType::WAVE, pcm(48000, 2, 16, false), 48000, 48000);

    OSStatus status;
    auto file = ExtAudioFile::open(path, status);
    ASSERT_EQ(status, kNoErr);
    EXPECT_EQ(file->fileDataFormat().mFormatID, kAudioFormatLinearPCM);
    EXPECT_EQ(file->fileDataFormat().mSampleRate, 48000);
    EXPECT_EQ(file->fileDataFormat().mChannelsPerFrame, 2u);
    EXPECT_EQ(file->fileDataFormat().mBitsPerChannel, 16u);
    EXPECT_EQ(file->fileLengthFrames(), 48000);
    // One packet of packed PCM is one frame: 2 channels of 16 bits make 4 bytes.
    EXPECT_EQ(file->maxPacketSize(), 4u);
    ASSERT_EQ(file->setClientFormat(pcm(44100, 2, 16, false)), kNoErr);
    // 48000 frames at 48000 Hz last one second, which is 44100 frames at the client's rate; two
    // frames of slack allow for the ends of the resampling.
    EXPECT_NEAR(double(readAllFrames(*file)), 44100.0, 2.0);
}

TEST(ExtAudioFile, M4aHoldsAacAtItsRateWhateverTheClientRate) {
    tonaro::testing::TempHome home;
    const auto path = home.path() / "a.m4a";
    AudioStreamBasicDescription aac;
    aac.mSampleRate = 44100;
    aac.mFormatID = kAudioFormatMPEG4AAC;
    aac.mChannelsPerFrame = 2;
    writeFile(path, ExtAudioFileType::M4A, aac, 48000, 48000);

    OSStatus status;
    auto file = ExtAudioFile::open(path, status);
    ASSERT_EQ(status, kNoErr);
    EXPECT_EQ(file->fileDataFormat().mFormatID, kAudioFormatMPEG4AAC);
    EXPECT_EQ(file->fileDataFormat().mSampleRate, 44100);
    EXPECT_EQ(file->fileDataFormat().mChannelsPerFrame, 2u);
    // One second of audio; AAC adds up to two frames of encoder delay and padding.
    EXPECT_NEAR(double(readAllFrames(*file)), 44100.0, 2048.0);
}

TEST(ExtAudioFile, RefusesWhatItCannotDo) {
    tonaro::testing::TempHome home;
    OSStatus status = kNoErr;
    EXPECT_EQ(ExtAudioFile::open(home.path() / "missing.wav", status), nullptr);
    EXPECT_EQ(status, kAudioFileNotFoundError);

    const auto text = home.path() / "notes.mp3";
    std::ofstream(text) << "not audio at all";
    EXPECT_EQ(ExtAudioFile::open(text, status), nullptr);
    // The extension claims MP3 while the bytes hold no audio; the test asks for some error without
    // fixing which one.
    EXPECT_NE(status, kNoErr);

    const auto wav = home.path() / "b.wav";
    writeFile(wav, ExtAudioFileType::WAVE, pcm(44100, 2, 16, false), 44100, 100);
    EXPECT_EQ(ExtAudioFile::create(wav, ExtAudioFileType::WAVE, pcm(44100, 2, 16, false), false, status), nullptr);
    EXPECT_EQ(status, kAudioFileExistsError);
    AudioStreamBasicDescription aac;
    aac.mSampleRate = 44100;
    aac.mFormatID = kAudioFormatMPEG4AAC;
    aac.mChannelsPerFrame = 2;
    // The name is taken, so the answer is the same as above although another file type is asked
    // for.
    EXPECT_EQ(ExtAudioFile::create(wav, ExtAudioFileType::M4A, aac, false, status), nullptr);
    EXPECT_EQ(status, kAudioFileExistsError);
    // The path is free and overwriting is allowed, which leaves PCM inside an M4A as the reason
    // for the refusal.
    EXPECT_EQ(ExtAudioFile::create(home.path() / "c.m4a", ExtAudioFileType::M4A, pcm(44100, 2, 16, false), true,
                                   status),
              nullptr);
    EXPECT_EQ(status, kExtAudioFileInvalidOutputFormatError);

    auto file = ExtAudioFile::open(wav, status);
    ASSERT_NE(file, nullptr);
    // The file has 2 channels, so a client format with 1 is refused rather than mixed down.
    EXPECT_EQ(file->setClientFormat(pcm(44100, 1, 16, false)), kAudioFileUnsupportedDataFormatError);
    EXPECT_EQ(file->setClientFormat(pcm(44100, 2, 24, false)), kAudioFileUnsupportedDataFormatError);
}

} // namespace
