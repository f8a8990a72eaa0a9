#pragma once
// A small client of the WebSocket protocol (RFC 6455) over plain TCP. Not thread-safe: one
// thread drives it, and all network work happens inside poll().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qrQuarviV12_6_0_140::EasyWebsockets {

/** Called with each completed message as text. */
class Callback_Imp {
public:
    virtual ~Callback_Imp() = default;
    virtual void operator()(const std::string& message) = 0;
};

/** Called with each completed message as bytes. */
class BytesCallback_Imp {
public:
    virtual ~BytesCallback_Imp() = default;
    virtual void operator()(const std::vector<uint8_t>& message) = 0;
};

class WebSocket {
public:
    using pointer = std::unique_ptr<WebSocket>;
    enum readyStateValues : int32_t { CLOSING = 0, CLOSED = 1, CONNECTING = 2, OPEN = 3 };

    /** A message longer than this closes the connection. */
    static constexpr size_t kMaxMessageBytes = size_t(16) << 20;
    /** The opening handshake, connection included, ends within this time. */
    static constexpr int kHandshakeTimeoutMs = 5000;

    /** A connected client that masks its frames, or null (the reason goes to the message sink).
        The URL is "ws://host[:port][/path]", shorter than 128 characters. */
    static pointer from_url(const std::string& url, const std::string& origin = std::string(),
                            int handshakeTimeoutMs = kHandshakeTimeoutMs);
    /** The same, for a client that does not mask its data frames. */
    static pointer from_url_no_mask(const std::string& url, const std::string& origin = std::string(),
                                    int handshakeTimeoutMs = kHandshakeTimeoutMs);

    virtual ~WebSocket() = default;
    /** Sends what is queued and reads what has arrived, waiting at most `timeoutMs` (negative:
        without limit) for the socket and for the first byte of an answer. */
    virtual void poll(int32_t timeoutMs = 0) = 0;
    /** Decodes the buffered frames; a completed message replaces `message`. */
    virtual void get_message(std::string& message) = 0;
    virtual void send(const std::string& message) = 0;
    virtual void sendBinary(const std::string& message) = 0;
    virtual void sendBinary(const std::vector<uint8_t>& message) = 0;
    virtual void sendPing() = 0;
    /** Starts the closing handshake; a later poll closes the socket. */
    virtual void close() = 0;
    virtual int32_t getReadyState() const = 0;
    virtual void _dispatch(Callback_Imp& callback) = 0;
    virtual void _dispatchBinary(BytesCallback_Imp& callback) = 0;
};

} // namespace qrQuarviV12_6_0_140::EasyWebsockets
