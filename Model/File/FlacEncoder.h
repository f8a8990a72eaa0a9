#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace tonaro {

/** Encodes a 16-bit stereo WAV file of the layout the app's WAV writer produces ("fmt " of
    16 bytes, then a "FLLR" filler, then "data") into a FLAC file with libFLAC's stream
    encoder, verifying what it encodes. All state belongs to the one conversion. */
class FlacEncoder final {
public:
    /** `compression` is libFLAC's level 0..8. Answers whether every block was encoded and
        the encoder finished. Raises "NSGenericException" for a source of another layout or
        an encoder that cannot be set up; `progress` rises towards 1 while encoding. */
    static bool convert(const std::filesystem::path& wav, const std::filesystem::path& target, uint32_t compression,
                        std::atomic<float>& progress);
};

} // namespace tonaro
