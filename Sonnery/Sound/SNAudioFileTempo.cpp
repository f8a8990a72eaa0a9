#include "Sonnery/Sound/SNAudioFileTempo.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "platform/RiffChunks.h"

namespace tonaro {
namespace {

namespace riff = platform::riff;

constexpr std::string_view kChunkId = "iXML";
constexpr std::string_view kOpenTag = "<BWFXML>";
constexpr std::string_view kCloseTag = "</BWFXML>";
constexpr std::string_view kTempoAttribute = "MusicalTempo";
constexpr std::string_view kValueElement = "VALUE";
constexpr float kMaxTempo = 1000;

// Closes a file descriptor when it goes out of scope.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

uint64_t fileSizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}

// The last kSearchWindowBytes of a file and the offset at which they start.
std::optional<std::pair<std::string, uint64_t>> readTail(int fd) {
    const uint64_t size = fileSizeOf(fd);
    const uint64_t count = std::min(size, SNAudioFileTempo::kSearchWindowBytes);
    std::string tail(count, '\0');
    if (!riff::readAt(fd, size - count, tail.data(), count)) return std::nullopt;
    return std::make_pair(std::move(tail), size - count);
}

/** A tempo chunk appended after bytes that the chunk walk cannot read: an "iXML" chunk
    in the last kSearchWindowBytes that ends the file (with or without its pad byte). */
std::optional<riff::Chunk> trailingChunk(int fd, uint64_t fileSize) {
    const auto tail = readTail(fd);
    if (!tail) return std::nullopt;
    const std::string& bytes = tail->first;
    for (size_t at = bytes.rfind(kChunkId); at != std::string::npos; at = at == 0 ? std::string::npos : bytes.rfind(kChunkId, at - 1)) {
        if (at + riff::kChunkHeaderBytes > bytes.size()) continue;
        riff::Chunk chunk;
        std::copy(kChunkId.begin(), kChunkId.end(), chunk.id.begin());
        chunk.offset = tail->second + at;
        chunk.declaredSize = riff::loadLE32(reinterpret_cast<const uint8_t*>(bytes.data() + at + 4));
        chunk.size = chunk.declaredSize;
        const uint64_t end = chunk.contentOffset() + chunk.size;
        if (end == fileSize || chunk.paddedEnd() == fileSize) return chunk;
    }
    return std::nullopt;
}

/** The chunk that holds the file's tempo, the one both reading and writing use: the last
    "iXML" chunk of the walk, or one appended after what the walk could read. */
std::optional<riff::Chunk> tempoChunkOf(int fd, const riff::ChunkList& list) {
    if (!list.complete)
        if (auto trailing = trailingChunk(fd, list.fileSize)) return trailing;
    if (const riff::Chunk* last = list.last(kChunkId)) return *last;
    return std::nullopt;
}

/** The chunk's content starts within the last kSearchWindowBytes of the file. */
bool inSearchWindow(const riff::Chunk& chunk, uint64_t fileSize) {
    return fileSize - std::min(fileSize, chunk.contentOffset()) <= SNAudioFileTempo::kSearchWindowBytes;
}

/** The text of the file's tempo: the tempo chunk's content in a WAV file, the last
    "<BWFXML>" text of the last kSearchWindowBytes in another file; from that tag on. */
std::optional<std::string> tempoText(const std::string& path, uint64_t* chunkOffset = nullptr) {
    platform::fs::ReadableFile file(path);
    if (!file) return std::nullopt;
    const int fd = file.fd();
    std::string text;
    if (const auto list = riff::readChunkList(fd)) {
        const auto chunk = tempoChunkOf(fd, *list);
        if (!chunk || !inSearchWindow(*chunk, list->fileSize)) return std::nullopt;
        const uint64_t bytes = std::min<uint64_t>(chunk->size, SNAudioFileTempo::kSearchWindowBytes);
        text.assign(size_t(bytes), '\0');
        if (!riff::readAt(fd, chunk->contentOffset(), text.data(), bytes)) return std::nullopt;
        if (chunkOffset) *chunkOffset = chunk->offset;
        const auto open = text.find(kOpenTag);
        if (open == std::string::npos) return std::nullopt;
        return text.substr(open);
    }
    auto tail = readTail(fd);
    if (!tail) return std::nullopt;
    const auto open = tail->first.rfind(kOpenTag);
    if (open == std::string::npos) return std::nullopt;
    if (chunkOffset) {
        const auto id = tail->first.rfind(kChunkId, open);
        *chunkOffset = id == std::string::npos ? 0 : tail->second + id;
    }
    return tail->first.substr(open);
}

// Header, text and pad byte of an "iXML" chunk.
std::vector<uint8_t> tempoChunk(const std::string& xml) {
    const auto header = riff::chunkHeader(kChunkId, uint32_t(xml.size()));
    std::vector<uint8_t> chunk(header.begin(), header.end());
    chunk.insert(chunk.end(), xml.begin(), xml.end());
    if (xml.size() & 1) chunk.push_back(0);
    return chunk;
}

void storeRiffSize(int fd, uint64_t size) {
    uint8_t bytes[4];
    riff::storeLE32(bytes, uint32_t(std::min<uint64_t>(size, 0xffffffffu)));
    riff::writeAt(fd, riff::kRiffSizeOffset, bytes, 4);
}

/** Opens `path` with `flags` without waiting for it: only a regular file stays open (a FIFO or
    a device would hold the writer until a peer comes); -1 otherwise, errno set. */
int openRegularForWriting(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat status {};
    const int blocking = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || blocking < 0 ||
        ::fcntl(fd, F_SETFL, blocking & ~O_NONBLOCK) != 0) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Appends the chunk at the end of a file that is not a RIFF file (or does not exist).
void appendToPlainFile(const std::string& path, const std::vector<uint8_t>& chunk) {
    const int fd = openRegularForWriting(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) return;
    FdCloser closer{fd};
    riff::writeAt(fd, fileSizeOf(fd), chunk.data(), chunk.size());
}

// Replaces `old` by `chunk`, keeping whatever followed it.
void replaceChunk(int fd, const riff::ChunkList& list, const riff::Chunk& old,
                  const std::vector<uint8_t>& chunk) {
    const uint64_t tailStart = std::min(old.paddedEnd(), list.fileSize);
    const size_t tailBytes = size_t(list.fileSize - tailStart);
    std::vector<uint8_t> bytes(chunk.size() + tailBytes);
    std::copy(chunk.begin(), chunk.end(), bytes.begin());
    if (!riff::readAt(fd, tailStart, bytes.data() + chunk.size(), tailBytes)) return;
    if (!riff::writeAt(fd, old.offset, bytes.data(), bytes.size())) return;
    const uint64_t newSize = old.offset + bytes.size();
    if (newSize < list.fileSize && ::ftruncate(fd, off_t(newSize)) != 0) return;
    const int64_t delta = int64_t(newSize) - int64_t(list.fileSize);
    if (list.complete)
        storeRiffSize(fd, newSize - riff::kChunkHeaderBytes);
    else if (old.offset < uint64_t(list.riffSize) + riff::kChunkHeaderBytes)
        storeRiffSize(fd, uint64_t(int64_t(list.riffSize) + delta));
}

// Appends `chunk` after the last chunk, on an even offset.
void appendChunk(int fd, const riff::ChunkList& list, const std::vector<uint8_t>& chunk) {
    if (list.complete && !list.chunks.empty() && list.chunks.back().truncated()) {
        // A chunk cut short (an unfinished recording) now ends where its bytes end.
        const riff::Chunk& cut = list.chunks.back();
        uint8_t size[4];
        riff::storeLE32(size, uint32_t(cut.size));
        if (!riff::writeAt(fd, cut.offset + 4, size, 4)) return;
    }
    // The pad byte the last chunk lacks, or one that keeps the new chunk on an even offset.
    const bool pad = list.complete ? list.end > list.fileSize : (list.fileSize & 1) != 0;
    std::vector<uint8_t> bytes(pad ? 1 : 0, 0);
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    if (!riff::writeAt(fd, list.fileSize, bytes.data(), bytes.size())) return;
    if (list.complete) storeRiffSize(fd, list.fileSize + bytes.size() - riff::kChunkHeaderBytes);
}

// Skips leading white space, then reads a float prefix; 0 when there is none.
float floatValue(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return 0;
    text.remove_prefix(first);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

// Collects the text between two tags, so that the delegate sees whole runs.
struct ParseContext {
    SNAudioFileTempo* delegate;
    std::string text;

    void flushText() {
        if (text.empty()) return;
        delegate->parserFoundCharacters(text);
        text.clear();
    }
};

void XMLCALL onStartElement(void* user, const XML_Char* name, const XML_Char**) {
    auto* context = static_cast<ParseContext*>(user);
    context->flushText();
    context->delegate->parserDidStartElement(name);
}

void XMLCALL onEndElement(void* user, const XML_Char*) {
    static_cast<ParseContext*>(user)->flushText();
}

void XMLCALL onCharacters(void* user, const XML_Char* s, int length) {
    static_cast<ParseContext*>(user)->text.append(s, size_t(length));
}

} // namespace

float SNAudioFileTempo::getTempoFromFile(const std::string& path) {
    if (path.empty()) return 0;
    const float tempo = getTempoFromFileWithXml(path);
    return tempo > 0 && tempo <= kMaxTempo ? tempo : 0; // NaN reads as 0 too
}

float SNAudioFileTempo::getTempoFromFileWithXml(const std::string& path) {
    musicalTempoTagValue_ = 0;
    const std::optional<std::string> text = tempoText(path);
    if (!text) return 0;
    std::string_view xml = *text;
    const auto close = xml.find(kCloseTag);
    if (close != std::string_view::npos) xml = xml.substr(0, close + kCloseTag.size());
    if (!parse(xml)) return 0;
    return musicalTempoTagValue_;
}

bool SNAudioFileTempo::parse(std::string_view xml) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser) return false;
    ParseContext context{this, {}};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, onStartElement, onEndElement);
    XML_SetCharacterDataHandler(parser, onCharacters);
    const bool ok = XML_Parse(parser, xml.data(), int(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (ok) parserDidEndDocument();
    return ok;
}

void SNAudioFileTempo::parserDidStartElement(std::string_view elementName) {
    readBPM_ = elementName == kValueElement;
}

void SNAudioFileTempo::parserFoundCharacters(std::string_view text) {
    if (text == kTempoAttribute) {
        musicalTempoTag_ = true;
        return;
    }
    if (!musicalTempoTag_ || !readBPM_) return;
    musicalTempoTagValue_ = floatValue(text);
    musicalTempoTag_ = false;
}

std::string SNAudioFileTempo::getXMLStringForTempo(float tempo) {
    char value[64];
    std::snprintf(value, sizeof value, "%.1f", double(tempo));
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><BWFXML><BRIMVALE><ATTR_LIST><ATTR>"
                       "<NAME>MusicalTempo</NAME><TYPE>float</TYPE><VALUE>") +
           value + "</VALUE></ATTR></ATTR_LIST></BRIMVALE></BWFXML>";
}

int64_t SNAudioFileTempo::getPositionForXMLString(const std::string& path) {
    if (path.empty()) return 0;
    uint64_t offset = 0;
    return tempoText(path, &offset) ? int64_t(offset) : 0;
}

bool SNAudioFileTempo::saveTempo(float tempo, const std::string& path) {
    if (path.empty()) return false;
    const std::string xml = getXMLStringForTempo(tempo);
    const std::vector<uint8_t> chunk = tempoChunk(xml);
    const int fd = openRegularForWriting(path, O_RDWR);
    if (fd < 0) {
        if (errno == ENOENT) appendToPlainFile(path, chunk);
        return true;
    }
    FdCloser closer{fd};
    const auto list = riff::readChunkList(fd);
    if (!list) {
        appendToPlainFile(path, chunk);
        return true;
    }
    // Sizes kept in a "ds64" chunk, or data that reaches to the end of the file, leave no place
    // a chunk could go: such a file keeps no tempo.
    if (!list->takesChunks()) return true;
    // The reader looks for the text only near the end: replace the tempo chunk when the
    // new text still lies there, otherwise append a new one, which becomes the tempo chunk.
    const std::optional<riff::Chunk> old = tempoChunkOf(fd, *list);
    if (old && !old->truncated()) {
        const uint64_t tailBytes = list->fileSize - std::min(old->paddedEnd(), list->fileSize);
        const uint64_t textFromEnd = chunk.size() - riff::kChunkHeaderBytes - xml.find(kOpenTag) + tailBytes;
        if (textFromEnd <= kSearchWindowBytes) {
            replaceChunk(fd, *list, *old, chunk);
            return true;
        }
    }
    appendChunk(fd, *list, chunk);
    return true;
}

} // namespace tonaro
