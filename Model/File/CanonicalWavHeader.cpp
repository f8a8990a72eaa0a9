/*
 * Fills a zeroed 44-byte array field by field at fixed offsets, numbers little-endian, and hands
 * it back by value.
 */
#include "Model/File/CanonicalWavHeader.h"

#include <cstring>

#include "platform/RiffChunks.h"

namespace tonaro {

using platform::riff::storeLE16;
using platform::riff::storeLE32;

std::array<uint8_t, kCanonicalWavHeaderBytes> canonicalWavHeader(uint16_t channels, uint32_t sampleRate,
                                                                 uint16_t bitsPerSample, uint32_t dataBytes) {
    constexpr uint16_t kPcm = 1;
    constexpr uint32_t kFmtBytes = 16;
    const uint32_t bytesPerSample = bitsPerSample / 8u;
    std::array<uint8_t, kCanonicalWavHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 1000 data bytes give 1000 + 36 = 1036.
    storeLE32(h.data() + 4, dataBytes + (kCanonicalWavHeaderBytes - 8));
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    storeLE32(h.data() + 16, kFmtBytes);
    storeLE16(h.data() + 20, kPcm);
    storeLE16(h.data() + 22, channels);
    storeLE32(h.data() + 24, sampleRate);
    // Stereo, 16 bits at 44100 Hz: 2 bytes per sample, so 44100 * 2 * 2 = 176400 bytes a second
    // and a block align of 4.
    storeLE32(h.data() + 28, sampleRate * channels * bytesPerSample);
    storeLE16(h.data() + 32, uint16_t(channels * bytesPerSample));
    storeLE16(h.data() + 34, bitsPerSample);
    std::memcpy(h.data() + 36, "data", 4);
    storeLE32(h.data() + 40, dataBytes);
    return h;
}

} // namespace tonaro
