#include "platform/RiffChunks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::riff {
namespace {

// Guards against files made of millions of empty chunks.
constexpr size_t kMaxChunks = 100'000;

bool isPrintableId(const uint8_t* id) {
    return std::all_of(id, id + 4, [](uint8_t c) { return c >= 0x20 && c <= 0x7e; });
}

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
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return std::nullopt;
    list.riffSize = loadLE32(header + 4);

    uint64_t pos = kRiffHeaderBytes;
    while (pos + kChunkHeaderBytes <= list.fileSize && list.chunks.size() < kMaxChunks) {
        uint8_t h[kChunkHeaderBytes];
        if (!readAt(fd, pos, h, kChunkHeaderBytes) || !isPrintableId(h)) break;
        Chunk c;
        std::memcpy(c.id.data(), h, 4);
        c.offset = pos;
        c.declaredSize = loadLE32(h + 4);
        c.size = std::min<uint64_t>(c.declaredSize, list.fileSize - c.contentOffset());
        list.chunks.push_back(c);
        pos = c.paddedEnd();
        if (c.truncated()) break;
    }
    list.end = pos;
    list.complete = pos >= list.fileSize;
    return list;
}

} // namespace platform::riff
