/*
 * Checks that a tempo saved into an audio file becomes a well-formed "iXML" chunk, reads back, and
 * leaves the audio as it was. The tests build a file, save through `SNAudioFileTempo`, then
 * inspect the raw bytes with a chunk walker of their own, so offsets, sizes and padding are not
 * judged by the code under test. Most calls use a fresh object, so a tempo that reads back must
 * have come from the file. Several files are odd on purpose: look-alike text in the samples, loose
 * bytes, a missing pad or no RIFF header.
 */
#include "Sonnery/Sound/SNAudioFileTempo.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/AudioFile.h"
#include "tests/Sonnery/Sound/TestWavFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace {

using tonaro::testing::readAll;
using tonaro::testing::writeAll;
using tonaro::testing::le32;
using tonaro::testing::put32;

using namespace tonaro;
using tonaro::testing::WavLayout;

// The size field counts the content alone, without the header or the pad: 3 bytes of content give
// a size of 3 and take 12 bytes in the file.
void putChunk(std::vector<uint8_t>& b, const std::string& id, const std::string& content) {
    b.insert(b.end(), id.begin(), id.end());
    put32(b, uint32_t(content.size()));
    b.insert(b.end(), content.begin(), content.end());
    // Chunks start at even offsets, so odd content is followed by one byte that no size field
    // counts.
    if (content.size() & 1) b.push_back(0);
}

// Offsets of the chunk headers of a RIFF file, walked from byte 12.
std::vector<std::pair<std::string, size_t>> chunksOf(const std::vector<uint8_t>& b) {
    std::vector<std::pair<std::string, size_t>> found;
    // Skips "RIFF", the size field and "WAVE", four bytes each.
    size_t pos = 12;
    // Ends when no full header is left. The size of a chunk is not held against the end of the
    // file, so a last chunk cut short is still listed.
    while (pos + 8 <= b.size()) {
        found.emplace_back(std::string(b.begin() + long(pos), b.begin() + long(pos) + 4), pos);
        const uint32_t size = le32(b, pos + 4);
        // Steps over header, content and pad: a chunk at 100 with 17 bytes of content is followed
        // by one at 126.
        pos += 8 + size + (size & 1);
    }
    return found;
}

// Counts headers reached by the walk, so an id that merely appears in the samples or in a text
// does not count.
size_t countChunks(const std::vector<uint8_t>& b, const std::string& id) {
    size_t n = 0;
    for (const auto& c : chunksOf(b))
        n += c.first == id;
    return n;
}

class SNAudioFileTempoTest : public ::testing::Test {
protected:
    std::string file(const char* name) const { return (home_.path() / name).string(); }
    // A 16-bit stereo WAV whose samples count up.
    std::vector<uint8_t> writeWav(const std::string& path, uint64_t frames = 1000) {
        // Frame 3 of channel 1 gives 7 / 1000 = 0.007. Neighbouring samples differ, so audio
        // shifted by even one sample no longer compares equal.
        return tonaro::testing::writeWav(path, WavLayout{2, 16}, frames, [](uint64_t f, uint32_t ch) {
            return double((f * 2 + ch) % 1000) / 1000;
        });
    }
    // The audio data as the platform reader sees it.
    static std::vector<uint8_t> audioData(const std::string& path) {
        platform::OSStatus status;
        auto f = platform::AudioFile::open(path, status);
        // A file that cannot be opened gives no bytes, which then differ from the samples written
        // and fail the comparison.
        if (!f) return {};
        std::vector<uint8_t> data(f->dataByteCount());
        uint32_t count = uint32_t(data.size());
        f->readBytes(0, count, data.data());
        return data;
    }
    tonaro::testing::TempHome home_;
};

TEST_F(SNAudioFileTempoTest, TempoIsWrittenAsAProperChunkAndReadBackWithOneDecimal) {
    const std::string path = file("loop.wav");
    const auto data = writeWav(path);
    EXPECT_TRUE(SNAudioFileTempo().saveTempo(97.26f, path));
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 97.3f);

    const auto bytes = readAll(path);
    const std::string xml = SNAudioFileTempo::getXMLStringForTempo(97.26f);
    ASSERT_EQ(countChunks(bytes, "iXML"), 1u);
    // The walk's last entry: the new chunk has to stand after the audio.
    const size_t at = chunksOf(bytes).back().second;
    EXPECT_EQ(std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4), "iXML");
    EXPECT_EQ(le32(bytes, at + 4), xml.size()); // the real byte count of the text
    EXPECT_EQ(std::string(bytes.begin() + long(at) + 8, bytes.begin() + long(at + 8 + xml.size())), xml);
    // Nothing may follow the text but its pad byte.
    EXPECT_EQ(bytes.size(), at + 8 + xml.size() + (xml.size() & 1));
    // The RIFF size leaves out the first eight bytes of the file, and it must have grown with the
    // new chunk.
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(audioData(path), data);
    // The position is that of the chunk's header, not of the text eight bytes further on.
    EXPECT_EQ(SNAudioFileTempo().getPositionForXMLString(path), int64_t(at));
}

TEST_F(SNAudioFileTempoTest, LengthFieldOf120IsTheTextLength) {
    const std::string xml = SNAudioFileTempo::getXMLStringForTempo(120);
    EXPECT_NE(xml.find("<VALUE>120.0</VALUE>"), std::string::npos);
    const std::string path = file("a.wav");
    writeWav(path);
    SNAudioFileTempo().saveTempo(120, path);
    const auto bytes = readAll(path);
    // The text varies in length with the digits of the tempo, so the field is held against the
    // text itself and not against a fixed number.
    EXPECT_EQ(le32(bytes, chunksOf(bytes).back().second + 4), xml.size());
}

TEST_F(SNAudioFileTempoTest, SecondTempoReplacesTheChunkInPlaceAndKeepsWhatFollows) {
    const std::string path = file("loop.wav");
    const auto data = writeWav(path);
    SNAudioFileTempo().saveTempo(120, path);
    const size_t chunkAt = chunksOf(readAll(path)).back().second;
    // Another writer's chunk after ours.
    auto bytes = readAll(path);
    // Added without correcting the RIFF size; the next save has to set it right, which the test
    // checks below.
    putChunk(bytes, "cue ", std::string(12, 'c'));
    writeAll(path, bytes);

    SNAudioFileTempo().saveTempo(1000, path);
    bytes = readAll(path);
    EXPECT_EQ(countChunks(bytes, "iXML"), 1u);
    const auto chunks = chunksOf(bytes);
    // Three chunks come from `writeWav`, so the tempo is at index 3 and the foreign chunk at index
    // 4.
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[3].first, "iXML");
    EXPECT_EQ(chunks[3].second, chunkAt);
    EXPECT_EQ(chunks[4].first, "cue ");
    const std::string xml = SNAudioFileTempo::getXMLStringForTempo(1000);
    // The last 8 + 12 bytes are the foreign chunk, whose even content needs no pad.
    EXPECT_EQ(bytes.size(), chunkAt + 8 + xml.size() + (xml.size() & 1) + 8 + 12);
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 1000);
    EXPECT_EQ(audioData(path), data);
}

TEST_F(SNAudioFileTempoTest, ChunkFarFromTheEndGetsASecondChunkAppendedWhichIsRead) {
    // An "iXML" chunk before 20000 bytes of audio, out of the reader's reach.
    std::vector<uint8_t> chunks;
    // The casts are needed where `char` is signed: values above 127 would be narrowed, which a
    // braced list does not allow.
    const std::string fmt = {1, 0, 1, 0, 0x44, (char)0xac, 0, 0, (char)0x88, 0x58, 1, 0, 2, 0, 16, 0};
    putChunk(chunks, "fmt ", fmt);
    putChunk(chunks, "iXML", SNAudioFileTempo::getXMLStringForTempo(80));
    putChunk(chunks, "data", std::string(20000, '\x01'));
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
    put32(bytes, uint32_t(chunks.size() + 4));
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E'});
    bytes.insert(bytes.end(), chunks.begin(), chunks.end());
    const std::string path = file("far.wav");
    writeAll(path, bytes);
    // The chunk is there and well formed, but 20000 bytes of audio lie between it and the end, so
    // no tempo is found.
    EXPECT_EQ(SNAudioFileTempo().getTempoFromFile(path), 0);

    SNAudioFileTempo().saveTempo(140, path);
    auto after = readAll(path);
    EXPECT_EQ(countChunks(after, "iXML"), 2u);
    // Compared from byte 8 on, since the RIFF size in bytes 4 to 7 must change.
    EXPECT_TRUE(std::equal(bytes.begin() + 8, bytes.end(), after.begin() + 8)); // nothing before changed
    EXPECT_EQ(le32(after, 4), after.size() - 8);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 140);

    // The next write replaces the appended chunk.
    const size_t size = after.size();
    // 150 has as many digits as 140, so an equal file size shows that the chunk was replaced and
    // not joined by a third.
    SNAudioFileTempo().saveTempo(150, path);
    after = readAll(path);
    EXPECT_EQ(countChunks(after, "iXML"), 2u);
    EXPECT_EQ(after.size(), size);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 150);
}

TEST_F(SNAudioFileTempoTest, ChunkIdInsideSampleDataIsLeftAlone) {
    const std::string path = file("tricky.wav");
    // The last frames of the audio spell "iXML".
    auto data =
        tonaro::testing::writeWav(path, WavLayout{1, 16}, 3000, [](uint64_t, uint32_t) { return 0.1; });
    auto bytes = readAll(path);
    // `writeWav` starts the samples at byte 4096.
    const size_t dataEnd = 4096 + data.size();
    // Looks like the beginning of a real chunk: the id, four bytes in the place of the size, then
    // the opening tag. It lies within the last 40 bytes of the audio, close to the end of the
    // file.
    const std::string marker = "iXMLxxxx<BWFXML>";
    std::copy(marker.begin(), marker.end(), bytes.begin() + long(dataEnd - 40));
    writeAll(path, bytes);
    // Read again because the marker has overwritten some samples.
    data = audioData(path);

    SNAudioFileTempo().saveTempo(128, path);
    EXPECT_EQ(audioData(path), data);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 128);
    const size_t textBytes = SNAudioFileTempo::getXMLStringForTempo(128).size();
    // The file grew by exactly one chunk after the audio, so the marker was not taken for a chunk
    // to replace.
    EXPECT_EQ(readAll(path).size(), dataEnd + 8 + textBytes + (textBytes & 1));
}

/** A RIFF/WAVE file of the chunks. */
std::vector<uint8_t> riffOf(const std::vector<uint8_t>& chunks) {
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
    // The extra 4 is for "WAVE": chunks of 100 bytes give a size of 104 in a file of 112.
    put32(bytes, uint32_t(chunks.size() + 4));
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E'});
    bytes.insert(bytes.end(), chunks.begin(), chunks.end());
    return bytes;
}

const std::string kMonoFmt = {1, 0, 1, 0, 0x44, (char)0xac, 0, 0, (char)0x88, 0x58, 1, 0, 2, 0, 16, 0};

TEST_F(SNAudioFileTempoTest, TempoTextInsideTheAudioDataIsNotTheTempo) {
    std::vector<uint8_t> chunks;
    putChunk(chunks, "fmt ", kMonoFmt);
    putChunk(chunks, "iXML", SNAudioFileTempo::getXMLStringForTempo(80));
    const std::string fake = SNAudioFileTempo::getXMLStringForTempo(55);
    // The false text stands nearer to the end than the real chunk, so a plain search backwards for
    // the tag would report 55.
    putChunk(chunks, "data", std::string(1000, '\x01') + fake);
    const std::string path = file("fake.wav");
    writeAll(path, riffOf(chunks));
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 80);

    SNAudioFileTempo().saveTempo(120, path);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 120);
    // The real chunk ahead of the audio was replaced; appending would have left two.
    EXPECT_EQ(countChunks(readAll(path), "iXML"), 1u);
}

TEST_F(SNAudioFileTempoTest, TempoAfterBytesTheChunkWalkCannotReadReadsBack) {
    std::vector<uint8_t> chunks;
    putChunk(chunks, "fmt ", kMonoFmt);
    putChunk(chunks, "data", std::string(1000, '\x01'));
    // Read as a header, bytes five to eight give a size of over 134 million, so the walk leaves
    // the file here and does not reach a chunk appended behind them.
    chunks.insert(chunks.end(), {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a}); // no chunk header
    const std::string path = file("tail.wav");
    writeAll(path, riffOf(chunks));

    SNAudioFileTempo().saveTempo(128, path);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 128);
    const size_t size = readAll(path).size();
    SNAudioFileTempo().saveTempo(130, path);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 130);
    EXPECT_EQ(readAll(path).size(), size); // the appended chunk is replaced, not appended again
}

TEST_F(SNAudioFileTempoTest, OldUnpaddedChunkBeyondTheRiffEndIsReplacedAndTheSizeRepaired) {
    const std::string path = file("old.wav");
    writeWav(path);
    auto bytes = readAll(path);
    const size_t riffEnd = bytes.size();
    const std::string xml = SNAudioFileTempo::getXMLStringForTempo(100); // odd length, no pad
    ASSERT_EQ(xml.size() & 1, 1u);
    // Built by hand and not with `putChunk`, which would add the pad. The RIFF size is left as it
    // was, so the chunk lies beyond the end it states.
    bytes.insert(bytes.end(), {'i', 'X', 'M', 'L'});
    put32(bytes, uint32_t(xml.size()));
    bytes.insert(bytes.end(), xml.begin(), xml.end());
    writeAll(path, bytes);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 100);

    SNAudioFileTempo().saveTempo(99, path);
    bytes = readAll(path);
    EXPECT_EQ(countChunks(bytes, "iXML"), 1u);
    // The new chunk starts where the old one did.
    EXPECT_EQ(chunksOf(bytes).back().second, riffEnd);
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 99);
}

TEST_F(SNAudioFileTempoTest, StoredValuesOutsideTheRangeReadAsZero) {
    struct Case {
        float stored, read;
    };
    // The upper limit belongs to the range: 1000 reads back, 1000.2 does not. The step is 0.2
    // because the text keeps one decimal, and an excess too small for it would be rounded away.
    const Case cases[] = {{0, 0}, {-5, 0}, {1000, 1000}, {1000.2f, 0}, {2000, 0}, {NAN, 0}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        const std::string path = file("r.wav");
        // Writes the file anew, so the tempo of the previous case cannot be the one read.
        writeWav(path, 100);
        SNAudioFileTempo().saveTempo(c.stored, path);
        EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), c.read) << c.stored;
    }
}

TEST_F(SNAudioFileTempoTest, FilesWithoutTempoAndEmptyPathsGiveZero) {
    const std::string wav = file("plain.wav");
    writeWav(wav);
    EXPECT_EQ(SNAudioFileTempo().getTempoFromFile(wav), 0);
    EXPECT_EQ(SNAudioFileTempo().getTempoFromFile(file("missing.wav")), 0);
    EXPECT_EQ(SNAudioFileTempo().getTempoFromFile(""), 0);
    EXPECT_FALSE(SNAudioFileTempo().saveTempo(120, ""));
    // Broken XML is rejected by the parser.
    auto bytes = readAll(wav);
    // `ATTR` is never closed. Name and value both come before the error, yet the result must be 0
    // and not the 120 already seen.
    const std::string broken = "<BWFXML><ATTR><NAME>MusicalTempo</NAME><VALUE>120</VALUE></BWFXML>";
    bytes.insert(bytes.end(), broken.begin(), broken.end());
    writeAll(wav, bytes);
    EXPECT_EQ(SNAudioFileTempo().getTempoFromFile(wav), 0);
}

TEST_F(SNAudioFileTempoTest, FileThatIsNoWavFileGetsTheChunkAppended) {
    const std::string path = file("notes.txt");
    writeAll(path, {'a', 'b', 'c'});
    SNAudioFileTempo().saveTempo(133, path);
    const auto bytes = readAll(path);
    // The chunk follows the three bytes directly, at an odd offset and with no RIFF header in
    // front.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 7), "abciXML");
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 133);
}

TEST(SNAudioFileTempoParser, FirstValueAfterTheAttributeNameIsTheTempo) {
    SNAudioFileTempo t;
    // The 5 belongs to another name and is passed over, the `TYPE` in between does not end the
    // wait for a value, and the space before 88.5 does no harm. The 7 comes when the tempo is
    // already found and must not replace it.
    const std::pair<const char*, const char*> events[] = {{"NAME", "Other"},        {"VALUE", "5"},
                                                          {"NAME", "MusicalTempo"}, {"TYPE", "float"},
                                                          {"VALUE", " 88.5"},       {"VALUE", "7"}};
    for (const auto& [element, text] : events) {
        t.parserDidStartElement(element);
        t.parserFoundCharacters(text);
    }
    EXPECT_FLOAT_EQ(t.musicalTempoTagValue(), 88.5f);
    // The flag falls with the first value, which is what keeps the later one out.
    EXPECT_FALSE(t.musicalTempoTag());
}

} // namespace
