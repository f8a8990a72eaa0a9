#pragma once
// Audio files of any supported format read as interleaved PCM frames with format and
// sample-rate conversion, and WAVE or M4A/AAC files written from such frames.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/AudioFile.h"
#include "platform/AudioTypes.h"

namespace platform {

constexpr uint32_t kAudioFormatMPEG4AAC = fourCharCode("aac ");
constexpr uint32_t kAudioFormatMPEGLayer3 = fourCharCode(".mp3");
constexpr uint32_t kAudioFormatFLAC = fourCharCode("flac");
constexpr uint32_t kAudioFormatVorbis = fourCharCode("vorb");
/** A file format that cannot be written. */
constexpr OSStatus kExtAudioFileInvalidOutputFormatError = -66566;
/** Any other failure of the codec library. */
constexpr OSStatus kExtAudioFileCodecError = -1;

enum class ExtAudioFileType : uint32_t { WAVE = fourCharCode("WAVE"), M4A = fourCharCode("m4af") };

/** An audio file opened for reading (WAV, M4A/AAC, MP3 and whatever else the codec library
    decodes) or created for writing (WAVE through AudioFile, M4A with AAC). Frames pass in
    the client format: interleaved packed linear PCM of 16-bit or 32-bit signed integers or
    32-bit floats with the file's channel count, at any sample rate; the file side converts
    sample format and rate. One thread at a time. */
class ExtAudioFile final {
public:
    /** Opens a file for reading; nullptr and the reason in `status` on failure. The client
        format starts as the file's rate and channels in 32-bit floats. */
    static std::unique_ptr<ExtAudioFile> open(const std::filesystem::path& path, OSStatus& status);
    /** Creates a file. WAVE takes the linear PCM formats of AudioFile::create; M4A takes
        kAudioFormatMPEG4AAC with a rate and channel count (other fields are filled in).
        Without `erase` an existing file is an error. The client format starts as 16-bit
        signed integers at the file's rate and channels. */
    static std::unique_ptr<ExtAudioFile> create(const std::filesystem::path& path, ExtAudioFileType type,
                                                const AudioStreamBasicDescription& format, bool erase,
                                                OSStatus& status);

    ~ExtAudioFile();
    ExtAudioFile(const ExtAudioFile&) = delete;
    ExtAudioFile& operator=(const ExtAudioFile&) = delete;

    /** The format stored in the file (format id, rate, channels, bits where known). */
    const AudioStreamBasicDescription& fileDataFormat() const;
    /** Frames at the file's rate: the file's length when reading (an estimate for some
        compressed files), the frames written so far when writing. */
    int64_t fileLengthFrames() const;
    /** Largest packet in bytes: the frame size of PCM, an upper bound for compressed data. */
    uint32_t maxPacketSize() const;

    const AudioStreamBasicDescription& clientFormat() const;
    /** 'fmt?' for a format other than those named above or another channel count. */
    OSStatus setClientFormat(const AudioStreamBasicDescription& format);
    /** Bits per second of the AAC encoder; before the first write only. */
    OSStatus setEncoderBitRate(uint32_t bitsPerSecond);

    /** Reads up to `frames` client frames into `dst`; `frames` becomes the count read, 0 at
        the end of the file. */
    OSStatus read(uint32_t& frames, void* dst);
    /** Writes `frames` client frames from `src`. */
    OSStatus write(uint32_t frames, const void* src);
    /** Flushes the encoder and finishes the file; later calls answer an error. The
        destructor closes a file still open. */
    OSStatus close();

    struct Impl;

private:
    explicit ExtAudioFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
