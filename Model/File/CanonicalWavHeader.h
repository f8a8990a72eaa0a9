#pragma once

#include <array>
#include <cstdint>

namespace tonaro {

/** Bytes of the header that canonicalWavHeader() builds. */
constexpr uint32_t kCanonicalWavHeaderBytes = 44;

/** The header of a plain PCM WAV file that the decoders write before their samples:
    "RIFF", dataBytes + 36, "WAVEfmt ", 16, format 1, channels, rate, byte rate, block align,
    bits, "data", dataBytes. All sizes are 32-bit unsigned numbers (they wrap). */
std::array<uint8_t, kCanonicalWavHeaderBytes> canonicalWavHeader(uint16_t channels, uint32_t sampleRate,
                                                                 uint16_t bitsPerSample, uint32_t dataBytes);

} // namespace tonaro
