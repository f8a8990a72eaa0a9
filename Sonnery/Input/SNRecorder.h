#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class SNAudioFileWriter;

/** Records armed inputs into WAV files: one writer per recorded track, each for an input
    type and id; the audio thread hands every input block to the writers of that input,
    and a loop on the serial queue "audioFileWriteQueue" moves their full buffers to
    disk at the pace of all writers together. The writer list the audio thread reads is
    replaced as a whole and an old list is released only after the audio thread left it,
    so the audio thread never waits, allocates or frees. A failed write stops the
    recording and posts "SNAudioRecInterrupted". The root's calls are virtual so that
    tests can replace the recorder. */
class SNRecorder {
public:
    /** The disk loop writes a writer's buffer once it holds more than this (bytes). */
    static constexpr uint32_t kFlushBytes = 100000;
    static constexpr uint32_t kLargeFlushBytes = 200000;
    /** Extra room beyond three flushes' worth that every writer's buffers get. */
    static constexpr uint32_t kHeadroomBytes = 10000;

    /** With `diskLoop` false the loop is not scheduled: tests and benchmarks drive it
        through diskWriterStep(). */
    explicit SNRecorder(bool diskLoop = true);
    virtual ~SNRecorder();
    SNRecorder(const SNRecorder&) = delete;
    SNRecorder& operator=(const SNRecorder&) = delete;

    /** The recorder accepts input. */
    virtual bool recording() const { return recording_.load(std::memory_order_acquire); }
    /** On: starts the disk loop. Off: closes every writer. */
    virtual void setRecording(bool recording);
    /** Larger buffers and a later flush (setting "largeRecBuffer"). */
    bool largeRecBuffer() const { return largeRecBuffer_.load(std::memory_order_relaxed); }
    void setLargeRecBuffer(bool v) { largeRecBuffer_.store(v, std::memory_order_relaxed); }

    // Writers (main thread)

    /** A new writer for the input, receiving blocks from the next one on; nullptr (and
        nothing added) when the writer refuses the arguments or the file. */
    std::shared_ptr<SNAudioFileWriter> addRecAudioFile(const std::string& path, int inputType, uint32_t inputId,
                                                       bool stereo, float sampleRate, uint8_t bitRate);
    /** A writer neither recording nor armed starts at the first block from now on. */
    void armRecAudioFile(const std::string& path);
    void armAllRecAudioFiles();
    /** Closes the writer's file (its held samples are written first). */
    void stopRecAudioFile(const std::string& path);
    void stopAllRecAudioFiles();
    void removeRecAudioFile(const std::string& path);
    void removeAllRecAudioFiles();
    std::shared_ptr<SNAudioFileWriter> getRetainedRecAudioFileWithPath(const std::string& path) const;
    std::shared_ptr<SNAudioFileWriter> getRetainedRecAudioFileAtIndex(uint16_t index) const;
    /** 0 for an empty or unknown path. */
    float getRecAudioFileSampleRate(const std::string& path) const;
    uint16_t recordedFileCount() const;
    /** Bytes per frame of all writers together. */
    uint16_t recordedBytesPerFrame() const;

    // Audio thread

    /** Audio thread. One block of one input; `timeStamp` is host time. */
    virtual void receiveInputType(int type, uint32_t inputId, bool stereo, float** buffers, uint32_t length,
                                  uint64_t timeStamp);

    // Disk loop

    /** One step of the disk loop: serves the writer at `index` (the first past the end)
        and answers the seconds to wait before the next step; `index` becomes that
        step's. Negative when the recorder does not record. */
    double diskWriterStep(uint32_t& index);

private:
    struct WriterList;

    void diskWriterThread(uint32_t index, uint32_t generation);
    uint32_t flushBytes() const { return largeRecBuffer() ? kLargeFlushBytes : kFlushBytes; }
    std::shared_ptr<const WriterList> listSnapshot() const;
    /** Publishes a new list and releases the old one once the audio thread left it. */
    void publishLocked(std::shared_ptr<const WriterList> list);
    void interruptRecording();

    std::atomic<bool> recording_{false};
    std::atomic<bool> largeRecBuffer_{false};
    const bool diskLoop_;

    mutable std::mutex listMutex_;                // serialises list changes and lookups
    std::shared_ptr<const WriterList> list_;      // guarded by listMutex_
    std::atomic<const WriterList*> audioList_;    // what the audio thread reads
    std::atomic<bool> audioInBlock_{false};       // the audio thread is reading audioList_

    std::atomic<uint32_t> loopGeneration_{0}; // a restart of the loop ends the older one
    uint8_t sleepStrideCounter_ = 0;          // disk loop only
    std::unique_ptr<platform::DispatchQueue> writeQueue_;
};

} // namespace tonaro
