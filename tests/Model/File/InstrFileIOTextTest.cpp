// The text form ("ini") of instrument files.
#include "Model/File/InstrFileIO.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "tests/Model/Instr/InstrTestSupport.h"
#include "tests/support/ReadsWithoutBlocking.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;
using testing::makePiano;
using testing::makeSound;
using testing::soundData;

// At 44100 frames per second, 88200 frames last two seconds, so 50% of such a sample is an offset
// of 1.0 s.
constexpr uint64_t kTwoSeconds = 88200;

// Each test gets a new home, an empty "Set" folder and its own reader. Most tests write a short
// text there and check the instrument it yields; the later ones also write instruments out and
// read them back.
class InstrFileIOTextTest : public ::testing::Test {
protected:
    InstrFileIOTextTest() {
        // This makes C0 key 24, and each octave adds 12: C3 is 60, C5 is 84 and C8 is 120. The key
        // numbers expected in the tests below rest on it.
        io.setFirstMidiKey(24);
        stdfs::create_directories(set);
    }

    /** Reads `text` as "Set/<name>.ini" into `instr`. */
    bool load(const std::string& text, Instrument& instr, const std::string& name = "Test") {
        // Without a name, each call replaces Set/Test.ini, so a test can load several texts in
        // turn and only the last one stays on disk.
        const stdfs::path path = set / (name + ".ini");
        platform::fs::writeFileAtomically(path, text);
        return io.loadIniFile(path.string(), &instr);
    }

    /** A mono WAV file of `frames` frames in the set folder. */
    void writeWav(const std::string& stem, uint64_t frames) {
        // The sound is first made in the temporary folder and then saved as WAV into the set
        // folder, where the texts name it without a path. ASSERT_TRUE needs a void function and
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(makeSound(platform::temporaryFolder(), stem, frames)
                        ->saveToFile((set / (stem + ".wav")).string()));
    }

    // Members are built in the order of declaration: the home must come before `set`, which asks
    // for the documents folder, and it is destroyed last.
    testing::TempHome home;
    stdfs::path set = platform::documentsFolder() / "Set";
    InstrFileIO io;
};

TEST_F(InstrFileIOTextTest, KeysMatchExactlyAndCommentsAreIgnored) {
    Instrument spaced;
    // The space before "=" stays part of the key, so "name " is not "name". The unknown key is
    // skipped without failing the load, and the instrument stays unnamed.
    EXPECT_TRUE(load("[HEADER]\nname =Spaced\n", spaced));
    EXPECT_EQ(spaced.name(), std::nullopt);

    Instrument instr;
    // Keys match in any case, a second "=" ends the value, and the "\r" of a Windows line end is
    // dropped. Numbers are reduced: category 65543 is 65536 + 7 and gives 7, while the negative id
    // becomes 0.
    EXPECT_TRUE(
        load("#name=Hash\n;name=Semicolon\n/name=Slash\nNAME=Piano=ignored\r\ngain=0.5\ncategory=65543\n"
             "id=-4\nmultitimbral=NO\nlowestKey=C0\nhighestKey=C8\nmidiEquivalent=1,300,0,5\n",
             instr));
    EXPECT_EQ(instr.name(), std::optional<std::string>("Piano"));
    EXPECT_EQ(instr.gain(), 0.5f);
    EXPECT_EQ(instr.category(), 7);
    EXPECT_EQ(instr.instrId(), 0u);
    EXPECT_FALSE(instr.multitimbral());
    EXPECT_EQ(instr.lowestKey(), 24);
    EXPECT_EQ(instr.highestKey(), 120);
    // Equivalents keep their low 8 bits, so 300 becomes 300 - 256 = 44, and the 0 is left out of
    // the list.
    EXPECT_EQ(instr.midiEquivalents(), (std::vector<int>{1, 44, 5}));
    EXPECT_TRUE(instr.isSamplerInstr());
}

TEST_F(InstrFileIOTextTest, SampleBeforeTheNameFails) {
    Instrument instr;
    // The only name stands inside the [SAMPLE] section and so belongs to the sample. The header
    // has none when the section starts, which makes the whole load fail.
    EXPECT_FALSE(load("[HEADER]\ngain=1\n[SAMPLE]\nname=Piano\n", instr));
    EXPECT_FALSE(io.loadIniFile((set / "missing.ini").string(), &instr));
    EXPECT_FALSE(io.loadIniFile("", &instr));
}

// Chosen on a tap: a FIFO, a link to a device or a huge file is refused at once; a link to a text
// file is read.
TEST_F(InstrFileIOTextTest, AFileThatIsNoSmallRegularFileIsRefusedAtOnceAndALinkToOneIsRead) {
    // 64 MiB, which is 67108864 bytes: the size limit handed to the helper that supplies the
    // refused cases.
    constexpr size_t kLongestText = 64 * 1024 * 1024;
    for (const testing::NoSmallRegularFile& c : testing::noSmallRegularFiles(kLongestText)) {
        SCOPED_TRACE(c.what);
        const stdfs::path path = set / (std::string(c.name) + ".ini");
        ASSERT_TRUE(c.place(path));
        Instrument instr;
        // Starts as true so that the check below passes only if the loader really ran and returned
        // false.
        bool loaded = true;
        EXPECT_TRUE(
            testing::readsWithoutBlocking([&] { loaded = io.loadIniFile(path.string(), &instr); }, {path}))
            << "the read waited for the file";
        EXPECT_FALSE(loaded);
    }
    Instrument linked;
    ASSERT_TRUE(platform::fs::writeFileAtomically(set / "Piano.txt", "name=Piano\n"));
    // The link ends in .ini and its target in .txt, so the loader has to follow the link and read
    // the target as instrument text.
    stdfs::create_symlink(set / "Piano.txt", set / "Linked.ini");
    EXPECT_TRUE(io.loadIniFile((set / "Linked.ini").string(), &linked));
    EXPECT_EQ(linked.name(), std::optional<std::string>("Piano"));
}

TEST_F(InstrFileIOTextTest, PercentOffsetsApplyToTheirSampleAndEveryLaterOne) {
    writeWav("a", kTwoSeconds);
    writeWav("b", kTwoSeconds);
    Instrument instr;
    // The "%" of the first sample switches the unit for the samples after it. 50% of two seconds
    // is 1.0 s, and the plain 0.5 of the second sample is then read as 0.5%, which is 0.01 s and
    // not half a second.
    ASSERT_TRUE(load("name=Perc\n[SAMPLE]\nfilename=a.wav\nkey=C3\noffset=50%\n"
                     "[SAMPLE]\nfilename=b.wav\nkey=D3\noffset=0.5\n",
                     instr));
    ASSERT_EQ(instr.getSampleCount(), 2u);
    EXPECT_NEAR(instr.getSampleAtIndex(0)->offset(), 1.0, 1e-6);
    EXPECT_NEAR(instr.getSampleAtIndex(1)->offset(), 0.01, 1e-6);
    // The section gives no name, so the sample takes the file name without its extension.
    EXPECT_EQ(instr.getSampleAtIndex(0)->name(), "a");
    EXPECT_EQ(instr.getSampleAtIndex(0)->sound()->bufferLength(), kTwoSeconds);
}

TEST_F(InstrFileIOTextTest, LinkedInstrumentFileInTheHeaderLinksEverySample) {
    auto piano = makePiano(platform::temporaryFolder());
    const stdfs::path tqi = platform::libraryFolder() / "Piano.tqi";
    // The .tqi goes to the library folder and no WAV file is put in the set folder. The samples
    // can therefore load only if the bare name in the header is found in the library and the
    // sounds come out of that file.
    ASSERT_TRUE(io.writeInstr(piano.get(), tqi.string(), true));
    Instrument instr;
    ASSERT_TRUE(load("name=Linked\nlinkedinstrfile=Piano.tqi\n[SAMPLE]\nfilename=low.wav\nkey=C2\n"
                     "[SAMPLE]\nfilename=high.wav\nkey=C3\n",
                     instr));
    for (const char* name : {"low.wav", "high.wav"}) {
        const auto sample = instr.getSampleWithWavName(name);
        ASSERT_TRUE(sample) << name;
        // A linked sound points at the .tqi itself; the file name in the section only selects
        // which of its sounds is used.
        EXPECT_EQ(sample->sound()->path(), tqi.string());
        EXPECT_EQ(soundData(*sample->sound()), soundData(*piano->getSampleWithWavName(name)->sound()));
    }
}

TEST_F(InstrFileIOTextTest, GradingFactorOfOldTextVersionsIsInverted) {
    Instrument old;
    // Version 4 stores the factor the other way round: 0.25 is read as 1 - 0.25 = 0.75. Text
    // without a version counts as current and keeps its 0.25.
    ASSERT_TRUE(load("version=4\nvolumegradingfactor=0.25\n", old));
    EXPECT_EQ(old.volumeGradingFactor(), 0.75f);
    EXPECT_TRUE(old.volumeGradingEnabled());
    Instrument current;
    ASSERT_TRUE(load("volumegradingfactor=0.25\n", current));
    EXPECT_EQ(current.volumeGradingFactor(), 0.25f);
    Instrument clamped;
    // A factor of 3 is out of range, and limiting combined with the inversion ends at 0, not at 1
    // - 3 = -2.
    ASSERT_TRUE(load("version=4\nvolumegradingfactor=3\n", clamped));
    EXPECT_EQ(clamped.volumeGradingFactor(), 0.0f);
}

TEST_F(InstrFileIOTextTest, SamplesWithoutRangesAreMappedAndPendingRangesApply) {
    writeWav("a", 100);
    Instrument instr;
    // The three samples cover the cases: no range at all, a range whose lowest key lies above its
    // highest, and a valid range. The first two are mapped from their neighbours, the third keeps
    // what it states.
    ASSERT_TRUE(load("name=Map\nlowestkey=C0\nhighestkey=C8\n[SAMPLE]\nfilename=a.wav\nkey=C3\n"
                     "[SAMPLE]\nfilename=a.wav\nkey=C5\nlowestkey=C5\nhighestkey=C4\n"
                     "[SAMPLE]\nfilename=a.wav\nkey=C7\nlowestkey=A6\nhighestkey=C8\n",
                     instr));
    ASSERT_EQ(instr.getSampleCount(), 3u);
    // A KeyRange is the first key and the number of keys. Halfway between 60 and 84 is 72, so the
    // first sample covers 24 to 72, which is 49 keys.
    EXPECT_EQ(instr.getSampleAtIndex(0)->keyRange(), (Sample::KeyRange{24, 49})); // halfway to C5
    // The range goes on at 73 and ends at 96, halfway between 84 and 108, which is 24 keys.
    EXPECT_EQ(instr.getSampleAtIndex(1)->keyRange(), (Sample::KeyRange{73, 24})); // its range was reversed
    // A6 is 24 + 72 + 9 = 105, and 105 to 120 makes 16 keys. Keys 97 to 104 stay without a sample,
    // because a stated range is not widened.
    EXPECT_EQ(instr.getSampleAtIndex(2)->keyRange(), (Sample::KeyRange{105, 16}));
    // Test.ini still holds the text loaded above. The source file name is given with the .tqi
    // extension although the text form was read.
    const auto loaded = io.loadInstrFromFile((set / "Test.ini").string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->sourceFileName(), "Test.tqi");
}

TEST_F(InstrFileIOTextTest, WrittenTextReadsBackWithItsWavFiles) {
    auto piano = makePiano(platform::temporaryFolder());
    const stdfs::path ini = set / "Piano.ini";
    // The .ini extension selects the text form, which puts each sample's WAV file beside the text.
    ASSERT_TRUE(io.writeInstr(piano.get(), ini.string()));
    EXPECT_TRUE(stdfs::exists(set / "low.wav"));
    EXPECT_TRUE(stdfs::exists(set / "high.wav"));
    const std::string text = platform::fs::readTextFile(ini).value_or("");
    // Each piece includes its line end, so a longer value such as "offset=0.0015" would not match
    // "offset=0.001".
    for (const char* line : {"[HEADER]\nversion=6\n", "name=Piano\n", "name_de=Klavier\n", "lowestKey=C0\n",
                             "highestKey=C7\n", "volumeGradingFactor=0.5\n", "midiEquivalent=1,2\n",
                             "\n[SAMPLE]\nfilename=low.wav\n", "offset=0.001\n", "sustainInTrigger=400\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    auto read = io.loadInstrFromFile(ini.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sourceFileName(), "Piano.tqi");
    EXPECT_EQ(read->instrId(), piano->instrId());
    EXPECT_EQ(read->localizedNames(), piano->localizedNames());
    EXPECT_EQ(read->gain(), 0.8f);
    EXPECT_EQ(read->defaultOffset(), 0.25f);
    EXPECT_FALSE(read->multitimbral());
    EXPECT_EQ(read->volumeGradingKey(), 60);
    EXPECT_EQ(read->iconName(), "icon_piano");
    ASSERT_EQ(read->getSampleCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const auto original = piano->getSampleAtIndex(i);
        const auto sample = read->getSampleAtIndex(i);
        EXPECT_EQ(sample->name(), original->name());
        EXPECT_EQ(sample->baseKey(), original->baseKey());
        EXPECT_EQ(sample->keyRange(), original->keyRange());
        EXPECT_EQ(sample->gain(), original->gain());
        EXPECT_EQ(soundData(*sample->sound()), soundData(*original->sound()));
    }
    // The sample is looked up by its own name, "Low", which is separate from its file name,
    // "low.wav".
    const SNSound& low = *read->getSampleWithName("Low")->sound();
    EXPECT_TRUE(low.sustainEnabled());
    EXPECT_EQ(low.sustainInPoint(), 100u);
    EXPECT_EQ(low.sustainOutTrigger(), 500u);
}

TEST_F(InstrFileIOTextTest, WavNamesStayInsideTheTextFilesFolder) {
    writeWav("evil", 100);
    Instrument instr;
    // The folder part of the name is dropped, so "../evil.wav" is read as evil.wav beside the
    // text.
    ASSERT_TRUE(load("name=Evil\n[SAMPLE]\nfilename=../evil.wav\nkey=C3\n", instr));
    EXPECT_EQ(instr.getSampleAtIndex(0)->sound()->path(), (set / "evil.wav").string());

    Instrument out;
    out.setName(std::string("Out"));
    auto sample = out.addSample();
    sample->setSound(makeSound(platform::temporaryFolder(), "x", 100));
    // The writer cuts the name in the same way, both for the WAV file it creates and for the
    // filename line in the text, so the two still agree when read back.
    sample->sound()->setWavName("../escaped.wav");
    ASSERT_TRUE(io.writeInstr(&out, (set / "Out.ini").string()));
    EXPECT_TRUE(stdfs::exists(set / "escaped.wav"));
    EXPECT_FALSE(stdfs::exists(set.parent_path() / "escaped.wav"));
    EXPECT_NE(platform::fs::readTextFile(set / "Out.ini").value_or("").find("filename=escaped.wav\n"),
              std::string::npos);
}

TEST_F(InstrFileIOTextTest, WriterReportsAWavFileThatCannotBeWritten) {
    auto piano = makePiano(platform::temporaryFolder());
    // The sound of "high" gets its data from this raw file, so without it that WAV file cannot be
    // written.
    stdfs::remove(platform::temporaryFolder() / "high.raw");
    EXPECT_FALSE(io.writeInstr(piano.get(), (set / "Piano.ini").string()));
    EXPECT_TRUE(stdfs::exists(set / "Piano.ini")); // the text and the other samples are still written
    EXPECT_TRUE(stdfs::exists(set / "low.wav"));
}

TEST_F(InstrFileIOTextTest, ValuesTheChunkedFormRefusesAreRefused) {
    // The file exists, so the cases that name it are refused for their value and not for a missing
    // sound.
    writeWav("a", 100);
    // Each text breaks one rule. A sample without a file name is tried both before another section
    // and at the end of the text, since a section can be closed by either.
    const struct {
        const char* what;
        const char* text;
    } refused[] = {
        {"empty file", ""},
        {"blank file", "\n \r\n"},
        {"default offset", "name=P\noffset=2\n"},
        {"gain", "name=P\ngain=500\n"},
        {"negative attack", "name=P\nattack=-1\n"},
        {"release", "name=P\nrelease=101\n"},
        {"category", "name=P\ncategory=40000\n"},
        {"sort", "name=P\nsort=32767\n"},
        {"sample offset", "name=P\n[SAMPLE]\nfilename=a.wav\nkey=C3\noffset=5000\n"},
        {"sample gain", "name=P\n[SAMPLE]\nfilename=a.wav\nkey=C3\ngain=101\n"},
        {"sample without a file name", "name=P\n[SAMPLE]\nkey=C3\n[SAMPLE]\nfilename=a.wav\nkey=D3\n"},
        {"last sample without a file name", "name=P\n[SAMPLE]\nkey=C3\n"},
    };
    for (const auto& c : refused) {
        Instrument instr;
        EXPECT_FALSE(load(c.text, instr)) << c.what;
    }
    Instrument atTheLimits;
    // Values just at the accepted side load: gain 100, default offset 0.99, category 32767 and
    // sample offset 1000. The two loop fields are too large, but they do not refuse the file.
    ASSERT_TRUE(load("name=P\ngain=100\noffset=0.99\ncategory=32767\n[SAMPLE]\nfilename=a.wav\nkey=C3\n"
                     "offset=1000\nsustainFade=50\nsustainInPoint=100000001\n",
                     atTheLimits));
    const SNSound& sound = *atTheLimits.getSampleAtIndex(0)->sound();
    EXPECT_EQ(sound.sustainFadeDuration(), 0.0f); // loop fields out of range become 0
    EXPECT_EQ(sound.sustainInPoint(), 0u);
}

TEST_F(InstrFileIOTextTest, SavingOntoItselfKeepsEverySample) {
    const stdfs::path ini = set / "Piano.ini";
    ASSERT_TRUE(io.writeInstr(makePiano(platform::temporaryFolder()).get(), ini.string()));
    const auto first = io.loadInstrFromFile(ini.string());
    ASSERT_TRUE(first);
    // The bytes are copied before the second save, because afterwards the files they came from
    // have been replaced.
    const std::vector<uint8_t> low = soundData(*first->getSampleWithName("Low")->sound());
    // Two empty sounds would compare equal and prove nothing.
    ASSERT_FALSE(low.empty());

    ASSERT_TRUE(io.writeInstr(first.get(), ini.string())); // the sounds read the WAV files they replace
    const auto again = io.loadInstrFromFile(ini.string());
    ASSERT_TRUE(again);
    EXPECT_EQ(soundData(*again->getSampleWithName("Low")->sound()), low);
    // A temporary file's name starts with a dot, so one left behind by either save would show up
    // here.
    for (const auto& entry : stdfs::directory_iterator(set))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path(); // no temporary file left
}

} // namespace
} // namespace tonaro
