/*
 * Checks the header in front of a state chunk and the reading of the content behind it. The header
 * is a run of 32-bit words: a version, an optional magic, a format, an optional marker 0x7F000000
 * and the content size. Writer cases compare the words in the stream with a table and read them
 * back, while reader cases start from words chosen by hand. The last two tests run readStateChunk,
 * which takes the header and then exactly the stated number of bytes, once from a memory stream
 * and once from a stream that delivers in pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FObject.h"
#include "sonvar/documents/StateChunkHeader.h"
#include "tests/sonvar/documents/DocumentTesting.h"

namespace {

using Brimvale::FMemoryStream;
using SonvarTesting::Ref;

// Copies in the byte order of the machine, so the tables compare values and not byte layout. Bytes
// beyond the last full word are dropped.
std::vector<int32_t> wordsOf(FMemoryStream& stream) {
    std::vector<int32_t> words(size_t(stream.getSize() / 4));
    std::memcpy(words.data(), stream.getData(), words.size() * 4);
    return words;
}

// `contentBytes` is independent of the size word, which lets a case announce 100 bytes and supply
// 60. Byte i holds i * 7 cut to eight bits, so byte 99 is 693 - 512 = 181. The caller owns the
// stream.
FMemoryStream* streamOf(const std::vector<int32_t>& words, int32_t contentBytes = 0) {
    auto* stream = new FMemoryStream;
    stream->write(words.data(), int32_t(words.size() * 4), nullptr);
    std::vector<uint8_t> content(static_cast<size_t>(contentBytes), uint8_t(0));
    for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i * 7);
    if (contentBytes > 0) stream->write(content.data(), contentBytes, nullptr);
    stream->rewind();
    return stream;
}

TEST(StateChunkHeaderTest, BothLayoutsAreWrittenAndReadBack) {
    struct Case {
        const char* name;
        bool magic;
        int32_t format;
        int32_t header;
        int32_t size;
        std::vector<int32_t> words;
    };
    // -1 selects the defaults. The default version is the same word as 0x28400052 given
    // explicitly, yet the marker is written only in the explicit case, so the third row has three
    // words and the first has four.
    const Case cases[] = {
        {"marker", false, 0x20000001, 0x28400052, 1000, {0x28400052, 0x20000001, 0x7F000000, 1000}},
        {"marker and magic", true, 0x20000001, 0x28400052, 1000, {0x28400052, 0x12345678, 0x20000001, 0x7F000000, 1000}},
        {"defaults without marker", false, -1, -1, 1000, {0x28400052, 0x20000003, 1000}},
        {"old writer", true, 7, 0x08008000, 12, {0x08008000, 0x12345678, 7, 12}},
    };
    for (const Case& c : cases) {
        Ref<FMemoryStream> stream(new FMemoryStream);
        ASSERT_EQ(Sonvar::writeStateChunkHeader(stream.p, c.size, c.magic, c.format, c.header), 0) << c.name;
        EXPECT_EQ(wordsOf(*stream), c.words) << c.name;
        stream->rewind();
        // -5 is no expected result, so an output that the reader leaves unset is noticed.
        int32_t header = -5;
        int32_t format = -5;
        int32_t size = -5;
        ASSERT_EQ(Sonvar::readStateChunkHeader(stream.p, header, format, size, c.magic), 0) << c.name;
        EXPECT_EQ(header, c.words[0]) << c.name;
        EXPECT_EQ(format, c.format < 0 ? 0x20000003 : c.format) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
}

TEST(StateChunkHeaderTest, TheReaderChecksMagicMarkerAndSizeLimits) {
    struct Case {
        const char* name;
        std::vector<int32_t> words;
        bool magic;
        int32_t answer;
        int32_t size;
    };
    // Sizes from 1 to 0x10000000 pass. A size outside that range answers -1 and is still reported,
    // while a wrong magic or missing words answer 1 and leave the size at 0. With version
    // 0x01000000 the marker is not recognised, so 0x7F000000 itself is taken as a size and is too
    // large. 0x90000000 is negative as int32_t but counts as a high version, so its marker is
    // skipped and the size is 10.
    const Case cases[] = {
        {"size 0", {0x28400052, 1, 0x7F000000, 0}, false, -1, 0},
        {"largest size", {0x28400052, 1, 0x7F000000, 0x10000000}, false, 0, 0x10000000},
        {"too large", {0x28400052, 1, 0x7F000000, 0x10000001}, false, -1, 0x10000001},
        {"negative", {0x28400052, 1, -4}, false, -1, -4},
        {"wrong magic", {0x28400052, 0x12345679, 1, 10}, true, 1, 0},
        {"marker without its version is the size", {0x01000000, 1, 0x7F000000, 10}, false, -1, 0x7F000000},
        {"marker from a version read unsigned", {int32_t(0x90000000), 1, 0x7F000000, 10}, false, 0, 10},
        {"short header", {0x28400052, 1}, false, 1, 0},
    };
    for (const Case& c : cases) {
        Ref<FMemoryStream> stream(streamOf(c.words));
        int32_t header = 0;
        int32_t format = 0;
        int32_t size = 0;
        EXPECT_EQ(Sonvar::readStateChunkHeader(stream.p, header, format, size, c.magic), c.answer) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
}

/** A stream that hands out at most `limit` bytes a read and cannot tell its size. */
class TricklingStream final : public Brimvale::FObject, public Brimvale::IBStream {
public:
    TricklingStream(std::vector<uint8_t> bytes, int32_t limit) : bytes_(std::move(bytes)), limit_(limit) {}
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (iid == Brimvale::IBStream::iid) return answerInterface(static_cast<Brimvale::IBStream*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult read(void* buffer, int32_t count, int32_t* got) override {
        // Delivers the smallest of the request, the limit and what is left. At the end that is 0
        // bytes with a success result, so a caller that loops has to stop on a zero count.
        const int32_t n = std::min({count, limit_, int32_t(bytes_.size() - position_)});
        std::memcpy(buffer, bytes_.data() + position_, size_t(n));
        position_ += size_t(n);
        if (got != nullptr) *got = n;
        return 0;
    }
    Brimvale::tresult write(const void*, int32_t, int32_t*) override { return 1; }
    Brimvale::tresult seek(int64_t, int32_t, int64_t*) override { return 1; }
    Brimvale::tresult tell(int64_t*) override { return 1; }

private:
    std::vector<uint8_t> bytes_;
    int32_t limit_;
    size_t position_ = 0;
};

TEST(StateChunkHeaderTest, AChunkIsReadWholeOrRefused) {
    struct Case {
        const char* name;
        std::vector<int32_t> words;
        int32_t contentBytes;
        int32_t answer;
    };
    // Versions 0 and 0x08007FFF are refused although their size and content agree. The last row
    // answers 1 here, while readStateChunkHeader on its own answers -1 for a size of 0.
    const Case cases[] = {
        {"whole", {0x28400052, 0x20000001, 0x7F000000, 100}, 100, 0},
        {"version 0", {0, 0x20000001, 100}, 100, 1},
        {"older than the oldest", {0x08007FFF, 0x20000001, 100}, 100, 1},
        {"content shorter than its size", {0x28400052, 0x20000001, 0x7F000000, 100}, 60, 1},
        {"bad header", {0x28400052, 0x20000001, 0x7F000000, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        Ref<FMemoryStream> stream(streamOf(c.words, c.contentBytes));
        Ref<FMemoryStream> memory(new FMemoryStream);
        int32_t format = 0;
        int32_t header = 0;
        // Takes format before header, the reverse of readStateChunkHeader. Both are int32_t, so
        // swapped arguments would still compile.
        EXPECT_EQ(Sonvar::readStateChunk(stream.p, *memory, format, header), c.answer) << c.name;
        if (c.answer != 0) {
            EXPECT_EQ(memory->getSize(), 0) << c.name << ": nothing taken for a refused chunk";
            continue;
        }
        ASSERT_EQ(memory->getSize(), 100) << c.name;
        EXPECT_EQ(memory->getData()[99], uint8_t(99 * 7)) << c.name;
        EXPECT_EQ(format, 0x20000001) << c.name;
    }
}

TEST(StateChunkHeaderTest, ContentComingInPiecesCountsOnlyWhenWhole) {
    const int32_t words[] = {0x28400052, 0x20000001, 0x7F000000, 200};
    struct Case {
        int32_t contentBytes;
        int32_t limit;
        int32_t answer;
    };
    // At 7 bytes a read, 200 bytes need at least 29 reads. Missing content answers -1 here and not
    // 1 as for the memory stream, whether the 100 bytes come in pieces or at once.
    for (const Case& c : {Case{200, 7, 0}, Case{100, 7, -1}, Case{100, 1000, -1}}) {
        std::vector<uint8_t> bytes(sizeof words + size_t(c.contentBytes), uint8_t(3));
        std::memcpy(bytes.data(), words, sizeof words);
        Ref<TricklingStream> stream(new TricklingStream(bytes, c.limit));
        Ref<FMemoryStream> memory(new FMemoryStream);
        int32_t format = 0;
        int32_t header = 0;
        EXPECT_EQ(Sonvar::readStateChunk(stream.p, *memory, format, header), c.answer) << c.contentBytes << "/" << c.limit;
    }
}

} // namespace
