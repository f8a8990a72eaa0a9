/*
 * Keeps one sound's format, file path and sample data, and serves its frames to voices, editors
 * and views. Frames come from an audio file through a handle, from a span inside an instrument
 * file, or from a memory copy made by load. Four locks divide the state: fileLock_ for path and
 * handle, bufferLock_ for the memory copy, cachesLock_ for the list of voice caches,
 * waveformCacheLock_ for the overview. Where locks nest, fileLock_ comes before bufferLock_ and
 * waveformCacheLock_ before fileLock_; methods ending in Locked expect the caller to hold the
 * lock. An offline edit writes a temporary file, renames it over the original, then refreshes
 * length, memory, overview and caches in that order.
 */
#include "Sonnery/Sound/SNSound.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>

#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sound/SNAudioFileTempo.h"
#include "Sonnery/Sound/SNSoundCache.h"
#include "Sonnery/Sound/SNSoundEditor.h"
#include "platform/AudioFile.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/NamedException.h"
#include "platform/Uuid.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;
using platform::NamedException;
using platform::SemaphoreGuard;

// Used where no file header describes the samples: the constructor's default format and instrument
// files.
constexpr uint32_t kIntegerPcmFlags =
    platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked;
// load refuses a sound of this size or more, because byte counts go to the file calls as 32-bit
// numbers.
constexpr uint64_t kMaxLoadBytes = 0xffffffffull;
// Rewind requests that come sooner than this after the last pass are dropped, so many voices
// ending together cause one pass over the caches.
constexpr uint64_t kRewindIntervalNs = 500'000'000;
constexpr platform::Seconds kRewindDelay{0.5};
// Settings outside these limits make useCacheForPos fall back to plain reading.
constexpr float kMinStretch = 0.1f, kMaxStretch = 10, kMinPitch = 0.25f, kMaxPitch = 4;
// Pages of a cache filled when a voice takes it.
constexpr uint8_t kPrefilledPages = 2;

constexpr const char* kLoadException = "SNSoundLoadException";
constexpr const char* kFillBufferException = "SNSoundFillBufferException";
constexpr const char* kCalcWaveformException = "SNSoundCalcWaveformException";
constexpr const char* kMinMaxException = "MinMaxException";
constexpr const char* kWavReadException = "WavReadException";
constexpr const char* kCannotOpenInstrFile = "Cannot open instr file.";
constexpr const char* kCannotReadInstrFile = "Cannot read from instr file.";
constexpr const char* kCannotOpenAudioFile = "Cannot open audio file.";
constexpr const char* kCannotReadAudioFile = "Cannot read from audio file.";
constexpr const char* kCannotAllocate = "Cannot allocate audio buffer.";

// Offline edits.
constexpr const char* kEditException = "SNSoundEditException";
constexpr const char* kCannotOpenSource = "Cannot open source audio file.";
constexpr const char* kCannotCreateTarget = "Cannot create target audio file.";
constexpr int kTempFileAttempts = 8;
// Fixed marks on the edit's progress scale: 0.1 once source and target are open, 0.9 once both are
// closed, then 1 at the end of editRange.
constexpr float kEditFilesOpenProgress = 0.1f, kEditFilesClosedProgress = 0.9f;

// Waveform overview.
constexpr uint64_t kMaxFramesWithoutOverview = 16384;
// A float, so that the division in waveformPairsFor keeps its fraction for the ceil.
constexpr float kOverviewChunkFrames = 16384;
/** Bytes the overview reads from the file at once. */
constexpr uint64_t kWaveformReadBytes = 256 * 1024;
constexpr uint32_t kBaseZoomThreshold = 400;
constexpr uint64_t kLongSoundFrames = 3'600'000;
constexpr uint32_t kLongSoundFirstThreshold = 600;
constexpr uint32_t kZoomThresholdStep = 200;
constexpr uint64_t kMaxPixelsPerScreen = 1124;
constexpr const char* kWaveformFileExtension = "cache";

// A unique_ptr skips its deleter for a null pointer, so a failed open can be stored in a
// UniqueFile and tested afterwards.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Matches the malloc in load; the released pointer becomes bufferData_, which is also given back
// with free, so the two must change together.
struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using UniqueBytes = std::unique_ptr<uint8_t, FreeDeleter>;

// Frames per pixel at which a view changes zoom level. Below 3,600,000 frames it is 400. Longer
// sounds start at 600 and rise by 200 until an eighth of the sound's pixels fits 1124: for
// 10,000,000 frames, 600, 800 and 1000 give 2083, 1562 and 1250, and 1200 gives 1041, so the
// result is 1200.
uint32_t zoomThresholdFor(uint64_t frames) {
    if (frames < kLongSoundFrames) return kBaseZoomThreshold;
    uint32_t threshold = kLongSoundFirstThreshold;
    while ((frames / threshold) / 8 > kMaxPixelsPerScreen)
        threshold += kZoomThresholdStep;
    return threshold;
}

// Pairs per channel: all channels together stay below 16385 pairs (single precision).
uint32_t waveformPairsFor(uint64_t frames, uint8_t channels) {
    // Example: 100,000 frames make ceil(6.1) = 7 chunks, so 100,000 / 7 gives 14,285 pairs for
    // mono and 7,142 per channel for stereo. Zero frames or channels would divide by zero;
    // calculateWaveformCache rules both out before it calls.
    const float length = float(frames);
    return uint32_t(length / std::ceil(length / kOverviewChunkFrames) / float(channels));
}

// Raw interleaved frames to float samples.
void toFloat(const uint8_t* raw, bool isFloat, uint8_t bits, float* out, uint64_t samples) {
    // Float data is taken as 32-bit whatever `bits` says, which holds because acceptFileLocked
    // refuses float files of other widths.
    if (isFloat)
        std::memcpy(out, raw, samples * sizeof(float));
    else
        convertIntBufferToFloat(raw, bits, out, uint32_t(samples), 1);
}

/** The extremes of each channel of `frames` interleaved frames: 16-bit samples without
    conversion, the others converted into `samples` (room for frames × channels) first. */
void framesMinMax(const uint8_t* raw, bool isFloat, uint8_t bits, uint8_t channels, uint64_t frames,
                  float* samples, float* lo, float* hi) {
    // This branch leaves `samples` untouched. computeWaveform relies on that: for 16-bit audio it
    // passes the data pointer of an empty vector, and it runs for one or two channels, which is
    // what this condition accepts.
    if (!isFloat && bits == 16 && channels <= 2) {
        getInt16BufferMinMax(reinterpret_cast<const int16_t*>(raw), uint32_t(frames), channels, lo, hi);
        return;
    }
    toFloat(raw, isFloat, bits, samples, frames * channels);
    // Channel ch begins at sample ch and steps by the channel count, so each pass sees one channel
    // of the interleaved data.
    for (uint8_t ch = 0; ch < channels; ++ch) {
        getBufferMin(samples + ch, &lo[ch], uint32_t(frames), channels);
        getBufferMax(samples + ch, &hi[ch], uint32_t(frames), channels);
    }
}

std::string lastPathComponent(const std::string& path) {
    return stdfs::path(path).filename().string();
}

// Eight random bytes as hex, for file names that no other edit uses.
std::string uniqueToken() {
    static std::atomic<uint64_t> counter{0};
    uint8_t bytes[16] = {};
    // Without a UUID, a process-wide counter mixed with the host time fills the same eight bytes
    // that are printed below.
    if (!platform::generateUuid(bytes)) {
        const uint64_t n = counter.fetch_add(1) ^ platform::hostTime();
        std::memcpy(bytes, &n, sizeof n);
    }
    // Sixteen hex digits and the terminator. Each snprintf writes two digits and a zero byte,
    // which the next pair overwrites.
    char text[17];
    for (int i = 0; i < 8; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", unsigned(bytes[i]));
    return text;
}

} // namespace

// The offset and count are in bytes, not frames. The caller must keep both buffers large enough
// and apart from each other, as memcpy allows no overlap.
void AudioBufferReadBytes(uint64_t offset, uint32_t count, void* destination, const void* source) {
    std::memcpy(destination, static_cast<const uint8_t*>(source) + offset, count);
}

// Keeps a deferred rewind from reaching a sound that is gone. One reference belongs to
// the sound, one to each pending rewind.
struct SNSound::RewindAnchor {
    // Starts at one for the sound itself, which gives it back in its destructor.
    std::atomic<int> references{1};
    std::mutex mutex;
    SNSound* sound; // guarded by mutex; nullptr once the sound is destroyed

    explicit RewindAnchor(SNSound* s) : sound(s) {}
    // Relaxed order is enough, since the caller already holds a reference and the count cannot
    // reach zero meanwhile.
    void retain() { references.fetch_add(1, std::memory_order_relaxed); }
    // Acquire-release order makes the uses by other threads happen before the delete by whichever
    // thread drops the last reference.
    void release() {
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    // Runs with the mutex held, so the sound's destructor, which takes the same mutex to clear the
    // pointer, waits until a running rewind is over.
    void rewind() {
        std::lock_guard<std::mutex> lock(mutex);
        if (sound) sound->rewindUnusedCaches();
    }
};

// Raw frames of the sound for the overview and the views, read while fileLock is held:
// an audio file through its handle, an instrument sample from memory (under bufferLock)
// or, when it is not loaded, from the instrument file.
class SNSound::FrameReader {
public:
    // Picks the source once and throws the caller's exception name when it cannot be opened. An
    // instrument sample is looked up in memory first and read from its file only when nothing is
    // loaded.
    FrameReader(SNSound& sound, const char* exceptionName) : sound_(sound), exceptionName_(exceptionName) {
        if (sound.sourceIsInstrFile_) {
            // Held for the reader's whole life, so unload cannot free the data between two reads.
            // Code that runs while a reader exists must therefore not call load or unload.
            bufferGuard_.emplace(sound.bufferLock_);
            if (sound.bufferData_) {
                source_ = Source::Memory;
                return;
            }
            source_ = Source::InstrFile;
            instrFile_.reset(platform::fs::openStreamForReading(sound.path_));
            if (!instrFile_) fail(kCannotOpenAudioFile);
        } else {
            source_ = Source::Handle;
            // Noted before the open, because afterwards a handle that was already there looks the
            // same as a new one.
            openedHandle_ = !sound.fileID_;
            if (!sound.openFileLocked()) fail(kCannotOpenAudioFile);
        }
    }

    // A handle opened here stays open only for a streamed sound.
    ~FrameReader() {
        // A handle that was open before the reader came is left alone, as is one opened for a
        // streamed sound, which will be wanted again soon.
        if (openedHandle_ && !sound_.cachingRequired_) sound_.closeFileLocked();
    }

    // `dst` must have room for all requested frames. A short count from memory or from the audio
    // file is filled up with zeros, while a short read from an instrument file throws.
    void read(uint8_t* dst, uint64_t frame, uint64_t frames) {
        const uint64_t bpf = sound_.getBytesPerFrame();
        const uint64_t offset = frame * bpf;
        const uint64_t bytes = frames * bpf;
        uint64_t got = 0;
        if (source_ == Source::Memory) {
            // With 1000 bytes loaded, a request for 200 bytes at offset 900 copies 100 and leaves
            // 100 to the memset; an offset at or past the end copies nothing.
            got = offset < sound_.loadedBytes_ ? std::min(bytes, sound_.loadedBytes_ - offset) : 0;
            std::memcpy(dst, sound_.bufferData_ + offset, got);
        } else if (source_ == Source::InstrFile) {
            // fileCursor_ is where the sample starts inside the instrument file, so frame 0 is not
            // byte 0 of the file.
            if (std::fseek(instrFile_.get(), long(sound_.fileCursor_ + offset), SEEK_SET) != 0 ||
                std::fread(dst, 1, bytes, instrFile_.get()) != bytes)
                fail(kCannotReadAudioFile);
            got = bytes;
        } else {
            // readBytes takes the wanted byte count and sets it to the count it really read.
            uint32_t count = uint32_t(bytes);
            const platform::OSStatus status = sound_.fileID_->readBytes(offset, count, dst);
            sound_.errStatus_ = status;
            if (status != platform::kNoErr) fail(kCannotReadAudioFile);
            got = count;
        }
        std::memset(dst + got, 0, bytes - got);
    }

private:
    [[noreturn]] void fail(const char* reason) { throw NamedException(exceptionName_, reason); }

    // Chosen once: the source flag may change while a reader runs, the data it reads may not.
    enum class Source { Memory, InstrFile, Handle };

    SNSound& sound_;
    // Kept as a pointer, so the name must outlive the reader; the callers pass constants.
    const char* exceptionName_;
    Source source_ = Source::Handle;
    // Filled for instrument sounds alone; audio files are read under fileLock_ without
    // bufferLock_.
    std::optional<SemaphoreGuard> bufferGuard_;
    UniqueFile instrFile_;
    bool openedHandle_ = false;
};

// A new sound is 44.1 kHz, 16-bit, mono linear PCM, which makes 1 × 16 / 8 = 2 bytes per frame.
// The anchor is created here with the sound's own reference.
SNSound::SNSound() : timebase_(platform::hostTimebase()), rewindAnchor_(new RewindAnchor(this)) {
    dataFormat_.mFormatID = platform::kAudioFormatLinearPCM;
    dataFormat_.mFormatFlags = kIntegerPcmFlags;
    dataFormat_.mFramesPerPacket = 1;
    setSampleRate(44100);
    setBitRate(16);
    setChannels(1);
}

// The order matters: first the pending rewinds are cut off, then the caches are told that the
// sound is gone, and only after that are the handle, the sample data and the overview released.
SNSound::~SNSound() {
    {
        std::lock_guard<std::mutex> lock(rewindAnchor_->mutex);
        rewindAnchor_->sound = nullptr;
    }
    rewindAnchor_->release();
    {
        SemaphoreGuard guard(cachesLock_);
        // The list shares its caches, and a holder such as a caller of getCachesWithOwnerId may
        // keep one beyond this point, so each has to drop its link to the sound before the list is
        // cleared.
        for (const auto& cache : caches_)
            cache->invalidateSound();
        caches_.clear();
    }
    {
        SemaphoreGuard guard(fileLock_);
        closeFileLocked();
    }
    {
        SemaphoreGuard guard(bufferLock_);
        std::free(bufferData_);
        bufferData_ = nullptr;
    }
    clearWaveformCache();
}

// ---- Format ----

void SNSound::setChannels(uint8_t channels) {
    // The channel count lives in channels_ and in dataFormat_, and the frame size depends on it,
    // so all three change here together.
    channels_ = channels;
    dataFormat_.mChannelsPerFrame = channels;
    updateFrameSize();
}

void SNSound::setSampleRate(float rate) {
    sampleRate_ = rate;
    dataFormat_.mSampleRate = rate;
}

void SNSound::setBitRate(uint8_t bits) {
    bitRate_ = bits;
    dataFormat_.mBitsPerChannel = bits;
    updateFrameSize();
}

// Example: 2 channels × 24 bits / 8 = 6 bytes. With one frame per packet the packet size is the
// same. A channel count of zero gives a size of zero, which the instrument file code checks for
// before it divides or reads.
void SNSound::updateFrameSize() {
    dataFormat_.mBytesPerFrame = uint32_t(channels_) * bitRate_ / 8;
    dataFormat_.mBytesPerPacket = dataFormat_.mBytesPerFrame;
}

// Divided as double and narrowed last, so long sounds lose little precision: 88,200 frames at
// 44,100 Hz give 2 seconds. A rate of zero gives 0 instead of a division by zero.
float SNSound::getLengthSec() const {
    return dataFormat_.mSampleRate > 0 ? float(double(bufferLength_) / dataFormat_.mSampleRate) : 0;
}

std::string SNSound::description() const {
    // snprintf cuts the text to fit, so a very long name shortens the description and cannot
    // overrun the buffer.
    char text[512];
    std::snprintf(text, sizeof text,
                  "<SNSound | wavName=%s | channels=%u | %.1fkHz %ubit | caching=%u | instr=%u | "
                  "bufferLength=%llu | tempo=%f>",
                  wavName_.c_str(), unsigned(channels_), double(sampleRate_) / 1000, unsigned(bitRate_),
                  unsigned(cachingRequired_), unsigned(sourceIsInstrFile_), (unsigned long long)bufferLength_,
                  double(tempo_));
    return text;
}

void SNSound::setTempo(float tempo) {
    // An unchanged value returns before the file is touched, which avoids a needless write.
    if (tempo == tempo_) return;
    tempo_ = tempo;
    // An instrument file is no WAV file: its samples never get a tempo chunk.
    if (!autoReadWriteTempo_ || sourceIsInstrFile_) return;
    // Held while the tempo is written, so that a rename or an edit cannot swap the file halfway
    // through.
    SemaphoreGuard guard(fileLock_);
    if (!path_.empty()) SNAudioFileTempo().saveTempo(tempo, path_);
}

// Default points are set when both the in trigger and the fade are still zero, so points chosen
// earlier survive switching off and on. For 88,200 frames at 44,100 Hz the loop starts at 29,400,
// both triggers lie at 58,800 and the fade lasts a third of a second.
void SNSound::setSustainEnabled(bool enabled) {
    if (enabled && sustainInTrigger_ == 0 && sustainFadeDuration_ == 0) {
        sustainInPoint_ = bufferLength_ / 3;
        sustainFadeDuration_ = getLengthSec() / 6;
        sustainOutTrigger_ = sustainInTrigger_ = uint64_t(float(bufferLength_) * 0.6666667f);
    }
    sustainEnabled_ = enabled;
}

// ---- Opening ----

bool SNSound::setAudioFile(const std::string& path) {
    // Counted up before anything else changes, and also when the file turns out to be refused.
    contentVersion_.fetch_add(1, std::memory_order_release);
    if (autoReadWriteTempo_) tempo_ = SNAudioFileTempo().getTempoFromFile(path);
    // Cleared before the new path is set, so that the path is not read as an instrument file, and
    // in time for the overview, which treats the two sources differently.
    setSourceIsInstrFile(false);
    closeFile();
    clearWaveformCache();
    if (path.empty()) {
        failAudioFile();
        return false;
    }
    bool accepted;
    {
        SemaphoreGuard guard(fileLock_); // cache fillers read the path
        path_ = path;
        pathVersion_.fetch_add(1, std::memory_order_release);
        wavName_ = lastPathComponent(path);
        accepted = acceptFileLocked(path);
    }
    // Handled after the guard above has ended, because failAudioFile takes fileLock_ itself.
    if (!accepted) {
        failAudioFile();
        return false;
    }
    // When deferred, the overview stays empty here; adoptEditedFile calculates it after the first
    // in-place edit that changes the file.
    if (!waveformDeferredUntilEdit_) calculateWaveformCache();
    // Comes last, since the caches are filled again from the new path, format and length.
    recalculateCaches();
    return true;
}

// Opens the file and checks its format before it stores any of it, so a refused file leaves the
// former format and length in place. errStatus_ tells the caller why it was refused.
bool SNSound::acceptFileLocked(const std::string& path) {
    platform::OSStatus status = platform::kNoErr;
    auto file = platform::AudioFile::open(path, status);
    errStatus_ = status;
    if (!file) return false;
    const platform::AudioStreamBasicDescription format = file->dataFormat();
    const bool isFloat = format.mFormatFlags & platform::kAudioFormatFlagIsFloat;
    const uint32_t bits = format.mBitsPerChannel;
    // Integers of 16, 24 or 32 bits and floats of 32 bits pass; 64-bit floats and 8-bit integers
    // do not.
    const bool bitsAccepted = isFloat ? bits == 32 : (bits == 16 || bits == 24 || bits == 32);
    if (!bitsAccepted || format.mChannelsPerFrame < 1 || format.mChannelsPerFrame > 2) {
        // 8-bit, compressed or multichannel data: the file opened, its format is refused.
        errStatus_ = platform::kAudioFileUnsupportedDataFormatError;
        return false;
    }
    dataFormat_ = format;
    sampleRate_ = float(format.mSampleRate);
    bitRate_ = uint8_t(bits);
    channels_ = uint8_t(format.mChannelsPerFrame);
    bufferIsFloat_ = isFloat;
    const uint64_t byteCount = file->dataByteCount();
    // Whole frames alone count: 1003 bytes at 4 bytes per frame make 250 frames, while
    // bufferByteSize_ keeps the 1003.
    bufferLength_ = format.mBytesPerFrame ? byteCount / format.mBytesPerFrame : 0;
    bufferByteSize_ = byteCount;
    // A streamed sound goes on with this handle. Otherwise it closes at the end of the method, and
    // load opens the file again.
    if (cachingRequired_) fileID_ = std::move(file);
    return true;
}

// The empty path marks a sound without a file: load then returns 0, fillBuffer gives zeros and
// openFileLocked fails. The caches are reset after the lock is released, since they read through
// the sound.
void SNSound::failAudioFile() {
    {
        SemaphoreGuard guard(fileLock_);
        closeFileLocked();
        path_.clear();
        pathVersion_.fetch_add(1, std::memory_order_release);
    }
    recalculateCaches();
}

// The span starts at `startPos` and is `bytes` long. Channels and bit depth must be set before the
// call, because the frame count follows from them: 1000 bytes of 16-bit stereo are 250 frames. An
// empty span is stored too, but returns false. Overview and caches are left to the caller.
bool SNSound::setInstrFile(const std::string& path, uint32_t startPos, uint64_t bytes) {
    if (path.empty()) return false;
    SemaphoreGuard guard(fileLock_);
    closeFileLocked();
    sourceIsInstrFile_ = true;
    dataFormat_.mFormatID = platform::kAudioFormatLinearPCM;
    dataFormat_.mFormatFlags = kIntegerPcmFlags;
    bufferIsFloat_ = false;
    fileCursor_ = startPos;
    instrFileStartPos_ = startPos;
    const uint32_t bpf = getBytesPerFrame();
    bufferLength_ = bpf ? bytes / bpf : 0;
    bufferByteSize_ = bytes;
    path_ = path;
    pathVersion_.fetch_add(1, std::memory_order_release);
    return bytes != 0;
}

// Returns a copy made under the lock. Code that already holds fileLock_ reads path_ directly
// instead, as a second take would wait on itself.
std::string SNSound::path() const {
    SemaphoreGuard guard(fileLock_);
    return path_;
}

// Changes the path and its version alone. An open handle, the format, the length and the caches
// stay, so this is no replacement for setAudioFile.
void SNSound::setPath(const std::string& p) {
    SemaphoreGuard guard(fileLock_);
    path_ = p;
    pathVersion_.fetch_add(1, std::memory_order_release);
}

void SNSound::setSourceIsInstrFile(bool v) {
    SemaphoreGuard guard(fileLock_);
    sourceIsInstrFile_ = v;
}

void SNSound::closeFile() {
    SemaphoreGuard guard(fileLock_);
    closeFileLocked();
}

// Dropping the owner closes the file; doing it twice does no harm. Later reads open the path again
// through openFileLocked.
void SNSound::closeFileLocked() {
    fileID_.reset();
}

// Returns at once when a handle exists, so a caller that has changed the file behind the path must
// close the handle first.
bool SNSound::openFileLocked() {
    if (fileID_) return true;
    if (path_.empty()) return false;
    platform::OSStatus status = platform::kNoErr;
    fileID_ = platform::AudioFile::open(path_, status);
    errStatus_ = status;
    return fileID_ != nullptr;
}

// ---- Data ----

int64_t SNSound::load() {
    SemaphoreGuard fileGuard(fileLock_); // a save may relink the sound meanwhile
    // Returning here leaves any data already in memory as it is, and counts as no change in memory
    // use.
    if (path_.empty() || bufferByteSize_ >= kMaxLoadBytes) return 0;
    int64_t freed = 0;
    // unload takes bufferLock_ itself, so it has to finish before the guard on the next line.
    if (loaded()) freed = unload();
    SemaphoreGuard bufferGuard(bufferLock_);
    // At least one byte is asked for, so that a null result means a failed allocation and not an
    // empty sound. The read helpers check it and throw, and the smart pointer frees the block when
    // they do.
    UniqueBytes data(static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(bufferByteSize_, 1))));
    if (sourceIsInstrFile_)
        readInstrFileLocked(data.get());
    else
        readAudioFileLocked(data.get());
    std::free(bufferData_);
    bufferData_ = data.release();
    // Set beside the data pointer under bufferLock_. Readers of the memory go by this size, as
    // bufferByteSize_ may change before the data is loaded again.
    loadedBytes_ = bufferByteSize_;
    closeFileLocked();
    loaded_ = true;
    // The net change in memory: reloading a sound that shrank from 1000 to 600 bytes returns -400.
    return int64_t(bufferByteSize_) - freed;
}

void SNSound::readInstrFileLocked(uint8_t* data) {
    UniqueFile file(platform::fs::openStreamForReading(path_));
    if (!file) throw NamedException(kLoadException, kCannotOpenInstrFile);
    if (!data) throw NamedException(kLoadException, kCannotAllocate);
    const uint32_t bpf = getBytesPerFrame();
    // fread counts whole frames here, so the comparison is with the frame count and not with
    // bytes. A frame size of zero skips the read.
    if (std::fseek(file.get(), long(fileCursor_), SEEK_SET) != 0 ||
        (bpf && std::fread(data, bpf, bufferLength_, file.get()) != bufferLength_))
        throw NamedException(kLoadException, kCannotReadInstrFile);
    // Bytes after the last whole frame.
    std::memset(data + bufferLength_ * bpf, 0, bufferByteSize_ - bufferLength_ * bpf);
}

void SNSound::readAudioFileLocked(uint8_t* data) {
    if (!openFileLocked()) throw NamedException(kLoadException, kCannotOpenAudioFile);
    if (!data) throw NamedException(kLoadException, kCannotAllocate);
    if (bufferByteSize_ == 0) return;
    // The cast loses nothing, because load has refused sizes that do not fit 32 bits.
    uint32_t count = uint32_t(bufferByteSize_);
    const platform::OSStatus status = fileID_->readBytes(0, count, data);
    errStatus_ = status;
    // A short read is an error here, unlike in fillBuffer, since loaded data must cover the full
    // size.
    if (status != platform::kNoErr || count != bufferByteSize_)
        throw NamedException(kLoadException, kCannotReadAudioFile);
}

uint32_t SNSound::unload() {
    if (!loaded()) return 0;
    // The flag falls before the data goes, so code that tests loaded() from then on does not count
    // on the memory.
    loaded_ = false;
    SemaphoreGuard guard(bufferLock_);
    const uint64_t freed = loadedBytes_;
    std::free(bufferData_);
    bufferData_ = nullptr;
    loadedBytes_ = 0;
    return uint32_t(freed);
}

// Returns bytes, not frames, and fills the rest of `dst` with zeros. With 1000 frames of 4 bytes,
// asking for 200 frames at frame 900 reads 400 bytes, clears 400 and returns 400. `dst` must hold
// all requested frames.
uint32_t SNSound::fillBuffer(void* dst, uint64_t frame, uint32_t frames) {
    const uint64_t bpf = getBytesPerFrame();
    if (!dst) return 0;
    auto* out = static_cast<uint8_t*>(dst);
    SemaphoreGuard guard(fileLock_);
    // A missing file or a position past the end gives silence, not an exception, so a voice can
    // read beyond the sound's end.
    if (path_.empty() || frames == 0 || frame >= bufferLength_) {
        std::memset(out, 0, frames * bpf);
        return 0;
    }
    const uint64_t bytes = std::min<uint64_t>(frames, bufferLength_ - frame) * bpf;
    uint64_t got = 0;
    if (sourceIsInstrFile_) {
        // Opened and closed within the call; unlike an audio file's handle, it is not kept in the
        // sound.
        UniqueFile file(platform::fs::openStreamForReading(path_));
        if (!file) throw NamedException(kFillBufferException, kCannotOpenInstrFile);
        if (std::fseek(file.get(), long(frame * bpf + fileCursor_), SEEK_SET) != 0 ||
            std::fread(out, 1, bytes, file.get()) != bytes)
            throw NamedException(kFillBufferException, kCannotReadInstrFile);
        got = bytes;
    } else {
        if (!openFileLocked()) throw NamedException(kFillBufferException, kCannotOpenAudioFile);
        uint32_t count = uint32_t(bytes);
        const platform::OSStatus status = fileID_->readBytes(frame * bpf, count, out);
        errStatus_ = status;
        if (status != platform::kNoErr) throw NamedException(kFillBufferException, kCannotReadAudioFile);
        got = count; // less when the file became shorter
    }
    std::memset(out + got, 0, frames * bpf - got);
    return uint32_t(got);
}

std::vector<uint8_t> SNSound::getData() {
    // A streamed audio file comes back as the whole file, header included. Other sounds return
    // their sample bytes alone, and are loaded for it and stay loaded.
    if (cachingRequired_ && !sourceIsInstrFile_) {
        SemaphoreGuard guard(fileLock_);
        return platform::fs::readFile(path_).value_or(std::vector<uint8_t>());
    }
    if (!loaded()) load();
    SemaphoreGuard guard(bufferLock_);
    if (!bufferData_) return {};
    return std::vector<uint8_t>(bufferData_, bufferData_ + loadedBytes_);
}

// Frame count and channels are compared first because they cost nothing; only when both agree is
// any data loaded or read.
bool SNSound::isIdenticalTo(SNSound& other) {
    if (bufferLength_ != other.bufferLength_ || channels_ != other.channels_) return false;
    if (&other == this) return true;
    // Streamed sounds compare their files; the others their data in memory.
    auto prepare = [](SNSound& s) -> std::optional<std::vector<uint8_t>> {
        if (s.cachingRequired_ && !s.sourceIsInstrFile_) return s.getData();
        if (!s.loaded()) s.load();
        return std::nullopt;
    };
    // Done before the two locks below, since getData and load take locks of their own.
    const auto fileA = prepare(*this);
    const auto fileB = prepare(other);
    // Both locks in address order, so that two sounds compared both ways cannot deadlock.
    SNSound* first = std::less<SNSound*>()(this, &other) ? this : &other;
    SNSound* second = first == this ? &other : this;
    SemaphoreGuard firstGuard(first->bufferLock_);
    SemaphoreGuard secondGuard(second->bufferLock_);
    auto bytesOf = [](const SNSound& s, const std::optional<std::vector<uint8_t>>& file) {
        if (file) return std::make_pair(file->data(), uint64_t(file->size()));
        return std::make_pair(static_cast<const uint8_t*>(s.bufferData_), s.bufferData_ ? s.loadedBytes_ : 0);
    };
    // The pointers aim into fileA and fileB or into the locked buffers, and all of these last
    // until the return.
    const auto [a, sizeA] = bytesOf(*this, fileA);
    const auto [b, sizeB] = bytesOf(other, fileB);
    // The zero test keeps memcmp away from the null pointers of empty sounds.
    return sizeA == sizeB && (sizeA == 0 || std::memcmp(a, b, sizeA) == 0);
}

std::unique_ptr<platform::AudioFile> SNSound::createWavFile(const std::string& path) {
    platform::AudioStreamBasicDescription format;
    {
        // The format is copied under the lock, which is released before the file is created.
        SemaphoreGuard guard(fileLock_);
        format = dataFormat_;
    }
    return createWavFileOfFormat(path, format);
}

std::unique_ptr<platform::AudioFile>
SNSound::createWavFileOfFormat(const std::string& path, const platform::AudioStreamBasicDescription& format) {
    // Any old file at the path is removed first. A file that does not exist is no error here, so
    // the result is not looked at. The method takes no lock, which lets editFileLocked call it
    // under fileLock_.
    std::error_code ec;
    stdfs::remove(path, ec);
    platform::OSStatus status = platform::kNoErr;
    auto file = platform::AudioFile::create(path, platform::AudioFileType::WAVE, format, true, status);
    errStatus_ = status;
    return file;
}

// ---- Offline edits ----

bool SNSound::editRange(SNFrameRange range, int action, float parameter, const std::string& target) {
    const uint64_t length = bufferLength_;
    // The second end test catches a sum that wraps past 64 bits. Silence may reach past the end
    // because its length says how much to insert: in a sound of 1000 frames, location 900 with
    // length 200 is accepted for silence and refused for the other edits.
    if (range.length == 0 || action < kSNEditTrim || action > kSNEditFadeOut || sourceIsInstrFile_ ||
        range.location >= length || range.end() < range.location ||
        (action != kSNEditInsertSilence && range.end() > length))
        return false;
    // A target equal to the sound's own path counts as in place, so the source is not removed
    // while it is being read.
    const bool inPlace = target.empty() || target == path();
    setAbortEditing(false);
    setProgressValue(0);
    bool changed = false;
    bool ok;
    {
        SemaphoreGuard guard(fileLock_);
        // The sound's handle is closed before the edit and again after it, so that later reads
        // open the file the edit has left.
        closeFileLocked();
        ok = editFileLocked(range, action, parameter, target, inPlace, changed);
        closeFileLocked();
        setProgressValue(kEditFilesClosedProgress);
    }
    // Runs after the guard has ended, since both steps take fileLock_ themselves. An edit to
    // another target leaves the sound as it was.
    if (inPlace && ok && changed) {
        ok = replaceOriginalWithTempFile();
        if (ok) adoptEditedFile(action, range.length);
    }
    setProgressValue(1);
    return ok;
}

bool SNSound::editFileLocked(SNFrameRange range, int action, float parameter, const std::string& target,
                             bool inPlace, bool& changed) {
    platform::OSStatus status = platform::kNoErr;
    auto source = path_.empty() ? nullptr : platform::AudioFile::open(path_, status);
    errStatus_ = status;
    if (!source) throw NamedException(kEditException, kCannotOpenSource);
    // In place, the result goes to a temporary file beside the original, so the source stays whole
    // until the rename.
    auto result = inPlace ? createTempFileLocked() : createWavFileOfFormat(target, dataFormat_);
    if (!result) throw NamedException(kEditException, kCannotCreateTarget);
    const std::string resultPath = inPlace ? tempFilePath_ : target;
    bool ok = false;
    try {
        setProgressValue(kEditFilesOpenProgress);
        SNSoundEditor editor(*this);
        ok = editor.perform(action, range, parameter, bufferLength_, *source, *result, inPlace, changed);
        source.reset();
        // close stands first in the expression so that it runs even when the edit failed; an error
        // on closing makes the whole edit fail.
        ok = result->close() == platform::kNoErr && ok;
        // The new file holds only the audio data: the tempo goes in before it replaces the old one.
        if (ok && inPlace && changed && autoReadWriteTempo_) SNAudioFileTempo().saveTempo(tempo_, resultPath);
    } catch (...) {
        // The result is let go before its file is deleted, and the stored temporary path is
        // cleared so that a later edit does not try to remove it again.
        result.reset();
        std::error_code ec;
        stdfs::remove(resultPath, ec);
        if (inPlace) tempFilePath_.clear();
        throw;
    }
    result.reset();
    if (!ok || !changed) {
        // Nothing half-written stays behind.
        std::error_code ec;
        // An unchanged in-place result is dropped because the original stays in use; a separate
        // target that succeeded is kept even without a change.
        if (inPlace || !ok) stdfs::remove(resultPath, ec);
        if (inPlace) tempFilePath_.clear();
    }
    return ok;
}

// Brings the sound in line with its new file. For 1000 frames and a range of 300, trimming leaves
// 300, erasing 700, and inserting silence 1300. editRange has checked the range, so the
// subtraction cannot go below zero. Call it without fileLock_, which load takes.
void SNSound::adoptEditedFile(int action, uint64_t frames) {
    switch (action) {
    case kSNEditTrim:
        bufferLength_ = frames;
        break;
    case kSNEditErase:
        bufferLength_ -= frames;
        break;
    case kSNEditInsertSilence:
        bufferLength_ += frames;
        break;
    default:
        break;
    }
    // Comes before load, which takes its read size from here.
    bufferByteSize_ = bufferLength_ * getBytesPerFrame();
    // Data held in memory follows the file, so that its length matches bufferLength.
    if (loaded()) load();
    contentVersion_.fetch_add(1, std::memory_order_release);
    // The stored overview goes first, so that the calculation cannot read back the picture of the
    // old audio.
    deleteWaveformCacheFiles();
    calculateWaveformCache();
    recalculateCaches();
}

// Each call makes a new name, so two calls give different paths; the file in use by an edit is
// tempFilePath_.
std::string SNSound::getTempFilePath() const {
    SemaphoreGuard guard(fileLock_);
    return tempFilePathLocked();
}

std::string SNSound::tempFilePathLocked() const {
    if (path_.empty()) return {};
    // The writers' temporary form, which the next start removes when a kill leaves it: the
    // template's six X become as many letters of a token of this edit's.
    std::string name = platform::fs::tempFileTemplate(path_);
    constexpr size_t kUniqueLetters = 6;
    // Six hex digits allow 16,777,216 names. A clash is still possible, and createTempFileLocked
    // answers it with another try.
    name.replace(name.size() - kUniqueLetters, kUniqueLetters, uniqueToken().substr(0, kUniqueLetters));
    return name;
}

std::unique_ptr<platform::AudioFile> SNSound::createTempFile() {
    SemaphoreGuard guard(fileLock_);
    return createTempFileLocked();
}

std::unique_ptr<platform::AudioFile> SNSound::createTempFileLocked() {
    // Clears away what an earlier edit left behind, since tempFilePath_ remembers one file at a
    // time.
    removeTempFileLocked();
    for (int attempt = 0; attempt < kTempFileAttempts; ++attempt) {
        const std::string candidate = tempFilePathLocked();
        if (candidate.empty()) return nullptr;
        platform::OSStatus status = platform::kNoErr;
        // Created exclusively: a name that is taken is never overwritten.
        auto file =
            platform::AudioFile::create(candidate, platform::AudioFileType::WAVE, dataFormat_, false, status);
        errStatus_ = status;
        if (file) {
            tempFilePath_ = candidate;
            return file;
        }
        // Only a taken name is worth another try; errors such as a missing permission would come
        // back each time.
        if (status != platform::kAudioFileExistsError) return nullptr;
    }
    return nullptr;
}

void SNSound::removeTempFileLocked() {
    if (tempFilePath_.empty()) return;
    std::error_code ec;
    stdfs::remove(tempFilePath_, ec);
    // Forgotten even when the removal failed, so the path is free for the next temporary file.
    tempFilePath_.clear();
}

bool SNSound::replaceOriginalWithTempFile() {
    {
        SemaphoreGuard guard(fileLock_);
        std::error_code ec;
        if (tempFilePath_.empty() || path_.empty() || !stdfs::exists(tempFilePath_, ec)) return false;
        // An open handle would go on reading the replaced file after the rename.
        closeFileLocked();
        // One rename in one folder: the original is replaced whole or stays as it was.
        const auto mode = stdfs::status(path_, ec).permissions();
        // The rename brings the temporary file's own mode along, so the original's is copied onto
        // it first. Failing to do so does not stop the edit: rename sets ec anew, and only its
        // result is tested.
        if (!ec) stdfs::permissions(tempFilePath_, mode, ec);
        stdfs::rename(tempFilePath_, path_, ec);
        if (ec) {
            removeTempFileLocked();
            return false;
        }
        tempFilePath_.clear();
    }
    // Runs after fileLock_ is released, because it takes waveformCacheLock_ first and fileLock_
    // second. Calling it under fileLock_ would reverse that order and could deadlock with
    // calculateWaveformCache.
    deleteWaveformCacheFiles();
    clearWaveformCache();
    return true;
}

bool SNSound::saveToFile(const std::string& path) {
    if (path.empty()) return false;
    // Written whole under a temporary name beside the target and renamed over it: a kill
    // leaves the old file or the new one, never part of one.
    const stdfs::path temp = platform::fs::createTempFileBeside(path);
    if (temp.empty()) return false;
    // Each step runs only if the one before succeeded. The sync comes before the move, so that the
    // data is on disk before the final name points to it.
    const bool written = writeWavFile(temp.string()) && platform::fs::syncFile(temp) &&
                         platform::fs::moveItem(temp, path, true);
    if (!written) {
        std::error_code ec;
        stdfs::remove(temp, ec);
    }
    return written;
}

bool SNSound::writeWavFile(const std::string& path) {
    if (path.empty()) return false;
    // Loaded before the target is created, so that writing onto the sound's own file
    // cannot remove the data it is about to write.
    const bool wasLoaded = loaded();
    if (!wasLoaded) load();
    bool written = false;
    if (auto file = createWavFile(path)) {
        SemaphoreGuard guard(bufferLock_);
        uint32_t count = uint32_t(loadedBytes_);
        // Nothing is written without data, and a short count is a failure as well as an error
        // status.
        written = bufferData_ && file->writeBytes(0, count, bufferData_) == platform::kNoErr &&
                  count == loadedBytes_;
        written = file->close() == platform::kNoErr && written;
    }
    // A sound that was not in memory before the call is put back in that state.
    if (!wasLoaded) unload();
    return written;
}

// Writes the bare sample bytes without a header, and nothing at all when the sound is not loaded.
// The stream stays open for the caller.
void SNSound::saveToStream(std::FILE* stream) {
    if (!stream) return;
    SemaphoreGuard fileGuard(fileLock_);
    SemaphoreGuard bufferGuard(bufferLock_);
    if (bufferData_) std::fwrite(bufferData_, 1, loadedBytes_, stream);
}

bool SNSound::renameAudioFile(const std::string& newPath) {
    if (sourceIsInstrFile_ || newPath.empty()) return false;
    SemaphoreGuard guard(fileLock_);
    if (path_.empty()) return false;
    // Taken before the rename, as the name is built from path_ and wavName_, which both change
    // below.
    const std::string oldWaveformFile = saveWaveformCacheToFile_ ? waveformCacheFilePathLocked() : std::string();
    closeFileLocked();
    // On failure path and name stay as they were; the closed handle is opened again by the next
    // read.
    if (!platform::fs::moveItem(path_, newPath, false)) return false;
    path_ = newPath;
    pathVersion_.fetch_add(1, std::memory_order_release);
    wavName_ = lastPathComponent(newPath);
    bool result = true;
    // A streamed sound gets its handle back at once. A false result here means that the reopening
    // failed, although the file already has its new name.
    if (cachingRequired_ && !openFileLocked()) {
        closeFileLocked();
        result = false;
    }
    if (saveWaveformCacheToFile_ && waveformCached_)
        platform::fs::moveItem(oldWaveformFile, waveformCacheFilePathLocked(), false);
    return result;
}

// The texts are fixed; a status without a case of its own, kNoErr included, gives the unspecified
// error.
std::string SNSound::getStringForAudioFileError(platform::OSStatus status) {
    switch (status) {
    case platform::kAudioFileBadPropertySizeError:
        return "File Bad Property Size Error";
    case platform::kAudioFileInvalidChunkError:
        return "File Invalid Chunk Error";
    case platform::kAudioFileInvalidFileError:
        return "File Invalid File Error";
    case platform::kAudioFileUnsupportedDataFormatError:
        return "File Unsupported Data Format Error";
    case platform::kAudioFileDoesNotAllow64BitDataSizeError:
        return "File Does Not Allow 64 Bit Data Size Error";
    case platform::kAudioFileOperationNotSupportedError:
        return "File Operation Not Supported Error";
    case platform::kAudioFileNotOptimizedError:
        return "File Not Optimized Error";
    case platform::kAudioFileInvalidPacketOffsetError:
        return "File Invalid Packet Offset Error";
    case platform::kAudioFilePermissionsError:
        return "File Permissions Error";
    case platform::kAudioFileUnsupportedPropertyError:
        return "File Unsupported Property Error";
    case platform::kAudioFileUnsupportedFileTypeError:
        return "File Unsupported File Type Error";
    default:
        return "File Unspecified Error";
    }
}

// ---- Cache pool ----

std::vector<std::shared_ptr<SNSoundCache>> SNSound::getCachesWithOwnerId(uint32_t ownerId) {
    std::vector<std::shared_ptr<SNSoundCache>> found;
    getCachesWithOwnerId(ownerId, found);
    return found;
}

// Clears the vector but keeps its storage, so a caller that asks often can reuse one. The shared
// pointers keep the caches alive after the lock is released.
void SNSound::getCachesWithOwnerId(uint32_t ownerId, std::vector<std::shared_ptr<SNSoundCache>>& found) {
    found.clear();
    SemaphoreGuard guard(cachesLock_);
    for (const auto& cache : caches_)
        if (cache->ownerId() == ownerId) found.push_back(cache);
}

// Returns the first idle cache that matches owner, position and stretch settings, and with
// `rewound` also stands at its rewound state. The pointer is sure only while cachesLock_ is held
// or the cache is marked in use.
SNSoundCache* SNSound::findUnusedCacheLocked(uint64_t pos, const SNStretchParams* params, uint32_t ownerId,
                                             bool rewound) const {
    for (const auto& cache : caches_)
        if (!cache->inUse() && cache->ownerId() == ownerId && cache->position() == pos &&
            (!rewound || cache->isRewind()) && cache->areElastiqueParamsEqualTo(params))
            return cache.get();
    return nullptr;
}

SNSoundCache* SNSound::findUnusedCacheForElastiqueParamsLocked(const SNStretchParams* params,
                                                               uint32_t ownerId) const {
    for (const auto& cache : caches_)
        if (!cache->inUse() && cache->ownerId() == ownerId && cache->areElastiqueParamsEqualTo(params))
            return cache.get();
    return nullptr;
}

SNSoundCache* SNSound::findUnusedCacheForOwnerIdLocked(uint32_t ownerId) const {
    for (const auto& cache : caches_)
        if (!cache->inUse() && cache->ownerId() == ownerId) return cache.get();
    return nullptr;
}

// Made outside the caches' lock: a cache with settings in force waits for the set-up queue
// while it makes its kit.
std::shared_ptr<SNSoundCache> SNSound::makeCache(uint64_t pos, const SNStretchParams* params, uint32_t ownerId,
                                                 bool persistent) {
    auto cache = std::make_shared<SNSoundCache>(this, pos, params);
    cache->setOwnerId(ownerId);
    cache->setPersistent(persistent);
    return cache;
}

// Prefers a rewound cache and then takes any idle one at that position. The cache is not marked in
// use; useCacheForPos chooses and marks in one step.
SNSoundCache* SNSound::getUnusedCacheForPos(uint64_t pos, const SNStretchParams* params, uint32_t ownerId) {
    SemaphoreGuard guard(cachesLock_);
    if (SNSoundCache* cache = findUnusedCacheLocked(pos, params, ownerId, true)) return cache;
    return findUnusedCacheLocked(pos, params, ownerId, false);
}

SNSoundCache* SNSound::getUnusedCacheForElastiqueParams(const SNStretchParams* params, uint32_t ownerId) {
    SemaphoreGuard guard(cachesLock_);
    return findUnusedCacheForElastiqueParamsLocked(params, ownerId);
}

SNSoundCache* SNSound::getUnusedCacheForOwnerId(uint32_t ownerId) {
    SemaphoreGuard guard(cachesLock_);
    return findUnusedCacheForOwnerIdLocked(ownerId);
}

// The list owns the cache; the returned pointer holds until the cache is deleted from it.
SNSoundCache* SNSound::addCacheForPos(uint64_t pos, const SNStretchParams* params, uint32_t ownerId,
                                      bool persistent) {
    std::shared_ptr<SNSoundCache> cache = makeCache(pos, params, ownerId, persistent);
    SemaphoreGuard guard(cachesLock_);
    caches_.push_back(cache);
    return cache.get();
}

SNSoundCache* SNSound::useCacheForPos(uint64_t pos, const SNStretchParams* params, uint32_t ownerId) {
    // A stretch of 12, for example, lies above the limit of 10, so the voice reads plain frames.
    if (params && (!SNSoundCache::areElastiqueParamsEnabled(params) || params->stretch < kMinStretch ||
                   params->stretch > kMaxStretch || params->pitch < kMinPitch || params->pitch > kMaxPitch))
        params = nullptr; // plain reading
    SNSoundCache* cache = nullptr;
    {
        // Chosen and marked in use under one lock, so that two voices never share a cache.
        SemaphoreGuard guard(cachesLock_);
        // From the closest match to the loosest: position and settings with a rewound cache, the
        // same without that demand, settings alone, and at last any idle cache of this owner.
        // Reuse saves making a new one while a voice starts.
        cache = findUnusedCacheLocked(pos, params, ownerId, true);
        if (!cache) cache = findUnusedCacheLocked(pos, params, ownerId, false);
        if (!cache) cache = findUnusedCacheForElastiqueParamsLocked(params, ownerId);
        if (!cache) cache = findUnusedCacheForOwnerIdLocked(ownerId);
        if (cache) {
            cache->setInUse(true);
            cache->setAllowFilling(true);
        }
    }
    const bool created = !cache;
    if (created) {
        // Listed already in use, so that no other voice takes it.
        std::shared_ptr<SNSoundCache> made = makeCache(pos, params, ownerId, false);
        made->setInUse(true);
        made->setAllowFilling(true);
        SemaphoreGuard guard(cachesLock_);
        caches_.push_back(made);
        cache = made.get();
    }
    // Done after the lock is released, so that other voices can pick their caches meanwhile.
    if (created) cache->precache();
    // A cache that already stands at `pos` keeps its pages; any other has to jump and fill anew.
    if (pos != cache->lastReadFrame()) {
        cache->jumpToPos(pos);
        cache->fillNextPage();
    }
    // The voice's first pages are ready before its first block plays, so that its read-ahead
    // does not wait for the filler's next pass over every cache.
    while (cache->filledPageCount() < std::min(kPrefilledPages, cache->pageCount()) && cache->fillNextPage()) {
    }
    return cache;
}

void SNSound::unuseCache(SNSoundCache* cache) {
    if (!cache) return;
    // Cleared before the rewind is posted, as the rewind passes over caches in use.
    cache->setInUse(false);
    RewindAnchor* anchor = rewindAnchor_;
    // Taken before the post, because the block may run and release its reference before this
    // method returns. The blocks hold the anchor and not the sound, which may be destroyed during
    // the delay.
    anchor->retain();
    // The calling thread only posts; the delayed block is set up on the background queue, since a
    // voice may end on the audio thread.
    const bool posted = platform::asyncFromRealtime(
        platform::DispatchQueue::global(platform::QueuePriority::Background), [anchor] {
            platform::DispatchQueue::global(platform::QueuePriority::Background)
                .after(kRewindDelay, [anchor] {
                    anchor->rewind();
                    anchor->release();
                });
        });
    // The sound still holds its own reference, so this is never the last one.
    if (!posted) anchor->release();
}

// Reached through the anchor after a voice has let go of a cache. It collects the idle caches
// under the lock and refills them outside it, so voices are not held up by the file reads.
void SNSound::rewindUnusedCaches() {
    std::vector<std::shared_ptr<SNSoundCache>> idle;
    {
        SemaphoreGuard guard(cachesLock_);
        if (caches_.empty()) return;
        const uint64_t now = platform::hostTime();
        // Host ticks to nanoseconds: with a timebase of 125/3, 12,000,000 ticks are 500,000,000
        // ns, just enough to go on.
        const uint64_t elapsedNs = (now - lastRewindTime_) * timebase_.numer / timebase_.denom;
        if (elapsedNs < kRewindIntervalNs) return;
        lastRewindTime_ = now;
        for (const auto& cache : caches_)
            if (!cache->inUse()) idle.push_back(cache);
    }
    // Tested again, because a voice may have taken the cache since the list was made.
    for (const auto& cache : idle)
        if (!cache->inUse()) cache->precache();
}

// Called when the audio behind the caches has changed. Idle caches that are not persistent are
// dropped; the persistent ones are emptied, reset and filled again, whether or not a voice uses
// them.
void SNSound::recalculateCaches() {
    deleteNonPersistentCaches();
    // Set up outside the caches' lock, which a set-up that waits for the set-up queue may not hold.
    std::vector<std::shared_ptr<SNSoundCache>> persistent;
    {
        SemaphoreGuard guard(cachesLock_);
        for (const auto& cache : caches_)
            if (cache->persistent()) persistent.push_back(cache);
    }
    for (const auto& cache : persistent) {
        cache->clear();
        cache->resetElastique();
        cache->precache();
    }
}

void SNSound::deleteNonPersistentCaches() {
    SemaphoreGuard guard(cachesLock_);
    // A lone cache stays even when it is idle and not persistent.
    if (caches_.size() < 2) return;
    std::erase_if(caches_, [](const std::shared_ptr<SNSoundCache>& cache) {
        if (cache->inUse()) return false;
        if (!cache->persistent()) return true;
        cache->freeUnusedMem();
        return false;
    });
}

// Drops the list's reference. The cache itself lives on while someone else shares it; otherwise
// the passed pointer is dead afterwards.
void SNSound::deleteCache(SNSoundCache* cache) {
    SemaphoreGuard guard(cachesLock_);
    std::erase_if(caches_, [cache](const std::shared_ptr<SNSoundCache>& c) { return c.get() == cache; });
}

// Takes caches in use as well, unlike deleteNonPersistentCaches.
void SNSound::deleteAllCaches() {
    SemaphoreGuard guard(cachesLock_);
    caches_.clear();
}

// ---- Waveform overview ----

void SNSound::calculateWaveformCache() {
    // Takes waveformCacheLock_ itself, so it must come before the guard below.
    clearWaveformCache();
    SemaphoreGuard guard(waveformCacheLock_);
    // Instrument samples share their file's path: they keep no overview file.
    const bool useFile = saveWaveformCacheToFile_ && !sourceIsInstrFile_;
    const bool fileIsCurrent = useFile && waveformFileIsCurrent();
    waveformZoom1To2SppThreshold_ = zoomThresholdFor(bufferLength_);
    // Short sounds keep no overview, and a stored file from a longer state is removed. The zoom
    // threshold above is set for them all the same.
    if (bufferLength_ <= kMaxFramesWithoutOverview || channels_ < 1 || channels_ > 2) {
        if (useFile) {
            std::error_code ec;
            stdfs::remove(getWaveformCacheFilePath(), ec);
        }
        return;
    }
    const uint32_t pairs = waveformPairsFor(bufferLength_, channels_);
    // Two floats per pair: the minimum at 2n and the maximum at 2n + 1.
    for (uint8_t ch = 0; ch < channels_; ++ch)
        waveformCache_[ch].assign(size_t(pairs) * 2, 0.f);
    waveformCacheLength_ = pairs;
    // The file has to be no older than the audio and of exactly the expected length.
    if (fileIsCurrent && readWaveformFile(pairs)) {
        waveformCached_ = true;
        return;
    }
    try {
        computeWaveform(pairs);
    } catch (...) {
        // Swapping with an empty vector frees the memory too, and leaves no half-calculated
        // overview behind before the exception goes on.
        for (auto& values : waveformCache_)
            std::vector<float>().swap(values);
        waveformCacheLength_ = 0;
        throw;
    }
    if (useFile) writeWaveformFile();
    // Set last, so the overview counts as present once all its values are in place.
    waveformCached_ = true;
}

void SNSound::computeWaveform(uint32_t pairs) {
    // Rounded down: 100,000 mono frames in 14,285 pairs give 7 frames each, which covers 99,995.
    // The last 5 frames form chunk 14,286, which the loop merges into the last pair.
    const uint64_t framesPerPair = bufferLength_ / pairs;
    const uint32_t bpf = getBytesPerFrame();
    setProgressValue(0);
    SemaphoreGuard guard(fileLock_);
    FrameReader reader(*this, kCalcWaveformException);
    // The file is read in runs of whole pairs, not one read per pair.
    const uint64_t pairBytes = std::max<uint64_t>(1, framesPerPair * bpf);
    // Example: 7 frames of 2 bytes make 14 bytes per pair, so one read of up to 256 KiB covers
    // 18,724 pairs. At least one pair is read even when it is larger than that.
    const uint64_t pairsPerRead = std::max<uint64_t>(1, kWaveformReadBytes / pairBytes);
    const uint64_t framesPerRead = pairsPerRead * framesPerPair;
    std::vector<uint8_t> raw(framesPerRead * bpf);
    // 16-bit samples give their extremes without conversion; the others are converted first.
    const bool int16Samples = !bufferIsFloat_ && bitRate_ == 16;
    std::vector<float> samples(int16Samples ? 0 : framesPerPair * channels_);
    uint64_t pair = 0;
    uint64_t runStart = 0, runEnd = 0;
    for (uint64_t h = 0; h < bufferLength_; h += framesPerPair, ++pair) {
        const uint64_t k = std::min(framesPerPair, bufferLength_ - h);
        // A run is a whole number of pairs long, so `h` meets its end exactly and no pair is split
        // between two reads.
        if (h >= runEnd) {
            reader.read(raw.data(), h, std::min(framesPerRead, bufferLength_ - h));
            runStart = h;
            runEnd = h + framesPerRead;
        }
        const uint8_t* frames = raw.data() + (h - runStart) * bpf;
        setProgressValue(float(h) / float(bufferLength_));
        float chunkLo[2] = {}, chunkHi[2] = {};
        framesMinMax(frames, bufferIsFloat_, bitRate_, channels_, k, samples.data(), chunkLo, chunkHi);
        for (uint8_t ch = 0; ch < channels_; ++ch) {
            const float lo = chunkLo[ch], hi = chunkHi[ch];
            float* values = waveformCache_[ch].data();
            if (pair < pairs) {
                values[2 * pair] = lo;
                values[2 * pair + 1] = hi;
            } else {
                // The integer divisions give a few more chunks than pairs: merge them.
                float* last = values + 2 * (pairs - 1);
                last[0] = std::min(last[0], lo);
                last[1] = std::max(last[1], hi);
            }
        }
    }
    // Float files can hold samples beyond full scale; the stored values are limited to 1.
    for (uint8_t ch = 0; ch < channels_; ++ch)
        clipBuffer(waveformCache_[ch].data(), pairs * 2, 1.f);
}

bool SNSound::waveformFileIsCurrent() const {
    SemaphoreGuard guard(fileLock_);
    std::error_code ec;
    // A missing overview file sets the error and counts as out of date. Equal times count as
    // current, since file times may be coarse.
    const auto overviewTime = stdfs::last_write_time(waveformCacheFilePathLocked(), ec);
    if (ec) return false;
    const auto audioTime = stdfs::last_write_time(path_, ec);
    return !ec && overviewTime >= audioTime;
}

bool SNSound::readWaveformFile(uint32_t pairs) {
    const std::string filePath = getWaveformCacheFilePath();
    const int64_t size = platform::fs::fileSize(filePath);
    // A file of another length belongs to other audio.
    const uint64_t share = size > 0 ? uint64_t(size) / channels_ : 0;
    // Example: 14,285 mono pairs need 14,285 × 2 × 4 = 114,280 bytes.
    if (share != uint64_t(pairs) * 2 * sizeof(float)) return false;
    UniqueFile file(platform::fs::openStreamForReading(filePath));
    if (!file) return false;
    // A failed read may leave some values filled; that does no harm, because computeWaveform then
    // writes every pair again.
    for (uint8_t ch = 0; ch < channels_; ++ch)
        if (std::fread(waveformCache_[ch].data(), 1, share, file.get()) != share) return false;
    return true;
}

void SNSound::writeWaveformFile() const {
    // The channels follow one another as raw floats without a header, the layout readWaveformFile
    // expects. If the file cannot be made, the overview still serves from memory.
    UniqueFile file(std::fopen(getWaveformCacheFilePath().c_str(), "wb"));
    if (!file) return;
    for (uint8_t ch = 0; ch < channels_; ++ch)
        std::fwrite(waveformCache_[ch].data(), sizeof(float), waveformCache_[ch].size(), file.get());
}

void SNSound::clearWaveformCache() {
    SemaphoreGuard guard(waveformCacheLock_);
    for (auto& values : waveformCache_)
        std::vector<float>().swap(values);
    waveformCacheLength_ = 0;
    waveformCached_ = false;
}

// The pointer leads into the vector itself and is good until the overview is cleared, calculated
// or copied again. No lock is taken, so the caller must keep those from happening meanwhile.
const float* SNSound::getWaveformCacheForChannel(uint8_t channel) const {
    if (channel >= channels_ || channel >= waveformCache_.size() || waveformCache_[channel].empty())
        return nullptr;
    return waveformCache_[channel].data();
}

std::string SNSound::getWaveformCacheFilePath() const {
    SemaphoreGuard guard(fileLock_);
    return waveformCacheFilePathLocked();
}

std::string SNSound::waveformCacheFilePathLocked() const {
    // An empty path gives an empty name, and the file calls made with it simply fail.
    if (path_.empty()) return {};
    return (stdfs::path(path_).parent_path() / getWaveformCacheFileNameFor(wavName_)).string();
}

std::string SNSound::getWaveformCacheFileNameFor(const std::string& fileName) {
    // For kick.wav the name is .kick.cache; the leading dot hides it in the sound's folder.
    return "." + stdfs::path(fileName).stem().string() + "." + kWaveformFileExtension;
}

void SNSound::deleteWaveformCacheFiles() {
    if (!saveWaveformCacheToFile_) return;
    // Taken before getWaveformCacheFilePath takes fileLock_, the same order as in
    // calculateWaveformCache.
    SemaphoreGuard guard(waveformCacheLock_);
    std::error_code ec;
    stdfs::remove(getWaveformCacheFilePath(), ec);
}

void SNSound::copyWaveformCacheFromSound(SNSound* other) {
    if (!other || other == this) return;
    // Copied even when the other sound has no overview, as short sounds have a threshold too.
    waveformZoom1To2SppThreshold_ = other->waveformZoom1To2SppThreshold_.load();
    std::array<std::vector<float>, 2> copied;
    uint32_t length = 0;
    {
        // Copied out first: the two overview locks are never held together.
        SemaphoreGuard guard(other->waveformCacheLock_);
        // Nothing to copy leaves this sound's own overview as it is.
        if (!other->waveformCached_ || other->waveformCacheLength_ == 0) return;
        copied = other->waveformCache_;
        length = other->waveformCacheLength_;
    }
    SemaphoreGuard guard(waveformCacheLock_);
    waveformCache_ = std::move(copied);
    waveformCacheLength_ = length;
    waveformCached_ = true;
}

bool SNSound::fillArray(float* const* arrays, uint32_t count, SNFrameRange range) {
    SemaphoreGuard guard(fileLock_); // the format and length change under it
    if (!arrays || count == 0 || range.length == 0 || range.end() > bufferLength_) return false;
    for (uint8_t ch = 0; ch < channels_; ++ch)
        if (!arrays[ch]) return false;
    // Example: 1000 frames in 300 pairs are 3.33 frames each, read in spans of 4. The pairs start
    // at frames 0, 3 and 6, so neighbours overlap by a frame and none is skipped. With more pairs
    // than frames the span is 1 and frames repeat. Each array needs room for 2 × count floats.
    const float framesPerPair = float(range.length) / float(count);
    const auto span = uint64_t(std::ceil(framesPerPair));
    std::vector<uint8_t> raw(span * getBytesPerFrame());
    std::vector<float> samples(span * channels_);
    std::vector<float> lo(channels_, 0.f), hi(channels_, 0.f);
    FrameReader reader(*this, kMinMaxException);
    const uint64_t length = bufferLength_;
    for (uint32_t i = 0; i < count; ++i) {
        // Float rounding could put the last start past the end; the limit keeps at least one frame
        // to read. The span itself may run past the range, but not past the sound.
        const uint64_t t = std::min(range.location + uint64_t(framesPerPair * float(i)), length - 1);
        const uint64_t k = std::min(length, t + span) - t;
        reader.read(raw.data(), t, k);
        framesMinMax(raw.data(), bufferIsFloat_, bitRate_, channels_, k, samples.data(), lo.data(), hi.data());
        for (uint8_t ch = 0; ch < channels_; ++ch) {
            arrays[ch][2 * i] = std::max(lo[ch], -1.f);
            arrays[ch][2 * i + 1] = std::min(hi[ch], 1.f);
        }
    }
    return true;
}

bool SNSound::fillArray(float* const* arrays, SNFrameRange range, float count) {
    // Written as a negated comparison so that NaN is refused along with zero and negative counts.
    if (!arrays || range.length == 0 || !(count > 0) || range.end() > bufferLength_) return false;
    for (uint8_t ch = 0; ch < channels_; ++ch)
        if (!arrays[ch]) return false;
    std::vector<uint8_t> raw(range.length * getBytesPerFrame());
    std::vector<float> samples(range.length * channels_);
    {
        // Held for the read alone; conversion and spreading work on the local copy.
        SemaphoreGuard guard(fileLock_);
        FrameReader reader(*this, kWavReadException);
        reader.read(raw.data(), range.location, range.length);
    }
    toFloat(raw.data(), bufferIsFloat_, bitRate_, samples.data(), range.length * channels_);
    // Spreads the range over `count` values by repeating or skipping frames. For 4 frames and a
    // count of 10 each frame is worth 2.5; the rounded ends 0, 2, 5, 8 and 10 give 2, 3, 3 and 2
    // repeats. Since each frame starts where the last one ended, rounding errors do not add up.
    const float repeatsPerFrame = count / float(range.length);
    uint64_t written = 0;
    for (uint64_t j = 0; j < range.length; ++j) {
        const auto repeats =
            int64_t(std::rint(repeatsPerFrame * float(j + 1)) - std::rint(repeatsPerFrame * float(j)));
        for (uint8_t ch = 0; ch < channels_; ++ch) {
            const float value = std::clamp(samples[j * channels_ + ch], -1.f, 1.f);
            std::fill_n(arrays[ch] + written, std::max<int64_t>(repeats, 0), value);
        }
        // Advances once per frame, after all channels, so that their arrays stay aligned.
        written += uint64_t(std::max<int64_t>(repeats, 0));
    }
    return true;
}

} // namespace tonaro
