/*
 * Runs the audio converter on files synthesised in a temporary home directory and reads back what
 * it wrote, by format, frame count or raw bytes. WAV, MP3, M4A, FLAC and Ogg are imported to WAV;
 * WAV is exported to AAC and FLAC. Every test gets its own home and converter, but within a test
 * the files and the converter's cancel flag and progress carry over from call to call. An existing
 * target makes the converter pick another name, so loops that reuse a target delete it between
 * rounds. Failures are checked by the exception's name and reason, and by the absence of a target.
 */
#include "Model/File/AudioFileConverter.h"

#include <FLAC/metadata.h>

#include <cstring>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Model/File/FileManager.h"
#include "platform/ExtAudioFile.h"
#include "platform/FileSystem.h"
#include "platform/NamedException.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReadsWithoutBlocking.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using platform::NamedException;
using testing::readAll;
using testing::readWav;
using testing::TempHome;
namespace stdfs = std::filesystem;

/** Runs `fn` and answers the name and reason of the named exception it raised. */
template <typename Fn> std::pair<std::string, std::string> raised(Fn&& fn) {
    try {
        fn();
    } catch (const NamedException& e) {
        return {e.name(), e.reason()};
    }
    // An empty pair means that nothing was raised, so a caller can test for success by comparing
    // the name with an empty string. Exceptions of other types pass through and fail the test.
    return {};
}

class AudioFileConverterTest : public ::testing::Test {
protected:
    stdfs::path file(const std::string& name) const { return home_.path() / name; }

    TempHome home_;
    // A negative answer means the free space is unknown and switches the disk space check off; 0
    // would count as a full disk and refuse the conversion.
    AudioFileConverter converter_{[] { return -1.0; }};
};

TEST_F(AudioFileConverterTest, WavImportTakesTheRequestedRateOrKeepsItsOwn) {
    struct Case {
        double requested;
        double expected;
    };
    // A requested rate of 0 keeps the 48000 Hz of the source. The 24-bit input comes out with 16
    // bits in both cases.
    for (const Case c : {Case{44100, 44100}, Case{0, 48000}}) {
        SCOPED_TRACE(c.requested);
        testing::writeFixtureWav(file("in.wav"), 48000, 2, 24000, 24);
        const stdfs::path out = converter_.convertFile(file("in.wav"), file("out.wav"), c.requested);
        EXPECT_EQ(out, file("out.wav"));
        const auto wav = readWav(out);
        EXPECT_EQ(wav.sampleRate, c.expected);
        EXPECT_EQ(wav.channels, 2u);
        EXPECT_EQ(wav.bits, 16u);
        // 24000 frames at 48000 Hz last half a second, so the 44100 Hz case expects 22050 frames,
        // give or take two for the resampler.
        EXPECT_NEAR(double(wav.frames), 24000 * c.expected / 48000, 2);
        // If the target stayed, the next round would write to a duplicate name and the path
        // comparison would fail.
        stdfs::remove(out);
    }
}

TEST_F(AudioFileConverterTest, CompressedImportsGiveSixteenBitWavAtTheRequestedRate) {
    testing::writeFixtureMp3(file("in.mp3"), 48000, 2, 48000);
    testing::writeFixtureWav(file("mix.wav"), 48000, 1, 48000);
    // The M4A source is made by the converter's own AAC export, so a broken export fails this
    // import test too.
    const stdfs::path m4a = converter_.convertWavToAAC(file("mix.wav"), file("in.m4a"), 128000);
    struct Case {
        stdfs::path source;
        uint32_t channels;
    };
    // One source is stereo and the other mono, which shows that the channel count follows the
    // source.
    for (const Case& c : {Case{file("in.mp3"), 2}, Case{m4a, 1}}) {
        SCOPED_TRACE(c.source);
        const stdfs::path out = converter_.convertFile(c.source, file("out.wav"), 22050);
        const auto wav = readWav(out);
        EXPECT_EQ(wav.sampleRate, 22050);
        EXPECT_EQ(wav.channels, c.channels);
        EXPECT_EQ(wav.bits, 16u);
        // One second, give or take the codecs' delay and padding.
        EXPECT_NEAR(double(wav.frames), 22050, 1500);
        stdfs::remove(out);
    }
}

TEST_F(AudioFileConverterTest, AacExportIsAlways44100HzAtTheBitRate) {
    testing::writeFixtureWav(file("mix.wav"), 48000, 2, 96000);
    for (const uint32_t bitRate : {64000u, 192000u}) {
        SCOPED_TRACE(bitRate);
        const stdfs::path out = converter_.convertWavToAAC(file("mix.wav"), file("mix.m4a"), bitRate);
        ASSERT_EQ(out, file("mix.m4a"));
        platform::OSStatus status;
        auto m4a = platform::ExtAudioFile::open(out, status);
        ASSERT_NE(m4a, nullptr);
        EXPECT_EQ(m4a->fileDataFormat().mFormatID, platform::kAudioFormatMPEG4AAC);
        EXPECT_EQ(m4a->fileDataFormat().mSampleRate, 44100);
        EXPECT_EQ(m4a->fileDataFormat().mChannelsPerFrame, 2u);
        // 96000 frames at 48000 Hz are two seconds, hence 88200 frames at 44100 Hz. The slack
        // equals two AAC packets of 1024 frames, for the encoder's padding.
        EXPECT_NEAR(double(m4a->fileLengthFrames()), 88200, 2048);
        // Two seconds at the bit rate, give or take the encoder's rate control.
        EXPECT_NEAR(double(stdfs::file_size(out)), bitRate * 2.0 / 8.0, bitRate * 2.0 / 8.0 * 0.35);
        stdfs::remove(out);
    }
}

TEST_F(AudioFileConverterTest, FlacExportIsLosslessWithItsSignature) {
    testing::writeFixtureWav(file("mix.wav"), 48000, 2, 30000);
    const auto flac = converter_.convertWavToFlac(file("mix.wav"), file("mix.flac"), 5);
    ASSERT_TRUE(flac);
    // Progress is measured against a guess of 300000 frames per MB of source, so it needn't reach
    // 1 at the end. Here the 120000 sample bytes alone give a guess of about 34300 frames, and the
    // header raises it, so the finished export reports less than 0.88.
    EXPECT_FLOAT_EQ(converter_.progress(), std::min(1.0f, float(30000 / (stdfs::file_size(file("mix.wav")) /
                                                                           1048576.0 * 1e6 * 0.3))));
    FLAC__StreamMetadata info;
    ASSERT_TRUE(FLAC__metadata_get_streaminfo(flac->c_str(), &info));
    EXPECT_EQ(info.data.stream_info.channels, 2u);
    EXPECT_EQ(info.data.stream_info.bits_per_sample, 16u);
    EXPECT_EQ(info.data.stream_info.sample_rate, 48000u);
    // STREAMINFO counts samples per channel, so stereo gives 30000 here and not 60000.
    EXPECT_EQ(info.data.stream_info.total_samples, 30000u);
    const uint8_t noSignature[16] = {};
    EXPECT_NE(std::memcmp(info.data.stream_info.md5sum, noSignature, 16), 0);

    // Decoding the export again and comparing the sample bytes shows that nothing was lost. The
    // headers are left out of the comparison because the two files are laid out differently by
    // their writers.
    EXPECT_EQ(converter_.convertFlac(*flac, file("back.wav")), 0);
    EXPECT_EQ(readWav(file("back.wav")).data, readWav(file("mix.wav")).data);
}

TEST_F(AudioFileConverterTest, FlacImportWritesTheStreamsDepth) {
    struct Case {
        uint32_t bits;
        uint32_t writtenBits;
    };
    // 12 and 20 bits are widened to whole bytes instead of giving an empty file.
    for (const Case c : {Case{8, 8}, Case{16, 16}, Case{24, 24}, Case{12, 16}, Case{20, 24}}) {
        SCOPED_TRACE(c.bits);
        const uint32_t frames = 5000, channels = 2, bytes = c.writtenBits / 8;
        testing::writeFixtureFlac(file("in.flac"), 44100, channels, c.bits, frames);
        stdfs::path written;
        ASSERT_EQ(converter_.convertFlac(file("in.flac"), file("out.wav"), &written), 0);
        const auto b = readAll(written);
        // The output is a 44-byte header followed by nothing but samples. For 20-bit input, stored
        // in 3 bytes, that is 5000 * 2 * 3 = 30000 data bytes, a file of 30044 bytes and a RIFF
        // size of 30036.
        ASSERT_EQ(b.size(), 44u + frames * channels * bytes);
        EXPECT_EQ(testing::le32(b, 4), frames * channels * bytes + 36);
        EXPECT_EQ(testing::le32(b, 24), 44100u);
        EXPECT_EQ(testing::le32(b, 28), 44100u * channels * bytes);
        EXPECT_EQ(b[32], channels * bytes);
        EXPECT_EQ(b[34], c.writtenBits);
        EXPECT_EQ(testing::le32(b, 40), frames * channels * bytes);
        // Frame 100 of the right channel, left-justified in its container; 8-bit data unsigned.
        const size_t at = 44 + (100 * channels + 1) * bytes;
        uint32_t stored = 0;
        for (uint32_t i = 0; i < bytes; ++i) stored |= uint32_t(b[at + i]) << (8 * i);
        // WAV stores 8-bit samples with an offset of 128. Flipping the top bit turns them into
        // two's complement, so 0x80 becomes 0.
        if (bytes == 1) stored ^= 0x80;
        // Shifting the sample to the top of the word and back down extends its sign: the 24-bit
        // value 0xFFFFFE becomes -2.
        const int32_t value = int32_t(stored << (32 - 8 * bytes)) >> (32 - 8 * bytes);
        // A 12-bit sample sits four bits higher in its 16-bit container, so the expected value is
        // 16 times the original and the low bits must be zero.
        EXPECT_EQ(value, testing::fixtureSample(100, 1, c.bits) * (1 << (c.writtenBits - c.bits)));
        stdfs::remove(written);
    }
}

/** The bytes of a FLAC file up to its first frame: "fLaC" and the metadata blocks. */
size_t flacMetadataEnd(const std::vector<uint8_t>& flac) {
    // Starts behind the 4-byte marker. Each block has a 4-byte header: the top bit of the first
    // byte marks the last block, the other three bytes hold the length, high byte first. A 34-byte
    // block therefore moves the position from 4 to 42.
    size_t at = 4;
    for (bool last = false; !last && at + 4 <= flac.size();) {
        last = (flac[at] & 0x80) != 0;
        at += 4 + ((size_t(flac[at + 1]) << 16) | (size_t(flac[at + 2]) << 8) | flac[at + 3]);
    }
    return at;
}

TEST_F(AudioFileConverterTest, AFlacFileCutShortIsRefusedAndLeavesNothing) {
    testing::writeFixtureFlac(file("whole.flac"), 44100, 2, 16, 20000);
    const std::vector<uint8_t> whole = readAll(file("whole.flac"));
    const size_t metadata = flacMetadataEnd(whole);
    // The walk checks that a block header fits but not the block's length, so its result could lie
    // past the end of the file. The cuts below need at least one byte of audio after it.
    ASSERT_LT(metadata, whole.size());
    const struct {
        const char* what;
        size_t bytes;
    } cuts[] = {{"no frame", metadata}, {"part of the first frame", metadata + 10}, {"half", whole.size() / 2}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.what);
        testing::writeAll(file("cut.flac"), {whole.begin(), whole.begin() + long(cut.bytes)});
        // Removes what a failing earlier round may have left, so that each cut is judged alone.
        stdfs::remove(file("out.wav"));
        // Here a failed decode is reported by the result 1, not by an exception.
        EXPECT_EQ(converter_.convertFlac(file("cut.flac"), file("out.wav")), 1);
        // Any regular file in the home directory that isn't a .flac counts as a leftover, which
        // also catches partial output under a temporary name. Subdirectories aren't searched.
        std::vector<std::string> left;
        for (const auto& entry : stdfs::directory_iterator(home_.path()))
            if (entry.is_regular_file() && entry.path().extension() != ".flac") left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{}) << "neither the target nor a temporary file";
    }
    // The uncut file decodes to the same target, so the refusals above come from the cuts alone.
    EXPECT_EQ(converter_.convertFlac(file("whole.flac"), file("out.wav")), 0);
}

// The two streams differ in rate, channels, depth and length, so decoder state shared between the
// threads would show up in the results.
TEST_F(AudioFileConverterTest, FlacDecodesRunAtTheSameTimeWithoutSharingState) {
    testing::writeFixtureFlac(file("a.flac"), 44100, 2, 16, 200000);
    testing::writeFixtureFlac(file("b.flac"), 32000, 1, 24, 150000);
    int a = -1, b = -1;
    std::thread other([&] { b = converter_.convertFlac(file("b.flac"), file("b.wav")); });
    a = converter_.convertFlac(file("a.flac"), file("a.wav"));
    // The other thread writes b, so it may be read only after the join.
    other.join();
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 0);
    const auto wa = readWav(file("a.wav")), wb = readWav(file("b.wav"));
    EXPECT_EQ(std::tie(wa.sampleRate, wa.channels, wa.bits, wa.frames), std::make_tuple(44100.0, 2u, 16u, 200000ull));
    EXPECT_EQ(std::tie(wb.sampleRate, wb.channels, wb.bits, wb.frames), std::make_tuple(32000.0, 1u, 24u, 150000ull));
}

TEST_F(AudioFileConverterTest, FlacImportAtAnotherRateResamplesToSixteenBits) {
    testing::writeFixtureFlac(file("in.flac"), 48000, 2, 24, 4800);
    // 4800 frames at 48000 Hz are a tenth of a second, or 4410 frames at 44100 Hz. The 24-bit
    // samples drop to 16 bits because the rate changes; a plain decode keeps their depth.
    const stdfs::path out = converter_.convertFile(file("in.flac"), file("out.wav"), 44100);
    const auto wav = readWav(out);
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.bits, 16u);
    EXPECT_NEAR(double(wav.frames), 4410, 2);
    // No intermediate file may remain in the home's tmp directory after the conversion.
    EXPECT_TRUE(platform::fs::listDirectory(home_.path() / "tmp").empty());
}

TEST_F(AudioFileConverterTest, OggImportAnnouncesItsLengthAndAnswersItsRate) {
    testing::writeFixtureOgg(file("in.ogg"), 44100, 2, 441000);
    stdfs::path written;
    EXPECT_EQ(converter_.convertOgg(file("in.ogg"), file("out.wav"), &written), 44100.0);
    const auto b = readAll(written);
    // 441000 frames of two 16-bit channels take 441000 * 4 = 1764000 bytes. The RIFF size adds 36
    // bytes and the whole file 44.
    EXPECT_EQ(testing::le32(b, 40), 1764000u);
    EXPECT_EQ(testing::le32(b, 4), 1764036u);
    EXPECT_EQ(b.size(), 44u + 1764000u);
    EXPECT_EQ(b[22], 2);
    EXPECT_EQ(b[34], 16);
}

TEST_F(AudioFileConverterTest, CancelledOggDecodeStopsAfterOneReadAndStillAnswersTheRate) {
    testing::writeFixtureOgg(file("in.ogg"), 32000, 1, 64000);
    // The flag is raised before the call, so the decode must honour it and not clear it on entry.
    converter_.setCancelled(true);
    EXPECT_EQ(converter_.convertOgg(file("in.ogg"), file("out.wav")), 32000.0);
    // Only the header is left. A cancelled convertOgg neither raises nor deletes its target,
    // whereas a cancelled convertFile does both.
    EXPECT_EQ(stdfs::file_size(file("out.wav")), 44u);
}

TEST_F(AudioFileConverterTest, AnOggStreamOfferedThroughAFifoIsRefusedUnreadNamingTheFile) {
    // Opening a FIFO for reading blocks until a writer opens it, and this test provides none. The
    // converter has to turn the path down before it opens it that way.
    ASSERT_EQ(::mkfifo(file("stream.ogg").c_str(), 0600), 0);
    std::pair<std::string, std::string> refused;
    EXPECT_TRUE(testing::readsWithoutBlocking(
        [&] { refused = raised([&] { converter_.convertOgg(file("stream.ogg"), file("out.wav")); }); },
        {file("stream.ogg")}))
        << "the decoder waited for a writer";
    EXPECT_EQ(refused.second, "stream.ogg is not an OGG file");
    EXPECT_FALSE(stdfs::exists(file("out.wav")));
}

TEST_F(AudioFileConverterTest, AStreamErrorOtherThanAHoleEndsTheOggDecode) {
    // The first codebook's code lengths are damaged: the setup header still parses, so the file
    // opens, but no decoder can be made from it and the first read answers an error, not a hole.
    testing::writeFixtureOgg(file("in.ogg"), 44100, 2, 20000);
    // The offset 40 counts from the start of the setup header. The helper also renews the page
    // checksum, so the damage reaches the Vorbis decoder instead of being dropped with the page.
    testing::writeAll(file("damaged.ogg"), testing::withDamagedSetupHeader(readAll(file("in.ogg")), 40));
    const auto [kind, reason] = raised([&] { converter_.convertOgg(file("damaged.ogg"), file("out.wav")); });
    EXPECT_EQ(kind, "NSGenericException");
    EXPECT_EQ(reason, "Corrupt bitstream section in damaged.ogg");
    EXPECT_FALSE(stdfs::exists(file("out.wav")));
}

TEST_F(AudioFileConverterTest, FlacEncoderRefusesOtherLayouts) {
    testing::writeFixtureWav(file("mono.wav"), 44100, 1, 1000);
    testing::writeFixtureWav(file("deep.wav"), 44100, 2, 1000, 24);
    testing::writeFixtureWav(file("plain.wav"), 44100, 2, 1000);
    auto plain = readAll(file("plain.wav"));
    // This file is 16-bit stereo from the same writer as the mix.wav that the FLAC export accepts.
    // Writing this chunk id at offset 36, just behind a 16-byte format chunk, is what gets it
    // refused.
    std::memcpy(plain.data() + 36, "data", 4);
    testing::writeAll(file("plain.wav"), plain);
    for (const char* name : {"mono.wav", "deep.wav", "plain.wav"}) {
        SCOPED_TRACE(name);
        const auto [kind, reason] = raised([&] { converter_.convertWavToFlac(file(name), file("out.flac"), 5); });
        EXPECT_EQ(kind, "NSGenericException");
        EXPECT_EQ(reason, "Invalid/unsupported WAVE file, only 16bps stereo WAVE in canonical form allowed");
        EXPECT_FALSE(stdfs::exists(file("out.flac")));
    }
}

TEST_F(AudioFileConverterTest, ErrorsNameTheirCause) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the converter looks at them.
    std::ofstream(file("a.aiff")) << "FORM";
    std::ofstream(file("bad.mp3")) << "this is no MP3 data";
    std::ofstream(file("bad.ogg")) << "this is no Ogg data";
    struct Case {
        const char* source;
        const char* kind;
        const char* reason;
    };
    for (const Case c : {
             Case{"missing.wav", "NSObjectInaccessibleException", "File not found: missing.wav"},
             Case{"a.aiff", "NSObjectInaccessibleException", "Unsupported file type aiff"},
             Case{"bad.mp3", "NSGenericException", "Unknown audio file conversion error"},
             Case{"bad.ogg", "NSGenericException", "bad.ogg is not an OGG file"},
         }) {
        SCOPED_TRACE(c.source);
        const auto [kind, reason] = raised([&] { converter_.convertFile(file(c.source), file("out.wav"), 44100); });
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(reason, c.reason);
        // Nothing half-written stays behind.
        EXPECT_FALSE(stdfs::exists(file("out.wav")));
    }
    const auto [kind, reason] = raised([&] { converter_.convertWavToAAC(file("missing.wav"), file("o.m4a"), 1); });
    EXPECT_EQ(reason, "File not found: missing.wav");
}

TEST_F(AudioFileConverterTest, DiskSpaceIsCheckedOnlyWhenKnown) {
    testing::writeFixtureWav(file("in.wav"), 44100, 2, 262144 - 1024); // 1 MB with its header
    testing::writeFixtureMp3(file("in.mp3"), 44100, 2, 44100);
    const double wavMb = double(stdfs::file_size(file("in.wav"))) / 1048576.0;
    const double mp3Mb = double(stdfs::file_size(file("in.mp3"))) / 1048576.0;
    struct Case {
        const char* operation;
        double required;
        double available;
        bool raises;
    };
    // The space required is a multiple of the source size: 1.5 for a WAV import, 11 for MP3 and
    // 0.5 for AAC export. With a 1 MB WAV, 1.49 MB free is too little for the import. Zero free
    // raises as well, while -1 lets the conversion run.
    for (const Case c : {Case{"wav", wavMb * 1.5, wavMb * 1.5 - 0.01, true}, Case{"wav", wavMb * 1.5, 0, true},
                         Case{"mp3", mp3Mb * 11, mp3Mb * 11 - 0.01, true}, Case{"mp3", mp3Mb * 11, -1, false},
                         Case{"aac", wavMb * 0.5, wavMb * 0.5 - 0.01, true},
                         Case{"aac", wavMb * 0.5, wavMb * 0.5 + 0.01, false}}) {
        SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.available));
        // The fixture's converter never knows the free space, so each case builds one that answers
        // the case's own figure.
        AudioFileConverter converter([&] { return c.available; });
        const std::string op = c.operation;
        const auto [kind, reason] = raised([&] {
            if (op == "aac")
                converter.convertWavToAAC(file("in.wav"), file("out.m4a"), 64000);
            else
                converter.convertFile(file("in." + op), file("out.wav"), 0);
        });
        // A successful case leaves its target behind. That doesn't disturb the rest, because the
        // cases after the MP3 one write out.m4a and the other success comes last.
        if (!c.raises) {
            EXPECT_EQ(kind, "");
            continue;
        }
        char expected[128];
        // The message rounds to whole megabytes, so 1.49 MB available reads as 1MB.
        std::snprintf(expected, sizeof expected, "Not enough disk space (required: %.0fMB, available: %.0fMB)",
                      c.required, c.available);
        EXPECT_EQ(kind, "NSDestinationInvalidException");
        EXPECT_EQ(reason, expected);
        stdfs::remove(file("out.wav"));
        stdfs::remove(file("out.m4a"));
    }
}

TEST_F(AudioFileConverterTest, AnExistingTargetGetsTheNextDuplicateName) {
    testing::writeFixtureWav(file("in.wav"), 44100, 2, 1000);
    std::ofstream(file("Song.wav")) << "keep me";
    std::ofstream(file("Song (1).wav")) << "keep me too";
    // Song.wav and Song (1).wav are taken, so the first free number is 2. Asking for Song (2).wav
    // next continues the count to 3 instead of appending a second number.
    EXPECT_EQ(converter_.convertFile(file("in.wav"), file("Song.wav"), 0), file("Song (2).wav"));
    EXPECT_EQ(converter_.convertFile(file("in.wav"), file("Song (2).wav"), 0), file("Song (3).wav"));
    // The 7 bytes are the text written above, which shows that the existing file wasn't
    // overwritten.
    EXPECT_EQ(stdfs::file_size(file("Song.wav")), 7u);
    EXPECT_EQ(converter_.convertWavToAAC(file("in.wav"), file("Song.wav"), 64000), file("Song (4).wav"));
    EXPECT_EQ(*converter_.convertWavToFlac(file("in.wav"), file("Song.wav"), 0), file("Song (5).wav"));
    // No such file exists, yet a new name is answered: the function always moves on from the path
    // it is given. The four-digit number counts as part of the title, so a counter of its own is
    // added.
    EXPECT_EQ(FileManager::getNextDuplicatePathOf(file("Take (1234).wav")), file("Take (1234) (1).wav"));
}

/** Cancels the running conversion as soon as it reports progress. */
void cancelWhenRunning(AudioFileConverter& converter, std::atomic<bool>& done) {
    while (!done && converter.progress() == 0.0f) std::this_thread::yield();
    // The done flag ends the wait when a conversion finishes without ever reporting progress;
    // without it the thread would spin for ever and the join would hang.
    converter.setCancelled(true);
}

TEST_F(AudioFileConverterTest, CancellingDeletesTheTarget) {
    // A minute of audio, 2880000 frames, gives the other thread time to cancel while the
    // conversion is still running.
    testing::writeFixtureWav(file("long.wav"), 48000, 2, 48000 * 60);
    std::atomic<bool> done{false};
    std::thread canceller(cancelWhenRunning, std::ref(converter_), std::ref(done));
    const auto [kind, reason] = raised([&] { converter_.convertFile(file("long.wav"), file("out.wav"), 44100); });
    done = true;
    // The thread must have ended before done and the progress are reset for the second round, or
    // it could act on the new values.
    canceller.join();
    EXPECT_EQ(kind, "NSGenericException");
    EXPECT_EQ(reason, "Audio file conversion cancelled");
    EXPECT_FALSE(stdfs::exists(file("out.wav")));

    done = false;
    converter_.resetProgress(); // the canceller waits for this conversion's first progress
    std::thread aacCanceller(cancelWhenRunning, std::ref(converter_), std::ref(done));
    stdfs::path aac;
    // A cancelled AAC export answers an empty path and raises nothing, unlike the WAV import
    // above. Both delete their target.
    EXPECT_EQ(raised([&] { aac = converter_.convertWavToAAC(file("long.wav"), file("out.m4a"), 64000); }).first, "");
    done = true;
    aacCanceller.join();
    EXPECT_TRUE(aac.empty());
    EXPECT_FALSE(stdfs::exists(file("out.m4a")));
}

TEST_F(AudioFileConverterTest, WavFormatIsReadAndLeftAloneForOtherFiles) {
    testing::writeFixtureWav(file("in.wav"), 32000, 1, 100, 24);
    // The start values differ from the fixture's format, so an output that wasn't touched can be
    // told from one that was read.
    float rate = -1, bits = -1;
    uint8_t channels = 9;
    converter_.getSampleRate(rate, bits, channels, file("missing.wav"));
    EXPECT_EQ(rate, -1);
    EXPECT_EQ(channels, 9);
    converter_.getSampleRate(rate, bits, channels, file("in.wav"));
    EXPECT_EQ(rate, 32000);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(channels, 1);
}

} // namespace
} // namespace tonaro
