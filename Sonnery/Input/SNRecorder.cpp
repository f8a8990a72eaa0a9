/*
 * Spreads incoming audio blocks over file writers on the audio thread and drains the writers'
 * buffers to disk on a queue. The writer list is not edited in place: a change copies it under
 * listMutex_ and swaps the copy in, so receiveInputType can walk a raw pointer without a lock.
 * setRecording(true) starts a chain of diskWriterThread steps; each serves one writer and queues
 * the next after a computed wait. The chain ends when recording stops, a newer chain begins or a
 * write fails.
 */
#include "Sonnery/Input/SNRecorder.h"

#include <algorithm>
#include <cmath>

#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "platform/Dispatch.h"
#include "platform/HostTime.h"
#include "platform/NotificationCenter.h"
#include "platform/Thread.h"

namespace tonaro {

namespace {

constexpr double kIdleInterval = 0.07;        // no writer bytes: poll
constexpr double kNoWriterInterval = 0.007;   // bytes announced but no writer yet
constexpr double kMinInterval = 0.007;        // below this, several writers are served back to back
constexpr double kMaxInterval = 50000.0 / 44100.0;
constexpr uint32_t kMaxStride = 10;

} // namespace

// Not changed once published, because the audio thread reads it without a lock. bytesPerFrame is
// the sum over the writers and has to be kept in step with them, since the disk loop derives its
// pace from it.
struct SNRecorder::WriterList {
    std::vector<std::shared_ptr<SNAudioFileWriter>> writers;
    uint16_t bytesPerFrame = 0;
};

SNRecorder::SNRecorder(bool diskLoop)
    : diskLoop_(diskLoop), list_(std::make_shared<WriterList>()), audioList_(list_.get()),
      writeQueue_(std::make_unique<platform::DispatchQueue>("audioFileWriteQueue")) {}

SNRecorder::~SNRecorder() {
    recording_.store(false, std::memory_order_release);
    // A step of the disk loop running now ends by queueing its next through writeQueue_: it
    // finishes while the queue is still there, and the steps queued after it, of an older
    // loop now, end at once.
    loopGeneration_.fetch_add(1, std::memory_order_acq_rel);
    writeQueue_->sync([] {});
    writeQueue_.reset();
    // The files are closed after the queue is gone, so that no disk step writes to a writer while
    // it closes.
    std::lock_guard lock(listMutex_);
    for (const auto& w : list_->writers)
        w->closeFile();
}

void SNRecorder::setRecording(bool recording) {
    if (recording_.exchange(recording, std::memory_order_acq_rel) == recording) return;
    if (recording) {
        // Each start takes a new number. When recording goes off and on again during a wait, the
        // step queued under number 1 finds 2 and ends, so one chain is left.
        const uint32_t generation = loopGeneration_.fetch_add(1, std::memory_order_acq_rel) + 1;
        if (diskLoop_) writeQueue_->async([this, generation] { diskWriterThread(0, generation); });
    } else {
        stopAllRecAudioFiles();
    }
}

// Writer list

std::shared_ptr<const SNRecorder::WriterList> SNRecorder::listSnapshot() const {
    std::lock_guard lock(listMutex_);
    return list_;
}

// The caller holds listMutex_. The store and load here mirror receiveInputType, which raises
// audioInBlock_ and then loads audioList_: with sequential consistency either that block reads the
// new list or the loop here sees the flag and waits. Weaker orders could free the old list under
// its reader.
void SNRecorder::publishLocked(std::shared_ptr<const WriterList> list) {
    std::shared_ptr<const WriterList> old = std::move(list_);
    list_ = std::move(list);
    audioList_.store(list_.get(), std::memory_order_seq_cst);
    // A block that began before the store may still read the old list.
    while (audioInBlock_.load(std::memory_order_seq_cst))
        platform::Thread::yield();
    old.reset();
}

std::shared_ptr<SNAudioFileWriter> SNRecorder::addRecAudioFile(const std::string& path, int inputType,
                                                               uint32_t inputId, bool stereo, float sampleRate,
                                                               uint8_t bitRate) {
    // A writer is flushed once it holds more than a flush's worth at a visit of the disk
    // loop, and the next visit comes about a flush's worth later: room for three, so that
    // a late visit still finds room.
    const uint32_t bytes = 3 * flushBytes() + kHeadroomBytes;
    auto writer = SNAudioFileWriter::create(path, inputType, inputId, stereo, sampleRate, bitRate, bytes);
    if (!writer) return nullptr;
    std::lock_guard lock(listMutex_);
    auto next = std::make_shared<WriterList>(*list_);
    next->writers.push_back(writer);
    next->bytesPerFrame = uint16_t(next->bytesPerFrame + writer->getBytesPerFrame());
    publishLocked(std::move(next));
    return writer;
}

void SNRecorder::armRecAudioFile(const std::string& path) {
    if (auto w = getRetainedRecAudioFileWithPath(path); w && !w->recording() && !w->armed()) {
        // The time goes in before the armed flag, because the audio thread tests the flag first
        // and could otherwise compare a block with an old time.
        w->setTimestamp(platform::hostTime());
        w->setArmed(true);
    }
}

void SNRecorder::armAllRecAudioFiles() {
    const uint64_t now = platform::hostTime();
    for (const auto& w : listSnapshot()->writers)
        if (!w->recording() && !w->armed()) {
            w->setTimestamp(now);
            w->setArmed(true);
        }
}

void SNRecorder::stopRecAudioFile(const std::string& path) {
    if (auto w = getRetainedRecAudioFileWithPath(path)) w->closeFile();
}

void SNRecorder::stopAllRecAudioFiles() {
    for (const auto& w : listSnapshot()->writers)
        w->closeFile();
}

void SNRecorder::removeRecAudioFile(const std::string& path) {
    std::lock_guard lock(listMutex_);
    auto next = std::make_shared<WriterList>();
    for (const auto& w : list_->writers) {
        if (w->path() == path) continue;
        next->writers.push_back(w);
        next->bytesPerFrame = uint16_t(next->bytesPerFrame + w->getBytesPerFrame());
    }
    if (next->writers.size() != list_->writers.size()) publishLocked(std::move(next));
}

void SNRecorder::removeAllRecAudioFiles() {
    std::lock_guard lock(listMutex_);
    publishLocked(std::make_shared<WriterList>());
}

std::shared_ptr<SNAudioFileWriter> SNRecorder::getRetainedRecAudioFileWithPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    for (const auto& w : listSnapshot()->writers)
        if (w->path() == path) return w;
    return nullptr;
}

std::shared_ptr<SNAudioFileWriter> SNRecorder::getRetainedRecAudioFileAtIndex(uint16_t index) const {
    auto list = listSnapshot();
    return index < list->writers.size() ? list->writers[index] : nullptr;
}

float SNRecorder::getRecAudioFileSampleRate(const std::string& path) const {
    auto w = getRetainedRecAudioFileWithPath(path);
    return w ? w->getSampleRate() : 0.0f;
}

uint16_t SNRecorder::recordedFileCount() const {
    return uint16_t(listSnapshot()->writers.size());
}

uint16_t SNRecorder::recordedBytesPerFrame() const {
    return listSnapshot()->bytesPerFrame;
}

// Audio thread

void SNRecorder::receiveInputType(int type, uint32_t inputId, bool stereo, float** buffers, uint32_t length,
                                  uint64_t timeStamp) {
    if (length == 0 || !recording() || !buffers || !buffers[0]) return;
    // No return may be added between here and the last store: a flag left raised keeps
    // publishLocked waiting.
    audioInBlock_.store(true, std::memory_order_seq_cst);
    const WriterList* list = audioList_.load(std::memory_order_seq_cst);
    for (const auto& writer : list->writers) {
        SNAudioFileWriter& w = *writer;
        if (w.inputType() != type) continue;
        const float* channel = nullptr;
        bool bothChannels = false;
        // A stereo block goes to the stereo writers of its id. Mono hardware writers can also tap
        // one side: for a block of input 2, a mono writer on input 3 gets buffers[3 - 2], the
        // second channel. A null channel writes nothing.
        if (stereo) {
            if (w.inputId() == inputId && w.stereo())
                bothChannels = true;
            else if (type == SNInputTypeHardware && !w.stereo() &&
                     (w.inputId() == inputId || w.inputId() == inputId + 1))
                channel = buffers[w.inputId() - inputId];
            else
                continue;
        } else if (w.inputId() == inputId && !w.stereo()) {
            channel = buffers[0];
        } else {
            continue;
        }
        // An armed writer starts with the whole of the first block whose time is not before its
        // own; earlier blocks are skipped.
        if (!w.recording() && w.armed() && w.timestamp() <= timeStamp) w.setRecording(true);
        if (!w.recording()) continue;
        if (bothChannels && buffers[1])
            w.writeFloatLeft(buffers[0], buffers[1], length);
        else if (bothChannels)
            w.writeFloatBuffer(buffers[0], length);
        else if (channel)
            w.writeFloatBuffer(channel, length);
    }
    audioInBlock_.store(false, std::memory_order_release);
}

// Disk loop

double SNRecorder::diskWriterStep(uint32_t& index) {
    if (!recording()) return -1.0;
    const uint32_t threshold = flushBytes();
    // The snapshot keeps the writer alive through a slow write even when it is removed from the
    // list meanwhile.
    const auto list = listSnapshot();
    double interval;
    if (list->writers.empty()) {
        index = 0;
        interval = list->bytesPerFrame == 0 ? kIdleInterval : kNoWriterInterval;
    } else {
        if (index >= list->writers.size()) index = 0;
        SNAudioFileWriter& w = *list->writers[index];
        if (w.recording() && w.getBytesToWrite() > threshold) w.writeBufferToDisk();
        if (w.failed() && w.recording()) {
            interruptRecording();
            return -1.0;
        }
        w.ensureRoom(2 * threshold); // a slow disk grows the buffers here, never on the audio thread
        // The time in which all writers together collect one flush. Two writers of 4 bytes per
        // frame at 44100 Hz give 100000 / (44100 * 8) = 0.283 s per step, so each is visited every
        // 0.567 s, when it has collected about 100000 bytes itself.
        interval = list->bytesPerFrame == 0 ? kIdleInterval
                                            : threshold / (double(w.getSampleRate()) * list->bytesPerFrame);
    }

    double wait = interval;
    if (interval < kMinInterval) {
        // With 400 bytes per frame at 44100 Hz the interval is 0.0057 s, the stride ceil(0.007 /
        // 0.0057) = 2, and every other step returns 0 instead of the interval.
        const auto stride = uint32_t(std::clamp<double>(std::ceil(kMinInterval / interval), 2, kMaxStride));
        sleepStrideCounter_ = uint8_t((sleepStrideCounter_ + 1) % stride);
        if (sleepStrideCounter_ != 0) wait = 0.0;
    } else if (interval > kMaxInterval) {
        wait = kMaxInterval;
    }
    ++index;
    return wait;
}

void SNRecorder::diskWriterThread(uint32_t index, uint32_t generation) {
    if (loopGeneration_.load(std::memory_order_acquire) != generation) return; // a newer loop runs
    const double wait = diskWriterStep(index);
    if (wait < 0.0) return;
    auto next = [this, index, generation] { diskWriterThread(index, generation); };
    if (wait == 0.0)
        writeQueue_->async(next);
    else
        writeQueue_->after(platform::Seconds(wait), next);
}

void SNRecorder::interruptRecording() {
    // Runs inside a disk step: this closes every writer, and the negative answer of diskWriterStep
    // then keeps the step from queueing another.
    setRecording(false);
    platform::NotificationCenter::defaultCenter().postAsync("SNAudioRecInterrupted");
}

} // namespace tonaro
