#pragma once
// The chunk list of RIFF/WAVE files: reading it and writing chunk headers.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::riff {

constexpr uint64_t kRiffHeaderBytes = 12; // "RIFF", size, "WAVE"
constexpr uint64_t kChunkHeaderBytes = 8; // id, size
constexpr uint64_t kRiffSizeOffset = 4;

/** One chunk found in a file. */
struct Chunk {
    std::array<char, 4> id{};
    uint64_t offset = 0;       // of the chunk header in the file
    uint32_t declaredSize = 0; // the header's size field
    uint64_t size = 0;         // content bytes present in the file (less when truncated)

    bool is(std::string_view fourCC) const { return std::string_view(id.data(), 4) == fourCC; }
    bool truncated() const { return size < declaredSize; }
    uint64_t contentOffset() const { return offset + kChunkHeaderBytes; }
    /** Where the next chunk starts: after the content and its pad byte. */
    uint64_t paddedEnd() const { return contentOffset() + size + (size & 1); }
};

/** The chunks of a RIFF/WAVE file in file order. */
struct ChunkList {
    uint32_t riffSize = 0; // the RIFF header's size field
    uint64_t fileSize = 0;
    std::vector<Chunk> chunks;
    /** True when the chunks cover the file to its end (a missing final pad byte and a
        truncated last chunk included); false when unreadable bytes follow them. */
    bool complete = true;
    /** Where the chunks end (padded; may be fileSize + 1 for a missing final pad). */
    uint64_t end = kRiffHeaderBytes;

    const Chunk* first(std::string_view fourCC) const;
    const Chunk* last(std::string_view fourCC) const;
};

/** Reads the header and walks the chunks of the open file `fd`. Chunks after the RIFF
    size are walked too. nullopt when the file is not RIFF/WAVE. */
std::optional<ChunkList> readChunkList(int fd);

/** The 8 header bytes of a chunk. */
std::array<uint8_t, 8> chunkHeader(std::string_view fourCC, uint32_t size);

void storeLE32(uint8_t* p, uint32_t v);
void storeLE16(uint8_t* p, uint16_t v);
uint32_t loadLE32(const uint8_t* p);
uint16_t loadLE16(const uint8_t* p);

/** pread/pwrite of all bytes, retrying short transfers; false on error. */
bool readAt(int fd, uint64_t offset, void* dst, uint64_t count);
bool writeAt(int fd, uint64_t offset, const void* src, uint64_t count);

} // namespace platform::riff
