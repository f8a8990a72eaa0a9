#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioTypes.h"
#include "platform/Sync.h"

namespace platform {
class AudioFile;
}

namespace tonaro {

/** A double-buffered WAV writer of one mono or stereo stream at 16 or 24 bits (signed
    integer) or 32 bits (float). The audio thread appends blocks to the current buffer;
    the disk side swaps buffers and writes the full one while the other fills. The
    audio thread never allocates: the disk side grows the buffers ahead of need. */
class SNAudioFileWriter final {
public:
    /** Bytes' worth of file data each buffer holds at creation. */
    static constexpr uint32_t kInitialBufferBytes = 110000;
    /** Smallest growth step, in bytes' worth of file data. */
    static constexpr uint32_t kGrowthBytes = 10000;

    /** A writer for a new file at `path` (an existing file is replaced); nullptr for an
        empty path, a depth other than 16, 24 or 32, or a file that cannot be created.
        Input type 1 is always written at 16 bits. Each buffer holds `bufferBytes` of file
        data at first. */
    static std::shared_ptr<SNAudioFileWriter> create(const std::string& path, int inputType, uint32_t inputId,
                                                     bool stereo, float sampleRate, uint8_t bitRate,
                                                     uint32_t bufferBytes = kInitialBufferBytes);
    ~SNAudioFileWriter();
    SNAudioFileWriter(const SNAudioFileWriter&) = delete;
    SNAudioFileWriter& operator=(const SNAudioFileWriter&) = delete;

    const std::string& path() const { return path_; }
    bool stereo() const { return stereo_; }
    int inputType() const { return inputType_; }
    uint32_t inputId() const { return inputId_; }
    /** Starts recording at the first block whose host time reaches timestamp(). */
    bool armed() const { return armed_.load(std::memory_order_acquire); }
    void setArmed(bool armed) { armed_.store(armed, std::memory_order_release); }
    /** Host ticks. */
    uint64_t timestamp() const { return timestamp_.load(std::memory_order_acquire); }
    void setTimestamp(uint64_t ticks) { timestamp_.store(ticks, std::memory_order_release); }
    bool recording() const { return recording_.load(std::memory_order_acquire); }
    /** A change clears armed; switching on restarts at the first buffer and offset 0
        (refused once closed). Audio thread. */
    void setRecording(bool recording);

    uint32_t getBytesPerFrame() const { return bytesPerFrame_; }
    float getSampleRate() const { return sampleRate_; }
    uint8_t bitsPerSample() const { return bits_; }
    /** File bytes held in the current buffer. */
    uint32_t getBytesToWrite() const;
    /** Samples each buffer can hold (the larger of the two). */
    uint32_t bufferCapacity() const;
    /** How often a buffer was enlarged after creation. */
    uint32_t growthCount() const { return growthCount_.load(std::memory_order_relaxed); }
    /** Samples the audio thread had no room for. */
    uint64_t droppedSamples() const { return droppedSamples_.load(std::memory_order_relaxed); }
    /** A file write failed or input was dropped: the take is damaged. */
    bool failed() const { return failed_.load(std::memory_order_acquire); }

    // Audio thread (or the mixdown's thread)

    /** Audio thread. Interleaves a stereo block (or writes `left` alone without `right`);
        nothing for 0 frames, no left channel or while not recording. */
    void writeFloatLeft(const float* left, const float* right, uint32_t frames);
    /** Audio thread. Appends interleaved samples to the current buffer while recording. */
    void writeFloatBuffer(const float* samples, uint32_t count);

    // Disk side (one thread at a time; serialised by the writer)

    /** Swaps buffers and writes the full one; answers the bytes written. */
    uint32_t writeBufferToDisk();
    /** Grows a buffer (0 or 1) to at least `samples`, by at least the growth step;
        nothing for another index, 0 samples or enough room. */
    void allocateBuffer(uint8_t index, uint32_t samples);
    void allocateBuffers(uint32_t samples);
    /** Grows the buffers so that `bytes` more file bytes fit beside what is held. */
    void ensureRoom(uint32_t bytes);
    /** Stops recording, writes what is held, frees the buffers and finalises the file;
        false when the take is damaged (a write failed or input was dropped). A second
        call only answers that again. */
    bool closeFile();
    bool isOpen() const;

private:
    SNAudioFileWriter(std::string path, int inputType, uint32_t inputId, bool stereo, float sampleRate,
                      uint8_t bits, uint32_t bufferBytes);
    uint32_t samplesFor(uint32_t bytes) const { return bytes / (bits_ / 8u); }
    uint32_t writeHeldBufferLocked();
    void growLocked(uint8_t index, uint32_t samples);

    const std::string path_;
    const int inputType_;
    const uint32_t inputId_;
    const bool stereo_;
    const float sampleRate_;
    const uint8_t bits_;
    const uint16_t bytesPerFrame_;

    std::atomic<bool> armed_{false};
    std::atomic<bool> recording_{false};
    std::atomic<uint64_t> timestamp_{0};

    platform::Semaphore writeLock_{1}; // the buffer switch, appends and the recording flag
    std::mutex diskLock_;              // one disk-side operation at a time (write, grow, close)
    std::unique_ptr<platform::AudioFile> file_; // guarded by diskLock_
    uint32_t wavFileCursor_ = 0;                // guarded by diskLock_
    std::array<std::unique_ptr<float[]>, 2> buffer_; // guarded by writeLock_
    std::array<uint32_t, 2> bufferAllocated_{0, 0};  // samples; guarded by writeLock_
    std::array<uint32_t, 2> bufferCursor_{0, 0};     // samples held; guarded by writeLock_
    uint8_t bufferRecIndex_ = 0;                     // filled by the audio thread; guarded by writeLock_
    std::unique_ptr<float[]> tmpFloatBuffer_; // interleaving scratch of the audio thread
    std::vector<float> tmpFloatBuffer2_;      // conversion scratch of the disk side
    std::vector<uint8_t> tmpIntBuffer_;       // file bytes of the disk side
    std::atomic<uint32_t> growthCount_{0};
    std::atomic<uint64_t> droppedSamples_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> rewind_{false}; // recording restarted: the next write goes to offset 0
};

} // namespace tonaro
