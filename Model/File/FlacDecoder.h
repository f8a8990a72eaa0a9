#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace tonaro {

/** Decodes one FLAC file into a WAV file with libFLAC's stream decoder (MD5 checked). Depths
    of 8, 16, 24 and 32 bits are written as they are (8-bit unsigned); other depths are
    widened to the next whole byte. All state belongs to the one conversion. */
class FlacDecoder final {
public:
    /** 0 on success, 1 when decoding failed, also for a stream without a complete frame or
        with fewer samples than its header declares. Raises "NSGenericException" when the target
        cannot be opened or the decoder cannot be set up, and "FLAC decode works only with
        16bit flac streams" when a stream of another depth failed. */
    static int convert(const std::filesystem::path& source, const std::filesystem::path& target);

private:
    explicit FlacDecoder(std::FILE* out) : out_(out) {}

    friend struct FlacDecoderCallbacks;

    void setStreamInfo(uint64_t totalSamples, uint32_t sampleRate, uint32_t channels, uint32_t bitsPerSample);
    bool hasTotalSamples() const { return totalSamples_ != 0; }
    bool writeHeader();
    bool writeBlock(uint32_t blocksize, const int32_t* const buffer[]);
    /** Bits of the samples written: the stream's depth rounded up to whole bytes. */
    uint32_t containerBits() const { return (bitsPerSample_ + 7u) / 8u * 8u; }

    std::FILE* out_;
    uint64_t totalSamples_ = 0;
    uint64_t samplesWritten_ = 0; // per channel
    uint32_t sampleRate_ = 0;
    uint32_t channels_ = 0;
    uint32_t bitsPerSample_ = 0;
    std::vector<uint8_t> block_;
};

} // namespace tonaro
