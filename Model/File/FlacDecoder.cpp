/*
 * Turns a FLAC stream into a WAV file while libFLAC drives the work through callbacks. The
 * STREAMINFO metadata comes first and sets the format and the block buffer; the block at sample 0
 * then makes the WAV header go out, and each block is interleaved and appended. A callback can
 * only stop the decoder, so convert() judges the outcome afterwards from libFLAC's results and the
 * sample counts.
 */
#include "Model/File/FlacDecoder.h"

#include <memory>

#include <FLAC/stream_decoder.h>

#include "Model/File/CanonicalWavHeader.h"
#include "platform/NamedException.h"

namespace tonaro {

namespace {

constexpr const char* kGenericException = "NSGenericException";
// Together with the channel limit this sizes the block buffer: 65535 * 8 * 4 = 2097120 bytes at
// the widest sample.
constexpr uint32_t kMaxBlockSize = 65535;
constexpr uint32_t kMaxChannels = 8;

// Writes the low bytes of the value, lowest first, as WAV needs on any host: -2 in 3 bytes becomes
// FE FF FF.
void storeSample(uint8_t* p, int32_t v, uint32_t bytes) {
    const auto u = uint32_t(v);
    for (uint32_t i = 0; i < bytes; ++i) p[i] = uint8_t(u >> (8 * i));
}

} // namespace

struct FlacDecoderCallbacks {
    static FLAC__StreamDecoderWriteStatus write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const buffer[], void* client) {
        auto& self = *static_cast<FlacDecoder*>(client);
        // The WAV header states the data size before the samples, so a stream that leaves its
        // total unknown (0) cannot be written.
        if (!self.hasTotalSamples()) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        if (frame->header.number.sample_number == 0 && !self.writeHeader())
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        return self.writeBlock(frame->header.blocksize, buffer) ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
                                                                 : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    static void metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
        const auto& info = metadata->data.stream_info;
        static_cast<FlacDecoder*>(client)->setStreamInfo(info.total_samples, info.sample_rate, info.channels,
                                                         info.bits_per_sample);
    }
    // libFLAC does not initialize without an error callback. Nothing is recorded here; convert()
    // looks at the MD5 result and the sample count instead.
    static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
};

int FlacDecoder::convert(const std::filesystem::path& source, const std::filesystem::path& target) {
    // Opening truncates the target before the source is looked at, so a file exists there even
    // when the conversion fails later.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(target.c_str(), "wb"), &std::fclose);
    if (!out) throw platform::NamedException::format(kGenericException, "Opening %s for output",
                                                     target.filename().c_str());
    std::unique_ptr<FLAC__StreamDecoder, void (*)(FLAC__StreamDecoder*)> decoder(FLAC__stream_decoder_new(),
                                                                                  &FLAC__stream_decoder_delete);
    if (!decoder) throw platform::NamedException(kGenericException, "Allocating decoder");
    // Must come before the init call, as libFLAC takes settings only on an uninitialized decoder.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);

    FlacDecoder self(out.get());
    const FLAC__StreamDecoderInitStatus init =
        FLAC__stream_decoder_init_file(decoder.get(), source.c_str(), &FlacDecoderCallbacks::write,
                                       &FlacDecoderCallbacks::metadata, &FlacDecoderCallbacks::error, &self);
    if (init != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        throw platform::NamedException::format(kGenericException, "Initializing decoder: %s",
                                               FLAC__StreamDecoderInitStatusString[init]);
    // The finish call below stands left of the && so that it runs even when decoding has already
    // failed.
    bool ok = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    // Finishing checks the MD5 signature of the decoded samples (when the stream has one).
    ok = FLAC__stream_decoder_finish(decoder.get()) && ok;
    // A stream cut before its first or last frame ends without an error of its own.
    ok = ok && self.samplesWritten_ > 0 && self.samplesWritten_ == self.totalSamples_;
    // A depth of 0, left when no STREAMINFO arrived, also takes this path.
    if (!ok && self.bitsPerSample_ != 16)
        throw platform::NamedException(kGenericException, "FLAC decode works only with 16bit flac streams");
    return ok ? 0 : 1;
}

void FlacDecoder::setStreamInfo(uint64_t totalSamples, uint32_t sampleRate, uint32_t channels,
                                uint32_t bitsPerSample) {
    totalSamples_ = totalSamples;
    sampleRate_ = sampleRate;
    channels_ = channels;
    bitsPerSample_ = bitsPerSample;
    block_.resize(size_t(kMaxBlockSize) * kMaxChannels * 4);
}

// Relies on setStreamInfo() having run. One second of 16-bit stereo at 44100 Hz gives 44100 * 2 *
// 2 = 176400 data bytes.
bool FlacDecoder::writeHeader() {
    const uint32_t bytes = containerBits() / 8;
    const auto dataBytes = uint32_t(totalSamples_ * channels_ * bytes);
    const auto header = canonicalWavHeader(uint16_t(channels_), sampleRate_, uint16_t(containerBits()), dataBytes);
    return std::fwrite(header.data(), 1, header.size(), out_) == header.size();
}

bool FlacDecoder::writeBlock(uint32_t blocksize, const int32_t* const buffer[]) {
    const uint32_t bytes = containerBits() / 8;
    // Narrow samples move to the top of their container: 20 bits go into 24 with a shift of 4, so
    // 1 is stored as 16.
    const uint32_t shift = containerBits() - bitsPerSample_;
    // Keeps the loop inside block_, which is sized for exactly these limits. A depth of 0 gives 0
    // bytes and is refused too.
    if (blocksize > kMaxBlockSize || channels_ > kMaxChannels || bytes == 0 || bytes > 4) return false;
    uint8_t* p = block_.data();
    for (uint32_t i = 0; i < blocksize; ++i) {
        for (uint32_t c = 0; c < channels_; ++c, p += bytes) {
            // Shifting as unsigned keeps the bit pattern of negative samples without a left shift
            // of a negative number.
            const int32_t v = int32_t(uint32_t(buffer[c][i]) << shift);
            if (bytes == 1)
                *p = uint8_t(v) ^ 0x80; // 8-bit WAV data is unsigned
            else
                storeSample(p, v, bytes);
        }
    }
    const size_t n = size_t(p - block_.data());
    samplesWritten_ += blocksize;
    // Flushing each block makes a full disk show up here as a failure; the result of the closing
    // fclose is not looked at.
    return std::fwrite(block_.data(), 1, n, out_) == n && std::fflush(out_) == 0;
}

} // namespace tonaro
