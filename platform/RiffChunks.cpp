#include "platform/RiffChunks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::riff {
namespace {

// Guards against files made of millions of empty chunks.
constexpr size_t kMaxChunks = 100'000;
// A "ds64" chunk: the RIFF, data and sample-count sizes of 8 bytes each, then the length of its
// table of further sizes, whose entries are a chunk id and its 8-byte size.
constexpr uint64_t kDs64Bytes = 28;
constexpr uint64_t kDs64DataSizeOffset = 8;
constexpr uint64_t kDs64TableLengthOffset = 24;
constexpr uint64_t kDs64EntryBytes = 12;
// Entries read; a longer table is cut (its chunks' sizes then count as unknown).
constexpr uint32_t kMaxDs64Entries = 256;

bool isPrintableId(const uint8_t* id) {
    return std::all_of(id, id + 4, [](uint8_t c) { return c >= 0x20 && c <= 0x7e; });
}

/** The 64-bit chunk sizes of an RF64 file's "ds64" chunk. */
class Ds64Sizes {
public:
    /** The sizes of the chunk `ds64` of the open file `fd`; nullopt when it is too short or
        cannot be read. */
    static std::optional<Ds64Sizes> read(int fd, const Chunk& ds64) {
        uint8_t fixed[kDs64Bytes];
        if (ds64.size < kDs64Bytes || !readAt(fd, ds64.contentOffset(), fixed, kDs64Bytes))
            return std::nullopt;
        Ds64Sizes sizes;
        sizes.data_ = loadLE64(fixed + kDs64DataSizeOffset);
        const uint64_t room = (ds64.size - kDs64Bytes) / kDs64EntryBytes;
        const uint64_t entries =
            std::min<uint64_t>({loadLE32(fixed + kDs64TableLengthOffset), room, kMaxDs64Entries});
        sizes.table_.resize(size_t(entries * kDs64EntryBytes));
        if (!readAt(fd, ds64.contentOffset() + kDs64Bytes, sizes.table_.data(), sizes.table_.size()))
            return std::nullopt;
        return sizes;
    }

    /** The size kept for the chunk of id `id`, or nullopt. */
    std::optional<uint64_t> of(const std::array<char, 4>& id) const {
        if (std::memcmp(id.data(), "data", 4) == 0) return data_;
        for (size_t at = 0; at < table_.size(); at += kDs64EntryBytes)
            if (std::memcmp(table_.data() + at, id.data(), 4) == 0) return loadLE64(table_.data() + at + 4);
        return std::nullopt;
    }

private:
    uint64_t data_ = 0;
    std::vector<uint8_t> table_; // the entries as stored
};

} // namespace

void storeLE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void storeLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

uint64_t loadLE64(const uint8_t* p) {
    return uint64_t(loadLE32(p)) | uint64_t(loadLE32(p + 4)) << 32;
}

uint32_t loadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t loadLE16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool readAt(int fd, uint64_t offset, void* dst, uint64_t count) {
    auto* out = static_cast<uint8_t*>(dst);
    while (count > 0) {
        const ssize_t n = ::pread(fd, out, count, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        offset += uint64_t(n);
        count -= uint64_t(n);
    }
    return true;
}

bool writeAt(int fd, uint64_t offset, const void* src, uint64_t count) {
    const auto* in = static_cast<const uint8_t*>(src);
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, in, count, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        in += n;
        offset += uint64_t(n);
        count -= uint64_t(n);
    }
    return true;
}

std::array<uint8_t, 8> chunkHeader(std::string_view fourCC, uint32_t size) {
    std::array<uint8_t, 8> h{};
    std::memcpy(h.data(), fourCC.data(), std::min<size_t>(4, fourCC.size()));
    storeLE32(h.data() + 4, size);
    return h;
}

const Chunk* ChunkList::first(std::string_view fourCC) const {
    for (const Chunk& c : chunks)
        if (c.is(fourCC)) return &c;
    return nullptr;
}

const Chunk* ChunkList::last(std::string_view fourCC) const {
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it)
        if (it->is(fourCC)) return &*it;
    return nullptr;
}

std::optional<ChunkList> readChunkList(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    ChunkList list;
    list.fileSize = uint64_t(st.st_size);
    uint8_t header[kRiffHeaderBytes];
    if (list.fileSize < kRiffHeaderBytes || !readAt(fd, 0, header, kRiffHeaderBytes)) return std::nullopt;
    list.rf64 = std::memcmp(header, "RF64", 4) == 0;
    if ((!list.rf64 && std::memcmp(header, "RIFF", 4) != 0) || std::memcmp(header + 8, "WAVE", 4) != 0)
        return std::nullopt;
    list.riffSize = loadLE32(header + 4);

    std::optional<Ds64Sizes> ds64;
    uint64_t pos = kRiffHeaderBytes;
    while (pos + kChunkHeaderBytes <= list.fileSize && list.chunks.size() < kMaxChunks) {
        uint8_t h[kChunkHeaderBytes];
        if (!readAt(fd, pos, h, kChunkHeaderBytes) || !isPrintableId(h)) break;
        Chunk c;
        std::memcpy(c.id.data(), h, 4);
        c.offset = pos;
        c.declaredSize = loadLE32(h + 4);
        const uint64_t present = list.fileSize - c.contentOffset();
        if (c.declaredSize == kSizeKeptElsewhere) {
            if (const std::optional<uint64_t> kept = ds64 ? ds64->of(c.id) : std::nullopt) {
                c.declaredSize = *kept;
            } else if (c.is("data")) {
                c.declaredSize = present;
                list.dataToEnd = true;
            }
        }
        c.size = std::min<uint64_t>(c.declaredSize, present);
        // The "ds64" chunk comes first.
        if (list.rf64 && list.chunks.empty() && c.is("ds64")) ds64 = Ds64Sizes::read(fd, c);
        list.chunks.push_back(c);
        pos = c.paddedEnd();
        if (c.truncated()) break;
    }
    list.end = pos;
    list.complete = pos >= list.fileSize;
    return list;
}

} // namespace platform::riff
