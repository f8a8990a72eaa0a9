// WAV files in the forms of files past 4 GB are read whole: small files of those forms, and
// sparse files past 4 GB, whose holes take no disk space.

#include "platform/AudioFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/BigWavForms.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace {

namespace stdfs = std::filesystem;
using namespace tonaro::testing;
using platform::AudioFile;
using platform::OSStatus;

// 2^32 + 65536 = 4295032832. Cut to 32 bits this is 65536, so a size or offset kept in 32 bits
// somewhere gives a plainly wrong result.
constexpr uint64_t kPast4GB = (uint64_t(1) << 32) + (uint64_t(1) << 16);

/** The bytes of the audio data from `offset` on, as the file reads them. */
std::vector<uint8_t> readData(AudioFile& file, uint64_t offset, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    // `count` goes in as the bytes wanted and comes back as the bytes read. The resize below then
    // drops the unread end, so callers can compare the vector whole.
    EXPECT_EQ(file.readBytes(offset, count, bytes.data()), platform::kNoErr);
    bytes.resize(count);
    return bytes;
}

class AudioFileBigFormsTest : public ::testing::Test {
protected:
    stdfs::path file(const char* name) const { return home_.path() / name; }

    /** `header`, then audio data of `dataBytes` whose last bytes are `lastBytes`, the rest a
        hole; false when the holes take disk space (the file is removed then). */
    bool writeSparse(const stdfs::path& path, const std::vector<uint8_t>& header, uint64_t dataBytes,
                     const std::vector<uint8_t>& lastBytes) {
        writeAll(path, header);
        {
            // Opening for both reading and writing keeps the header just written; opening for
            // writing alone would empty the file.
            std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
            // Seeking past the end and writing there leaves the hole. The position is chosen so
            // that the last bytes end the data: with 4 of them they start at header.size() +
            // dataBytes - 4.
            out.seekp(std::streamoff(header.size() + dataBytes - lastBytes.size()));
            out.write(reinterpret_cast<const char*>(lastBytes.data()), std::streamsize(lastBytes.size()));
            if (!out) return false;
        }
        struct stat st {};
        // st_blocks counts units of 512 bytes whatever the file system's block size. A file of
        // more than 4 GB that takes less than 16 MB on disk must have its holes.
        const bool sparse =
            ::stat(path.c_str(), &st) == 0 && uint64_t(st.st_blocks) * 512 < (uint64_t(1) << 24);
        if (!sparse) stdfs::remove(path);
        return sparse;
    }

    TempHome home_;
};

TEST_F(AudioFileBigFormsTest, SmallFilesOfTheFormsPast4GBReadTheirWholeData) {
    const std::vector<uint8_t> frames = distinctFrames(10);
    std::vector<uint8_t> listAfterData;
    putChunk(listAfterData, "LIST", 4, {'I', 'N', 'F', 'O'});
    const struct {
        const char* name;
        std::vector<uint8_t> header;
        std::vector<uint8_t> after;
    } cases[] = {
        {"RF64 with a chunk after the data", rf64Header(frames.size()), listAfterData},
        {"RF64 with a chunk sized in the ds64 table", rf64Header(frames.size(), {1, 2, 3, 4, 5, 6}), {}},
        {"RIFF sizes 0xFFFFFFFF", openSizedWavHeader(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is laid out as header, frames, then whatever follows the data, which is why the
        // data offset below has to equal the header's size.
        writeAll(file("small.wav"), withData(withData(c.header, frames), c.after));
        OSStatus status = -1;
        auto opened = AudioFile::open(file("small.wav"), status);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->dataFormat().mChannelsPerFrame, 2u);
        EXPECT_EQ(opened->dataFormat().mBitsPerChannel, 16u);
        EXPECT_EQ(opened->dataOffset(), c.header.size());
        // With both sizes at 0xFFFFFFFF the header gives no usable length, so it has to come from
        // the file's end. In the first case the length must stop short of the LIST chunk.
        EXPECT_EQ(opened->dataByteCount(), frames.size());
        // 1000 bytes are more than the data holds. The read must end with the frames and bring in
        // nothing of a chunk that follows them.
        EXPECT_EQ(readData(*opened, 0, 1000), frames);
    }
}

TEST_F(AudioFileBigFormsTest, FilesPast4GBReadToTheEndOfTheirData) {
    // Bytes other than zero, because the hole before them reads as zeros.
    const std::vector<uint8_t> lastFrame = {0x11, 0x22, 0x33, 0x44};
    const struct {
        const char* name;
        std::vector<uint8_t> header;
    } cases[] = {
        {"RF64", rf64Header(kPast4GB)},
        {"RIFF sizes 0xFFFFFFFF", openSizedWavHeader()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const stdfs::path path = file("big.wav");
        if (!writeSparse(path, c.header, kPast4GB, lastFrame)) GTEST_SKIP() << "no sparse files here";
        OSStatus status = -1;
        auto opened = AudioFile::open(path, status);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->dataByteCount(), kPast4GB);
        // The read starts at 4295032828. An offset cut to 32 bits would be 65532, inside the hole,
        // and would give 100 zeros instead of these 4 bytes.
        EXPECT_EQ(readData(*opened, kPast4GB - lastFrame.size(), 100), lastFrame);
        // The file is closed before it is removed, so that its space is freed and the next case
        // starts without it.
        opened.reset();
        stdfs::remove(path);
    }
}

} // namespace
