/*
 * Reads and writes chunked binary files through one stdio stream, or appends the same format to a
 * caller's string. The factories decide which: memory_ is set for a string, file_ for a stream,
 * and the writing methods branch on that, while the reading methods need a stream. Text is UTF-8
 * outside and UTF-16 in the file, so strings pass through the converters at the top. A chunk is
 * opened with a size of 0, filled, then patched, so each beginChunk() needs its endChunk() with
 * the position it answered.
 */
#include "Model/File/ChunkFile.h"

#include <cstdlib>

#include <cerrno>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Model/File/FileManager.h"
#include "platform/FileSystem.h"

namespace tonaro {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

/** UTF-8 to UTF-16; malformed bytes become U+FFFD. */
std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = uint8_t(text[i]);
        // The top bits of the lead byte tell how many bytes follow; 4 marks a byte that cannot
        // lead, such as a stray continuation byte.
        const size_t extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1 and the mask
        // 0x1F, which leaves 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? b : b & (0x3Fu >> extra);
        bool ok = extra < 4 && i + extra < text.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            const auto c = uint8_t(text[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Only one byte is passed over, so decoding resumes at the next possible lead byte. A
            // text that ends in E2 82 gives two replacements, one for each byte.
            ++i;
            continue;
        }
        i += extra + 1;
        if (cp >= 0x10000) {
            // Code points above U+FFFF take a surrogate pair. U+1F600 leaves 0xF600, whose upper
            // bits give D83D and whose lower ten bits give DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

/** UTF-16 to UTF-8; unpaired surrogates become U+FFFD. */
std::string toUtf8(const std::u16string& units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A high surrogate joins with the low one after it, and both units are used up; any other
        // surrogate falls to the replacement branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

/** The units written for the text: at most kMaxStringUnits, never half a surrogate pair. */
std::u16string unitsToWrite(const std::optional<std::string>& text) {
    if (!text || text->empty()) return {};
    std::u16string units = toUtf16(*text);
    if (units.size() > ChunkFile::kMaxStringUnits) {
        size_t keep = ChunkFile::kMaxStringUnits;
        // If the last unit kept is a high surrogate, its partner has just been cut off, so it goes
        // too and 65534 units remain.
        if (units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;
        units.resize(keep);
    }
    return units;
}

// A size that cannot be found counts as 0; bytesLeft() then answers 0 and strings read as nothing.
uint64_t sizeOf(std::FILE* file) {
    struct stat info {};
    return ::fstat(::fileno(file), &info) == 0 ? uint64_t(info.st_size) : 0;
}

} // namespace

ChunkFile::ChunkFile(std::FILE* file, std::filesystem::path path, uint64_t size)
    : file_(file), path_(std::move(path)), size_(size) {}

ChunkFile::~ChunkFile() {
    if (file_) std::fclose(file_);
}

std::unique_ptr<ChunkFile> ChunkFile::createInMemory(std::string& bytes) {
    bytes.clear();
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<ChunkFile> file(new ChunkFile(nullptr, {}, 0));
    file->memory_ = &bytes;
    return file;
}

std::unique_ptr<ChunkFile> ChunkFile::openFile(const std::filesystem::path& path) {
    if (path.empty()) return nullptr;
    std::error_code ec;
    std::filesystem::path file = path;
    if (std::filesystem::is_directory(path, ec)) {
        // A path with a trailing slash has no file name of its own, so the name comes from the
        // parent: "Song.tqp/" leads to "Song.tqp/Song.tqp".
        const auto name = path.has_filename() ? path.filename() : path.parent_path().filename();
        file = path / name;
    }
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::FILE* stream = platform::fs::openStreamForReading(file);
    if (!stream) return nullptr;
    if (std::ferror(stream)) {
        std::fclose(stream);
        return nullptr;
    }
    return std::unique_ptr<ChunkFile>(new ChunkFile(stream, file, sizeOf(stream)));
}

std::unique_ptr<ChunkFile> ChunkFile::createUniqueFile(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path temp;
    std::FILE* stream = FileManager::createTempFileBeside(folder / name, temp);
    if (!stream) return nullptr;
    return std::unique_ptr<ChunkFile>(new ChunkFile(stream, temp, 0));
}

bool ChunkFile::atEnd() {
    // stdio sets its end indicator only after a read has failed, so a byte is read to find out and
    // then put back.
    const int c = std::fgetc(file_);
    if (c == EOF) return true;
    std::ungetc(c, file_);
    return false;
}

uint64_t ChunkFile::position() const {
    // Writing to memory appends, so the position is the length of the string.
    if (memory_) return memory_->size();
    const long at = std::ftell(file_);
    return at < 0 ? 0 : uint64_t(at);
}

uint64_t ChunkFile::bytesLeft() const {
    const uint64_t at = position();
    // size_ was taken at opening and does not grow with writes; a position beyond it gives 0
    // instead of wrapping.
    return at < size_ ? size_ - at : 0;
}

void ChunkFile::skip(uint64_t bytes) {
    if (bytes > 0) std::fseek(file_, long(bytes), SEEK_CUR);
}

bool ChunkFile::seek(uint64_t position) {
    return std::fseek(file_, long(position), SEEK_SET) == 0;
}

bool ChunkFile::flushToDisk() {
    // The stdio buffer has to reach the system before fsync(); the other way round the last
    // buffered bytes would not be synced.
    if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) {
        platform::fs::noteWriteError(errno);
        return false;
    }
    return !error();
}

bool ChunkFile::close() {
    if (!file_) return false;
    // The error flag is read before fclose(), after which the stream may not be touched. Clearing
    // file_ then keeps the destructor from closing it twice, and a second close() answers false.
    const bool ok = !error();
    const bool closed = std::fclose(file_) == 0;
    if (!closed) platform::fs::noteWriteError(errno);
    file_ = nullptr;
    return ok && closed;
}

bool ChunkFile::readBytes(void* to, size_t bytes) {
    // The unlocked call skips stdio's lock for each field, so one ChunkFile must not be used by
    // two threads at once.
    return ::fread_unlocked(to, 1, bytes, file_) == bytes;
}

std::optional<std::string> ChunkFile::readNextChunkId() {
    // The fifth byte stays 0 and ends the text even when all four letters are set.
    char id[5] = {};
    if (!readBytes(id, 4)) return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (uint8_t(id[i]) > 0x7F) return std::nullopt;
    return std::string(id);
}

std::optional<std::string> ChunkFile::readString() {
    const std::optional<std::u16string> units = readStringUnits();
    if (!units) return std::nullopt;
    return toUtf8(*units);
}

std::optional<std::u16string> ChunkFile::readStringUnits() {
    uint16_t count;
    // The count is checked against the rest of the file before memory is taken for it. On a count
    // of 0 or one too large, the position stays just behind the two count bytes.
    if (!read(count) || count == 0 || uint64_t(count) * 2 > bytesLeft()) return std::nullopt;
    std::u16string units(count, u'\0');
    if (!readBytes(units.data(), size_t(count) * 2)) return std::nullopt;
    return units;
}

void ChunkFile::writeBytes(const void* from, size_t bytes) {
    if (memory_) {
        memory_->append(static_cast<const char*>(from), bytes);
        return;
    }
    // A short write is not returned to the caller; it shows later through error(), flushToDisk()
    // or close().
    if (::fwrite_unlocked(from, 1, bytes, file_) != bytes) platform::fs::noteWriteError(errno);
}

void ChunkFile::writeChunkHeader(const char* id, uint32_t size) {
    writeBytes(id, 4);
    write(size);
}

uint64_t ChunkFile::beginChunk(const char* id) {
    writeBytes(id, 4);
    // Taken after the four letters, so it is the place of the size itself, which endChunk() needs.
    const uint64_t at = position();
    write(uint32_t(0));
    return at;
}

void ChunkFile::endChunk(uint64_t sizePosition) {
    const uint64_t end = position();
    if (memory_) {
        // The payload starts 4 bytes after the size's position: with the size at 4 and the end at
        // 18, it is 18 - 4 - 4 = 10 bytes.
        const auto size = uint32_t(end - sizePosition - 4);
        // Patched in place, since write() would append; the check keeps the four bytes inside the
        // string.
        if (sizePosition + sizeof size <= end) std::memcpy(memory_->data() + sizePosition, &size, sizeof size);
        return;
    }
    // The seek writes the buffered bytes out.
    if (std::fseek(file_, long(sizePosition), SEEK_SET) != 0) platform::fs::noteWriteError(errno);
    write(uint32_t(end - sizePosition - 4));
    // Back to the end, so that the next field follows the payload. Nested chunks work because the
    // inner one is closed before the outer one measures its end.
    if (std::fseek(file_, long(end), SEEK_SET) != 0) platform::fs::noteWriteError(errno);
}

void ChunkFile::writeString(const std::optional<std::string>& text) {
    writeStringUnits(unitsToWrite(text));
}

void ChunkFile::writeStringUnits(const std::u16string& units) {
    // The units must fit the 16-bit count, as those from unitsToWrite() and readStringUnits() do.
    write(uint16_t(units.size()));
    writeBytes(units.data(), units.size() * 2);
}

size_t ChunkFile::stringUnits(const std::optional<std::string>& text) {
    // Runs the same conversion and cut as writeString(), so sizes computed beforehand match. A
    // text of n units takes 2 + 2 * n bytes in the file.
    return unitsToWrite(text).size();
}

} // namespace tonaro
