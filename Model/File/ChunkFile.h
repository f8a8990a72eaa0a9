#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace tonaro {

/** A chunked binary file (project, preset and instrument files) read or written field by
    field through a buffered stdio stream, or written into a string: little-endian numbers, bools of one byte,
    four-letter chunk ids with a uint32 size, and chunk strings (a uint16 count of UTF-16
    code units, then the units; count 0 means no string). */
class ChunkFile final {
public:
    /** Longest string a count can express, in UTF-16 code units. */
    static constexpr size_t kMaxStringUnits = 65535;

    /** For reading: a folder stands for the file inside it that carries the folder's
        name. nullptr for a missing path or a file that cannot be opened. */
    static std::unique_ptr<ChunkFile> openFile(const std::filesystem::path& path);
    /** For writing: FileManager::createTempFileBeside(folder / name); nullptr when that
        fails. path() names the new file. */
    static std::unique_ptr<ChunkFile> createUniqueFile(const std::filesystem::path& folder, const std::string& name);
    /** For writing into `bytes`, which is emptied first (its capacity kept) and must outlive
        the file. */
    static std::unique_ptr<ChunkFile> createInMemory(std::string& bytes);

    ~ChunkFile();
    ChunkFile(const ChunkFile&) = delete;
    ChunkFile& operator=(const ChunkFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /** The stream reported an error; never for a file in memory. */
    bool error() const { return file_ && std::ferror(file_) != 0; }
    /** No byte is left to read. */
    bool atEnd();
    /** A read has gone past the end. */
    bool reachedEnd() const { return std::feof(file_) != 0; }
    /** Bytes between the position and the end of the file as it was opened. */
    uint64_t bytesLeft() const;
    uint64_t position() const;
    /** Moves the position forward by `bytes`. */
    void skip(uint64_t bytes);
    /** Moves to the position from the start and clears the end-of-file indicator; false
        when that fails. */
    bool seek(uint64_t position);
    /** The stream, for writers of whole blocks; nullptr for a file in memory. */
    std::FILE* stream() { return file_; }
    /** Flushes the stream and the file's data to the disk; false on an error. A failed
        write, flush or close notes its errno for platform::fs::lastWriteError(). */
    bool flushToDisk();
    /** Closes the stream; false when it reported an error. */
    bool close();
    // Reading (false when fewer bytes arrive; the value then stays as it was)

    template <typename T> bool read(T& value) {
        static_assert(std::is_arithmetic_v<T> && std::endian::native == std::endian::little);
        if constexpr (std::is_same_v<T, bool>) {
            uint8_t byte;
            if (!read(byte)) return false;
            value = byte != 0;
            return true;
        } else {
            T field;
            if (!readBytes(&field, sizeof(T))) return false;
            value = field;
            return true;
        }
    }
    bool readBytes(void* to, size_t bytes);
    /** The next four bytes as ASCII text up to their first zero byte; nothing when fewer
        than four bytes are left or a byte is not ASCII. */
    std::optional<std::string> readNextChunkId();
    /** The next string as UTF-8; nothing for count 0 or when fewer units are left. */
    std::optional<std::string> readString();
    /** The count and the units of the next string; nothing for count 0 or when fewer
        units are left. */
    std::optional<std::u16string> readStringUnits();

    // Writing

    template <typename T> ChunkFile& write(T value) {
        static_assert(std::is_arithmetic_v<T> && std::endian::native == std::endian::little);
        if constexpr (std::is_same_v<T, bool>) {
            write(uint8_t(value ? 1 : 0));
        } else {
            writeBytes(&value, sizeof(T));
        }
        return *this;
    }
    void writeBytes(const void* from, size_t bytes);
    /** Four letters and the size. */
    void writeChunkHeader(const char* id, uint32_t size);
    /** Four letters and a size of 0 to be patched by endChunk(); answers the size's position. */
    uint64_t beginChunk(const char* id);
    /** Writes the size of the payload since `sizePosition` there and returns to the end. */
    void endChunk(uint64_t sizePosition);
    /** Count and units; the count 0 for nothing or an empty string. At most
        kMaxStringUnits units are written. */
    void writeString(const std::optional<std::string>& text);
    /** The code units writeString() writes for the text. */
    static size_t stringUnits(const std::optional<std::string>& text);
    /** Count and units, as given. */
    void writeStringUnits(const std::u16string& units);

private:
    ChunkFile(std::FILE* file, std::filesystem::path path, uint64_t size);

    std::FILE* file_;
    std::filesystem::path path_;
    uint64_t size_; // at opening
    std::string* memory_ = nullptr; // createInMemory(): written to instead of a stream
};

} // namespace tonaro
