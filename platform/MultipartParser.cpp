/*
 * Parses a multipart body that arrives in pieces of any size and reports each part to a handler as
 * it goes. feed() appends to a buffer and runs one step per state: preamble, delimiter end,
 * headers, data, then back to the delimiter end. Each step advances consumed_ and returns false
 * when it needs more bytes or parsing is over. Bytes that may begin a delimiter stay buffered
 * until the next call settles them.
 */
#include "platform/MultipartParser.h"

#include <strings.h>

#include <string_view>

namespace platform {
namespace {

constexpr size_t kMaxHeaderBytes = 16 * 1024;
constexpr std::string_view kHeaderEnd = "\r\n\r\n";

/** The value of `key`="..." or key=token in a header's parameters. */
std::optional<std::string> parameter(std::string_view header, std::string_view key) {
    size_t at = 0;
    while ((at = header.find(';', at)) != std::string_view::npos) {
        ++at;
        while (at < header.size() && header[at] == ' ')
            ++at;
        // The key must directly follow the semicolon and spaces and be followed by an equals sign,
        // so looking for name does not stop at filename.
        if (header.compare(at, key.size(), key) != 0 || at + key.size() >= header.size() ||
            header[at + key.size()] != '=')
            continue;
        std::string_view value = header.substr(at + key.size() + 1);
        if (!value.empty() && value.front() == '"') {
            const size_t close = value.find('"', 1);
            if (close == std::string_view::npos) return std::nullopt;
            return std::string(value.substr(1, close - 1));
        }
        // Without a further semicolon, find() gives npos and the value runs to the end of the
        // header.
        return std::string(value.substr(0, value.find(';')));
    }
    return std::nullopt;
}

} // namespace

// The delimiter includes the line break before the dashes. A body may open with the boundary
// itself, so the buffer is seeded with a line break to let that first one match.
MultipartParser::MultipartParser(std::string boundary, Handler& handler)
    : delimiter_("\r\n--" + boundary), handler_(handler), buffer_("\r\n") {}

std::optional<std::string> MultipartParser::boundaryOf(const std::string& contentType) {
    constexpr std::string_view kType = "multipart/form-data";
    // Compares just the prefix, ignoring case, since parameters follow the type.
    if (strncasecmp(contentType.c_str(), kType.data(), kType.size()) != 0) return std::nullopt;
    std::optional<std::string> boundary = parameter(contentType, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > 70) return std::nullopt;
    return boundary;
}

void MultipartParser::feed(std::span<const uint8_t> bytes) {
    if (state_ == State::Done || state_ == State::Failed) return;
    buffer_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bool progressing = true;
    // A step that returns true has changed the state, and the bytes left over may already be
    // enough for the next one.
    while (progressing) {
        switch (state_) {
        case State::Preamble:
            progressing = skipPreamble();
            break;
        case State::AfterDelimiter:
            progressing = readDelimiterEnd();
            break;
        case State::Headers:
            progressing = readHeaders();
            break;
        case State::Data:
            progressing = readData();
            break;
        case State::Done:
        case State::Failed:
            progressing = false;
            break;
        }
    }
    // Erased once, after all steps, because consumed_ and the spans given to the handler refer to
    // the buffer as it stands. Those spans are therefore valid only during the handler's call.
    buffer_.erase(0, consumed_);
    consumed_ = 0;
}

bool MultipartParser::skipPreamble() {
    const size_t at = buffer_.find(delimiter_, consumed_);
    if (at == std::string::npos) {
        // Keep what may be the start of the delimiter.
        if (buffer_.size() - consumed_ >= delimiter_.size())
            consumed_ = buffer_.size() - delimiter_.size() + 1;
        return false;
    }
    consumed_ = at + delimiter_.size();
    state_ = State::AfterDelimiter;
    return true;
}

bool MultipartParser::readDelimiterEnd() {
    // The two bytes that tell another part from the end may come in a later feed.
    if (buffer_.size() - consumed_ < 2) return false;
    const std::string_view end(buffer_.data() + consumed_, 2);
    if (end == "--") {
        consumed_ = buffer_.size(); // the epilogue is ignored
        state_ = State::Done;
    } else if (end == "\r\n") {
        consumed_ += 2;
        state_ = State::Headers;
    } else {
        state_ = State::Failed;
    }
    return state_ != State::Done && state_ != State::Failed;
}

bool MultipartParser::readHeaders() {
    // A part without header lines starts with the empty line at once.
    if (buffer_.compare(consumed_, 2, "\r\n") == 0) {
        parseHeaderLines({});
        consumed_ += 2;
        state_ = State::Data;
        handler_.partBegan(part_);
        return true;
    }
    const size_t end = buffer_.find(kHeaderEnd, consumed_);
    if (end == std::string::npos) {
        // Bounds how much is buffered for headers that never end.
        if (buffer_.size() - consumed_ > kMaxHeaderBytes) state_ = State::Failed;
        return false;
    }
    // The same limit again, for an oversized block whose end has already arrived.
    if (end - consumed_ > kMaxHeaderBytes) {
        state_ = State::Failed;
        return false;
    }
    parseHeaderLines(buffer_.substr(consumed_, end - consumed_));
    consumed_ = end + kHeaderEnd.size();
    state_ = State::Data;
    handler_.partBegan(part_);
    return true;
}

bool MultipartParser::readData() {
    const size_t at = buffer_.find(delimiter_, consumed_);
    if (at == std::string::npos) {
        // Everything but a possible start of the delimiter is data.
        const size_t keep = delimiter_.size() - 1;
        // With a 6-byte delimiter and 12 unread bytes, 7 go out and 5 stay, so a delimiter split
        // between two feeds is still found. One part's data may thus take several partData()
        // calls.
        if (buffer_.size() - consumed_ > keep) {
            const size_t end = buffer_.size() - keep;
            handler_.partData(
                {reinterpret_cast<const uint8_t*>(buffer_.data()) + consumed_, end - consumed_});
            consumed_ = end;
        }
        return false;
    }
    // An empty part, or one whose data has all been handed out, gets no empty call here.
    if (at > consumed_)
        handler_.partData({reinterpret_cast<const uint8_t*>(buffer_.data()) + consumed_, at - consumed_});
    // Reported before the delimiter's last two bytes are read, so a part counts as ended even if
    // they then fail the parse.
    handler_.partEnded();
    consumed_ = at + delimiter_.size();
    state_ = State::AfterDelimiter;
    return true;
}

void MultipartParser::parseHeaderLines(const std::string& block) {
    // Starting from a fresh Part keeps one part's name and filename from leaking into the next.
    part_ = Part();
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find("\r\n", start);
        if (end == std::string::npos) end = block.size();
        std::string line = block.substr(start, end - start);
        constexpr std::string_view kDisposition = "content-disposition:";
        if (strncasecmp(line.c_str(), kDisposition.data(), kDisposition.size()) == 0) {
            // A missing name becomes an empty string, while filename takes the lookup's result as
            // it is.
            part_.name = parameter(line, "name").value_or(std::string());
            part_.filename = parameter(line, "filename");
        }
        // The move empties the line, so the parameters must be read before it.
        part_.headerLines.push_back(std::move(line));
        // The last line has no line break in the block, so this steps past the end and stops the
        // loop.
        start = end + 2;
    }
}

} // namespace platform
