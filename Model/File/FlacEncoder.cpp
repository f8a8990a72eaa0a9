/*
 * Encodes a 16-bit stereo WAV file to FLAC in one pass. The header is checked and the filler
 * skipped until the stream stands at the first sample; then the encoder is created and fed blocks
 * of up to 1024 frames until a read returns nothing. The order matters: a refused source throws
 * before the target is created. Progress comes from the read loop, because the encoder is given no
 * total and its callback then returns early.
 */
#include "Model/File/FlacEncoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <FLAC/stream_encoder.h>

#include "platform/FileSystem.h"
#include "platform/NamedException.h"
#include "platform/RiffChunks.h"

namespace tonaro {

namespace {

using platform::riff::loadLE16;
using platform::riff::loadLE32;

constexpr const char* kGenericException = "NSGenericException";
// Covers the 12-byte RIFF start, the "fmt " chunk of 8 + 16 bytes and the 8-byte head of the
// "FLLR" chunk.
constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kFramesPerRead = 1024;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kBitsPerSample = 16;
constexpr uint32_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
// Progress is frames so far over this share of the source's size in bytes.
constexpr double kProgressFramesPerByte = 0.3;
constexpr double kBytesPerMegabyte = 1048576.0;

// Frames here are FLAC frames; the estimate is 0 while the total is unknown.
void progressCallback(const FLAC__StreamEncoder*, FLAC__uint64, FLAC__uint64, unsigned framesWritten,
                      unsigned totalFramesEstimate, void* client) {
    // Avoids dividing by zero and leaves the value stored by the read loop alone.
    if (totalFramesEstimate == 0) return;
    static_cast<std::atomic<float>*>(client)->store(
        std::clamp(float(double(framesWritten) / double(totalFramesEstimate)), 0.0f, 1.0f));
}

// The sample rate of a WAV header of the accepted layout, and its filler size.
bool parseHeader(const uint8_t* h, uint32_t& sampleRate, uint32_t& fillerBytes) {
    // Format tag 1 is plain PCM. Both outputs are filled even when the layout does not match, so
    // they count only if the result is true.
    const bool layout = std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVEfmt ", 8) == 0 &&
                        loadLE32(h + 16) == 16 && loadLE16(h + 20) == 1 && loadLE16(h + 22) == kChannels &&
                        loadLE16(h + 34) == kBitsPerSample && std::memcmp(h + 36, "FLLR", 4) == 0;
    sampleRate = loadLE32(h + 24);
    fillerBytes = loadLE32(h + 40);
    return layout;
}

// Reads instead of seeking, because a seek past the end of a file can succeed while a short read
// is noticed. A count of 10000 is taken as 4096 + 4096 + 1808; a count of 0 succeeds at once.
bool skipBytes(std::FILE* in, uint64_t count) {
    std::array<uint8_t, 4096> scratch;
    while (count > 0) {
        const size_t n = size_t(std::min<uint64_t>(count, scratch.size()));
        if (std::fread(scratch.data(), 1, n, in) != n) return false;
        count -= n;
    }
    return true;
}

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
using EncoderHandle = std::unique_ptr<FLAC__StreamEncoder, void (*)(FLAC__StreamEncoder*)>;

// Leaves the stream at the first sample byte, where convert() goes on reading. With 4044 filler
// bytes that is offset 44 + 4044 + 8 = 4096.
uint32_t readSourceHeader(std::FILE* in) {
    std::array<uint8_t, kHeaderBytes> header;
    uint32_t sampleRate = 0, fillerBytes = 0;
    if (std::fread(header.data(), 1, header.size(), in) != header.size() ||
        !parseHeader(header.data(), sampleRate, fillerBytes))
        throw platform::NamedException(kGenericException,
                                       "Invalid/unsupported WAVE file, only 16bps stereo WAVE in canonical form allowed");
    if (!skipBytes(in, fillerBytes)) throw platform::NamedException(kGenericException, "Invalid number of filler bytes");
    std::array<uint8_t, 8> dataHeader;
    if (std::fread(dataHeader.data(), 1, dataHeader.size(), in) != dataHeader.size() ||
        std::memcmp(dataHeader.data(), "data", 4) != 0)
        throw platform::NamedException(kGenericException, "Bad data start section");
    return sampleRate;
}

// All settings must precede the init call, which opens the target and after which libFLAC refuses
// changes. The encoder keeps the address of `progress`, so that object has to outlive the returned
// handle.
EncoderHandle createEncoder(const std::filesystem::path& target, uint32_t sampleRate, uint32_t compression,
                            std::atomic<float>& progress) {
    EncoderHandle encoder(FLAC__stream_encoder_new(), &FLAC__stream_encoder_delete);
    if (!encoder) throw platform::NamedException(kGenericException, "Allocating encoder");
    FLAC__StreamEncoder* e = encoder.get();
    // libFLAC decodes its own output again and compares it with the input; a mismatch makes
    // encoding fail.
    FLAC__stream_encoder_set_verify(e, true);
    FLAC__stream_encoder_set_compression_level(e, compression);
    FLAC__stream_encoder_set_channels(e, kChannels);
    FLAC__stream_encoder_set_bits_per_sample(e, kBitsPerSample);
    FLAC__stream_encoder_set_sample_rate(e, sampleRate);
    // 0 means unknown, which keeps progressCallback() from storing anything.
    FLAC__stream_encoder_set_total_samples_estimate(e, 0);
    const FLAC__StreamEncoderInitStatus init =
        FLAC__stream_encoder_init_file(e, target.c_str(), &progressCallback, &progress);
    if (init != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        throw platform::NamedException::format(kGenericException, "Initializing encoder: %s",
                                               FLAC__StreamEncoderInitStatusString[init]);
    return encoder;
}

} // namespace

bool FlacEncoder::convert(const std::filesystem::path& wav, const std::filesystem::path& target, uint32_t compression,
                          std::atomic<float>& progress) {
    FileHandle in(platform::fs::openStreamForReading(wav), &std::fclose);
    if (!in) throw platform::NamedException::format(kGenericException, "Opening %s", wav.filename().c_str());
    const uint32_t sampleRate = readSourceHeader(in.get());
    EncoderHandle encoder = createEncoder(target, sampleRate, compression, progress);

    // A negative size counts as 0, and progress is then not updated at all.
    const double sourceMegabytes = double(std::max<int64_t>(platform::fs::fileSize(wav), 0)) / kBytesPerMegabyte;
    // A source of 1048576 bytes gives 300000 here but holds at most 262144 frames of 4 bytes, so
    // progress ends near 0.87 rather than at 1.
    const double progressFrames = sourceMegabytes * 1000000.0 * kProgressFramesPerByte;
    std::array<uint8_t, kFramesPerRead * kBytesPerFrame> bytes;
    std::array<FLAC__int32, kFramesPerRead * kChannels> samples;
    bool ok = true;
    uint64_t frames = 0;
    for (;;) {
        // Counting in whole frames means that an incomplete frame at the end is not encoded.
        const size_t n = std::fread(bytes.data(), kBytesPerFrame, kFramesPerRead, in.get());
        if (n == 0) break;
        // The cast to int16_t restores the sign before widening: bytes FE FF load as 65534 and
        // become -2.
        for (size_t i = 0; i < n * kChannels; ++i) samples[i] = int16_t(loadLE16(bytes.data() + 2 * i));
        if (!FLAC__stream_encoder_process_interleaved(encoder.get(), samples.data(), unsigned(n))) {
            ok = false;
            break;
        }
        frames += n;
        if (progressFrames > 0) progress.store(std::clamp(float(double(frames) / progressFrames), 0.0f, 1.0f));
    }
    // Called first so that it also runs after a failed block. It encodes the samples still
    // buffered and completes the file, so its result counts as well.
    ok = FLAC__stream_encoder_finish(encoder.get()) && ok;
    return ok;
}

} // namespace tonaro
