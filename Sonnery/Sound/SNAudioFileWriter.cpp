/*
 * Takes float samples from the audio thread into one of two memory buffers while the other is
 * converted and written to a WAV file. writeFloatLeft and writeFloatBuffer fill the current
 * buffer; writeBufferToDisk flips the index and writes the buffer just filled. File work runs
 * under diskLock_, with writeLock_ taken inside it only for short sections, so an append does not
 * wait for conversion or disk access. Code that needs both locks must take diskLock_ first, or the
 * two sides can deadlock. Samples that find no room are dropped and mark the take as failed, so
 * ensureRoom has to run ahead of the incoming audio.
 */
#include "Sonnery/Sound/SNAudioFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/SNBufferFunctions.h"
#include "platform/AudioFile.h"

namespace tonaro {

using platform::SemaphoreGuard;

namespace {

constexpr uint8_t kRoutingPortBits = 16;

platform::AudioStreamBasicDescription fileFormat(float rate, bool stereo, uint8_t bits) {
    platform::AudioStreamBasicDescription f;
    f.mSampleRate = rate;
    f.mFormatID = platform::kAudioFormatLinearPCM;
    f.mFormatFlags = bits == 32 ? platform::kAudioFormatFlagIsFloat | platform::kAudioFormatFlagIsPacked
                                : platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked;
    f.mChannelsPerFrame = stereo ? 2 : 1;
    f.mBitsPerChannel = bits;
    // Stereo at 24 bits gives 2 * 24 / 8 = 6 bytes. Uncompressed PCM has one frame per packet, so
    // the packet size below is the same.
    f.mBytesPerFrame = f.mChannelsPerFrame * bits / 8;
    f.mBytesPerPacket = f.mBytesPerFrame;
    f.mFramesPerPacket = 1;
    return f;
}

} // namespace

std::shared_ptr<SNAudioFileWriter> SNAudioFileWriter::create(const std::string& path, int inputType,
                                                             uint32_t inputId, bool stereo, float sampleRate,
                                                             uint8_t bitRate, uint32_t bufferBytes) {
    // Writing the rate test as !(sampleRate > 0) also rejects NaN, which sampleRate <= 0 would let
    // through.
    if (path.empty() || (bitRate != 16 && bitRate != 24 && bitRate != 32) || !(sampleRate > 0)) return nullptr;
    const uint8_t bits = inputType == SNInputTypeAudiobus ? kRoutingPortBits : bitRate;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    platform::OSStatus status = platform::kNoErr;
    auto file = platform::AudioFile::create(path, platform::AudioFileType::WAVE, fileFormat(sampleRate, stereo, bits),
                                            true, status);
    if (!file) {
        std::fprintf(stderr, "recording: cannot create %s (status %d)\n", path.c_str(), int(status));
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it. A requested buffer size
    // below kGrowthBytes is raised to that.
    std::shared_ptr<SNAudioFileWriter> w(new SNAudioFileWriter(path, inputType, inputId, stereo, sampleRate, bits,
                                                                std::max(bufferBytes, kGrowthBytes)));
    w->file_ = std::move(file);
    return w;
}

SNAudioFileWriter::SNAudioFileWriter(std::string path, int inputType, uint32_t inputId, bool stereo,
                                     float sampleRate, uint8_t bits, uint32_t bufferBytes)
    : path_(std::move(path)), inputType_(inputType), inputId_(inputId), stereo_(stereo), sampleRate_(sampleRate),
      bits_(bits), bytesPerFrame_(uint16_t((stereo ? 2 : 1) * bits / 8)),
      tmpFloatBuffer_(std::make_unique<float[]>(size_t(2) * kSNMaxFramesPerBlock)) {
    // The size is given in file bytes but the buffers hold floats: 110000 bytes are 55000 samples
    // at 16 bits and 36666 at 24.
    const uint32_t samples = samplesFor(bufferBytes);
    for (int i = 0; i < 2; ++i) {
        buffer_[i] = std::make_unique<float[]>(samples);
        bufferAllocated_[i] = samples;
    }
}

SNAudioFileWriter::~SNAudioFileWriter() {
    closeFile();
}

bool SNAudioFileWriter::isOpen() const {
    std::lock_guard lock(const_cast<std::mutex&>(diskLock_));
    return file_ != nullptr;
}

void SNAudioFileWriter::setRecording(bool recording) {
    SemaphoreGuard guard(writeLock_);
    // Setting the state it already has returns before armed_ is touched, so a writer waiting for
    // its start time stays armed.
    if (recording == recording_.load()) return;
    if (recording) {
        if (!buffer_[0]) return; // closed
        bufferRecIndex_ = 0;
        bufferCursor_ = {0, 0};
        rewind_.store(true, std::memory_order_release); // the disk side starts at offset 0
    }
    recording_.store(recording, std::memory_order_release);
    armed_.store(false, std::memory_order_release);
}

uint32_t SNAudioFileWriter::getBytesToWrite() const {
    SemaphoreGuard guard(const_cast<platform::Semaphore&>(writeLock_));
    return bufferCursor_[bufferRecIndex_] * (bits_ / 8u);
}

uint32_t SNAudioFileWriter::bufferCapacity() const {
    SemaphoreGuard guard(const_cast<platform::Semaphore&>(writeLock_));
    return std::max(bufferAllocated_[0], bufferAllocated_[1]);
}

// Audio thread

void SNAudioFileWriter::writeFloatLeft(const float* left, const float* right, uint32_t frames) {
    // This check without the lock is only a quick exit; writeFloatBuffer tests the flag again
    // under writeLock_.
    if (frames == 0 || !left || !recording()) return;
    if (!right) {
        writeFloatBuffer(left, frames);
        return;
    }
    for (uint32_t done = 0; done < frames;) {
        // The scratch buffer holds kSNMaxFramesPerBlock stereo frames, so a longer block goes
        // through in pieces. The disk side may swap buffers between two pieces without changing
        // their order.
        const uint32_t n = std::min(frames - done, kSNMaxFramesPerBlock);
        interleaveBuffers(left + done, right + done, tmpFloatBuffer_.get(), n);
        writeFloatBuffer(tmpFloatBuffer_.get(), 2 * n);
        done += n;
    }
}

void SNAudioFileWriter::writeFloatBuffer(const float* samples, uint32_t count) {
    if (!samples || count == 0) return;
    SemaphoreGuard guard(writeLock_);
    // closeFile and setRecording change the flag under this same lock, so nothing is appended once
    // recording has been switched off. The lock also gives the ordering, which is why a relaxed
    // load is enough.
    if (!recording_.load(std::memory_order_relaxed)) return;
    const uint8_t i = bufferRecIndex_;
    const uint32_t room = bufferAllocated_[i] - bufferCursor_[i];
    // With room for 100 samples and 256 offered, the first 100 are kept and 156 are counted as
    // dropped.
    const uint32_t n = std::min(count, room);
    std::memcpy(buffer_[i].get() + bufferCursor_[i], samples, n * sizeof(float));
    bufferCursor_[i] += n;
    if (n < count) { // the disk side fell behind by more than its headroom
        droppedSamples_.fetch_add(count - n, std::memory_order_relaxed);
        failed_.store(true, std::memory_order_release);
    }
}

// Disk side

uint32_t SNAudioFileWriter::writeBufferToDisk() {
    std::lock_guard disk(diskLock_);
    return writeHeldBufferLocked();
}

// The caller must already hold diskLock_. That mutex is not recursive, which is why closeFile
// calls this and not writeBufferToDisk.
uint32_t SNAudioFileWriter::writeHeldBufferLocked() {
    if (!file_) return 0;
    uint8_t held;
    uint32_t samples;
    {
        SemaphoreGuard guard(writeLock_);
        held = bufferRecIndex_;
        samples = bufferCursor_[held];
        if (samples == 0) return 0;
        bufferRecIndex_ = uint8_t(held ^ 1);
        bufferCursor_[bufferRecIndex_] = 0;
    }
    // The audio thread fills the other buffer meanwhile; this one is ours until the next swap.
    const float* source = buffer_[held].get();
    const uint32_t bytes = samples * (bits_ / 8u);
    const void* data = source;
    if (bits_ == 16 || bits_ == 24) {
        // The scratch vectors only ever grow, so later writes of the same size or less allocate
        // nothing.
        if (tmpFloatBuffer2_.size() < samples) tmpFloatBuffer2_.resize(samples);
        if (tmpIntBuffer_.size() < bytes) tmpIntBuffer_.resize(bytes);
        if (bits_ == 16)
            convertFloatBufferToInt16(source, tmpFloatBuffer2_.data(), reinterpret_cast<int16_t*>(tmpIntBuffer_.data()),
                                      samples);
        else
            convertFloatBufferToInt24(source, tmpFloatBuffer2_.data(), tmpIntBuffer_.data(), samples);
        data = tmpIntBuffer_.data();
    } else if (bits_ != 32) {
        return 0;
    }
    if (rewind_.exchange(false, std::memory_order_acq_rel)) wavFileCursor_ = 0;
    uint32_t written = bytes;
    const platform::OSStatus status = file_->writeBytes(wavFileCursor_, written, data);
    // A short write counts as a failure too. The offset moves on only by the bytes reported as
    // written, and the buffer is released below either way, so a failed write is not retried.
    if (status != platform::kNoErr || written != bytes) {
        std::fprintf(stderr, "recording: writing %s failed (status %d)\n", path_.c_str(), int(status));
        failed_.store(true, std::memory_order_release);
    }
    wavFileCursor_ += written;
    {
        SemaphoreGuard guard(writeLock_);
        bufferCursor_[held] = 0;
    }
    return written;
}

void SNAudioFileWriter::allocateBuffer(uint8_t index, uint32_t samples) {
    if (index > 1 || samples == 0) return;
    std::lock_guard disk(diskLock_);
    growLocked(index, samples);
}

void SNAudioFileWriter::allocateBuffers(uint32_t samples) {
    allocateBuffer(0, samples);
    allocateBuffer(1, samples);
}

// The caller must hold diskLock_: it keeps another grow or a close from replacing the buffer
// between the two locked sections.
void SNAudioFileWriter::growLocked(uint8_t index, uint32_t samples) {
    uint32_t allocated;
    {
        SemaphoreGuard guard(writeLock_);
        allocated = bufferAllocated_[index];
    }
    if (samples <= allocated) return;
    // At 16 bits, asking for 55001 samples when 55000 are allocated gives 60000, since the growth
    // step is 10000 / 2 = 5000. Small requests therefore do not reallocate each time.
    const uint32_t target = std::max(samples, allocated + samplesFor(kGrowthBytes));
    auto grown = std::make_unique<float[]>(target); // allocated outside the lock
    {
        SemaphoreGuard guard(writeLock_);
        // The cursor is read here, not in the first section, because the audio thread may have
        // appended while the new buffer was being allocated.
        std::memcpy(grown.get(), buffer_[index].get(), bufferCursor_[index] * sizeof(float));
        std::swap(buffer_[index], grown);
        bufferAllocated_[index] = target;
    }
    growthCount_.fetch_add(1, std::memory_order_relaxed);
    // `grown` now holds the old buffer; it is freed here, off the audio thread.
}

void SNAudioFileWriter::ensureRoom(uint32_t bytes) {
    std::lock_guard disk(diskLock_);
    if (!file_) return;
    uint8_t current;
    uint32_t held;
    {
        SemaphoreGuard guard(writeLock_);
        current = bufferRecIndex_;
        held = bufferCursor_[current];
    }
    // Both buffers get the same size because the next swap makes the other one current. Holding
    // 20000 samples and expecting 90000 bytes at 24 bits needs 20000 + 30000 = 50000.
    const uint32_t needed = held + samplesFor(bytes);
    growLocked(current, needed);
    growLocked(uint8_t(current ^ 1), needed);
}

bool SNAudioFileWriter::closeFile() {
    std::lock_guard disk(diskLock_);
    {
        SemaphoreGuard guard(writeLock_);
        if (!file_) return !failed(); // closed already
        // Recording must stop before the last write; otherwise samples appended after that swap
        // would be discarded with the buffers.
        recording_.store(false, std::memory_order_release);
        armed_.store(false, std::memory_order_release);
    }
    writeHeldBufferLocked(); // the pending samples reach the file
    // Declared outside the locked section so that the memory is freed after writeLock_ is
    // released. The swap leaves buffer_ empty, which is how setRecording recognises a closed
    // writer.
    std::array<std::unique_ptr<float[]>, 2> released;
    {
        SemaphoreGuard guard(writeLock_);
        released.swap(buffer_);
        bufferAllocated_ = {0, 0};
        bufferCursor_ = {0, 0};
    }
    if (file_->close() != platform::kNoErr) failed_.store(true, std::memory_order_release);
    file_.reset();
    return !failed();
}

} // namespace tonaro
