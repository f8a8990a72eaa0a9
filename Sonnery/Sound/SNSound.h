#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Sonnery/Sound/SNEditAction.h"
#include "Sonnery/Sound/SNFrameRange.h"
#include "Sonnery/Sound/SNStretchParams.h"
#include "platform/AudioTypes.h"
#include "platform/HostTime.h"
#include "platform/Sync.h"

namespace platform {
class AudioFile;
}

namespace tonaro {

class SNSoundCache;

/** Copies `count` bytes from `source` + `offset` to `destination`. */
void AudioBufferReadBytes(uint64_t offset, uint32_t count, void* destination, const void* source);

/** The audio data of one audio file, or of one sample stored as a byte range inside an
    instrument file: its format and length, the data in memory (`load`) or an open file
    streamed through a pool of read caches (`cachingRequired`), the tempo stored in the
    file, the sampler's sustain loop and a min/max waveform overview.
    Locks: fileLock (file handle and file on disk) before bufferLock (data in memory);
    waveformCacheLock before both; cachesLock guards the pool. File access raises
    platform::NamedException and never leaves a lock held. */
class SNSound final {
public:
    SNSound();
    ~SNSound();
    SNSound(const SNSound&) = delete;
    SNSound& operator=(const SNSound&) = delete;

    // Format and identity.
    /** A copy taken under the file lock: saves relink a sound to a new file while other
        threads read it. */
    std::string path() const;
    void setPath(const std::string& p);
    /** Last path component of the audio file. */
    const std::string& wavName() const { return wavName_; }
    void setWavName(const std::string& n) { wavName_ = n; }
    /** Format tag of the instrument file; stored, not interpreted. */
    uint8_t sampleFormat() const { return sampleFormat_; }
    void setSampleFormat(uint8_t f) { sampleFormat_ = f; }
    uint8_t channels() const { return channels_; }
    void setChannels(uint8_t channels);
    /** Hz. */
    float sampleRate() const { return sampleRate_; }
    void setSampleRate(float rate);
    /** Bits per sample: 16, 24 or 32. */
    uint8_t bitRate() const { return bitRate_; }
    void setBitRate(uint8_t bits);
    uint32_t getBytesPerFrame() const { return dataFormat_.mBytesPerFrame; }
    float getLengthSec() const;
    bool sourceIsInstrFile() const { return sourceIsInstrFile_; }
    /** Under the file lock: a frame reader keeps the source it began with. */
    void setSourceIsInstrFile(bool v);
    std::string description() const;

    // Tempo stored with the file.
    /** Beats per minute; 0 = none. */
    float tempo() const { return tempo_; }
    /** Stores the tempo and, with autoReadWriteTempo, writes it into the audio file. */
    void setTempo(float tempo);
    bool autoReadWriteTempo() const { return autoReadWriteTempo_; }
    void setAutoReadWriteTempo(bool v) { autoReadWriteTempo_ = v; }

    // Sustain loop of the sampler (frames).
    bool sustainEnabled() const { return sustainEnabled_; }
    /** Switching on a sound without loop points first sets default points. */
    void setSustainEnabled(bool enabled);
    /** Seconds of cross-fade between loop passes; 0 = hard loop. */
    float sustainFadeDuration() const { return sustainFadeDuration_; }
    void setSustainFadeDuration(float seconds) { sustainFadeDuration_ = seconds > 0 ? seconds : 0; }
    uint64_t sustainOutTrigger() const { return sustainOutTrigger_; }
    void setSustainOutTrigger(uint64_t frame) { sustainOutTrigger_ = frame; }
    uint64_t sustainInTrigger() const { return sustainInTrigger_; }
    void setSustainInTrigger(uint64_t frame) { sustainInTrigger_ = frame; }
    uint64_t sustainInPoint() const { return sustainInPoint_; }
    void setSustainInPoint(uint64_t frame) { sustainInPoint_ = frame; }

    // Opening.
    /** Opens a WAV file as the sound's data: 32-bit float, or 16/24/32-bit integer, mono or
        stereo. On refusal `path` becomes empty and errStatus tells why. */
    bool setAudioFile(const std::string& path);
    /** Makes the sound `bytes` bytes of an instrument file from byte `startPos` on. Set
        channels, bitRate and sampleRate first. False for an empty path or 0 bytes. */
    bool setInstrFile(const std::string& path, uint32_t startPos, uint64_t bytes);
    /** Byte where the data starts in its instrument file; 0 for other sources. */
    uint64_t instrFileStartPos() const { return instrFileStartPos_.load(std::memory_order_relaxed); }
    /** Closes the file handle; every reader reopens it when needed. */
    void closeFile();

    // Data.
    /** The data is held in memory. */
    bool loaded() const { return loaded_.load(std::memory_order_acquire); }
    /** The whole data in the file's sample format, interleaved; guarded by bufferLock. */
    const uint8_t* bufferData() const { return bufferData_; }
    platform::Semaphore& bufferLock() { return bufferLock_; }
    /** Length in frames. */
    uint64_t bufferLength() const { return bufferLength_.load(std::memory_order_relaxed); }
    void setBufferLength(uint64_t frames) { bufferLength_ = frames; }
    /** Length of the audio data in bytes. */
    uint64_t bufferByteSize() const { return bufferByteSize_.load(std::memory_order_relaxed); }
    void setBufferByteSize(uint64_t bytes) { bufferByteSize_ = bytes; }
    bool bufferIsFloat() const { return bufferIsFloat_.load(std::memory_order_relaxed); }
    /** Status of the last audio-file call. */
    platform::OSStatus errStatus() const { return errStatus_.load(std::memory_order_relaxed); }

    /** Reads the whole data into memory; answers the change in bytes held. Raises
        "SNSoundLoadException". */
    int64_t load();
    /** Frees the data in memory; answers the bytes freed. */
    uint32_t unload();
    /** Cache filler. Reads `frames` raw frames from `frame` on into `dst` and zeroes what
        lies after the end; answers the bytes read. Raises "SNSoundFillBufferException". */
    uint32_t fillBuffer(void* dst, uint64_t frame, uint32_t frames);
    /** A streamed sound's whole file, else a copy of the data in memory (loaded first). */
    std::vector<uint8_t> getData();
    /** Same length, channels and data bytes. */
    bool isIdenticalTo(SNSound& other);
    /** Writes the data into a new WAVE file of the sound's format, which replaces any file
        at `path` once it is whole. */
    bool saveToFile(const std::string& path);
    /** Writes the data as a WAVE file at `path` in place, for a writer that renames its own
        temporary file into place. */
    bool writeWavFile(const std::string& path);
    /** Writes the data in memory to an open stream (instrument-file writer). */
    void saveToStream(std::FILE* stream);
    /** Moves the audio file (and its overview file) to `newPath`; false for instrument
        samples, an existing target or a failed move. */
    bool renameAudioFile(const std::string& newPath);
    /** A new WAVE file of the sound's format at `path`, replacing any file there; nullptr
        on failure with the status in errStatus. */
    std::unique_ptr<platform::AudioFile> createWavFile(const std::string& path);
    static std::string getStringForAudioFileError(platform::OSStatus status);

    // Cache pool. Caches are owned by the pool; callers get unowned pointers.
    bool cachingRequired() const { return cachingRequired_; }
    /** The sound is streamed through caches: the file handle stays open. */
    void setCachingRequired(bool v) { cachingRequired_ = v; }
    /** Empty when there are none. */
    std::vector<std::shared_ptr<SNSoundCache>> getCachesWithOwnerId(uint32_t ownerId);
    /** The same into `found`, emptied first: it allocates only when `found` must grow. */
    void getCachesWithOwnerId(uint32_t ownerId, std::vector<std::shared_ptr<SNSoundCache>>& found);
    /** An idle cache of the owner at `pos` with equal settings, rewound ones first. */
    SNSoundCache* getUnusedCacheForPos(uint64_t pos, const SNStretchParams* params, uint32_t ownerId);
    SNSoundCache* getUnusedCacheForElastiqueParams(const SNStretchParams* params, uint32_t ownerId);
    SNSoundCache* getUnusedCacheForOwnerId(uint32_t ownerId);
    SNSoundCache* addCacheForPos(uint64_t pos, const SNStretchParams* params, uint32_t ownerId,
                                 bool persistent);
    /** Takes a cache for a voice starting at `pos`: the best idle one, else a new one; its
        first two pages are filled before it is handed out. */
    SNSoundCache* useCacheForPos(uint64_t pos, const SNStretchParams* params, uint32_t ownerId);
    /** Audio thread. Gives a cache back; idle caches are rewound 0.5 s later. */
    void unuseCache(SNSoundCache* cache);
    /** Rewinds every idle cache to its home position, at most once per 0.5 s. */
    void rewindUnusedCaches();
    /** After the data changed: drops idle temporary caches and refills the persistent ones. */
    void recalculateCaches();
    /** Frees idle caches (persistent ones keep their first page); pools of one are kept. */
    void deleteNonPersistentCaches();
    void deleteCache(SNSoundCache* cache);
    void deleteAllCaches();

    // Waveform overview: per channel waveformCacheLength (minimum, maximum) pairs.
    /** Computes the overview or reads it from its file when that is current. Raises
        "SNSoundCalcWaveformException". */
    void calculateWaveformCache();
    void clearWaveformCache();
    /** The channel's pairs, nullptr for a channel not below `channels`. Hold
        waveformCacheLock while reading them. */
    const float* getWaveformCacheForChannel(uint8_t channel) const;
    uint32_t waveformCacheLength() const { return waveformCacheLength_; }
    /** Samples per pixel above which views draw from the overview. */
    uint32_t waveformZoom1To2SppThreshold() const { return waveformZoom1To2SppThreshold_; }
    platform::Semaphore& waveformCacheLock() { return waveformCacheLock_; }
    bool saveWaveformCacheToFile() const { return saveWaveformCacheToFile_; }
    /** Keep the overview in a hidden file beside the audio file. */
    void setSaveWaveformCacheToFile(bool v) { saveWaveformCacheToFile_ = v; }
    /** Opening a file leaves the overview empty: a sound opened only to be edited gets its
        overview once, from the edited file. */
    void setWaveformDeferredUntilEdit(bool v) { waveformDeferredUntilEdit_ = v; }
    std::string getWaveformCacheFilePath() const;
    /** ".<name without extension>.cache" */
    static std::string getWaveformCacheFileNameFor(const std::string& fileName);
    void deleteWaveformCacheFiles();
    void copyWaveformCacheFromSound(SNSound* other);
    /** `count` (minimum, maximum) pairs per channel array over `range`, read from the
        file. Raises "MinMaxException". */
    bool fillArray(float* const* arrays, uint32_t count, SNFrameRange range);
    /** rint(count) samples per channel array, the frames of `range` repeated or dropped
        to fit. Raises "WavReadException". */
    bool fillArray(float* const* arrays, SNFrameRange range, float count);

    // Offline edits of the audio file.
    /** Applies `action` (SNEditAction; `parameter` as it says) to `range` of the audio
        file, in place when `target` is empty or the sound's own path (length, overview and
        caches follow), else into a new file at `target`. Runs synchronously, in chunks;
        false when refused, failed or cancelled, the sound's file then unchanged. Raises
        "SNSoundEditException" when the file cannot be opened or the target created. */
    bool editRange(SNFrameRange range, int action, float parameter, const std::string& target = {});
    /** A new unique temporary file name beside the audio file, of the form
        platform::fs::tempFileTemplate() gives; empty without a path. */
    std::string getTempFilePath() const;
    /** Creates the edit's temporary file (a new unique name) with the sound's format;
        nullptr on failure with the status in errStatus. */
    std::unique_ptr<platform::AudioFile> createTempFile();
    /** Renames the temporary file over the audio file, so that a failure leaves the
        original in place, and drops the overview; false when there is none or it failed. */
    bool replaceOriginalWithTempFile();

    // Edit state and progress.
    /** Cancels a running edit; set by the caller from any thread, or by a failed step. */
    bool abortEditing() const { return abortEditing_.load(std::memory_order_relaxed); }
    void setAbortEditing(bool v) { abortEditing_.store(v, std::memory_order_relaxed); }
    /** Set by the sampler's editor; not interpreted here. */
    bool underEditing() const { return underEditing_; }
    void setUnderEditing(bool v) { underEditing_ = v; }
    /** Progress 0..1 of a long operation; polled without a lock. */
    float progressValue() const { return progressValue_.load(std::memory_order_relaxed); }
    void setProgressValue(float v) { progressValue_.store(v, std::memory_order_relaxed); }
    /** Counts the times the audio data changed: a file opened or edited. Views that keep
        what they read compare it. */
    uint64_t contentVersion() const { return contentVersion_.load(std::memory_order_acquire); }
    /** Counts the times the path changed. A writer that keeps what it wrote of the path compares it. */
    uint64_t pathVersion() const { return pathVersion_.load(std::memory_order_acquire); }
    /** Several regions use the file; not interpreted here. */
    bool sharedAudioFile() const { return sharedAudioFile_; }
    void setSharedAudioFile(bool v) { sharedAudioFile_ = v; }

private:
    class FrameReader;
    struct RewindAnchor;

    void updateFrameSize();
    bool openFileLocked();
    void closeFileLocked();
    bool acceptFileLocked(const std::string& path);
    void failAudioFile();
    void readInstrFileLocked(uint8_t* data);
    void readAudioFileLocked(uint8_t* data);
    bool editFileLocked(SNFrameRange range, int action, float parameter, const std::string& target,
                        bool inPlace, bool& changed);
    std::unique_ptr<platform::AudioFile> createTempFileLocked();
    std::unique_ptr<platform::AudioFile> createWavFileOfFormat(const std::string& path,
                                                               const platform::AudioStreamBasicDescription& format);
    void removeTempFileLocked();
    std::string tempFilePathLocked() const;
    void adoptEditedFile(int action, uint64_t frames);

    SNSoundCache* findUnusedCacheLocked(uint64_t pos, const SNStretchParams* params, uint32_t ownerId,
                                        bool rewound) const;
    SNSoundCache* findUnusedCacheForElastiqueParamsLocked(const SNStretchParams* params,
                                                          uint32_t ownerId) const;
    SNSoundCache* findUnusedCacheForOwnerIdLocked(uint32_t ownerId) const;
    /** A new cache, not listed yet; made with no lock of the sound held. */
    std::shared_ptr<SNSoundCache> makeCache(uint64_t pos, const SNStretchParams* params, uint32_t ownerId,
                                            bool persistent);

    bool waveformFileIsCurrent() const;
    std::string waveformCacheFilePathLocked() const;
    bool readWaveformFile(uint32_t pairs);
    void writeWaveformFile() const;
    void computeWaveform(uint32_t pairs);

    // The source of the data (path, start, length, format) changes under fileLock; the
    // numbers are atomic for readers that may not take it (the audio thread).
    std::atomic<bool> loaded_{false};
    std::string path_; // guarded by fileLock
    std::atomic<uint64_t> pathVersion_{0}; // moved on under fileLock with each change of path_
    std::atomic<uint64_t> instrFileStartPos_{0};
    std::string wavName_;
    uint8_t sampleFormat_ = 0;
    // The format is set when a file is opened and read by the waveform's render-thread layout.
    std::atomic<uint8_t> channels_{1};
    std::atomic<float> sampleRate_{44100};
    uint8_t bitRate_ = 16;
    float tempo_ = 0;
    bool autoReadWriteTempo_ = true;
    bool sustainEnabled_ = false;
    float sustainFadeDuration_ = 0;
    uint64_t sustainOutTrigger_ = 0;
    uint64_t sustainInTrigger_ = 0;
    uint64_t sustainInPoint_ = 0;

    std::unique_ptr<platform::AudioFile> fileID_; // guarded by fileLock
    std::atomic<bool> sourceIsInstrFile_{false}; // changed under fileLock
    uint32_t fileCursor_ = 0; // byte offset of an instrument sample, guarded by fileLock
    mutable platform::Semaphore fileLock_{1};

    uint8_t* bufferData_ = nullptr; // guarded by bufferLock
    uint64_t loadedBytes_ = 0;      // size of bufferData, guarded by bufferLock
    std::atomic<uint64_t> bufferLength_{0};
    std::atomic<uint64_t> bufferByteSize_{0};
    std::atomic<bool> bufferIsFloat_{false};
    platform::AudioStreamBasicDescription dataFormat_{}; // its format id and flags change under fileLock
    platform::Semaphore bufferLock_{1};
    std::atomic<platform::OSStatus> errStatus_{0};

    std::atomic<bool> abortEditing_{false};
    std::string tempFilePath_; // the edit's temporary file, guarded by fileLock
    bool underEditing_ = false;

    bool waveformCached_ = false; // guarded by waveformCacheLock
    std::array<std::vector<float>, 2> waveformCache_;
    std::atomic<uint32_t> waveformCacheLength_{0}; // changed under waveformCacheLock
    std::atomic<uint32_t> waveformZoom1To2SppThreshold_{0};
    platform::Semaphore waveformCacheLock_{1};
    bool saveWaveformCacheToFile_ = false;
    bool waveformDeferredUntilEdit_ = false;

    bool cachingRequired_ = false;
    std::vector<std::shared_ptr<SNSoundCache>> caches_; // guarded by cachesLock
    platform::Semaphore cachesLock_{1};
    std::atomic<uint64_t> lastRewindTime_{0}; // host time
    platform::Timebase timebase_;
    RewindAnchor* rewindAnchor_;

    std::atomic<float> progressValue_{0};
    bool sharedAudioFile_ = false;
    std::atomic<uint64_t> contentVersion_{0};
};

} // namespace tonaro
