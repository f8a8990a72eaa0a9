#pragma once
// The chunk list of RIFF/WAVE files: reading it and writing chunk headers.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::riff {

constexpr uint64_t kRiffHeaderBytes = 12; // "RIFF" (or "RF64"), size, "WAVE"
constexpr uint64_t kChunkHeaderBytes = 8; // id, size
constexpr uint64_t kRiffSizeOffset = 4;
/** A 32-bit size field of this value stands for a size kept elsewhere: in an RF64 file its
    "ds64" chunk's, and in a data chunk without one the rest of the file. */
constexpr uint32_t kSizeKeptElsewhere = 0xffffffffu;

/** One chunk found in a file. */
struct Chunk {
    std::array<char, 4> id{};
    uint64_t offset = 0;       // of the chunk header in the file
    uint64_t declaredSize = 0; // the header's size field, or the size it stands for
    uint64_t size = 0;         // content bytes present in the file (less when truncated)

    bool is(std::string_view fourCC) const { return std::string_view(id.data(), 4) == fourCC; }
    bool truncated() const { return size < declaredSize; }
    uint64_t contentOffset() const { return offset + kChunkHeaderBytes; }
    /** Where the next chunk starts: after the content and its pad byte. */
    uint64_t paddedEnd() const { return contentOffset() + size + (size & 1); }
};

/** The chunks of a RIFF/WAVE or RF64/WAVE file in file order. */
struct ChunkList {
    uint32_t riffSize = 0; // the RIFF header's size field
    /** An RF64 file: the sizes of the file and of its data lie in its "ds64" chunk. */
    bool rf64 = false;
    /** The data chunk's size field is kSizeKeptElsewhere with no "ds64" size for it, as a
        writer leaves a file past 4 GB: the data reaches to the end of the file. */
    bool dataToEnd = false;
    uint64_t fileSize = 0;
    std::vector<Chunk> chunks;
    /** True when the chunks cover the file to its end (a missing final pad byte and a
        truncated last chunk included); false when unreadable bytes follow them. */
    bool complete = true;
    /** Where the chunks end (padded; may be fileSize + 1 for a missing final pad). */
    uint64_t end = kRiffHeaderBytes;

    const Chunk* first(std::string_view fourCC) const;
    const Chunk* last(std::string_view fourCC) const;
    /** Whether a chunk may be added or replaced with 32-bit sizes: not in an RF64 file, whose
        "ds64" sizes would no longer hold, nor after data that reaches to the end of the file,
        where the chunk would lie in the audio. */
    bool takesChunks() const { return !rf64 && !dataToEnd; }
};

/** Reads the header and walks the chunks of the open file `fd`. Chunks after the RIFF
    size are walked too. nullopt when the file is neither RIFF/WAVE nor RF64/WAVE. */
std::optional<ChunkList> readChunkList(int fd);

/** The 8 header bytes of a chunk. */
std::array<uint8_t, 8> chunkHeader(std::string_view fourCC, uint32_t size);

void storeLE32(uint8_t* p, uint32_t v);
void storeLE16(uint8_t* p, uint16_t v);
uint64_t loadLE64(const uint8_t* p);
uint32_t loadLE32(const uint8_t* p);
uint16_t loadLE16(const uint8_t* p);

/** pread/pwrite of all bytes, retrying short transfers; false on error. */
bool readAt(int fd, uint64_t offset, void* dst, uint64_t count);
bool writeAt(int fd, uint64_t offset, const void* src, uint64_t count);

} // namespace platform::riff
