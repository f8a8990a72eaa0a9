/*
 * Opens both files, writes a WAV header sized from the stream's sample count, then moves decoded
 * PCM from vorbisfile to the target until the stream ends, a read fails or the caller cancels. The
 * header goes out before the first sample is decoded, so its size is a forecast that the loop does
 * not revise. The two atomics let another thread stop the work and follow it.
 */
#include "Model/File/OggVorbisDecoder.h"

#include <array>
#include <cstdio>
#include <memory>

#include <vorbis/vorbisfile.h>

#include "Model/File/CanonicalWavHeader.h"
#include "platform/FileSystem.h"
#include "platform/NamedException.h"

namespace tonaro {

namespace {

constexpr const char* kGenericException = "NSGenericException";
constexpr int kReadBytes = 4096;
constexpr int kLittleEndian = 0;
constexpr int kWordBytes = 2;
constexpr int kSigned = 1;
constexpr int64_t kMaxAnnouncedFileBytes = 2147483647;

// The file size announced in the header: all samples of the first stream, or the largest
// size when unknown or too large.
int64_t announcedFileSize(int64_t totalSamples, int channels) {
    // One second of stereo at 44,100 Hz gives 44,100 × 2 × 2 = 176,400 bytes; convert() takes the
    // header's share off again for the data field.
    const int64_t data = totalSamples * channels * kWordBytes;
    // ov_pcm_total answers a negative code for a source that cannot be seeked, which counts as
    // unknown here.
    if (totalSamples <= 0 || data > kMaxAnnouncedFileBytes - 1) return kMaxAnnouncedFileBytes;
    return data + kCanonicalWavHeaderBytes;
}

struct VorbisFile {
    OggVorbis_File file{};
    bool open = false;
    // Runs on each way out of convert(), exceptions included; `open` keeps ov_clear away from a
    // file that ov_open refused.
    ~VorbisFile() {
        if (open) ov_clear(&file); // also closes the source
    }
};

} // namespace

double OggVorbisDecoder::convert(const std::filesystem::path& source, const std::filesystem::path& target,
                                 const std::atomic<bool>& cancelled, std::atomic<float>& progress) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(target.c_str(), "wb"), &std::fclose);
    std::FILE* in = platform::fs::openStreamForReading(source);
    VorbisFile vorbis;
    if (!out || !in || ov_open(in, &vorbis.file, nullptr, 0) < 0) {
        // ov_open takes over the source only when it succeeds, so until then closing it is up to
        // this code.
        if (in) std::fclose(in);
        throw platform::NamedException::format(kGenericException, "%s is not an OGG file", source.filename().c_str());
    }
    vorbis.open = true;

    const vorbis_info* info = ov_info(&vorbis.file, -1);
    const int channels = info->channels;
    const double rate = double(info->rate);
    const int64_t fileSize = announcedFileSize(ov_pcm_total(&vorbis.file, 0), channels);
    const auto header = canonicalWavHeader(uint16_t(channels), uint32_t(info->rate), 16,
                                           uint32_t(fileSize - kCanonicalWavHeaderBytes));
    if (std::fwrite(header.data(), 1, header.size(), out.get()) != header.size())
        throw platform::NamedException::format(kGenericException, "Could not write WAV header to %s",
                                               target.filename().c_str());

    std::array<char, kReadBytes> buffer;
    int64_t decoded = 0;
    int section = 0;
    for (;;) {
        const long n = ov_read(&vorbis.file, buffer.data(), kReadBytes, kLittleEndian, kWordBytes, kSigned, &section);
        // Tested between read and write, so the bytes just decoded are dropped on cancelling.
        if (cancelled.load(std::memory_order_relaxed)) break;
        // `decoded` leaves out the current read and `fileSize` includes the header, so with an
        // exact forecast the value ends just below 1.
        progress.store(float(double(decoded) / double(fileSize)), std::memory_order_relaxed);
        if (n == 0) break;
        if (n == OV_HOLE) continue; // a gap in the data: decoding goes on after it
        if (n < 0)
            throw platform::NamedException::format(kGenericException, "Corrupt bitstream section in %s",
                                                   source.filename().c_str());
        std::fwrite(buffer.data(), 1, size_t(n), out.get());
        decoded += n;
    }
    return rate;
}

} // namespace tonaro
