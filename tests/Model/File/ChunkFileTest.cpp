/*
 * Checks the binary reading and writing beneath project files: counted strings, four-byte chunk
 * ids, chunk sizes filled in afterwards, and opening either a file or the folder named after it.
 * Three of the tests write to a new file in a temporary folder, close it and read it back, so
 * their reads must follow the order of the writes.
 */
#include "Model/File/ChunkFile.h"

#include <gtest/gtest.h>

#include "Model/File/ProjectFileIO.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

class ChunkFileTest : public ::testing::Test {
protected:
    /** Writes with `write`, then answers the file for reading. */
    template <typename Write> std::unique_ptr<ChunkFile> roundTrip(Write&& write) {
        auto out = ChunkFile::createUniqueFile(home.path(), "x");
        EXPECT_TRUE(out);
        write(*out);
        const fs::path path = out->path();
        // The writer is closed before the same path is opened for reading, so the reader meets a
        // finished file.
        EXPECT_TRUE(out->close());
        return ChunkFile::openFile(path);
    }
    testing::TempHome home;
};

TEST_F(ChunkFileTest, StringsRoundTrip) {
    const std::string longest(ChunkFile::kMaxStringUnits, 'a');
    // The note takes two UTF-16 units, which makes this one unit too long. Half a pair would be no
    // character, so the whole pair is dropped and kMaxStringUnits - 1 units remain.
    const std::string tooLong = std::string(ChunkFile::kMaxStringUnits - 1, 'b') + "\xF0\x9F\x8E\xB5"; // pair at the end
    auto in = roundTrip([&](ChunkFile& f) {
        ProjectFileIO::writeString(std::string(), f);
        ProjectFileIO::writeString(std::nullopt, f);
        ProjectFileIO::writeString(std::string("Grüße \xF0\x9F\x8E\xB5"), f);
        ProjectFileIO::writeString(longest, f);
        ProjectFileIO::writeString(tooLong, f);
    });
    // An empty string and no string read back alike, as nothing.
    EXPECT_EQ(ProjectFileIO::readStringFromFile(*in), std::nullopt);
    EXPECT_EQ(ProjectFileIO::readStringFromFile(*in), std::nullopt);
    EXPECT_EQ(ProjectFileIO::readStringFromFile(*in), std::optional<std::string>("Grüße \xF0\x9F\x8E\xB5"));
    EXPECT_EQ(ProjectFileIO::readStringFromFile(*in), longest);
    EXPECT_EQ(ProjectFileIO::readStringFromFile(*in), std::string(ChunkFile::kMaxStringUnits - 1, 'b'));
    EXPECT_TRUE(in->atEnd());
    EXPECT_EQ(ChunkFile::stringUnits(std::string("\xF0\x9F\x8E\xB5")), 2u);
}

TEST_F(ChunkFileTest, StringCutShortReadsAsNothing) {
    // The count promises five units but one follows; the answer is nothing, not "a".
    auto in = roundTrip([](ChunkFile& f) { f.write(uint16_t(5)).write(uint16_t('a')); });
    EXPECT_EQ(ProjectFileIO::readStringFromFile(*in), std::nullopt);
}

TEST_F(ChunkFileTest, ChunkIds) {
    auto in = roundTrip([](ChunkFile& f) {
        f.writeBytes("HEAD", 4);
        f.writeBytes("AB\0C", 4);
        f.writeBytes("\x80OUT", 4);
        f.writeBytes("TR", 2);
    });
    EXPECT_EQ(ProjectFileIO::readNextChunkId(*in), "HEAD");
    EXPECT_EQ(ProjectFileIO::readNextChunkId(*in), "AB");
    EXPECT_EQ(ProjectFileIO::readNextChunkId(*in), std::nullopt);
    // The refused id still used up its four bytes: 14 written less 3 * 4 read leaves 2, too few
    // for another id.
    EXPECT_EQ(in->bytesLeft(), 2u);
    EXPECT_EQ(ProjectFileIO::readNextChunkId(*in), std::nullopt);
}

TEST_F(ChunkFileTest, PatchedChunkSizeCountsThePayload) {
    fs::path path;
    {
        auto out = ChunkFile::createUniqueFile(home.path(), "y");
        path = out->path();
        const uint64_t at = out->beginChunk("TPAD");
        out->write(uint16_t(7)).write(true).write(2.5f);
        out->endChunk(at);
        out->write(uint8_t(9));
        ASSERT_TRUE(out->close());
    }
    const auto bytes = testing::readAll(path);
    // Id, size, payload (2 + 1 + 4 bytes), then the byte written after endChunk, which the size
    // must not count.
    ASSERT_EQ(bytes.size(), 4u + 4u + 7u + 1u);
    EXPECT_EQ(testing::le32(bytes, 4), 7u);
    EXPECT_EQ(bytes[8 + 2], 1);
    EXPECT_EQ(bytes.back(), 9);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(ChunkFileTest, OpenFileTakesTheFileInsideAFolder) {
    fs::create_directories(home.path() / "Song.tqp");
    // A folder without a file of its own name inside cannot be opened.
    EXPECT_EQ(ChunkFile::openFile(home.path() / "Song.tqp"), nullptr);
    testing::writeAll(home.path() / "Song.tqp/Song.tqp", {1, 2});
    auto in = ChunkFile::openFile(home.path() / "Song.tqp");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->bytesLeft(), 2u);
    EXPECT_EQ(ChunkFile::openFile(home.path() / "missing"), nullptr);
    EXPECT_EQ(ChunkFile::openFile(""), nullptr);
}

} // namespace
} // namespace tonaro
