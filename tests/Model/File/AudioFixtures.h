#pragma once
// Audio files made by the tests: WAV through the app's WAV writer, FLAC, Ogg Vorbis and
// MP3 through their reference encoders. Samples are a deterministic two-tone signal.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tonaro::testing {

/** Sample i of channel c at `bits` (right-justified, signed). */
int32_t fixtureSample(uint64_t i, uint32_t c, uint32_t bits);

/** A WAV written by platform::AudioFile ("FLLR" filler, data from byte 4096). */
void writeFixtureWav(const std::filesystem::path& path, uint32_t rate, uint32_t channels, uint64_t frames,
                     uint32_t bits = 16);
/** A FLAC stream of any depth 4..32 (libFLAC). */
void writeFixtureFlac(const std::filesystem::path& path, uint32_t rate, uint32_t channels, uint32_t bits,
                      uint64_t frames);
/** An Ogg Vorbis file (libvorbisenc, quality 0.4) whose logical stream has the serial number. */
void writeFixtureOgg(const std::filesystem::path& path, uint32_t rate, uint32_t channels, uint64_t frames,
                     int serial = 1);
/** Ogg bytes with the first page's body byte `at` changed and the page's checksum renewed. */
std::vector<uint8_t> withDamagedFirstPage(std::vector<uint8_t> ogg, size_t at);
/** Ogg bytes with byte `at` of the Vorbis setup header (0 is its packet type) changed and its
    page's checksum renewed; the header must lie on one page up to that byte. */
std::vector<uint8_t> withDamagedSetupHeader(std::vector<uint8_t> ogg, size_t at);
/** An MP3 file (the codec library's LAME encoder, 128 kbit/s). */
void writeFixtureMp3(const std::filesystem::path& path, uint32_t rate, uint32_t channels, uint64_t frames);

/** Format and samples of a WAV file read through platform::AudioFile. */
struct WavContent {
    double sampleRate = 0;
    uint32_t channels = 0;
    uint32_t bits = 0;
    uint64_t frames = 0;
    std::vector<uint8_t> data;
};
WavContent readWav(const std::filesystem::path& path);
/** The interleaved samples of a 24-bit WAV file, sign-extended; empty for another depth. */
std::vector<int32_t> read24BitSamples(const std::filesystem::path& path);

} // namespace tonaro::testing
