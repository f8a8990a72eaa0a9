/*
 * Checks the instrument file format byte by byte, and the links from sounds to the data inside
 * such files. Most tests write a small piano, then read it back or change a few bytes found by
 * chunk and load the result; loading answers no value on success and a message otherwise. Further
 * tests cover the folders searched for a linked file, failed writes and note names. The tests
 * share one reader and writer and the same target path, so a later write replaces the file of an
 * earlier one.
 */
#include "Model/File/InstrFileIO.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "tests/Model/Instr/InstrTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;
using testing::addSample;
using testing::makeSound;
using testing::readAll;
using testing::soundData;
using testing::writeAll;

/** Byte offset of the identifier of the nth chunk `id` (0-based), or npos. */
size_t findChunk(const std::vector<uint8_t>& bytes, const char* id, int nth = 0) {
    // Chunks follow the 8-byte signature. Each has a 4-byte identifier, a 4-byte size and the
    // body, so a step is 8 plus the size. The loop stops once fewer than 8 bytes are left, so the
    // header read stays inside the buffer.
    for (size_t at = 8; at + 8 <= bytes.size(); at += 8 + testing::le32(bytes, at + 4))
        if (std::memcmp(&bytes[at], id, 4) == 0 && nth-- == 0) return at;
    return std::string::npos;
}

// Keeps the order of the file and lists repeated identifiers each time, so tests can check how
// SINF and SDAT alternate.
std::vector<std::string> chunkIds(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> ids;
    for (size_t at = 8; at + 8 <= bytes.size(); at += 8 + testing::le32(bytes, at + 4))
        ids.emplace_back(reinterpret_cast<const char*>(&bytes[at]), 4);
    return ids;
}

// Writes the low byte first, as the file stores its numbers. It replaces bytes in place, so chunk
// sizes and later offsets stay valid.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void putFloat(std::vector<uint8_t>& b, size_t at, float v) {
    uint32_t raw;
    // Copies the bits of the float; shifting them out afterwards gives the low byte first whatever
    // the byte order of the machine.
    std::memcpy(&raw, &v, 4);
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(raw >> (8 * i));
}

class InstrFileIOTest : public ::testing::Test {
protected:
    InstrFileIOTest() {
        // These settings make key 24 the note C0, so C3 is 24 + 3 * 12 = 60. Both the version 5
        // test and the note name test count on them.
        io.setFirstMidiKey(24);
        io.setFirstOctaveNumber(0);
    }

    std::shared_ptr<Instrument> makePiano() { return testing::makePiano(folder); }

    // Gives back the loader's answer: no value when the bytes load, otherwise the message. Each
    // call writes over the same file, so an instrument loaded earlier in a test may point at data
    // that has been replaced.
    std::optional<std::string> loadBytes(const std::vector<uint8_t>& bytes, Instrument& into) {
        const stdfs::path path = folder / "Crafted.tqi";
        writeAll(path, bytes);
        const auto file = io.openInstrFile(path.string());
        return io.loadInstrFile(file.get(), &into, path.string());
    }

    // Leaves the written file at `target` as well as returning its bytes. The check is an EXPECT
    // because an ASSERT cannot stand in a function that returns a value.
    std::vector<uint8_t> pianoBytes() {
        auto piano = makePiano();
        EXPECT_TRUE(io.writeInstr(piano.get(), target.string(), true));
        return readAll(target);
    }

    // Has to come first: the two paths below are asked of the platform while the fixture is built,
    // when the temporary home should be in place.
    testing::TempHome home;
    stdfs::path folder = platform::temporaryFolder();
    stdfs::path target = platform::libraryFolder() / "Piano.tqi";
    InstrFileIO io;
};

TEST_F(InstrFileIOTest, WrittenFileReadsBackEveryField) {
    auto piano = makePiano();
    ASSERT_TRUE(io.writeInstr(piano.get(), target.string(), true));
    auto read = io.loadInstrFromFile(target.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sourceFileName(), "Piano.tqi");
    EXPECT_EQ(read->instrId(), 1700000000u);
    EXPECT_EQ(read->type(), Instrument::kDrumSampler);
    EXPECT_EQ(read->category(), 7);
    EXPECT_EQ(read->sort(), 3);
    EXPECT_EQ(read->name(), std::optional<std::string>("Piano"));
    EXPECT_EQ(read->localizedNames(), piano->localizedNames());
    EXPECT_EQ(read->iconName(), "icon_piano");
    // Exact comparison is right here, because the file holds the same 32-bit float and nothing is
    // rounded on the way.
    EXPECT_EQ(read->gain(), 0.8f);
    EXPECT_EQ(read->defaultAttack(), 0.01f);
    EXPECT_EQ(read->defaultRelease(), 0.5f);
    EXPECT_EQ(read->defaultOffset(), 0.25f);
    EXPECT_EQ(read->lowestKey(), 24);
    EXPECT_EQ(read->highestKey(), 108);
    EXPECT_FALSE(read->multitimbral());
    EXPECT_EQ(read->midiEquivalents(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(read->volumeGradingEnabled());
    EXPECT_EQ(read->volumeGradingKey(), 60);
    EXPECT_EQ(read->volumeGradingFactor(), 0.5f);

    ASSERT_EQ(read->getSampleCount(), 2u);
    const auto low = read->getSampleAtIndex(0); // sorted by base key when written
    EXPECT_EQ(low->name(), "Low");
    EXPECT_EQ(low->baseKey(), 48);
    // A key range is the first key and the number of keys: 24 to 54 are 31 keys. The high sample's
    // 55 and 54 reach up to key 108, the instrument's highest.
    EXPECT_EQ(low->keyRange(), (Sample::KeyRange{24, 31}));
    EXPECT_EQ(low->gain(), 0.9f);
    EXPECT_EQ(low->offset(), 0.001f);
    const SNSound& sound = *low->sound();
    EXPECT_EQ(sound.wavName(), "low.wav");
    EXPECT_EQ(sound.channels(), 2);
    EXPECT_TRUE(sound.sustainEnabled());
    EXPECT_EQ(sound.sustainFadeDuration(), 0.01f);
    EXPECT_EQ(sound.sustainInPoint(), 100u);
    EXPECT_EQ(sound.sustainInTrigger(), 400u);
    EXPECT_EQ(sound.sustainOutTrigger(), 500u);
    const auto high = read->getSampleAtIndex(1);
    EXPECT_EQ(high->keyRange(), (Sample::KeyRange{55, 54}));
    EXPECT_FALSE(high->sound()->sustainEnabled());
    // The written 48 kHz is not applied: samples of instrument files are 44.1 kHz, 16 bit.
    EXPECT_EQ(high->sound()->sampleRate(), 44100.0f);
    EXPECT_EQ(high->sound()->bitRate(), 16);
}

TEST_F(InstrFileIOTest, ChunksComeInTheWrittenOrderAndOptionalOnesOnlyWhenNeeded) {
    const std::vector<uint8_t> bytes = pianoBytes();
    const uint8_t signature[8] = {'I', 'N', 'S', 'T', 0x0D, 0x0A, 0x1A, 0x0A};
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.data(), signature, 8), 0);
    // Each sample's SINF is followed directly by its own SDAT, which is how the reader knows whose
    // data it has.
    EXPECT_EQ(chunkIds(bytes), (std::vector<std::string>{"HEAD", "NAME", "GMID", "VOLG", "ICON", "SINF",
                                                         "SDAT", "SINF", "SDAT"}));
    const size_t head = findChunk(bytes, "HEAD");
    EXPECT_EQ(testing::le32(bytes, head + 4), 32u);
    EXPECT_EQ(bytes[head + 8], 6); // version
    // 600 frames of 2 channels at 2 bytes each make 2400 bytes.
    EXPECT_EQ(testing::le32(bytes, findChunk(bytes, "SDAT") + 4), 600u * 2 * 2);

    auto plain = makePiano();
    plain->setMidiEquivalents({});
    plain->setVolumeGradingFactor(1.0f); // enabled at factor 1: no grading chunk
    ASSERT_TRUE(io.writeInstr(plain.get(), target.string(), true));
    EXPECT_EQ(chunkIds(readAll(target)),
              (std::vector<std::string>{"HEAD", "NAME", "ICON", "SINF", "SDAT", "SINF", "SDAT"}));
    auto read = io.loadInstrFromFile(target.string());
    ASSERT_TRUE(read);
    // The missing chunk reads as grading switched off, although it was enabled in the instrument
    // that was written.
    EXPECT_FALSE(read->volumeGradingEnabled());
    EXPECT_TRUE(read->midiEquivalents().empty());
}

TEST_F(InstrFileIOTest, SamplesPlayFromTheirDataInsideTheFile) {
    auto piano = makePiano();
    const auto lowData = soundData(*piano->getSampleWithName("Low")->sound());
    ASSERT_TRUE(io.writeInstr(piano.get(), target.string(), true));
    auto read = io.loadInstrFromFile(target.string());
    ASSERT_TRUE(read);
    SNSound& sound = *read->getSampleWithName("Low")->sound();
    EXPECT_TRUE(sound.sourceIsInstrFile());
    EXPECT_EQ(sound.path(), target.string());
    // The length counts frames, not bytes; it is known from the file before any audio has been
    // read.
    EXPECT_EQ(sound.bufferLength(), 600u);
    EXPECT_FALSE(sound.loaded());
    // Loading the instrument answers the bytes read: 600 * 2 * 2 = 2400 for the stereo sample and
    // 1000 * 2 = 2000 for the mono one, 4400 in all.
    EXPECT_EQ(read->load(), int32_t(600 * 2 * 2 + 1000 * 2));
    EXPECT_EQ(std::vector<uint8_t>(sound.bufferData(), sound.bufferData() + sound.bufferByteSize()), lowData);

    // The sampler's save links its own sounds to the file it just wrote.
    EXPECT_TRUE(io.linkInstrSamples(piano.get(), target.string()));
    EXPECT_EQ(piano->getSampleWithName("Low")->sound()->path(), target.string());
    EXPECT_EQ(soundData(*piano->getSampleWithName("Low")->sound()), lowData);
}

TEST_F(InstrFileIOTest, VersionFiveKeysAreRelativeToTheFirstMidiKey) {
    std::vector<uint8_t> bytes = pianoBytes();
    const size_t head = findChunk(bytes, "HEAD") + 8;
    // The version is the first field of the header. Only the number changes, so the same layout is
    // now read by the rules of version 5.
    put16(bytes, head, 5);
    bytes[head + 29] = 36; // lowest key
    bytes[head + 30] = 80; // highest key
    const size_t sinf = findChunk(bytes, "SINF") + 8;
    // The base key lies 33 bytes into the body. The two strings take 2 bytes of count and 2 bytes
    // a character, 16 + 8 = 24, and 9 bytes of other fields follow. The lowest and highest key of
    // the range come right after it.
    const size_t keys = sinf + 2 + 2 * 7 /* "low.wav" */ + 2 + 2 * 3 /* "Low" */ + 2 + 1 + 4 + 1 + 1;
    bytes[keys] = 10;
    bytes[keys + 1] = 0;
    bytes[keys + 2] = 20;
    Instrument read;
    EXPECT_EQ(loadBytes(bytes, read), std::nullopt);
    // The first MIDI key 24 is added to each stored key: 36 + 24 = 60 here, 80 + 24 = 104 and 10 +
    // 24 = 34 below.
    EXPECT_EQ(read.lowestKey(), 60);
    EXPECT_EQ(read.highestKey(), 104);
    EXPECT_EQ(read.getSampleAtIndex(0)->baseKey(), 34);
    // The stored keys 0 to 20 become 24 to 44, which is 21 keys.
    EXPECT_EQ(read.getSampleAtIndex(0)->keyRange(), (Sample::KeyRange{24, 21}));
}

TEST_F(InstrFileIOTest, HeaderFieldsOutsideTheirLimitsAnswerTheirMessages) {
    struct Case {
        size_t at;      // offset in the HEAD body; 100 = the chunk size
        uint16_t value; // 16-bit, or a byte for one-byte fields
        int width;
        float gain; // replaces the gain when not 0
        std::optional<std::string> message;
    };
    // Each case breaks one field and leaves the rest intact, so the message shows which check
    // answered. Sort has a case on both sides of its limit: 32766 loads and 32767 is refused.
    const Case cases[] = {
        {100, 31, 0, 0, "header chunk size 31 too short"},
        {0, 4, 2, 0, "cannot read version 4"},
        {2, 0x8000, 2, 0, "cannot read sampleCount 32768"},
        {9, 32768, 2, 0, "cannot read category 32768"},
        {11, 32767, 2, 0, "cannot read sort 32767"},
        {11, 32766, 2, 0, std::nullopt},
        {8, 9, 1, 0, std::nullopt}, // type 9 reads as 0
        {13, 0, 0, 101, "cannot read gain 101.000000"},
        {31, 2, 1, 0, "cannot read multitimbral 2"},
    };
    const std::vector<uint8_t> original = pianoBytes();
    const size_t head = findChunk(original, "HEAD");
    for (const Case& c : cases) {
        // Starts from the unchanged bytes each time, so that no earlier case is still in the file.
        std::vector<uint8_t> bytes = original;
        if (c.at == 100) {
            // Changing the low byte alone is enough: the size is 32, so its other three bytes are
            // already 0.
            bytes[head + 4] = uint8_t(c.value);
        } else if (c.gain != 0) {
            putFloat(bytes, head + 8 + c.at, c.gain);
        } else if (c.width == 2) {
            put16(bytes, head + 8 + c.at, c.value);
        } else {
            bytes[head + 8 + c.at] = uint8_t(c.value);
        }
        Instrument read;
        EXPECT_EQ(loadBytes(bytes, read), c.message) << c.at;
        // An unknown type is no error; the file loads and the type falls back to 0.
        if (c.at == 8) {
            EXPECT_EQ(read.type(), 0);
        }
    }
}

TEST_F(InstrFileIOTest, AHeaderSizeBeyondTheEndOfTheFileIsRefused) {
    std::vector<uint8_t> bytes = pianoBytes();
    const size_t head = findChunk(bytes, "HEAD");
    // Keeps more body than the 32 bytes a header needs, so that it is not too short and only the
    // declared size of 5000 can be refused.
    bytes.resize(head + 8 + 40); // the HEAD body and a few bytes more
    const uint32_t size = 5000;
    for (int i = 0; i < 4; ++i) bytes[head + 4 + size_t(i)] = uint8_t(size >> (8 * i));
    Instrument read;
    EXPECT_EQ(loadBytes(bytes, read), std::optional<std::string>("header chunk size 5000 beyond the end of the file"));
}

TEST_F(InstrFileIOTest, SampleCountOfTheHeaderIsAMinimum) {
    std::vector<uint8_t> bytes = pianoBytes();
    // The sample count is the second field of the header, after the 2-byte version.
    const size_t count = findChunk(bytes, "HEAD") + 8 + 2;
    put16(bytes, count, 3);
    Instrument tooFew;
    EXPECT_EQ(loadBytes(bytes, tooFew), std::optional<std::string>("too few samples (2/3)"));
    // The file still holds two samples. A count of 1 is satisfied by them and does not stop the
    // reader after the first.
    put16(bytes, count, 1);
    Instrument more;
    EXPECT_EQ(loadBytes(bytes, more), std::nullopt);
    EXPECT_EQ(more.getSampleCount(), 2u);
}

TEST_F(InstrFileIOTest, MissingAndBrokenChunksAnswerTheirMessages) {
    const std::vector<uint8_t> original = pianoBytes();
    Instrument read;
    EXPECT_EQ(io.loadInstrFile(nullptr, &read, target.string()),
              std::optional<std::string>("wrong parameters"));

    std::vector<uint8_t> noHead = original;
    // The header chunk comes directly after the signature, at byte 8. Renaming it leaves its size
    // intact, so the reader can still step over it and must miss it by name.
    std::memcpy(&noHead[8], "HEAX", 4);
    EXPECT_EQ(loadBytes(noHead, read), std::optional<std::string>("HEAD chunk not found"));

    std::vector<uint8_t> noData = original;
    // Hides the data of the first sample only. The second sample's SDAT is still in the file and
    // must not be taken for it.
    std::memcpy(&noData[findChunk(noData, "SDAT")], "SDAX", 4);
    Instrument second;
    EXPECT_EQ(loadBytes(noData, second), std::optional<std::string>("no SDAT chunk found (sample low.wav)"));

    std::vector<uint8_t> emptyName = original;
    // The name begins with its character count, so a count of 0 makes it an empty string, which is
    // refused.
    put16(emptyName, findChunk(emptyName, "NAME") + 8, 0);
    Instrument third;
    EXPECT_EQ(loadBytes(emptyName, third), std::optional<std::string>("cannot read instrument name"));
}

TEST_F(InstrFileIOTest, DataSizesBeyondTheFileAreRefused) {
    std::vector<uint8_t> bytes = pianoBytes();
    const size_t sdat = findChunk(bytes, "SDAT", 1);
    // Leaves 100 of the 2000 bytes that the chunk declares; the size has to be compared with what
    // the file really holds.
    bytes.resize(sdat + 8 + 100); // the last sample's data cut short
    Instrument read;
    EXPECT_EQ(loadBytes(bytes, read),
              std::optional<std::string>("SDAT bad chunk size 2000 (sample high.wav)"));

    std::vector<uint8_t> huge = pianoBytes();
    const size_t first = findChunk(huge, "SDAT") + 4;
    for (int i = 0; i < 4; ++i)
        huge[first + size_t(i)] = uint8_t(1000000001u >> (8 * i));
    Instrument other;
    EXPECT_EQ(loadBytes(huge, other),
              std::optional<std::string>("SDAT bad chunk size 1000000001 (sample low.wav)"));

    // A string count longer than the file is no string.
    std::vector<uint8_t> shortString = {0xE8, 0x03, 'a', 0, 'b', 0};
    // The count E8 03 is 1000 with the low byte first, while only two characters of 2 bytes each
    // follow.
    const stdfs::path path = folder / "string.bin";
    writeAll(path, shortString);
    const auto file = io.openInstrFile(path.string());
    EXPECT_EQ(InstrFileIO::readStringFromFile(*file), std::nullopt);
}

TEST_F(InstrFileIOTest, UnknownChunksAreSkippedBySize) {
    std::vector<uint8_t> bytes = pianoBytes();
    // The body has an odd length of 5 and no padding byte after it, so the reader must step by
    // exactly the declared size to find the next chunk.
    const std::vector<uint8_t> extra = {'X', 'T', 'R', 'A', 5, 0, 0, 0, 1, 2, 3, 4, 5};
    bytes.insert(bytes.begin() + long(findChunk(bytes, "SINF")), extra.begin(), extra.end());
    Instrument read;
    EXPECT_EQ(loadBytes(bytes, read), std::nullopt);
    EXPECT_EQ(read.getSampleCount(), 2u);
    // Equal audio shows that the data range was found at its shifted place, 13 bytes further on
    // than in the written file.
    EXPECT_EQ(soundData(*read.getSampleAtIndex(0)->sound()),
              soundData(*makePiano()->getSampleWithName("Low")->sound()));
}

TEST_F(InstrFileIOTest, MidiEquivalentsKeepOnlyProgramNumbers) {
    auto piano = makePiano();
    // The ends of the range are tried from both sides: 1 and 128 survive the way through the file,
    // while 0, 129 and 200 are dropped.
    piano->setMidiEquivalents({0, 1, 128, 129, 200});
    ASSERT_TRUE(io.writeInstr(piano.get(), target.string(), true));
    auto read = io.loadInstrFromFile(target.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->midiEquivalents(), (std::vector<int>{1, 128}));
}

TEST_F(InstrFileIOTest, KeyRangeBytesOutOfOrderKeepThePreviousRange) {
    std::vector<uint8_t> bytes = pianoBytes();
    const size_t sinf = findChunk(bytes, "SINF") + 8;
    // The sum is 34, one byte past the base key, where the lowest key of the range is stored.
    const size_t low = sinf + 2 + 14 + 2 + 6 + 2 + 1 + 4 + 1 + 1 + 1;
    bytes[low] = 70;
    bytes[low + 1] = 60;
    Instrument read;
    EXPECT_EQ(loadBytes(bytes, read), std::nullopt);
    // The sample is new, so the range it keeps is the empty one it began with. Bad keys do not
    // fail the whole file.
    EXPECT_EQ(read.getSampleAtIndex(0)->keyRange(), (Sample::KeyRange{0, 0}));
}

TEST_F(InstrFileIOTest, LinkedSamplesReadTheirDataFromTheNamedFile) {
    auto piano = makePiano();
    const auto lowData = soundData(*piano->getSampleWithName("Low")->sound());
    ASSERT_TRUE(io.writeInstr(piano.get(), target.string(), true));
    // From here on the piano's sounds point into the written file, which is what makes the derived
    // instrument's sample a linked one.
    ASSERT_TRUE(io.linkInstrSamples(piano.get(), target.string()));

    Instrument derived;
    derived.setName(std::string("Derived"));
    derived.setSourceFileName("Derived.tqi");
    auto sample = derived.addSample();
    sample->setSound(piano->getSampleWithName("Low")->sound());
    const stdfs::path derivedPath = platform::libraryFolder() / "Derived.tqi";
    ASSERT_TRUE(io.writeInstr(&derived, derivedPath.string(), true));
    // No SDAT is written for a sample whose data lies in another instrument file. Such a file
    // still loads, unlike one whose own data chunk is missing.
    EXPECT_EQ(chunkIds(readAll(derivedPath)), (std::vector<std::string>{"HEAD", "NAME", "ICON", "SINF"}));

    auto read = io.loadInstrFromFile(derivedPath.string());
    ASSERT_TRUE(read);
    SNSound& sound = *read->getSampleAtIndex(0)->sound();
    EXPECT_EQ(sound.path(), target.string());
    EXPECT_EQ(soundData(sound), lowData);
    EXPECT_FALSE(io.linkInstrSamples(read.get(), derivedPath.string())); // its data lies elsewhere
}

TEST_F(InstrFileIOTest, LinkedFileNamesCannotLeaveTheSearchFolders) {
    auto piano = makePiano();
    const stdfs::path outside = home.path() / "Outside.tqi";
    // A valid instrument file holding the wanted sample, placed outside the folders searched.
    // Linking can therefore fail only because of where the file is.
    ASSERT_TRUE(io.writeInstr(piano.get(), outside.string(), true));
    SNSound sound;
    sound.setWavName("low.wav");
    EXPECT_FALSE(io.linkSound(&sound, "../Outside.tqi"));
    EXPECT_FALSE(io.linkSound(&sound, (home.path() / "Outside.tqi").string()));
    EXPECT_TRUE(sound.path().empty());
    // None of these names has a last component that could be a file, so they must not end in a
    // match on a folder.
    for (const char* name : {"", ".", "..", "../", "Library/.."})
        EXPECT_EQ(io.seekFile(name), std::nullopt) << name;

    // Only the last component counts: the same name below Documents is found.
    const stdfs::path inDocuments = platform::documentsFolder() / "Sampler" / "Outside.tqi";
    stdfs::create_directories(inDocuments.parent_path());
    stdfs::copy_file(outside, inDocuments);
    EXPECT_EQ(io.seekFile("../../Outside.tqi"), std::optional<std::string>(inDocuments.string()));
    // The extension may be left out of the linked name; "../Outside" finds "Outside.tqi" in the
    // folder below Documents.
    EXPECT_TRUE(io.linkSound(&sound, "../Outside"));
    EXPECT_EQ(sound.path(), inDocuments.string());
}

TEST_F(InstrFileIOTest, SeekFileSearchesLibraryThenTemporaryThenDocuments) {
    // Two folders deep, so the search has to go down into the folders of Documents.
    const stdfs::path inDocuments = platform::documentsFolder() / "a" / "b" / "X.tqi";
    stdfs::create_directories(inDocuments.parent_path());
    writeAll(inDocuments, {1});
    EXPECT_EQ(io.seekFile("X.tqi"), std::optional<std::string>(inDocuments.string()));
    // The copies found before stay in place, so each new answer shows which folder is searched
    // first and not merely where a file exists.
    writeAll(folder / "X.tqi", {1});
    EXPECT_EQ(io.seekFile("X.tqi"), std::optional<std::string>((folder / "X.tqi").string()));
    writeAll(platform::libraryFolder() / "X.tqi", {1});
    EXPECT_EQ(io.seekFile("X.tqi"),
              std::optional<std::string>((platform::libraryFolder() / "X.tqi").string()));
    EXPECT_EQ(io.seekFile("Y.tqi"), std::nullopt);
}

/** The main bundle is opened once a process: this suite runs in a process of its own, so the
    bundle is first opened here. */
class InstrFileIOBundleTest : public InstrFileIOTest {};

TEST_F(InstrFileIOBundleTest, SeekFilePrefersABundleResource) {
    const stdfs::path resources = home.path() / "resources";
    stdfs::create_directories(resources);
    // Must be set before the first call of main() below, since the path of the bundle is settled
    // when it is opened.
    setenv("TONARO_RESOURCES", resources.c_str(), 1);
    if (platform::Bundle::main().path() != resources)
        GTEST_SKIP() << "the bundle was opened by an earlier test";
    writeAll(resources / "metronome.tqi", {1});
    // A rival of the same name, without which a hit would not show that the bundle is preferred.
    writeAll(platform::documentsFolder() / "metronome.tqi", {1});
    EXPECT_EQ(io.seekFile("metronome.tqi"),
              std::optional<std::string>((resources / "metronome.tqi").string()));
}

TEST_F(InstrFileIOTest, FailedWriteKeepsTheUsersFile) {
    const std::vector<uint8_t> original = pianoBytes();
    auto broken = makePiano();
    // Making the instrument wrote this file again, so it is removed afterwards. The low sample's
    // data is still there and only the high one fails.
    stdfs::remove(folder / "high.raw"); // its data cannot be read any more
    EXPECT_FALSE(io.writeInstr(broken.get(), target.string(), true));
    // The write must not touch the user's file until all the new data is ready, because a failure
    // halfway would otherwise destroy it.
    EXPECT_EQ(readAll(target), original);
    for (const auto& entry : stdfs::directory_iterator(target.parent_path()))
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().filename(), "Piano.tqi"); // no temporary file left
        }

    // A missing parent folder is an error for the writer, which does not create it.
    EXPECT_FALSE(io.writeInstr(makePiano().get(), (home.path() / "missing" / "Piano.tqi").string(), true));
    EXPECT_FALSE(io.writeInstr(nullptr, target.string(), true));
}

TEST_F(InstrFileIOTest, WriterReportsProgressPerSample) {
    std::vector<double> progress;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        "popupProgressUpdate", nullptr,
        [&](const platform::Notification& n) { progress.push_back(n.userInfo.doubleValue("progress")); });
    pianoBytes();
    // Two samples give 1/2 and 2/2, so there is one notice for each sample and the last is exactly
    // 1.
    EXPECT_EQ(progress, (std::vector<double>{0.5, 1.0}));
}

TEST_F(InstrFileIOTest, LinkingAllSamplesNeedsAnInstrumentFilePath) {
    auto piano = makePiano();
    ASSERT_TRUE(io.writeInstr(piano.get(), target.string(), true));
    const std::string before = piano->getSampleAtIndex(0)->sound()->path();
    EXPECT_FALSE(io.linkInstrSamples(piano.get(), (folder / "Piano.ini").string()));
    // The refused call must leave the sounds as they were, still reading from where they did
    // before.
    EXPECT_EQ(piano->getSampleAtIndex(0)->sound()->path(), before);
    const auto file = io.openInstrFile(target.string());
    // An unknown sample name gives an empty range at 0, and callers have to test the length before
    // they read.
    EXPECT_EQ(io.getByteRangeOfSampleNamed("none.wav", file.get()), (InstrFileIO::ByteRange{0, 0}));
    const auto range = io.getByteRangeOfSampleNamed("low.wav", file.get());
    // The range begins at the data itself, 8 bytes after the start of the chunk, past its
    // identifier and size.
    EXPECT_EQ(range.first, findChunk(readAll(target), "SDAT") + 8);
    EXPECT_EQ(range.second, 2400u);
}

TEST_F(InstrFileIOTest, NoteNamesConvertBothWays) {
    const std::pair<const char*, int> keys[] = {{"C3", 60},   {"c#3", 61}, {"C-2", 0},    {"G8", 127},
                                                {"F#-1", 18}, {"H3", 71},  {" D3\n", 62}, {"G#8", -1},
                                                {"X3", -1},   {"C", -1},   {"Cb3", -1},   {"C#-10", -1}};
    // A key is (octave + 2) * 12 plus the step: F#-1 is 12 + 6 = 18. Letter case and surrounding
    // blanks do not matter, and H is read as B. Flats, a missing octave and keys outside 0 to 127
    // give -1, so G#8, which would be 128, is refused.
    for (const auto& [text, key] : keys)
        EXPECT_EQ(io.getKeyFromString(text), key) << text;
    const std::pair<uint8_t, const char*> names[] = {
        {60, "C3"}, {0, "C-2"}, {127, "G8"}, {18, "F#-1"}, {23, "B-1"}};
    // The way back uses sharps and the letter B, so H3 would return as B3. The key is cast to int
    // for the message because a uint8_t would print as a character.
    for (const auto& [key, text] : names)
        EXPECT_EQ(io.getStringForKey(key), text) << int(key);
}

} // namespace
} // namespace tonaro
