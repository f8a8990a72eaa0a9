/*
 * Writes WAVE files through AudioFile and checks them byte by byte, and builds WAVE files by hand
 * to see how AudioFile reads them. The hand-built ones are put together in layers: a helper makes
 * the content of a "fmt " chunk, putChunk adds id, size and padding, and riffFile adds the outer
 * header. That allows sizes and chunk orders that AudioFile's own writer would not produce. Files
 * live in a temporary directory owned by the fixture. In calls that read or write, the byte count
 * is passed by reference and comes back as the count really moved.
 */
#include "platform/AudioFile.h"

#include <cstring>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace {

using tonaro::testing::readAll;
using tonaro::testing::writeAll;
using tonaro::testing::le32;
using tonaro::testing::put32;

using namespace platform;

AudioStreamBasicDescription pcm(uint32_t channels, uint32_t bits, bool isFloat = false) {
    AudioStreamBasicDescription f;
    f.mSampleRate = 48000;
    f.mFormatID = kAudioFormatLinearPCM;
    // Float is tested first, so the width matters only for integers. 8-bit WAVE samples are
    // unsigned and therefore lack the signed flag; wider integers carry it.
    f.mFormatFlags = isFloat     ? kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked
                     : bits == 8 ? kAudioFormatFlagIsPacked
                                 : kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = bits;
    // Channels are interleaved, so a frame holds a sample of each: 2 channels of 24 bits take 6
    // bytes. In PCM a packet is one frame, hence the same size for both.
    f.mBytesPerFrame = channels * bits / 8;
    f.mBytesPerPacket = f.mBytesPerFrame;
    f.mFramesPerPacket = 1;
    return f;
}

// WAVE fields are little-endian, so the low byte goes first: 0xfffe is stored as FE FF.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void putChunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& content) {
    b.insert(b.end(), id, id + 4);
    put32(b, uint32_t(content.size()));
    b.insert(b.end(), content.begin(), content.end());
    // Chunks start on even offsets. The pad byte is not counted in the size field: 3 bytes of
    // content give a size of 3 and take 8 + 3 + 1 = 12 bytes.
    if (content.size() & 1) b.push_back(0);
}

// Makes the 16 bytes of content only; id and size come from putChunk. The byte rate follows from
// the block size, so a block of 2 bytes gives 88200.
std::vector<uint8_t> fmtChunk(uint16_t tag, uint16_t channels, uint16_t bits, uint16_t blockAlign) {
    std::vector<uint8_t> f;
    put16(f, tag);
    put16(f, channels);
    put32(f, 44100);
    put32(f, 44100u * blockAlign);
    put16(f, blockAlign);
    put16(f, bits);
    return f;
}

// WAVE_FORMAT_EXTENSIBLE "fmt " with a sub-format tag.
std::vector<uint8_t> extensibleFmt(uint16_t subTag, uint16_t channels, uint16_t bits) {
    std::vector<uint8_t> f = fmtChunk(0xfffe, channels, bits, uint16_t(channels * bits / 8));
    // The size of what follows: 2 bytes of valid bits, 4 of channel mask, and the 16-byte
    // sub-format, which is the tag and the 14-byte tail. Content and extension make 40 bytes in
    // all.
    put16(f, 22);
    put16(f, bits);
    put32(f, 3);
    put16(f, subTag);
    const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                              0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
    f.insert(f.end(), tail, tail + 14);
    return f;
}

// A RIFF/WAVE file of the given chunks; `riffSize` 0 means the correct size.
std::vector<uint8_t> riffFile(const std::vector<uint8_t>& chunks, uint32_t riffSize = 0) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the first 8 bytes but counts the "WAVE" tag, hence the 4 added to
    // the chunks.
    put32(b, riffSize ? riffSize : uint32_t(chunks.size() + 4));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

class AudioFileTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return home_.path() / name; }
    // A member, so it lives exactly as long as one test and file names can be used again in
    // another.
    tonaro::testing::TempHome home_;
};

TEST_F(AudioFileTest, CreatedFileHasFillerSoThatSamplesStartAt4096AndCloseWritesSizes) {
    OSStatus status = -1;
    auto f = AudioFile::create(file("a.wav"), AudioFileType::WAVE, pcm(2, 16), false, status);
    ASSERT_TRUE(f);
    EXPECT_EQ(status, kNoErr);
    const std::vector<uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t count = 8;
    ASSERT_EQ(f->writeBytes(0, count, samples.data()), kNoErr);
    EXPECT_EQ(count, 8u);
    // The sizes in the header are complete only after close(), so the file is read back after it.
    EXPECT_EQ(f->close(), kNoErr);

    const auto b = readAll(file("a.wav"));
    // 4096 bytes of header and 8 of samples make 4104, so the RIFF size is 4096. "fmt " takes
    // bytes 12 to 35, the filler chunk starts at 36, and the data chunk's 8-byte header at 4088
    // ends just where the samples begin.
    ASSERT_EQ(b.size(), 4096u + 8);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "fmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "FLLR");
    EXPECT_EQ(std::string(b.begin() + 4088, b.begin() + 4092), "data");
    EXPECT_EQ(le32(b, 4092), 8u);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), b.begin() + 4096));
}

TEST_F(AudioFileTest, OddDataGetsAPadByteCountedInTheRiffSize) {
    OSStatus status;
    auto f = AudioFile::create(file("odd.wav"), AudioFileType::WAVE, pcm(1, 24), false, status);
    const uint8_t sample[3] = {1, 2, 3};
    uint32_t count = 3;
    f->writeBytes(0, count, sample);
    f->close();
    const auto b = readAll(file("odd.wav"));
    // The 3 bytes of the one 24-bit frame and a pad byte make 4100. The data chunk still says 3,
    // while the RIFF size, 4092, includes the pad.
    EXPECT_EQ(b.size(), 4096u + 4);
    EXPECT_EQ(le32(b, 4092), 3u);
    EXPECT_EQ(le32(b, 4), b.size() - 8);
}

TEST_F(AudioFileTest, WrittenFormatsReadBackWithTheirDescriptionAndData) {
    struct Case {
        uint32_t channels, bits;
        bool isFloat;
        uint32_t flags;
    };
    const Case cases[] = {
        {1, 16, false, kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked},
        {2, 24, false, kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked},
        {2, 32, false, kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked},
        {2, 32, true, kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked},
        {1, 8, false, kAudioFormatFlagIsPacked},
        {3, 16, false, kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.bits << " bit float " << c.isFloat);
        OSStatus status;
        // Each case writes the same name again, so the file is created with leave to erase the one
        // before.
        auto w = AudioFile::create(file("f.wav"), AudioFileType::WAVE, pcm(c.channels, c.bits, c.isFloat),
                                   true, status);
        ASSERT_TRUE(w);
        // Ten frames; 2 channels of 24 bits give 60 bytes.
        std::vector<uint8_t> data(c.channels * c.bits / 8 * 10);
        // Steps of 7 repeat only after 256 bytes, and no case has more than 80, so a shifted or
        // swapped byte shows.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7);
        uint32_t count = uint32_t(data.size());
        w->writeBytes(0, count, data.data());
        w->close();

        auto r = AudioFile::open(file("f.wav"), status);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->dataFormat().mFormatID, kAudioFormatLinearPCM);
        EXPECT_EQ(r->dataFormat().mFormatFlags, c.flags);
        EXPECT_EQ(r->dataFormat().mBitsPerChannel, c.bits);
        EXPECT_EQ(r->dataFormat().mChannelsPerFrame, c.channels);
        EXPECT_EQ(r->dataFormat().mSampleRate, 48000);
        EXPECT_EQ(r->dataByteCount(), data.size());
        std::vector<uint8_t> back(data.size());
        // `count` is set again because the write used the same variable.
        count = uint32_t(back.size());
        EXPECT_EQ(r->readBytes(0, count, back.data()), kNoErr);
        EXPECT_EQ(back, data);
    }
}

TEST_F(AudioFileTest, CreateRefusesFormatsWaveCannotHoldAndAnExistingFileWithoutErase) {
    OSStatus status;
    auto bigEndian = pcm(1, 16);
    bigEndian.mFormatFlags |= kAudioFormatFlagIsBigEndian;
    // Erasing is allowed here, so the refusal can only come from the format.
    EXPECT_FALSE(AudioFile::create(file("x.wav"), AudioFileType::WAVE, bigEndian, true, status));
    EXPECT_EQ(status, kAudioFileUnsupportedDataFormatError);
    auto compressed = pcm(1, 16);
    compressed.mFormatID = fourCharCode("aac ");
    EXPECT_FALSE(AudioFile::create(file("x.wav"), AudioFileType::WAVE, compressed, true, status));
    EXPECT_EQ(status, kAudioFileUnsupportedDataFormatError);

    // The returned file is a temporary that is destroyed at the end of this statement. What
    // remains is the file on disk, which the next call runs into.
    ASSERT_TRUE(AudioFile::create(file("y.wav"), AudioFileType::WAVE, pcm(1, 16), false, status));
    EXPECT_FALSE(AudioFile::create(file("y.wav"), AudioFileType::WAVE, pcm(1, 16), false, status));
    EXPECT_EQ(status, kAudioFileExistsError);
    EXPECT_TRUE(AudioFile::create(file("y.wav"), AudioFileType::WAVE, pcm(1, 16), true, status));
}

TEST_F(AudioFileTest, DataSizeComesFromTheDataChunkWithChunksAfterItAndBytesAfterTheRiffEnd) {
    std::vector<uint8_t> chunks;
    putChunk(chunks, "fmt ", fmtChunk(1, 1, 16, 2));
    // Three bytes of content, so a pad byte follows. A reader that forgets it looks for "data" one
    // byte too early.
    putChunk(chunks, "LIST", {'a', 'b', 'c'});
    putChunk(chunks, "data", {10, 11, 12, 13, 14, 15});
    putChunk(chunks, "cue ", std::vector<uint8_t>(24, 9));
    // The 32 left out are the 8 header bytes and 24 content bytes of "cue ". The RIFF end thus
    // falls right after the data, and neither that chunk nor the loose bytes after it may change
    // the data size.
    auto bytes = riffFile(chunks, uint32_t(chunks.size() + 4 - 32)); // RIFF size ends before "cue "
    bytes.insert(bytes.end(), {'i', 'X', 'M', 'L', 2, 0, 0, 0, 'x', 'y'});
    writeAll(file("t.wav"), bytes);

    OSStatus status;
    auto f = AudioFile::open(file("t.wav"), status);
    ASSERT_TRUE(f) << status;
    EXPECT_EQ(f->dataByteCount(), 6u);
    uint8_t out[16] = {};
    uint32_t count = 16;
    // Of the 6 data bytes 4 remain from offset 2, so a request for 16 succeeds with a count of 4
    // and the values 12 to 15.
    EXPECT_EQ(f->readBytes(2, count, out), kNoErr);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(out[0], 12);
    EXPECT_EQ(out[3], 15);
    count = 4;
    // Offset 6 is the end of the data. With nothing left to read, the status is the end-of-file
    // error and no longer success with a short count.
    EXPECT_EQ(f->readBytes(6, count, out), kAudioFileEndOfFileError);
    EXPECT_EQ(count, 0u);
}

TEST_F(AudioFileTest, DataChunkLongerThanTheFileIsCutToTheBytesPresent) {
    std::vector<uint8_t> chunks;
    putChunk(chunks, "fmt ", fmtChunk(1, 2, 16, 4));
    // Written by hand, as putChunk would store the true size. The chunk claims 0xFFFFFFFF bytes
    // and only 8 are there.
    chunks.insert(chunks.end(), {'d', 'a', 't', 'a', 0xff, 0xff, 0xff, 0xff, 1, 2, 3, 4, 5, 6, 7, 8});
    writeAll(file("cut.wav"), riffFile(chunks));
    OSStatus status;
    auto f = AudioFile::open(file("cut.wav"), status);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->dataByteCount(), 8u);
}

TEST_F(AudioFileTest, ExtensibleAndCompressedFormatsAreDescribed) {
    struct Case {
        const char* name;
        std::vector<uint8_t> fmt;
        uint32_t formatId, bits, channels, flags;
    };
    // An extensible format is described by its sub-format tag, like a plain one. For a compressed
    // format the tag 0x11 is put into the low bits of the format id, and bits and flags are 0
    // although the chunk itself says 4 bits.
    const Case cases[] = {
        {"extensible int24", extensibleFmt(1, 2, 24), kAudioFormatLinearPCM, 24, 2,
         kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked},
        {"extensible float", extensibleFmt(3, 1, 32), kAudioFormatLinearPCM, 32, 1,
         kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked},
        {"ima adpcm", fmtChunk(0x11, 2, 4, 2048), fourCharCode("ms\0\0") | 0x11, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> chunks;
        putChunk(chunks, "fmt ", c.fmt);
        putChunk(chunks, "data", std::vector<uint8_t>(12, 0));
        writeAll(file("e.wav"), riffFile(chunks));
        OSStatus status;
        auto f = AudioFile::open(file("e.wav"), status);
        ASSERT_TRUE(f) << status;
        EXPECT_EQ(f->dataFormat().mFormatID, c.formatId);
        EXPECT_EQ(f->dataFormat().mBitsPerChannel, c.bits);
        EXPECT_EQ(f->dataFormat().mChannelsPerFrame, c.channels);
        EXPECT_EQ(f->dataFormat().mFormatFlags, c.flags);
        EXPECT_EQ(f->dataByteCount(), 12u);
    }
}

TEST_F(AudioFileTest, OpenFailuresAnswerTheirStatus) {
    std::vector<uint8_t> noData;
    putChunk(noData, "fmt ", fmtChunk(1, 1, 16, 2));
    std::vector<uint8_t> shortFmt;
    // 4 bytes where even the shortest "fmt " needs 16. A data chunk follows, so the missing data
    // cannot be the reason for the refusal.
    putChunk(shortFmt, "fmt ", {1, 0, 1, 0});
    putChunk(shortFmt, "data", {0, 0});
    // 13 bytes, one more than the 12 of a RIFF/WAVE header, so there is enough text to compare
    // with the tags.
    writeAll(file("text.wav"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'});
    writeAll(file("nodata.wav"), riffFile(noData));
    writeAll(file("shortfmt.wav"), riffFile(shortFmt));
    struct Case {
        const char* name;
        OSStatus status;
    };
    const Case cases[] = {
        {"missing.wav", kAudioFileNotFoundError},
        {"text.wav", kAudioFileUnsupportedFileTypeError},
        {"nodata.wav", kAudioFileInvalidFileError},
        {"shortfmt.wav", kAudioFileInvalidChunkError},
    };
    for (const Case& c : cases) {
        // Starts as success, so the comparison below holds only if open() stored the failure.
        OSStatus status = kNoErr;
        EXPECT_FALSE(AudioFile::open(file(c.name), status)) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}

} // namespace
