#pragma once

#include <atomic>
#include <filesystem>

namespace tonaro {

/** Decodes an Ogg Vorbis file into a 16-bit WAV file with vorbisfile, in 4,096-byte reads.
    All decoder state belongs to the one conversion. */
class OggVorbisDecoder final {
public:
    /** Answers the stream's sample rate; also when cancelled, which stops after the current
        read. Raises "NSGenericException" for a file that is not Ogg Vorbis, a header that
        cannot be written and a damaged stream (a hole in the data is skipped). */
    static double convert(const std::filesystem::path& source, const std::filesystem::path& target,
                          const std::atomic<bool>& cancelled, std::atomic<float>& progress);
};

} // namespace tonaro
