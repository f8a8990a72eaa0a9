/*
 * Checks how an SNSound opens, reads, compares, saves and renames its source, which is either a
 * whole WAV file or a byte range of an instrument file. Most tests write a small file, attach it
 * with setAudioFile or setInstrFile, and then compare what load, fillBuffer or getData deliver
 * with the bytes written. Settings such as caching and automatic tempo are made before the file is
 * attached, because opening already acts on them. Failure tests call the sound again after an
 * error, since a lock that stayed held would block the next call.
 */
#include "Sonnery/Sound/SNSound.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "Sonnery/Sound/SNAudioFileTempo.h"
#include "platform/AudioFile.h"
#include "platform/NamedException.h"
#include "tests/Sonnery/Sound/TestWavFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace {

using tonaro::testing::readAll;

using namespace tonaro;
using tonaro::testing::WavLayout;
using tonaro::testing::writeWav;

// Gives a sawtooth from -0.5 to 0.495 that repeats every 200 frames. Frame 1 of channel 1 is 10 /
// 200 - 0.5 = -0.45. The offset of 7 keeps the channels apart, so swapped channels show.
double ramp(uint64_t frame, uint32_t channel) {
    return double((frame * 3 + channel * 7) % 200) / 200 - 0.5;
}

// Expects `call` to raise the named exception with `reason`.
template <typename Fn> void expectRaises(Fn call, const std::string& name, const std::string& reason) {
    try {
        call();
        // Reached when the call returns normally. Exceptions other than NamedException are not
        // caught here and fail the test by themselves.
        ADD_FAILURE() << "no exception, expected " << name;
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.name(), name);
        EXPECT_EQ(e.reason(), reason);
    }
}

class SNSoundTest : public ::testing::Test {
protected:
    std::string file(const char* name) const { return (home_.path() / name).string(); }
    tonaro::testing::TempHome home_;
};

TEST_F(SNSoundTest, NewSoundHasTheDefaultFormat) {
    SNSound s;
    EXPECT_EQ(s.sampleRate(), 44100);
    EXPECT_EQ(s.bitRate(), 16);
    EXPECT_EQ(s.channels(), 1);
    // Bytes per frame are channels times bits / 8: one channel of 16 bits gives 2, and two
    // channels of 24 bits give 6 below.
    EXPECT_EQ(s.getBytesPerFrame(), 2u);
    EXPECT_TRUE(s.autoReadWriteTempo());
    EXPECT_EQ(s.tempo(), 0);
    s.setChannels(2);
    s.setBitRate(24);
    EXPECT_EQ(s.getBytesPerFrame(), 6u);
    // A negative fade duration is stored as 0.
    s.setSustainFadeDuration(-1);
    EXPECT_EQ(s.sustainFadeDuration(), 0);
}

TEST_F(SNSoundTest, SupportedFilesAreAccepted) {
    struct Case {
        WavLayout layout;
        bool isFloat;
    };
    // The layout fields are channels, bits, float or integer, and sample rate. The two 32-bit
    // cases differ in sample type, so the sound has to take that from the file and not from the
    // bit depth.
    const Case cases[] = {
        {{1, 16, false, 44100}, false},
        {{2, 24, false, 48000}, false},
        {{2, 32, false, 96000}, false}, // 32-bit integer stays integer
        {{2, 32, true, 44100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layout.channels << " ch " << c.layout.bits << " bit");
        const std::string path = file("Loop 1.wav");
        writeWav(path, c.layout, 500, ramp);
        SNSound s;
        ASSERT_TRUE(s.setAudioFile(path));
        EXPECT_EQ(s.path(), path);
        EXPECT_EQ(s.wavName(), "Loop 1.wav");
        EXPECT_EQ(s.channels(), c.layout.channels);
        EXPECT_EQ(s.bitRate(), c.layout.bits);
        EXPECT_EQ(s.sampleRate(), float(c.layout.sampleRate));
        EXPECT_EQ(s.bufferIsFloat(), c.isFloat);
        EXPECT_EQ(s.bufferLength(), 500u);
        // For the stereo 24-bit case this is 500 * 2 * 24 / 8 = 3000 bytes.
        EXPECT_EQ(s.bufferByteSize(), 500u * c.layout.channels * c.layout.bits / 8);
        EXPECT_EQ(s.errStatus(), platform::kNoErr);
        EXPECT_FALSE(s.sourceIsInstrFile());
    }
}

TEST_F(SNSoundTest, UnsupportedFilesAreRefusedWithAReasonAndLeaveNoLockHeld) {
    writeWav(file("8bit.wav"), WavLayout{1, 8}, 100, ramp);
    writeWav(file("3ch.wav"), WavLayout{3, 32}, 100, ramp);
    tonaro::testing::writeWavWithFormatTag(file("adpcm.wav"), 0x11, 1, 4, 512);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a sound opens it.
    std::ofstream(file("text.wav")) << "not a wave file at all";
    struct Case {
        const char* name;
        platform::OSStatus status;
        const char* text;
    };
    // A missing file has a status of its own but no text of its own, so it gets the general
    // "Unspecified" text.
    const Case cases[] = {
        {"8bit.wav", platform::kAudioFileUnsupportedDataFormatError, "File Unsupported Data Format Error"},
        {"3ch.wav", platform::kAudioFileUnsupportedDataFormatError, "File Unsupported Data Format Error"},
        {"adpcm.wav", platform::kAudioFileUnsupportedDataFormatError, "File Unsupported Data Format Error"},
        {"text.wav", platform::kAudioFileUnsupportedFileTypeError, "File Unsupported File Type Error"},
        {"missing.wav", platform::kAudioFileNotFoundError, "File Unspecified Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SNSound s;
        s.setCachingRequired(true);
        EXPECT_FALSE(s.setAudioFile(file(c.name)));
        // A refused file leaves the path empty, while the name and the status remain so that a
        // message can tell which file failed and why.
        EXPECT_EQ(s.path(), "");
        EXPECT_EQ(s.wavName(), c.name);
        EXPECT_EQ(s.errStatus(), c.status);
        EXPECT_EQ(SNSound::getStringForAudioFileError(s.errStatus()), c.text);
        // Nothing is held: every lock-taking call returns.
        EXPECT_EQ(s.load(), 0);
        uint8_t buffer[8];
        EXPECT_EQ(s.fillBuffer(buffer, 0, 4), 0u);
        s.closeFile();
        EXPECT_EQ(s.unload(), 0u);
    }
}

TEST_F(SNSoundTest, StatusTextsOfAudioFileErrors) {
    const std::pair<const char*, const char*> table[] = {
        {"!siz", "File Bad Property Size Error"},
        {"chk?", "File Invalid Chunk Error"},
        {"dta?", "File Invalid File Error"},
        {"fmt?", "File Unsupported Data Format Error"},
        {"off?", "File Does Not Allow 64 Bit Data Size Error"},
        {"op??", "File Operation Not Supported Error"},
        {"optm", "File Not Optimized Error"},
        {"pck?", "File Invalid Packet Offset Error"},
        {"prm?", "File Permissions Error"},
        {"pty?", "File Unsupported Property Error"},
        {"typ?", "File Unsupported File Type Error"},
        {"wht?", "File Unspecified Error"},
    };
    for (const auto& [code, text] : table) {
        // Packs the four characters with the first in the highest byte, so "!siz" becomes
        // 0x2173697A. Each goes through uint8_t first, because a plain char may be signed and
        // would spread its sign bit over the higher bytes.
        const platform::OSStatus status =
            platform::OSStatus(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                               uint32_t(uint8_t(code[2])) << 8 | uint8_t(code[3]));
        EXPECT_EQ(SNSound::getStringForAudioFileError(status), text) << code;
    }
    // Zero, the status of success, has no text of its own and falls back to the general one.
    EXPECT_EQ(SNSound::getStringForAudioFileError(0), "File Unspecified Error");
}

TEST_F(SNSoundTest, LoadAndUnloadAccountForTheBytesHeld) {
    const std::string path = file("a.wav");
    const auto data = writeWav(path, WavLayout{2, 16}, 1000, ramp);
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    EXPECT_FALSE(s.loaded());
    // load returns by how much the memory held has grown: 1000 frames * 4 bytes = 4000 at first,
    // and 0 when the same data is loaded again. unload returns the bytes it freed, so a caller can
    // keep a running total.
    EXPECT_EQ(s.load(), 4000);
    EXPECT_TRUE(s.loaded());
    ASSERT_NE(s.bufferData(), nullptr);
    EXPECT_EQ(std::memcmp(s.bufferData(), data.data(), data.size()), 0);
    EXPECT_EQ(s.load(), 0); // reloaded, same size
    EXPECT_EQ(s.unload(), 4000u);
    EXPECT_FALSE(s.loaded());
    EXPECT_EQ(s.bufferData(), nullptr);
    EXPECT_EQ(s.unload(), 0u);

    SNSound empty;
    EXPECT_EQ(empty.load(), 0); // no path
}

TEST_F(SNSoundTest, InstrumentSampleIsAByteRangeOfItsFile) {
    const std::string path = file("kit.tqi");
    std::vector<uint8_t> bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 300);
    SNSound s;
    // The raw bytes carry no format, so the frame size comes from the sound's settings. Two
    // channels at the default 16 bits make 4 bytes per frame, and the 120 bytes count as 30
    // frames.
    s.setChannels(2);
    // An empty path and a length of 0 are both refused.
    EXPECT_FALSE(s.setInstrFile("", 0, 100));
    EXPECT_FALSE(s.setInstrFile(path, 100, 0));
    ASSERT_TRUE(s.setInstrFile(path, 100, 120));
    EXPECT_TRUE(s.sourceIsInstrFile());
    EXPECT_EQ(s.bufferLength(), 30u);
    EXPECT_EQ(s.bufferByteSize(), 120u);

    uint8_t frames[40];
    // Frames 28 and 29 are the last two of 30, so 10 requested frames yield 8 bytes. The remaining
    // 32 bytes must be zeros and not the bytes that follow the sample in the file.
    EXPECT_EQ(s.fillBuffer(frames, 28, 10), 8u);
    // Byte i of the file holds i, so a value shows where it was read: 100 + 28 * 4 = 212. The
    // eighth byte is 219, the last one of the sample.
    EXPECT_EQ(frames[0], 100 + 28 * 4);
    EXPECT_EQ(frames[7], 100 + 28 * 4 + 7);
    EXPECT_TRUE(std::all_of(frames + 8, frames + 40, [](uint8_t b) { return b == 0; }));

    EXPECT_EQ(s.load(), 120);
    EXPECT_TRUE(std::equal(bytes.begin() + 100, bytes.begin() + 220, s.bufferData()));
    // The tempo never goes into an instrument file.
    s.setTempo(120);
    EXPECT_EQ(readAll(path), bytes);
}

TEST_F(SNSoundTest, FillBufferAtTheEndZeroFillsTheRest) {
    const std::string path = file("a.wav");
    const auto data = writeWav(path, WavLayout{1, 16}, 1000, ramp);
    // Runs the same checks with and without caching, as both ways of reading must treat the end
    // alike.
    for (bool streamed : {false, true}) {
        SNSound s;
        s.setCachingRequired(streamed);
        ASSERT_TRUE(s.setAudioFile(path));
        // The filler 0xaa makes bytes that fillBuffer leaves unwritten differ from the zeros it
        // has to put there.
        std::vector<uint8_t> out(200, 0xaa);
        // From frame 990 only 10 of the 100 requested frames exist, which is 20 bytes in mono
        // 16-bit. They start at byte 990 * 2 = 1980 of the data.
        EXPECT_EQ(s.fillBuffer(out.data(), 990, 100), 20u);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 20, data.begin() + 1980));
        EXPECT_TRUE(std::all_of(out.begin() + 20, out.end(), [](uint8_t b) { return b == 0; }));
        std::fill(out.begin(), out.end(), 0xaa);
        // A start exactly at the end is no error: it reads 0 bytes and clears the whole buffer.
        EXPECT_EQ(s.fillBuffer(out.data(), 1000, 100), 0u);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }));
    }
}

TEST_F(SNSoundTest, ReadFailuresRaiseNamedExceptionsAndReleaseTheLocks) {
    const std::string wav = file("gone.wav");
    const std::string instr = file("gone.tqi");
    writeWav(wav, WavLayout{1, 16}, 100, ramp);
    std::ofstream(instr, std::ios::binary) << std::string(50, 'x');
    SNSound audio;
    ASSERT_TRUE(audio.setAudioFile(wav));
    SNSound shortInstr;
    // The range is not checked against the file here, so the failure appears when the bytes are
    // read.
    shortInstr.setInstrFile(instr, 0, 100); // the file holds only 50 bytes
    SNSound missingInstr;
    missingInstr.setInstrFile(file("none.tqi"), 0, 100);
    // Removed after the sound accepted it, so the error arises in load and fillBuffer and not in
    // setAudioFile.
    std::filesystem::remove(wav);
    uint8_t buffer[64];

    for (int round = 0; round < 2; ++round) { // the second round shows that no lock stayed held
        expectRaises([&] { audio.load(); }, "SNSoundLoadException", "Cannot open audio file.");
        expectRaises([&] { audio.fillBuffer(buffer, 0, 10); }, "SNSoundFillBufferException",
                     "Cannot open audio file.");
        expectRaises([&] { shortInstr.load(); }, "SNSoundLoadException", "Cannot read from instr file.");
        // Frames 20 to 29 take up bytes 40 to 59, which cross the end of the 50-byte file. The
        // partial read raises an exception and is not padded with zeros.
        expectRaises([&] { shortInstr.fillBuffer(buffer, 20, 10); }, "SNSoundFillBufferException",
                     "Cannot read from instr file.");
        expectRaises([&] { missingInstr.load(); }, "SNSoundLoadException", "Cannot open instr file.");
        expectRaises([&] { missingInstr.fillBuffer(buffer, 0, 10); }, "SNSoundFillBufferException",
                     "Cannot open instr file.");
    }
    EXPECT_FALSE(audio.loaded());
    EXPECT_EQ(audio.errStatus(), platform::kAudioFileNotFoundError);
}

TEST_F(SNSoundTest, SustainDefaultsAreSetOnceForASoundWithoutLoopPoints) {
    SNSound s;
    s.setBufferLength(300000);
    s.setSustainEnabled(true);
    EXPECT_TRUE(s.sustainEnabled());
    // The defaults divide the sound in thirds: the in point lies at 1/3 and both triggers at 2/3.
    // The fade lasts a sixth of the duration, 300000 / 44100 / 6, or about 1.13 seconds.
    EXPECT_EQ(s.sustainInPoint(), 100000u);
    EXPECT_EQ(s.sustainInTrigger(), 200000u);
    EXPECT_EQ(s.sustainOutTrigger(), 200000u);
    EXPECT_FLOAT_EQ(s.sustainFadeDuration(), 300000.f / 44100 / 6);

    s.setSustainEnabled(false);
    s.setBufferLength(600000);
    s.setSustainEnabled(true);
    // A third of the new length would be 200000. Points that are already set survive switching
    // sustain off and on, even when the length has changed.
    EXPECT_EQ(s.sustainInPoint(), 100000u); // the in-trigger is no longer 0
    EXPECT_FALSE(SNSound().sustainEnabled());
}

TEST_F(SNSoundTest, GetDataIsACopyThatOutlivesUnload) {
    const std::string path = file("a.wav");
    const auto data = writeWav(path, WavLayout{1, 24}, 300, ramp);
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    const std::vector<uint8_t> copy = s.getData(); // loads the sound
    EXPECT_TRUE(s.loaded());
    // Unloading frees the sound's own buffer, so the comparison below holds only if getData
    // returned separate memory.
    s.unload();
    EXPECT_EQ(copy, data);

    SNSound streamed;
    streamed.setCachingRequired(true);
    ASSERT_TRUE(streamed.setAudioFile(path));
    // With caching required, getData returns the file with its header and chunks, not just the
    // samples as above. Callers must know which of the two they get.
    EXPECT_EQ(streamed.getData(), readAll(path)); // the whole file
}

TEST_F(SNSoundTest, IdenticalSoundsCompareTheirDataInEitherOrderWithoutDeadlock) {
    writeWav(file("a.wav"), WavLayout{2, 16}, 2000, ramp);
    writeWav(file("b.wav"), WavLayout{2, 16}, 2000, ramp);
    // Shifted by one frame, this file has the same format and length as a.wav but other samples,
    // so the data itself has to be compared.
    writeWav(file("c.wav"), WavLayout{2, 16}, 2000, [](uint64_t f, uint32_t ch) { return ramp(f + 1, ch); });
    writeWav(file("short.wav"), WavLayout{2, 16}, 1999, ramp);
    SNSound a, b, c, shorter;
    ASSERT_TRUE(a.setAudioFile(file("a.wav")) && b.setAudioFile(file("b.wav")) &&
                c.setAudioFile(file("c.wav")) && shorter.setAudioFile(file("short.wav")));
    EXPECT_TRUE(a.isIdenticalTo(b));
    // Comparing a sound with itself must not hang on taking the same sound's lock twice.
    EXPECT_TRUE(a.isIdenticalTo(a));
    EXPECT_FALSE(a.isIdenticalTo(c));
    EXPECT_FALSE(a.isIdenticalTo(shorter));

    // Repeats the comparison 300 times so that the two threads are likely to overlap. One compares
    // a with b and the other b with a, which would deadlock if each locked its own sound first and
    // then waited for the other.
    auto compare = [](SNSound& x, SNSound& y) {
        for (int i = 0; i < 300; ++i)
            if (!x.isIdenticalTo(y)) return false;
        return true;
    };
    // The async policy demands real threads; a deferred call would run only when its result is
    // fetched. std::ref passes the shared sounds themselves, since std::async copies its
    // arguments.
    auto ab = std::async(std::launch::async, compare, std::ref(a), std::ref(b));
    auto ba = std::async(std::launch::async, compare, std::ref(b), std::ref(a));
    ASSERT_EQ(ab.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "deadlock";
    ASSERT_EQ(ba.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "deadlock";
    EXPECT_TRUE(ab.get());
    EXPECT_TRUE(ba.get());
}

TEST_F(SNSoundTest, TempoIsReadOnOpeningAndWrittenWhenSet) {
    const std::string path = file("loop.wav");
    writeWav(path, WavLayout{1, 16}, 100, ramp);
    // Stored before the sound opens the file, because the tempo is read at that moment.
    SNAudioFileTempo().saveTempo(96, path);
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    EXPECT_FLOAT_EQ(s.tempo(), 96);
    s.setTempo(133);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 133);
    s.load(); // the data is still intact
    // The tempo written into the file must not count as audio: 100 mono frames of 16 bits remain
    // 200 bytes.
    EXPECT_EQ(s.bufferByteSize(), 200u);

    SNSound manual;
    // Has to come before setAudioFile, which would otherwise take over the tempo in the file. With
    // it off, setTempo leaves the file alone too, so 133 is still there at the end.
    manual.setAutoReadWriteTempo(false);
    ASSERT_TRUE(manual.setAudioFile(path));
    EXPECT_EQ(manual.tempo(), 0);
    manual.setTempo(70);
    EXPECT_FLOAT_EQ(SNAudioFileTempo().getTempoFromFile(path), 133);
}

TEST_F(SNSoundTest, SaveToFileWritesTheDataAsAWaveFile) {
    const std::string path = file("src.wav");
    const auto data = writeWav(path, WavLayout{2, 24}, 400, ramp);
    SNSound s;
    ASSERT_TRUE(s.setAudioFile(path));
    // An empty target path is refused with false and not with an exception.
    EXPECT_FALSE(s.saveToFile(""));
    ASSERT_TRUE(s.saveToFile(file("copy.wav")));
    EXPECT_FALSE(s.loaded()); // unloaded again
    SNSound copy;
    ASSERT_TRUE(copy.setAudioFile(file("copy.wav")));
    EXPECT_EQ(copy.channels(), 2);
    EXPECT_EQ(copy.bitRate(), 24);
    EXPECT_EQ(copy.getData(), data);

    // Saving onto its own file keeps the data.
    ASSERT_TRUE(s.saveToFile(path));
    SNSound again;
    ASSERT_TRUE(again.setAudioFile(path));
    EXPECT_EQ(again.getData(), data);
}

TEST_F(SNSoundTest, RenameMovesTheFileAndItsOverview) {
    const std::string path = file("Take.wav");
    writeWav(path, WavLayout{1, 16}, 20000, ramp);
    writeWav(file("Taken.wav"), WavLayout{1, 16}, 10, ramp);
    SNSound s;
    s.setCachingRequired(true);
    // Both settings come before opening, since the overview file is expected right after
    // setAudioFile. It is hidden beside the sound and named after it without the extension:
    // Take.wav gives .Take.cache.
    s.setSaveWaveformCacheToFile(true);
    ASSERT_TRUE(s.setAudioFile(path));
    ASSERT_TRUE(std::filesystem::exists(file(".Take.cache")));
    // An existing target is not overwritten, and the sound keeps its old path.
    EXPECT_FALSE(s.renameAudioFile(file("Taken.wav"))); // the target exists
    EXPECT_EQ(s.path(), path);

    ASSERT_TRUE(s.renameAudioFile(file("Renamed.wav")));
    EXPECT_EQ(s.path(), file("Renamed.wav"));
    EXPECT_EQ(s.wavName(), "Renamed.wav");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(file(".Renamed.cache")));
    EXPECT_FALSE(std::filesystem::exists(file(".Take.cache")));
    uint8_t frames[4];
    // Reading works without attaching the file again, so the sound follows its new path. Two mono
    // 16-bit frames are 4 bytes.
    EXPECT_EQ(s.fillBuffer(frames, 0, 2), 4u);

    SNSound sample;
    sample.setInstrFile(file("Renamed.wav"), 0, 10);
    // A sound that is a byte range of an instrument file cannot be renamed, as the file is not its
    // own.
    EXPECT_FALSE(sample.renameAudioFile(file("Other.wav")));
}

TEST_F(SNSoundTest, DescriptionNamesTheSound) {
    const std::string path = file("Loop 1.wav");
    writeWav(path, WavLayout{2, 24, false, 48000}, 10, ramp);
    SNSound s;
    // Keeps the tempo at 0, so the text below does not depend on the file.
    s.setAutoReadWriteTempo(false);
    ASSERT_TRUE(s.setAudioFile(path));
    // The whole text is compared, including one decimal for the rate in kHz and six for the tempo,
    // so a change to any field or its order has to be made here too.
    EXPECT_EQ(s.description(),
              "<SNSound | wavName=Loop 1.wav | channels=2 | 48.0kHz 24bit | caching=0 | instr=0 | "
              "bufferLength=10 | tempo=0.000000>");
}

} // namespace
