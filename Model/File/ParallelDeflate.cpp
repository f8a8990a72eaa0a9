#include "Model/File/ParallelDeflate.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <zlib.h>

namespace tonaro {

namespace {

/** A final block of fixed codes holding nothing: it ends the stream when the file ended
    just after a chunk's sync flush, which leaves the stream on a byte boundary. */
constexpr unsigned char kFinalEmptyBlock[] = {0x03, 0x00};
/** A sync flush adds an empty stored block (5 bytes) and up to a byte of padding. */
constexpr size_t kSyncFlushBytes = 16;
/** Chunks read ahead of the threads, so that none waits for the reader. */
constexpr size_t kSlotsBeyondWorkers = 2;
/** How often a wait for a chunk looks at the cancel flag. */
constexpr auto kCancelPoll = std::chrono::milliseconds(10);

} // namespace

struct ParallelDeflate::Job {
    enum class State { kFree, kQueued, kDone, kFailed };
    struct Slot {
        std::vector<unsigned char> in, out;
        size_t inSize = 0, outSize = 0;
        uint32_t crc = 0;
        /** The file ends in this chunk: it closes the stream. */
        bool last = false;
        State state = State::kFree;
    };

    std::mutex lock;
    std::condition_variable work, finished;
    std::deque<Slot*> queue;
    std::vector<Slot> slots;
    bool stop = false;

    void pack(const ParallelDeflate& settings) {
        z_stream stream{};
        const bool ready = deflateInit2(&stream, settings.level_, Z_DEFLATED, -MAX_WBITS, settings.memLevel_,
                                        settings.strategy_) == Z_OK;
        while (true) {
            Slot* slot;
            {
                std::unique_lock<std::mutex> guard(lock);
                work.wait(guard, [&] { return stop || !queue.empty(); });
                if (stop) break;
                slot = queue.front();
                queue.pop_front();
            }
            bool ok = ready && deflateReset(&stream) == Z_OK;
            if (ok) {
                stream.next_in = slot->in.data();
                stream.avail_in = uInt(slot->inSize);
                stream.next_out = slot->out.data();
                stream.avail_out = uInt(slot->out.size());
                const int status = deflate(&stream, slot->last ? Z_FINISH : Z_SYNC_FLUSH);
                ok = status == (slot->last ? Z_STREAM_END : Z_OK) && stream.avail_in == 0 && stream.avail_out > 0;
                slot->outSize = slot->out.size() - stream.avail_out;
                slot->crc = uint32_t(crc32(0L, slot->in.data(), uInt(slot->inSize)));
            }
            {
                std::lock_guard<std::mutex> guard(lock);
                slot->state = ok ? State::kDone : State::kFailed;
            }
            finished.notify_one();
        }
        if (ready) deflateEnd(&stream);
    }
};

ParallelDeflate::Result ParallelDeflate::run(std::FILE* in, uint64_t expectedBytes, const std::atomic<bool>& cancelled,
                                             const Sink& sink, uint32_t& crc, uint64_t& bytes) const {
    const uint64_t chunks = std::max<uint64_t>(1, (expectedBytes + kChunkBytes - 1) / kChunkBytes);
    const unsigned workers =
        unsigned(std::min<uint64_t>({chunks, kMaxWorkers, std::max(1u, std::thread::hardware_concurrency())}));
    Job job;
    job.slots.resize(workers + kSlotsBeyondWorkers);
    const size_t bound = deflateBound(nullptr, uLong(kChunkBytes)) + kSyncFlushBytes;
    for (Job::Slot& slot : job.slots) {
        slot.in.resize(kChunkBytes);
        slot.out.resize(bound);
    }
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back([&] { job.pack(*this); });

    Result result = Result::kDone;
    crc = 0;
    bytes = 0;
    uint64_t read = 0, handedOn = 0;
    bool atEnd = false, closed = false;
    const size_t count = job.slots.size();
    while (result == Result::kDone) {
        // The reader keeps every free slot busy.
        while (!atEnd && read < handedOn + count) {
            Job::Slot& slot = job.slots[read % count];
            slot.inSize = std::fread(slot.in.data(), 1, kChunkBytes, in);
            slot.last = slot.inSize < kChunkBytes;
            if (slot.last) {
                atEnd = true;
                if (std::ferror(in)) {
                    result = Result::kFailed;
                    break;
                }
                if (slot.inSize == 0) break;
            }
            {
                std::lock_guard<std::mutex> guard(job.lock);
                slot.state = Job::State::kQueued;
                job.queue.push_back(&slot);
            }
            job.work.notify_one();
            ++read;
        }
        if (result != Result::kDone || handedOn == read) break;
        Job::Slot& slot = job.slots[handedOn % count];
        {
            std::unique_lock<std::mutex> guard(job.lock);
            while (slot.state == Job::State::kQueued && !cancelled)
                job.finished.wait_for(guard, kCancelPoll);
        }
        if (cancelled) {
            result = Result::kCancelled;
        } else if (slot.state == Job::State::kFailed || !sink(slot.out.data(), slot.outSize, slot.inSize)) {
            result = Result::kFailed;
        } else {
            crc = uint32_t(crc32_combine(crc, slot.crc, z_off_t(slot.inSize)));
            bytes += slot.inSize;
            closed = slot.last;
            slot.state = Job::State::kFree;
            ++handedOn;
        }
    }
    {
        std::lock_guard<std::mutex> guard(job.lock);
        job.stop = true;
    }
    job.work.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    // A file of whole chunks (or none) ended after its last chunk had been packed.
    if (result == Result::kDone && !closed && !sink(kFinalEmptyBlock, sizeof kFinalEmptyBlock, 0))
        result = Result::kFailed;
    return result;
}

} // namespace tonaro
