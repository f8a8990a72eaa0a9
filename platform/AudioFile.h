#pragma once
// Raw access to the PCM data of WAVE files at byte offsets, and a WAVE writer.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/AudioTypes.h"

namespace platform {

// Statuses of audio-file calls.
constexpr OSStatus kAudioFileUnspecifiedError = fourCharCode("wht?");
constexpr OSStatus kAudioFileUnsupportedFileTypeError = fourCharCode("typ?");
constexpr OSStatus kAudioFileUnsupportedDataFormatError = fourCharCode("fmt?");
constexpr OSStatus kAudioFileUnsupportedPropertyError = fourCharCode("pty?");
constexpr OSStatus kAudioFileBadPropertySizeError = fourCharCode("!siz");
constexpr OSStatus kAudioFilePermissionsError = fourCharCode("prm?");
constexpr OSStatus kAudioFileNotOptimizedError = fourCharCode("optm");
constexpr OSStatus kAudioFileInvalidChunkError = fourCharCode("chk?");
constexpr OSStatus kAudioFileDoesNotAllow64BitDataSizeError = fourCharCode("off?");
constexpr OSStatus kAudioFileInvalidPacketOffsetError = fourCharCode("pck?");
constexpr OSStatus kAudioFileInvalidFileError = fourCharCode("dta?");
constexpr OSStatus kAudioFileOperationNotSupportedError = fourCharCode("op??");
constexpr OSStatus kAudioFileEndOfFileError = -39;
constexpr OSStatus kAudioFileNotFoundError = -43;
constexpr OSStatus kAudioFileExistsError = -48;

enum class AudioFileType : uint32_t { WAVE = fourCharCode("WAVE") };

/** An open WAVE file whose audio data is read and written as raw bytes, exactly as stored.
    Reads PCM and float data (also WAVE_FORMAT_EXTENSIBLE) and describes any other data as
    compressed (bits per channel 0); tolerates chunks after the data and bytes after the
    RIFF end. Reads RF64 files too, whose sizes lie in their "ds64" chunk, and takes a data
    size field of 0xFFFFFFFF without such a size (a writer's past 4 GB) as reaching to the
    end of the file. Files it creates hold a 16-byte "fmt ", a "FLLR" filler and the samples
    from byte 4096 on. Reads may run on several threads at once; writes on one. */
class AudioFile final {
public:
    /** Byte offset of the samples in files this class creates. */
    static constexpr uint64_t kCreatedDataOffset = 4096;

    /** Opens an existing file for reading; nullptr and the reason in `status` on failure. */
    static std::unique_ptr<AudioFile> open(const std::filesystem::path& path, OSStatus& status);
    /** Creates a file for interleaved little-endian linear PCM (8-bit unsigned, 16/24/32-bit
        signed, 32/64-bit float). Without `erase` an existing file is an error. */
    static std::unique_ptr<AudioFile> create(const std::filesystem::path& path, AudioFileType type,
                                             const AudioStreamBasicDescription& format, bool erase,
                                             OSStatus& status);

    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    /** Bytes of audio data: the "data" chunk's size, limited to what the file holds. */
    uint64_t dataByteCount() const { return dataByteCount_; }
    const AudioStreamBasicDescription& dataFormat() const { return format_; }
    uint32_t maxPacketSize() const;
    /** Offset of the audio data in the file. */
    uint64_t dataOffset() const { return dataOffset_; }

    /** Reads up to `count` bytes at `offset` from the start of the audio data; `count`
        becomes the bytes read. kAudioFileEndOfFileError at or after the end of the data. */
    OSStatus readBytes(uint64_t offset, uint32_t& count, void* dst);
    /** Writes `count` bytes at `offset` from the start of the audio data (created files
        only); `count` becomes the bytes written. */
    OSStatus writeBytes(uint64_t offset, uint32_t& count, const void* src);
    /** Writes the RIFF and data sizes of a created file and closes it. Later calls answer
        an error; the destructor closes a file still open. */
    OSStatus close();

private:
    AudioFile(int fd, bool writable, uint64_t dataOffset, uint64_t dataBytes,
              const AudioStreamBasicDescription& format);

    int fd_;
    bool writable_;
    uint64_t dataOffset_;
    uint64_t dataByteCount_;
    AudioStreamBasicDescription format_;
};

} // namespace platform
