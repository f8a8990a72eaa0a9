#pragma once
// A raw TCP peer on loopback for the WebSocket client's tests: accepts one connection and runs
// a script on it in a thread of its own; helpers speak just enough of the protocol.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <openssl/evp.h>

namespace tonaro::testing {

class LoopbackPeer final {
public:
    using Script = std::function<void(int fd)>;

    explicit LoopbackPeer(Script script) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, script = std::move(script)] {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            script(fd);
            ::close(fd);
        });
    }
    ~LoopbackPeer() {
        ::shutdown(listener_, SHUT_RDWR); // ends an accept still waiting
        thread_.join();
        ::close(listener_);
    }

    int port() const { return port_; }
    std::string url(const std::string& path = std::string()) const {
        return "ws://127.0.0.1:" + std::to_string(port_) + path;
    }

    /** The request's header lines up to the empty line. */
    static std::string readRequest(int fd) {
        std::string text;
        char byte;
        while (text.size() < 4 || text.compare(text.size() - 4, 4, "\r\n\r\n") != 0) {
            if (::recv(fd, &byte, 1, 0) != 1) break;
            text.push_back(byte);
        }
        return text;
    }

    static std::string acceptFor(const std::string& request) {
        const std::string name = "Sec-WebSocket-Key: ";
        const size_t at = request.find(name);
        if (at == std::string::npos) return {};
        const size_t end = request.find("\r\n", at);
        const std::string joined =
            request.substr(at + name.size(), end - at - name.size()) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(joined.data(), joined.size(), digest, &length, EVP_sha1(), nullptr);
        std::string text(4 * ((length + 2) / 3), '\0');
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), digest, int(length));
        return text;
    }

    /** Reads the request and answers "101" with the right accept value; answers the request. */
    static std::string upgrade(int fd) {
        const std::string request = readRequest(fd);
        sendText(fd, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Accept: " +
                         acceptFor(request) + "\r\n\r\n");
        return request;
    }

    static void sendText(int fd, const std::string& text) { sendBytes(fd, std::vector<uint8_t>(text.begin(), text.end())); }
    static void sendBytes(int fd, const std::vector<uint8_t>& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) return;
            sent += size_t(count);
        }
    }

    /** An unmasked server frame. */
    static std::vector<uint8_t> frame(uint8_t opcode, const std::string& payload, bool fin = true) {
        std::vector<uint8_t> bytes{uint8_t((fin ? 0x80 : 0x00) | opcode)};
        if (payload.size() <= 125) {
            bytes.push_back(uint8_t(payload.size()));
        } else {
            bytes.push_back(126);
            bytes.push_back(uint8_t(payload.size() >> 8));
            bytes.push_back(uint8_t(payload.size()));
        }
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return bytes;
    }

    /** Exactly `count` bytes, or fewer when the connection ends. */
    static std::vector<uint8_t> readBytes(int fd, size_t count) {
        std::vector<uint8_t> bytes(count);
        size_t got = 0;
        while (got < count) {
            const ssize_t n = ::recv(fd, bytes.data() + got, count - got, 0);
            if (n <= 0) break;
            got += size_t(n);
        }
        bytes.resize(got);
        return bytes;
    }

    /** True when the client closed its end: a read sees the end of the stream, or a reset
        when the client left bytes of ours unread. */
    static bool sawEnd(int fd) {
        char byte;
        for (;;) {
            const ssize_t n = ::recv(fd, &byte, 1, 0);
            if (n <= 0) return n == 0 || errno == ECONNRESET;
        }
    }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

} // namespace tonaro::testing
