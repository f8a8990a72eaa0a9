#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace tonaro {

/** Deflates a file on several threads for a zip entry. The file is cut into chunks that
    are packed independently, each ended by a sync flush and the last one by the end of
    the stream, so that joined in order they form one raw deflate stream that every
    inflater reads (a file shorter than a chunk packs as it would in one go). A chunk references no data before its own start, which costs a few bytes per
    chunk. The calling thread reads the file and hands the packed chunks on in order;
    memory stays bounded by the chunks in flight, whatever the file's size. */
class ParallelDeflate final {
public:
    /** The bytes of one chunk are packed at most in this many. */
    static constexpr size_t kChunkBytes = 512 * 1024;
    static constexpr unsigned kMaxWorkers = 16;

    enum class Result { kDone, kFailed, kCancelled };

    /** Receives the packed bytes in order and how many file bytes they hold; false stops
        the job as failed. */
    using Sink = std::function<bool(const unsigned char* data, size_t size, size_t fileBytes)>;

    /** zlib's deflate settings (level, memLevel and strategy of deflateInit2). */
    ParallelDeflate(int level, int memLevel, int strategy) : level_(level), memLevel_(memLevel), strategy_(strategy) {}

    /** Packs `in` from where it stands to its end; `expectedBytes` (the file's size) only
        decides how many threads are worth starting. `cancelled` is read before each chunk
        is handed on. On kDone `crc` and `bytes` are the CRC-32 and length of what was read. */
    Result run(std::FILE* in, uint64_t expectedBytes, const std::atomic<bool>& cancelled, const Sink& sink,
               uint32_t& crc, uint64_t& bytes) const;

private:
    struct Job;
    int level_, memLevel_, strategy_;
};

} // namespace tonaro
