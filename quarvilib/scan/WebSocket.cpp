/*
 * Opens a client WebSocket over plain TCP and exchanges frames through two byte queues. Opening
 * parses the URL, connects, performs the HTTP upgrade and hands the socket to an object that
 * starts out open. From then on sending and closing just queue bytes; poll moves bytes between the
 * queues and the socket, and dispatch cuts received bytes into frames and calls back with whole
 * messages. A caller must therefore keep alternating poll and dispatch. Nothing here locks, so one
 * connection belongs to one thread at a time.
 */
#include "quarvilib/scan/WebSocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <strings.h>
#include <thread>

#include "quarvilib/scan/ScanMessages.h"

namespace qrQuarviV12_6_0_140::EasyWebsockets {

namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

constexpr size_t kReadChunk = 15000;
// An accepted URL has at most 127 characters, which is what lets any part of it fit the host and
// path buffers of the same size.
constexpr size_t kUrlLimit = 128;
constexpr size_t kOriginLimit = 200;
constexpr size_t kLineLimit = 255;
constexpr char kAcceptGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

enum Opcode : uint8_t { kContinuation = 0, kText = 1, kBinary = 2, kClose = 8, kPing = 9, kPong = 10 };

Deadline deadlineAfter(int timeoutMs) {
    // A negative timeout means waiting without limit, carried as an empty deadline.
    if (timeoutMs < 0) return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

/** Milliseconds left until the deadline for ::poll: -1 without one, 0 once it has passed. */
int msLeft(const Deadline& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    // Rounds down, so less than one millisecond left counts as 0. The upper clamp keeps a far
    // deadline within the int that ::poll takes.
    return int(std::clamp<long long>(left, 0, 1 << 30));
}

bool passed(const Deadline& deadline) { return deadline && Clock::now() >= *deadline; }

/** Waits until the descriptor has one of `events` or the deadline passes; true when it has. */
bool waitFor(int fd, short events, const Deadline& deadline) {
    for (;;) {
        pollfd watched{fd, events, 0};
        // The time left is worked out anew on each turn, so a wait interrupted by signals does not
        // outlast the deadline. A socket error or hang-up also counts as ready; the caller's next
        // socket call then reports it.
        const int ready = ::poll(&watched, 1, msLeft(deadline));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

bool sendAll(int fd, const char* bytes, size_t count, const Deadline& deadline) {
    while (count > 0) {
        const ssize_t sent = ::send(fd, bytes, count, MSG_NOSIGNAL);
        if (sent > 0) {
            bytes += sent;
            count -= size_t(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // The deadline matters just when the socket takes no more bytes; while it accepts
            // them, sending goes on.
            if (!waitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool sendLine(int fd, const Deadline& deadline, const char* format, ...) __attribute__((format(printf, 3, 4)));
bool sendLine(int fd, const Deadline& deadline, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A result that reaches the buffer size means the line was cut, and half a header must not be
    // sent. The longest origin accepted, 199 characters, needs 209 with its name and line end, so
    // it fits.
    if (length < 0 || size_t(length) >= sizeof line) return false;
    return sendAll(fd, line, size_t(length), deadline);
}

enum class LineRead { Ok, TooLong, Failed };

/** Reads one handshake line, byte by byte, up to its "\r\n"; fails once the deadline has
    passed, even while bytes keep arriving. */
LineRead readLine(int fd, const Deadline& deadline, std::string& line) {
    line.clear();
    while (line.size() < 2 || !(line.back() == '\n' && line[line.size() - 2] == '\r')) {
        // Checked after the line end, so a line of exactly 255 bytes including "\r\n" still
        // passes, and a server that sends no line end cannot grow the text further.
        if (line.size() >= kLineLimit) return LineRead::TooLong;
        if (passed(deadline)) return LineRead::Failed;
        char byte;
        // One byte at a time, so that nothing after the blank line is swallowed: the first frame
        // may follow the headers at once and belongs to the receive queue.
        const ssize_t got = ::recv(fd, &byte, 1, 0);
        if (got == 1) {
            line.push_back(byte);
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!waitFor(fd, POLLIN, deadline)) return LineRead::Failed;
        } else {
            return LineRead::Failed;
        }
    }
    return LineRead::Ok;
}

std::string base64(const unsigned char* bytes, size_t count) {
    // Every three bytes, or part of three, become four characters: the 16-byte nonce gives 24 and
    // a 20-byte SHA-1 digest 28. EVP_EncodeBlock also writes a final zero, which lands on the
    // string's own terminator.
    std::string text(4 * ((count + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, int(count));
    text.resize(size_t(std::max(length, 0)));
    return text;
}

std::string freshHandshakeKey() {
    unsigned char nonce[16];
    RAND_bytes(nonce, sizeof nonce);
    return base64(nonce, sizeof nonce);
}

/** The Sec-WebSocket-Accept value a server must answer for `key`. */
std::string expectedAccept(const std::string& key) {
    // RFC 6455 has the server append this fixed text to the key as sent, in its base64 form, and
    // answer the base64 of the SHA-1 digest. A matching value shows that the server understood the
    // upgrade.
    const std::string joined = key + kAcceptGuid;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(joined.data(), joined.size(), digest, &length, EVP_sha1(), nullptr);
    return base64(digest, length);
}

/** The value of a header line "Name: value\r\n" when its name is `name` (any case). */
std::optional<std::string> headerValue(const std::string& line, const char* name) {
    const size_t nameLength = std::strlen(name);
    // The colon must follow the name directly, so a longer header name that merely starts with
    // `name` does not match.
    if (line.size() <= nameLength || line[nameLength] != ':' || strncasecmp(line.c_str(), name, nameLength) != 0)
        return std::nullopt;
    size_t first = nameLength + 1;
    size_t last = line.size();
    while (first < last && (line[first] == ' ' || line[first] == '\t')) ++first;
    while (last > first && (line[last - 1] == '\r' || line[last - 1] == '\n' || line[last - 1] == ' ')) --last;
    return line.substr(first, last - first);
}

struct ParsedUrl {
    char host[kUrlLimit] = {};
    char path[kUrlLimit] = {};
    int port = 80;
};

/** The four forms ws://host:port/path, ws://host/path, ws://host:port and ws://host. Widths
    keep every field inside its buffer; the URL is shorter than either. */
bool parseUrl(const char* url, ParsedUrl& parsed) {
    if (std::sscanf(url, "ws://%127[^:/]:%d/%127s", parsed.host, &parsed.port, parsed.path) == 3) return true;
    // A form that fails part way may already have stored a port, so the default is restored before
    // a form without one is tried.
    parsed.port = 80;
    if (std::sscanf(url, "ws://%127[^:/]/%127s", parsed.host, parsed.path) == 2) return true;
    parsed.path[0] = '\0';
    if (std::sscanf(url, "ws://%127[^:/]:%d", parsed.host, &parsed.port) == 2) return true;
    parsed.port = 80;
    return std::sscanf(url, "ws://%127[^:/]", parsed.host) == 1;
}

/** A connected stream socket to the host, or -1. The socket is non-blocking. */
int connectTo(const ParsedUrl& url, const Deadline& deadline) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(url.port);
    if (getaddrinfo(url.host, port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* address = found; address; address = address->ai_next) {
        // Non-blocking from the start, because the deadlines rely on calls that return EAGAIN and
        // then wait in ::poll.
        fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) continue;
        bool connected = ::connect(fd, address->ai_addr, address->ai_addrlen) == 0;
        if (!connected && errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline)) {
            // A refused connection makes the socket writable too, so readiness proves nothing;
            // SO_ERROR holds the outcome of the connect.
            int error = 0;
            socklen_t length = sizeof error;
            connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        if (connected) break;
        ::close(fd);
        // Reset so that a failure on the last address answers -1 and not the number of a closed
        // descriptor.
        fd = -1;
    }
    freeaddrinfo(found);
    return fd;
}

/** Sends the opening handshake and checks the answer; false ends the attempt. */
bool shakeHands(int fd, const char* url, const ParsedUrl& parsed, const std::string& origin, const Deadline& deadline) {
    const std::string key = freshHandshakeKey();
    // The chain stops at the first line that cannot be sent. Port 80 is the default for ws and is
    // left out of the Host line; an empty origin sends no Origin line.
    const bool sent = sendLine(fd, deadline, "GET /%s HTTP/1.1\r\n", parsed.path) &&
                      (parsed.port == 80 ? sendLine(fd, deadline, "Host: %s\r\n", parsed.host)
                                         : sendLine(fd, deadline, "Host: %s:%d\r\n", parsed.host, parsed.port)) &&
                      sendLine(fd, deadline, "Upgrade: websocket\r\n") &&
                      sendLine(fd, deadline, "Connection: Upgrade\r\n") &&
                      (origin.empty() || sendLine(fd, deadline, "Origin: %s\r\n", origin.c_str())) &&
                      sendLine(fd, deadline, "Sec-WebSocket-Key: %s\r\n", key.c_str()) &&
                      sendLine(fd, deadline, "Sec-WebSocket-Version: 13\r\n") && sendLine(fd, deadline, "\r\n");
    if (!sent) return false;

    std::string line;
    switch (readLine(fd, deadline, line)) {
    case LineRead::Failed: return false;
    case LineRead::TooLong: ZSC::EmitMessage("ERROR: Got invalid status line connecting to: %s\n", url); return false;
    case LineRead::Ok: break;
    }
    int status = 0;
    // Any status but 101 means the server did not switch protocols, so redirects and
    // authentication requests end the attempt as well.
    if (std::sscanf(line.c_str(), "HTTP/1.1 %d", &status) != 1 || status != 101) {
        ZSC::EmitMessage("ERROR: Got bad status connecting to %s: %s", url, line.c_str());
        return false;
    }
    bool accepted = false;
    const std::string expected = expectedAccept(key);
    for (;;) {
        switch (readLine(fd, deadline, line)) {
        case LineRead::Failed: return false;
        case LineRead::TooLong: ZSC::EmitMessage("ERROR: Got invalid header line connecting to: %s\n", url); return false;
        case LineRead::Ok: break;
        }
        // Headers are read up to the blank line even after the accept value was found; otherwise
        // the remaining ones would later be taken for frames.
        if (line == "\r\n") break;
        if (const auto accept = headerValue(line, "Sec-WebSocket-Accept")) accepted = *accept == expected;
    }
    if (!accepted) ZSC::EmitMessage("ERROR: Got no valid accept value connecting to: %s\n", url);
    return accepted;
}

// Owns the connected socket. The state moves from OPEN to CLOSING to CLOSED, or straight to CLOSED
// when the connection fails, and does not go back.
class _RealWebSocket final : public WebSocket {
public:
    _RealWebSocket(int fd, bool useMask) : socket_(fd), useMask_(useMask) {
        rxbuf_.reserve(kReadChunk);
        txbuf_.reserve(kReadChunk);
        receivedData_.reserve(kReadChunk);
    }
    // Closes at once: frames still queued are dropped and no close frame is sent. A caller who
    // wants an orderly end calls close and then polls until the state is CLOSED.
    ~_RealWebSocket() override {
        if (readyState_ != CLOSED) closeSocket();
    }

    void poll(int32_t timeoutMs) override {
        if (readyState_ == CLOSED) {
            // Sleeps for the requested time, so a caller looping on a closed connection does not
            // spin.
            if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return;
        }
        const Deadline deadline = deadlineAfter(timeoutMs);
        // Waits for room to write just when something is queued. An idle socket is nearly always
        // writable, and asking regardless would end the wait at once.
        if (timeoutMs != 0) waitFor(socket_, short(POLLIN | (txbuf_.empty() ? 0 : POLLOUT)), deadline);
        if (!sendQueued()) return;
        // Follows sending, so a queued request is on its way before this waits for an answer.
        receive(deadline);
        // Frames queued before the close request and the close frame itself have gone out by now;
        // the peer's own close frame is not waited for.
        if (readyState_ == CLOSING && txbuf_.empty()) closeSocket();
    }

    void get_message(std::string& message) override {
        struct Keep final : BytesCallback_Imp {
            explicit Keep(std::string& text) : text_(text) {}
            void operator()(const std::vector<uint8_t>& bytes) override { text_.assign(bytes.begin(), bytes.end()); }
            std::string& text_;
        } keep(message);
        _dispatchBinary(keep);
    }

    void send(const std::string& message) override { queueFrame(kText, message.data(), message.size()); }
    void sendBinary(const std::string& message) override { queueFrame(kBinary, message.data(), message.size()); }
    void sendBinary(const std::vector<uint8_t>& message) override {
        queueFrame(kBinary, message.data(), message.size());
    }
    void sendPing() override { queueFrame(kPing, nullptr, 0); }

    void close() override {
        if (readyState_ != CONNECTING && readyState_ != OPEN) return;
        // From here on queueFrame refuses new frames, so the close frame, appended directly to the
        // queue, is the last one sent. A second call returns above and queues nothing.
        readyState_ = CLOSING;
        // A close frame with the mask bit, no payload and a zero key, whatever the masking.
        static constexpr uint8_t kCloseFrame[] = {0x88, 0x80, 0x00, 0x00, 0x00, 0x00};
        txbuf_.insert(txbuf_.end(), std::begin(kCloseFrame), std::end(kCloseFrame));
    }

    int32_t getReadyState() const override { return readyState_; }

    void _dispatch(Callback_Imp& callback) override {
        struct AsText final : BytesCallback_Imp {
            explicit AsText(Callback_Imp& inner) : inner_(inner) {}
            void operator()(const std::vector<uint8_t>& bytes) override {
                inner_(std::string(bytes.begin(), bytes.end()));
            }
            Callback_Imp& inner_;
        } asText(callback);
        _dispatchBinary(asText);
    }

    void _dispatchBinary(BytesCallback_Imp& callback) override {
        // Handled bytes are counted here and erased once after the loop, instead of moving the
        // rest of the buffer for each frame. The current frame is thus still buffered during a
        // callback, which must not dispatch on the same connection: it would meet that frame
        // again.
        size_t consumed = 0;
        while (readyState_ != CLOSED && rxbuf_.size() - consumed >= 2) {
            const size_t frameSize = takeFrame(rxbuf_.data() + consumed, rxbuf_.size() - consumed, callback);
            // Means that the frame is incomplete and stays for a later call, or that an oversized
            // message has closed the socket.
            if (frameSize == 0) break;
            consumed += frameSize;
        }
        rxbuf_.erase(rxbuf_.begin(), rxbuf_.begin() + std::ptrdiff_t(std::min(consumed, rxbuf_.size())));
    }

private:
    /** Handles the frame at `frame` and answers its size, or 0 when it is not complete yet. */
    size_t takeFrame(uint8_t* frame, size_t available, BytesCallback_Imp& callback) {
        const bool fin = frame[0] & 0x80;
        const uint8_t opcode = frame[0] & 0x0f;
        const bool masked = frame[1] & 0x80;
        const uint8_t lengthCode = frame[1] & 0x7f;
        // The bytes 0x82 0x7E 0x01 0x00 begin a final, unmasked binary frame: length code 126 adds
        // two length bytes, the header takes 4 bytes, the payload 256, and the frame 260 in all.
        const size_t headerSize = 2 + (lengthCode == 126 ? 2 : 0) + (lengthCode == 127 ? 8 : 0) + (masked ? 4 : 0);
        if (available < headerSize) return 0;
        uint64_t payloadLength = lengthCode;
        size_t at = 2;
        if (lengthCode >= 126) {
            const size_t bytes = lengthCode == 126 ? 2 : 8;
            payloadLength = 0;
            for (size_t i = 0; i < bytes; ++i) payloadLength = (payloadLength << 8) | frame[at++];
        }
        // Judged from the claimed length, before waiting for a payload that would be refused
        // anyway. Testing the length by itself first keeps the sum from wrapping when a frame
        // claims nearly 2^64 bytes.
        if (payloadLength > kMaxMessageBytes || receivedData_.size() + payloadLength > kMaxMessageBytes) {
            ZSC::EmitMessage("ERROR: WebSocket message longer than %zu bytes.\n", kMaxMessageBytes);
            closeSocket();
            return 0;
        }
        // Must come before unmasking, which changes the payload in place: a partial frame is
        // parsed again later, and a second XOR would undo the first.
        if (payloadLength > available - headerSize) return 0; // waits for the rest
        uint8_t* payload = frame + headerSize;
        if (masked) {
            const uint8_t* key = frame + at;
            for (uint64_t i = 0; i < payloadLength; ++i) payload[i] ^= key[i & 3];
        }
        switch (opcode) {
        case kContinuation:
        case kText:
        case kBinary:
            // Fragments gather here until one carries the final bit. Control frames do not touch
            // this buffer, so a ping between two fragments leaves the message intact.
            receivedData_.insert(receivedData_.end(), payload, payload + payloadLength);
            if (fin) {
                callback(receivedData_);
                // Swapping with an empty vector gives the memory back, where clear would keep the
                // size of the largest message.
                std::vector<uint8_t>().swap(receivedData_);
            }
            break;
        // Answers the peer's close with our own, which poll sends before it closes the socket;
        // after a local close this does nothing.
        case kClose: close(); break;
        // The pong must return the ping's payload; it is copied into the send queue before the
        // received bytes are erased.
        case kPing: queueFrame(kPong, payload, size_t(payloadLength)); break;
        case kPong: break;
        default:
            ZSC::EmitMessage("ERROR: Got unexpected WebSocket message.\n");
            close();
            break;
        }
        return headerSize + size_t(payloadLength);
    }

    void queueFrame(uint8_t opcode, const void* bytes, size_t count) {
        if (readyState_ != CONNECTING && readyState_ != OPEN) return;
        const uint8_t maskBit = useMask_ ? 0x80 : 0x00;
        txbuf_.push_back(uint8_t(0x80 | opcode));
        // The shortest length form that fits is used, high byte first: 5 bytes give 0x05, or 0x85
        // when masked, and 300 bytes give 126 followed by 0x01 0x2C.
        if (count <= 125) {
            txbuf_.push_back(uint8_t(count) | maskBit);
        } else if (count <= 0xffff) {
            txbuf_.push_back(126 | maskBit);
            for (int shift = 8; shift >= 0; shift -= 8) txbuf_.push_back(uint8_t(count >> shift));
        } else {
            txbuf_.push_back(127 | maskBit);
            for (int shift = 56; shift >= 0; shift -= 8) txbuf_.push_back(uint8_t(uint64_t(count) >> shift));
        }
        uint8_t key[4] = {};
        if (useMask_) {
            RAND_bytes(key, sizeof key); // a fresh key each frame, as RFC 6455 asks
            txbuf_.insert(txbuf_.end(), std::begin(key), std::end(key));
        }
        const size_t first = txbuf_.size();
        const auto* data = static_cast<const uint8_t*>(bytes);
        txbuf_.insert(txbuf_.end(), data, data + count);
        if (useMask_)
            for (size_t i = 0; i < count; ++i) txbuf_[first + i] ^= key[i & 3];
    }

    /** Writes what the socket takes; false when the connection failed and is closed. */
    bool sendQueued() {
        size_t sent = 0;
        while (sent < txbuf_.size()) {
            const ssize_t count = ::send(socket_, txbuf_.data() + sent, txbuf_.size() - sent, MSG_NOSIGNAL);
            if (count > 0) {
                sent += size_t(count);
            } else if (count < 0 && errno == EINTR) {
                continue;
            } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                closeSocket();
                return false;
            }
        }
        // What the socket did not take stays at the front, so the next poll goes on in the middle
        // of a frame if need be.
        txbuf_.erase(txbuf_.begin(), txbuf_.begin() + std::ptrdiff_t(sent));
        return true;
    }

    /** Reads what has arrived; with nothing buffered, waits for a first byte until the deadline.
        Stops at the deadline even while bytes keep arriving; the rest waits for the next poll. */
    void receive(const Deadline& deadline) {
        for (;;) {
            const size_t held = rxbuf_.size();
            // Room for a whole chunk is added and then cut to what arrived: with 100 bytes held
            // and 40 received, the buffer ends at 140.
            rxbuf_.resize(held + kReadChunk);
            const ssize_t count = ::recv(socket_, rxbuf_.data() + held, kReadChunk, 0);
            // Copied at once, before another call can change errno.
            const int error = errno;
            rxbuf_.resize(held + size_t(std::max<ssize_t>(count, 0)));
            if (count > 0) {
                // Bounds what piles up when a caller polls without dispatching: beyond this size
                // the connection is closed.
                if (rxbuf_.size() > kMaxMessageBytes + kReadChunk) {
                    ZSC::EmitMessage("ERROR: WebSocket message longer than %zu bytes.\n", kMaxMessageBytes);
                    closeSocket();
                    return;
                }
                // With a timeout of 0 the deadline has already passed, so one poll reads a single
                // chunk of at most 15000 bytes.
                if (passed(deadline)) return;
                continue;
            }
            if (count < 0 && error == EINTR) continue;
            // Returns without waiting, so the bytes held can be dispatched first. A disconnect
            // seen at this point is reported by a later poll that finds the buffer empty.
            if (held != 0) return;
            if (count < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
                if (!waitFor(socket_, POLLIN, deadline)) return; // no answer in time
                continue;
            }
            ZSC::EmitMessage("Disconnected with socketerrno: %d\n", count == 0 ? 0 : error);
            closeSocket();
            return;
        }
    }

    void closeSocket() {
        ::close(socket_);
        // Keeps the destructor and later polls away from a descriptor number that the system may
        // have given to something else.
        readyState_ = CLOSED;
    }

    std::vector<uint8_t> rxbuf_;
    std::vector<uint8_t> txbuf_;
    std::vector<uint8_t> receivedData_;
    int socket_;
    int32_t readyState_ = OPEN;
    const bool useMask_;
};

// Answers null on every failure, and the descriptor is closed whenever the handshake fails. One
// deadline spans connecting and the handshake, so a slow connect leaves less time for the answer.
WebSocket::pointer open(const std::string& url, const std::string& origin, bool useMask, int handshakeTimeoutMs) {
    if (url.size() >= kUrlLimit) {
        ZSC::EmitMessage("ERROR: url size limit exceeded: %s\n", url.c_str());
        return nullptr;
    }
    if (origin.size() >= kOriginLimit) {
        ZSC::EmitMessage("ERROR: origin size limit exceeded: %s\n", origin.c_str());
        return nullptr;
    }
    ParsedUrl parsed;
    if (!parseUrl(url.c_str(), parsed)) {
        ZSC::EmitMessage("ERROR: Could not parse WebSocket url: %s\n", url.c_str());
        return nullptr;
    }
    const Deadline deadline = deadlineAfter(handshakeTimeoutMs);
    const int fd = connectTo(parsed, deadline);
    if (fd < 0) return nullptr;
    if (!shakeHands(fd, url.c_str(), parsed, origin, deadline)) {
        ::close(fd);
        return nullptr;
    }
    const int on = 1;
    // Turns off Nagle's delay, so that small frames leave at once instead of waiting to be joined
    // with later ones.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return std::make_unique<_RealWebSocket>(fd, useMask);
}

} // namespace

// RFC 6455 requires clients to mask their frames, so this is the form for ordinary servers; the
// other suits a peer that accepts unmasked ones.
WebSocket::pointer WebSocket::from_url(const std::string& url, const std::string& origin, int handshakeTimeoutMs) {
    return open(url, origin, true, handshakeTimeoutMs);
}

WebSocket::pointer WebSocket::from_url_no_mask(const std::string& url, const std::string& origin,
                                               int handshakeTimeoutMs) {
    return open(url, origin, false, handshakeTimeoutMs);
}

} // namespace qrQuarviV12_6_0_140::EasyWebsockets
