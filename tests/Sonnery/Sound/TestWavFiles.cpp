/*
 * Makes WAV files for tests in two ways. writeWav turns a sample function into interleaved data
 * and lets the platform's AudioFile write the header, while writeWavWithFormatTag puts the header
 * together byte by byte, so that it can carry any format tag. Both use put() for little-endian
 * numbers.
 */
#include "tests/Sonnery/Sound/TestWavFiles.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/AudioFile.h"

namespace tonaro::testing {
namespace {

// Appends the lowest `bytes` bytes of v, lowest first. Negative values keep their two's complement
// form: -2 in 2 bytes gives FE FF.
void put(std::vector<uint8_t>& out, int64_t v, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i)
        out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
}

} // namespace

std::vector<uint8_t> writeWav(const std::filesystem::path& path, const WavLayout& layout, uint64_t frames,
                              const SampleFn& sample) {
    platform::AudioStreamBasicDescription f;
    f.mSampleRate = layout.sampleRate;
    f.mFormatID = platform::kAudioFormatLinearPCM;
    f.mFormatFlags = layout.isFloat ? platform::kAudioFormatFlagIsFloat | platform::kAudioFormatFlagIsPacked
                     : layout.bits == 8
                         ? platform::kAudioFormatFlagIsPacked
                         : platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked;
    f.mChannelsPerFrame = layout.channels;
    f.mBitsPerChannel = layout.bits;
    // For example, 2 channels of 16 bits make 4 bytes per frame.
    f.mBytesPerFrame = layout.channels * layout.bits / 8;
    f.mBytesPerPacket = f.mBytesPerFrame;
    f.mFramesPerPacket = 1;
    platform::OSStatus status;
    auto file = platform::AudioFile::create(path, platform::AudioFileType::WAVE, f, true, status);
    if (!file) throw std::runtime_error("cannot create test wav");

    std::vector<uint8_t> data;
    data.reserve(frames * f.mBytesPerFrame);
    const uint32_t bytes = layout.bits / 8;
    for (uint64_t i = 0; i < frames; ++i) {
        for (uint32_t ch = 0; ch < layout.channels; ++ch) {
            const double v = sample(i, ch);
            // Float layouts need bits = 32, since 4 bytes are written per sample whatever the
            // layout says. Values beyond full scale are kept, so a test can store 1.5.
            if (layout.isFloat) {
                const float x = float(v);
                uint32_t raw;
                std::memcpy(&raw, &x, 4);
                put(data, raw, 4);
            } else if (layout.bits == 8) {
                // Unsigned with silence at 128: -1 gives 1, 0 gives 128 and 1 gives 255.
                put(data, std::lround(128 + v * 127), 1);
            } else {
                // For 16 bits the scale is 32767, so 0.5 is 16383.5 and rounds to 16384. Nothing
                // is clamped, so integer samples have to stay within -1..1.
                const double scale = double(1ull << (layout.bits - 1)) - 1;
                put(data, std::llround(v * scale), bytes);
            }
        }
    }
    uint32_t count = uint32_t(data.size());
    file->writeBytes(0, count, data.data());
    file->close();
    return data;
}

void writeWavWithFormatTag(const std::filesystem::path& path, uint16_t tag, uint16_t channels, uint16_t bits,
                           uint32_t dataBytes) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // Counts "WAVE" (4), the fmt chunk (24), the data chunk's header (8), the data and a padding
    // byte if its length is odd. With 5 data bytes that is 42, in a file of 50 bytes.
    put(b, 4 + 24 + 8 + dataBytes + (dataBytes & 1), 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // With bits = 0 no frame size can be worked out, so a fixed block size of 256 is used.
    const uint16_t blockAlign = uint16_t(bits ? channels * bits / 8 : 256);
    put(b, 16, 4);
    put(b, tag, 2);
    put(b, channels, 2);
    put(b, 44100, 4);
    put(b, 44100 * blockAlign, 4);
    put(b, blockAlign, 2);
    put(b, bits, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    // The chunk size leaves out the padding byte, which the resize below adds along with the
    // zeroed data.
    put(b, dataBytes, 4);
    b.resize(b.size() + dataBytes + (dataBytes & 1), 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

} // namespace tonaro::testing
